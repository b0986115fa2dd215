/*
 * Searches the documents that match a set of filter boxes and prepares them for a selection list.
 * queryDocumenti turns the boxes into SQL text with bound values, and cercaDocumenti runs it and
 * collects rows and totals in one pass. Small helpers read dates and keys out of box texts, tags
 * and row keys, answering unreadable input with an invalid date or with 0, which the callers must
 * treat as "no value". Separately, getNomeReportFromTipoDocumento finds the report and type code
 * that belong to one document.
 */
#include "bSelezionaDocumento.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"

#include <QStringList>
#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmSelezionaDocumento");

// The bound value of a day: the day itself, or a typed Null for a box that
// holds no date (a condition on it matches nothing).
QVariant giorno(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

// chiaveDaRiga turns such a key back into the number when it is given the same prefix.
QString RigaDocumento::chiave() const
{
    return QStringLiteral("DOC_") + QString::number(lRid);
}

QString RigaDocumento::testo(int c, int iDecimali) const
{
    switch (c) {
    case 0: return sFamiglia;
    case 1: return sCodTipo;
    // Pads to five digits, so 42 shows as "00042"; longer numbers stay whole.
    case 2: return QStringLiteral("%1").arg(lProgressivo, 5, 10, QLatin1Char('0'));
    case 3: return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    case 4: return sDenominazione;
    // iDecimali matters only for the three amount columns.
    case 5: return formattaImporto(QVariant::fromValue(imponibile), iDecimali);
    case 6: return formattaImporto(QVariant::fromValue(imposta), iDecimali);
    case 7: return formattaImporto(QVariant::fromValue(totale), iDecimali);
    case 8: return sNumeroOriginale;
    case 9: return dataOriginale.isValid() ? dataOriginale.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    default: return QString();
    }
}

// Anything that is not a real day in this pattern, such as 31 February or an empty box, gives an
// invalid QDate rather than a corrected one.
QDate dataDaBox(const QString& s)
{
    return QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

qint64 chiaveDaTag(const QString& sTag)
{
    // The numeric value of the tag: its leading digits, with a sign.
    const QString t = sTag.trimmed();
    // "12abc" gives 12, "-5" gives -5 and "abc" gives 0. The sign is stepped over here but stays
    // in the part that is converted.
    qsizetype i = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    const qsizetype inizio = i;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    if (i == inizio)
        return 0;
    bool ok = false;
    const qint64 n = t.left(i).toLongLong(&ok);
    // Too many digits for 64 bits also end as 0, the same answer as for no number.
    return ok ? n : 0;
}

// Stricter than chiaveDaTag: the whole rest after the prefix must be a number. With the prefix
// "DOC_", "DOC_15" gives 15, but "DOC_15x", "DOC_0" and a value beyond 32 bits give 0.
qint32 chiaveDaRiga(const QString& sChiave, const QString& sPrefisso)
{
    if (!sChiave.startsWith(sPrefisso))
        return 0;
    bool ok = false;
    const qint64 n = sChiave.mid(sPrefisso.size()).toLongLong(&ok);
    return ok && n > 0 && n <= std::numeric_limits<qint32>::max() ? qint32(n) : 0;
}

QueryDocumenti queryDocumenti(const FiltroDocumenti& f)
{
    QueryDocumenti q;
    // A type without numbering counter is never listed (inner join on
    // Numeratori); a document without counterpart is, with an empty name.
    q.sSql = QStringLiteral(
        "SELECT M.RID, M.PROGRESSIVO, N.DESCRIZIONE AS Famiglia, TD.CODICE AS CodTipo, M.DATA, "
        "A.DENOMINAZIONE, M.TOTIMPONIBILE AS Imponibile, M.TOTIMPOSTA AS Imposta, M.TOTDOCUMENTO AS Totale, "
        "M.DATASTAMPA, M.NUMEROORIGINALE, M.DATAORIGINALE "
        "FROM (((Movimenti M "
        "INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
        "INNER JOIN Numeratori N ON TD.NCONTATORE = N.RID) "
        "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID) ");
    QStringList cond;
    // The period as a day range: a date stored with a time of day still
    // belongs to its day. A box without a date binds Null: no rows.
    const QDate da = dataDaBox(f.sDataDa), a = dataDaBox(f.sDataA);
    cond << QStringLiteral("M.DATA >= ?") << QStringLiteral("M.DATA < ?");
    // The end day is moved on by one because the comparison is "less than": a period from the 5th
    // to the 5th becomes from the 5th up to, but not including, the 6th.
    q.parametri << giorno(da) << giorno(a.isValid() ? a.addDays(1) : QDate());
    // An empty tag reads as 0 and adds no condition, so the list is not narrowed; the next two
    // filters work the same way.
    if (const qint64 n = chiaveDaTag(f.sNumeratore); n > 0) {
        cond << QStringLiteral("N.RID = ?");
        q.parametri << n;
    }
    if (const qint64 t = chiaveDaTag(f.sTipoDocumento); t > 0) {
        cond << QStringLiteral("TD.RID = ?");
        q.parametri << t;
    }
    if (const qint64 c = chiaveDaTag(f.sContropartita); c > 0) {
        // Tests the outer-joined table, so choosing a counterpart also removes the documents that
        // have none.
        cond << QStringLiteral("A.RID = ?");
        q.parametri << c;
    }
    // An exact comparison with the text as typed; surrounding blanks are not removed.
    if (!f.sNumeroOriginale.isEmpty()) {
        cond << QStringLiteral("M.NUMEROORIGINALE = ?");
        q.parametri << f.sNumeroOriginale;
    }
    // An empty box means no filter, but a filled box that holds no valid date binds Null and finds
    // nothing, so a mistyped date does not silently widen the search.
    if (!f.sDataOriginale.isEmpty()) {
        const QDate d = dataDaBox(f.sDataOriginale);
        cond << QStringLiteral("M.DATAORIGINALE >= ?") << QStringLiteral("M.DATAORIGINALE < ?");
        q.parametri << giorno(d) << giorno(d.isValid() ? d.addDays(1) : QDate());
    }
    // Any other state adds no condition and lists printed and unprinted documents alike.
    if (f.stampati == StatoStampa::Si)
        cond << QStringLiteral("M.DATASTAMPA IS NOT NULL");
    else if (f.stampati == StatoStampa::No)
        cond << QStringLiteral("M.DATASTAMPA IS NULL");
    // cond is never empty, since the two period conditions are always there, so WHERE can be
    // written without a test. Documents of the same date are ordered by number, highest first.
    q.sSql += QStringLiteral("WHERE ") + cond.join(QStringLiteral(" AND "))
              + QStringLiteral(" ORDER BY M.DATA DESC, M.PROGRESSIVO DESC");
    return q;
}

std::optional<EsitoRicerca> cercaDocumenti(const FiltroDocumenti& f)
{
    const QueryDocumenti q = queryDocumenti(f);
    // Read forward into the list's own rows: there is no row limit, and a
    // list of hundreds of thousands of documents is never held twice.
    CursorePtr c = ado().apriCursore(q.sSql, q.parametri, kModulo + QStringLiteral(".eseguiRicerca"));
    if (!c)
        return std::nullopt;
    // Columns found once, rows read by position.
    enum { cRid, cProg, cFam, cTipo, cData, cDen, cImp, cIva, cTot, cNumOrig, cDataOrig, cN };
    // The names stand in the order of the enum above, which indexes both this array and k; a new
    // column must go into both at the same place, before cN.
    const char* nomi[cN] = {"RID",          "PROGRESSIVO", "Famiglia", "CodTipo",         "DATA",          "DENOMINAZIONE",
                            "Imponibile",   "Imposta",     "Totale",   "NUMEROORIGINALE", "DATAORIGINALE"};
    int k[cN];
    for (int i = 0; i < cN; ++i)
        k[i] = c->indice(QLatin1String(nomi[i]));
    EsitoRicerca e;
    while (c->next()) {
        // The row is built in place and filled through r. The reference holds only until the next
        // emplace_back, which may move the rows.
        RigaDocumento& r = e.righe.emplace_back();
        r.lRid = qint32(c->intero(k[cRid]));
        r.lProgressivo = c->intero(k[cProg]);
        r.sFamiglia = c->testo(k[cFam]);
        r.sCodTipo = c->testo(k[cTipo]);
        r.data = c->data(k[cData]);
        r.sDenominazione = c->testo(k[cDen]);
        r.imponibile = c->denaro(k[cImp]);
        r.imposta = c->denaro(k[cIva]);
        r.totale = c->denaro(k[cTot]);
        r.sNumeroOriginale = c->testo(k[cNumOrig]);
        r.dataOriginale = c->data(k[cDataOrig]);
        // Summed in the same pass, so the totals always belong to exactly the rows returned.
        e.totImponibile += r.imponibile;
        e.totImposta += r.imposta;
        e.totDocumento += r.totale;
    }
    // next() also ends the loop when reading fails, so ok() is asked afterwards; a partly read
    // list with totals too low is discarded.
    if (!c->ok())
        return std::nullopt;
    return e;
}

QString getNomeReportFromTipoDocumento(qint32 lRid, QString* sCodiceTipo, const QString& sModulo)
{
    // The code is optional. Clearing it first means that the caller never keeps an old code when
    // no document is found.
    if (sCodiceTipo)
        sCodiceTipo->clear();
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT TD.CODICE, TD.REPORT FROM TipoDocumenti TD INNER JOIN Movimenti M "
                       "ON M.FK_TIPODOCUMENTO = TD.RID WHERE M.RID = ?"),
        {lRid}, sModulo + QStringLiteral(".getNomeReportFromTipoDocumento"));
    QString sReport;
    // A failed query and an unknown document look the same to the caller: an empty report name.
    if (rs && !rs->isEOF()) {
        if (sCodiceTipo)
            *sCodiceTipo = rs->text(QStringLiteral("CODICE"));
        sReport = rs->text(QStringLiteral("REPORT"));
    }
    // Report name and code have been taken out by now, so the recordset can be closed, and only
    // then the connection.
    chiudiRecordset(rs);
    ado().disconnect();
    return sReport;
}
