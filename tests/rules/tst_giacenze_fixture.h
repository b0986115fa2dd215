/*
 * Seeds the stock tables row by row and reads the results back as values a test can compare. The
 * insert helpers return the new row's RID, and the caller passes it on as a foreign key: warehouse
 * to causal, causal to document type, type to movement, then movement and product to a line. A
 * failed insert prints a warning and still returns its non-positive id, so the test has to check
 * the key itself. Statements written here run on the shared ado() object. The two strati overloads
 * mirror each other, one writing layers from text and the other printing them.
 */
#pragma once
// A small world of warehouses, causals, document types, products and
// documents for the stock tests, written straight into the database, and
// readers that show a product's layers as one line of text:
//   "A:2=-2 A:2.5=3 B:2.5=2"   warehouse code : unit cost = quantity,
// in order of warehouse code and cost.
//
// The tests of each kind share one database (a MariaDB schema takes
// seconds to create): svuota() empties the tables the stock tests write.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/Currency.h"
#include "support/cDatiTest.h"

#include <QDate>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtTest>
#include <algorithm>

namespace fixture {

inline const QString kSrc = QStringLiteral("tst_giacenze");

// Turns a key of 0 or less into a typed null, so an optional reference left at its default 0 is
// stored as NULL and not as a key of 0.
inline QVariant rif(qint32 k)
{
    return k > 0 ? QVariant(k) : QVariant(QMetaType::fromType<int>());
}

inline qint32 inserisci(const QString& sql, const QVariantList& p, const QString& tabella)
{
    const int id = ado().getIDByInsert(sql, p, kSrc, QStringLiteral("RID"), tabella);
    if (id <= 0)
        qWarning("inserimento in %s fallito", qPrintable(tabella));
    return id;
}

inline bool svuota()
{
    // Rows that refer to others go before the rows they point to: lines before movements,
    // movements before document types, types before causals, and warehouses last because causals
    // and layers name them. The one product code excluded here stays. The first failure stops the
    // loop with the earlier tables already emptied.
    for (const char* sql : {"DELETE FROM DettagliProdotto", "DELETE FROM DettagliMovimento", "DELETE FROM Movimenti",
                            "DELETE FROM TipoDocumenti", "DELETE FROM Causali",
                            "DELETE FROM Prodotti WHERE CODICE <> \u00A4/D\u00A4", "DELETE FROM Magazzini"})
        if (!ado().executeSQL(QString::fromUtf8(sql), kSrc))
            return false;
    return true;
}

// A row of the test data builder, with the same warning as inserisci.
inline qint32 segnala(qint32 id, const char* tabella)
{
    if (id <= 0)
        qWarning("inserimento in %s fallito", tabella);
    return id;
}

inline qint32 magazzino(const QString& codice)
{
    return segnala(cDatiTest(kSrc).magazzino(codice, QString(QStringLiteral("Magazzino ") + codice)), "Magazzini");
}

// A causal: stock switch (-1/0), origin and destination kinds (0 none,
// 1 customer, 2 supplier, 3 warehouse), layer switch, default warehouses.
inline qint32 causale(const QString& codice, int operazione, int origine, int destinazione, int taglio = 0,
                      qint32 magOrig = 0, qint32 magDest = 0)
{
    return inserisci(QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, Operazione, Origine, Destinazione, "
                                    "Taglio, FK_MagazzinoOrig, FK_MagazzinoDest) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {codice, codice, operazione, origine, destinazione, taglio, rif(magOrig), rif(magDest)},
                     QStringLiteral("Causali"));
}

inline qint32 tipoDocumento(const QString& codice, const QString& descrizione, qint32 causale)
{
    return segnala(cDatiTest(kSrc).tipoDocumento({.codice = codice, .descrizione = descrizione, .causale = causale}),
                   "TipoDocumenti");
}

inline qint32 prodotto(const QString& codice, int setGiacenza = 1, int distintaBase = 0,
                       Currency prezzoAcquisto = Currency())
{
    // GIACENZA starts at 0 whatever setGiacenza is; impostaGiacenza gives it another value.
    return inserisci(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, SETGIACENZA, DISTINTABASE, "
                                    "PREZZOACQUISTO, GIACENZA) VALUES (?, ?, ?, ?, ?, 0)"),
                     {codice, QString(QStringLiteral("Prodotto ") + codice), setGiacenza, distintaBase,
                      QVariant::fromValue(prezzoAcquisto)},
                     QStringLiteral("Prodotti"));
}

inline qint32 movimento(qint32 tipo, int progressivo, const QDate& data, qint32 origine, qint32 destinazione)
{
    // ANNO is taken from the date, so the two columns agree.
    return inserisci(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                                    "FK_DESTINAZIONE) VALUES (?, ?, ?, ?, ?, ?)"),
                     {progressivo, data.year(), data, tipo, rif(origine), rif(destinazione)},
                     QStringLiteral("Movimenti"));
}

inline qint32 riga(qint32 movimento, qint32 prodotto, double quantita, Currency prezzoNetto, Currency taglio)
{
    // The keys are bound as they come, without rif, so both must belong to existing rows. This
    // statement writes no layer and no stock total.
    return inserisci(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, Quantita, PrezzoNetto, "
                                    "Taglio) VALUES (?, ?, ?, ?, ?)"),
                     {movimento, prodotto, quantita, QVariant::fromValue(prezzoNetto), QVariant::fromValue(taglio)},
                     QStringLiteral("DettagliMovimento"));
}

inline bool strato(qint32 prodotto, qint32 magazzino, Currency taglio, double quantita)
{
    return ado().executeSQL(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) "
                                           "VALUES (?, ?, ?, ?)"),
                            {prodotto, magazzino, QVariant::fromValue(taglio), quantita}, kSrc);
}

inline bool impostaGiacenza(qint32 prodotto, double giacenza)
{
    // Changes the total alone and leaves the layers as they are, so a test can start with the two
    // in disagreement.
    return ado().executeSQL(QStringLiteral("UPDATE Prodotti SET GIACENZA = ? WHERE RID = ?"), {giacenza, prodotto}, kSrc);
}

inline QString numero(double d)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3, and 3.0 as 3.
    return QString::number(d, 'g', 15);
}

// The product's layers, "A:2=-2 A:2.5=3", by warehouse code and cost.
inline QString strati(qint32 prodotto)
{
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT G.CODICE, S.TAGLIO, S.QUANTITA FROM DettagliProdotto S "
                       "INNER JOIN Magazzini G ON S.FK_MAGAZZINO = G.RID WHERE S.FK_PRODOTTO = ?"),
        {prodotto}, kSrc);
    // The key pairs the code with the cost as a raw integer, so 2.5 comes before 10, which a
    // comparison of texts would reverse. The query has no ORDER BY, so the sort below fixes the
    // order; equal keys fall back to the printed text.
    QList<QPair<QPair<QString, qint64>, QString>> righe;
    // A null recordset skips the loop and gives the same empty text as a product without layers.
    for (; rs && !rs->isEOF(); rs->MoveNext()) {
        const Currency t = rs->money(QStringLiteral("TAGLIO"));
        righe.append({{rs->text(QStringLiteral("CODICE")), t.raw()},
                      rs->text(QStringLiteral("CODICE")) + u':' + t.toString() + u'='
                          + numero(rs->number(QStringLiteral("QUANTITA")))});
    }
    chiudiRecordset(rs);
    ado().disconnect();
    std::sort(righe.begin(), righe.end());
    QStringList out;
    for (const auto& r : righe)
        out << r.second;
    return out.join(u' ');
}

inline double giacenza(qint32 prodotto)
{
    return ado().getValueBySQL(QStringLiteral("SELECT GIACENZA FROM Prodotti WHERE RID = ?"), {prodotto}, kSrc).toDouble();
}

inline int conta(const QString& tabella)
{
    // A table name cannot be bound as a parameter, so it is joined into the statement.
    return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabella, kSrc).toInt();
}

// Builds "A:2=10 B:2.5=5" back into layers, with warehouse codes looked up
// in the map.
inline bool strati(qint32 prodotto, const QString& testo, const QMap<QString, qint32>& magazzini)
{
    // Empty text writes nothing and returns true. When a later layer fails, those before it stay
    // written.
    for (const QString& s : testo.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype dp = s.indexOf(u':');
        const qsizetype eq = s.indexOf(u'=');
        // With dp at 0 or more, eq < dp also catches a missing equals sign, where eq is -1.
        if (dp < 0 || eq < dp)
            return false;
        bool ok = false;
        // For "A:2.5=3", dp is 1 and eq is 5, so the cost is the 3 characters from position 2,
        // "2.5", and the quantity is the rest from position 6, "3".
        const Currency t = Currency::fromString(s.mid(dp + 1, eq - dp - 1), &ok);
        if (!ok || !strato(prodotto, magazzini.value(s.left(dp)), t, s.mid(eq + 1).toDouble()))
            return false;
    }
    return true;
}

} // namespace fixture
