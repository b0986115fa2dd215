/*
 * Turns the comma-separated key text of freshly generated documents into rows ready for a list.
 * chiaviDocGenerati reads the keys out of the text, cercaDocGenerati fetches the matching
 * documents in blocks, and each row then supplies its own list key and column texts. The database
 * access object is shared by the program, so the search disconnects it after each block, on
 * failure too.
 */
#include "bElencoDocGenerati.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QStringList>
#include <QVariantList>
#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmElencoDocGenerati");

// Keys bound per statement: far below what every database kind accepts.
constexpr int kChiaviPerQuery = 500;

} // namespace

// Document 12 gets the key "DG_12".
QString RigaDocGenerato::chiave() const
{
    return QStringLiteral("DG_") + QString::number(lRid);
}

QString RigaDocGenerato::testo(int c) const
{
    switch (c) {
    case 0: return sDescrizione;
    // Pads to four digits: 7 shows as "0007", while 12345 is shown whole.
    case 1: return QStringLiteral("%1").arg(lProgressivo, 4, 10, QLatin1Char('0'));
    case 2: return formattaData(data);
    case 3: return sDenominazione;
    default: return QString();
    }
}

QList<qint32> chiaviDocGenerati(const QString& sRidDocGenerati)
{
    QString s = sRidDocGenerati;
    if (s.endsWith(u','))
        s.chop(1);
    QList<qint32> chiavi;
    for (const QString& parte : s.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // Parsed in 64 bits so that a number too large for a key is recognised and dropped instead
        // of wrapping round. "12,abc,0,13," gives 12 and 13.
        const qint64 n = parte.trimmed().toLongLong(&ok);
        if (ok && n > 0 && n <= std::numeric_limits<qint32>::max())
            chiavi << qint32(n);
    }
    return chiavi;
}

std::optional<QVector<RigaDocGenerato>> cercaDocGenerati(const QList<qint32>& chiavi)
{
    QVector<RigaDocGenerato> righe;
    // 1200 keys make three queries of 500, 500 and 200, as mid stops at the end of the list. The
    // database's order therefore holds within a block only. An empty key list never enters the
    // loop and gives an empty result, not nullopt.
    for (qsizetype inizio = 0; inizio < chiavi.size(); inizio += kChiaviPerQuery) {
        const QList<qint32> parte = chiavi.mid(inizio, kChiaviPerQuery);
        QStringList segnaposti;
        QVariantList parametri;
        for (qint32 k : parte) {
            // One placeholder per key, so the keys are bound as values and never become part of
            // the SQL text.
            segnaposti << QStringLiteral("?");
            parametri << k;
        }
        // A generated document may have no counterpart (the conversion
        // makes one when a source row has none): it is listed all the
        // same, with an empty name, so that it can be opened and printed.
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT M.RID, M.PROGRESSIVO, M.DATA, M.FK_TIPODOCUMENTO, TD.DESCRIZIONE, TD.REPORT, "
                           "M.FK_CONTROPARTITA, A.NUMERO, A.DENOMINAZIONE "
                           "FROM (Movimenti M INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
                           "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID "
                           "WHERE M.RID IN (")
                + segnaposti.join(QStringLiteral(", ")) + u')',
            parametri, kModulo + QStringLiteral(".eseguiRicerca"));
        // One failed block discards the rows of the blocks before it: the caller gets all the
        // documents or none.
        if (!rs) {
            ado().disconnect();
            return std::nullopt;
        }
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
            RigaDocGenerato r;
            r.lRid = qint32(rs->integer(QStringLiteral("RID")));
            r.lProgressivo = rs->integer(QStringLiteral("PROGRESSIVO"));
            r.data = rs->date(QStringLiteral("DATA"));
            r.sDescrizione = rs->text(QStringLiteral("DESCRIZIONE"));
            r.sDenominazione = rs->text(QStringLiteral("DENOMINAZIONE"));
            righe << r;
        }
        // The recordset is closed before its connection is given up.
        chiudiRecordset(rs);
        ado().disconnect();
    }
    return righe;
}
