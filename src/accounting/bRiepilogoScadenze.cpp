/*
 * Turns the boxes of a due-date filter into a list of instalments, a print selection, an
 * instalment update and the starting values of a payment entry. queryScadenze and stampaScadenze
 * read the same FiltroScadenze separately, one into SQL with bound values and the other into a
 * report formula, so a new filter condition has to go into both. cercaScadenze runs the SQL and
 * copies the result into RigaScadenza values, from which list texts, total and payment start are
 * worked out without the database. The search and the update release the connection once their
 * statement is done, whether it worked or not.
 */
#include "bRiepilogoScadenze.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QStringList>

namespace {

const QString kModulo = QStringLiteral("frmRiepilogoScadenze");

// Pads with zeros to at least four digits: 7 gives "0007", while 12345 stays whole.
QString quattroCifre(qint64 n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Apostrophes doubled, for a text that stands between apostrophes in a
// report formula.
QString raddoppiaApici(QString s)
{
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Year, month and day go in as plain numbers, so 5 March 2024 gives Date(2024,3,5) whatever the
// regional date format.
QString dataFormula(const QDate& d)
{
    return QStringLiteral("Date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day());
}

// Decides between the two ways of searching: by entry number, or by period when the box holds no
// number above 0.
bool numeroEntrata(const FiltroScadenze& f)
{
    return numeroProgPN(f.sProgPN) > 0;
}

} // namespace

// Both keys are needed because one entry can have several instalments: entry 12 with instalment 34
// gives "SC_12_34".
QString RigaScadenza::chiave() const
{
    return QStringLiteral("SC_%1_%2").arg(lPrimaNota).arg(lScadenza);
}

// The case numbers follow the order of kColonneScadenze, so a column moved there must move here
// too. avvioPagamento also relies on columns 2 and 4. A Null amount shows as an empty cell, which
// keeps it apart from a real zero.
QString RigaScadenza::testo(int c) const
{
    switch (c) {
    case 0: return quattroCifre(lNumero);
    case 1: return sDenominazione;
    case 2: return quattroCifre(lProgressivo);
    case 3: return sCodicePartita;
    case 4: return formattaData(dataValuta);
    case 5: return sDescrizione;
    case 6: return bImportoNull ? QString() : formattaImporto(QVariant::fromValue(importo), 2);
    case 7: return QString::number(lPagamento);
    case 8: return sPagamento;
    case 9: return formattaData(dataRata);
    case 10: return bImportoRataNull ? QString() : formattaImporto(QVariant::fromValue(importoRata), 2);
    case 11: return QString::number(lAnagrafica);
    default: return QString();
    }
}

QDate inizioPeriodoScadenze(const QDate& oggi)
{
    return QDate(oggi.year(), oggi.month(), 1);
}

// For 17/11/2024 the start is 01/11/2024, six months on is 01/05/2025, and a day less gives
// 30/04/2025.
QDate finePeriodoScadenze(const QDate& oggi)
{
    // The first day of the sixth month after this one, less a day: the
    // day of today never carries over.
    return inizioPeriodoScadenze(oggi).addMonths(6).addDays(-1);
}

// Blanks around the text are ignored. An empty box gives an invalid date, not an error, so callers
// have to test isValid.
QDate leggiDataBox(const QString& s)
{
    return QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

qint64 numeroProgPN(const QString& s)
{
    // The leading digits, as a numeric value of the box reads them.
    const QString t = s.trimmed();
    // "12/A" gives 12, while "A12" and an empty box give 0. Digits too many for 64 bits also give
    // 0, because toLongLong returns 0 on overflow.
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    return i ? t.left(i).toLongLong() : 0;
}

// Only a negative key counts as missing. Key 0 passes, and the search then runs on that key.
bool mancaContropartita(const FiltroScadenze& f)
{
    return f.tipo == TipoContropartita::Specifica && f.lAnagrafica < 0;
}

QueryScadenze queryScadenze(const FiltroScadenze& f)
{
    // The placeholders are bound by position: each condition added to cond must be matched by its
    // values in parametri, in the same order.
    QueryScadenze q;
    q.sSql = QStringLiteral(
        "SELECT PN.RID, PN.PROGRESSIVO, PN.DATAVALUTA AS DATADOC, PN.DESCRIZIONE, PN.IMPORTO AS IMPORTODOC, "
        "PN.CODICEPARTITA, PN.FK_ANAGRAFE, A.NUMERO, A.DENOMINAZIONE, PN.FK_PAGAMENTO, "
        "P.CODICE AS CODPAGAMENTO, P.DESCRIZIONE AS DESCPAGAMENTO, SC.RID AS RIDSCADENZE, "
        "SC.DATA AS DATARATA, SC.IMPORTO AS IMPORTORATA "
        "FROM ((PrimaNota PN INNER JOIN Pagamenti P ON PN.FK_PAGAMENTO = P.RID) "
        "INNER JOIN Scadenze SC ON SC.FK_PrimaNota = PN.RID) "
        "INNER JOIN Anagrafiche A ON PN.FK_ANAGRAFE = A.RID ");
    QStringList cond;
    // Each type adds a condition, and the number or period branch below adds more, so the WHERE
    // clause is not left empty.
    switch (f.tipo) {
    case TipoContropartita::Specifica:
        cond << QStringLiteral("PN.FK_ANAGRAFE = ?");
        q.parametri << f.lAnagrafica;
        break;
    case TipoContropartita::Clienti:
        cond << QStringLiteral("A.TIPO = ?");
        q.parametri << QStringLiteral("C");
        break;
    case TipoContropartita::Fornitori:
        cond << QStringLiteral("A.TIPO = ?");
        q.parametri << QStringLiteral("F");
        break;
    }
    // Trimming serves only to tell a blank box from a filled one; the text is bound as typed.
    if (!f.sCodicePartita.trimmed().isEmpty()) {
        cond << QStringLiteral("PN.CODICEPARTITA = ?");
        q.parametri << f.sCodicePartita;
    }
    // Dates as day ranges: stored dates may carry a time. A box without a
    // valid date binds Null, which matches nothing.
    auto giorno = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); };
    // The day after, used as an open upper end: with an end date of 31/03/2024 the test is "<
    // 01/04/2024", so an instalment stored at 15:30 on the 31st is still found.
    auto dopo = [](const QDate& d) {
        return d.isValid() ? QVariant(d.addDays(1)) : QVariant(QMetaType(QMetaType::QDate));
    };
    // An entry number replaces the period altogether, so instalments of that entry are listed
    // whatever their due date. The entry's date goes with the number because numbers start again
    // with the year.
    if (numeroEntrata(f)) {
        const QDate d = leggiDataBox(f.sDataPN);
        cond << QStringLiteral("PN.PROGRESSIVO = ?") << QStringLiteral("PN.DATA >= ?")
             << QStringLiteral("PN.DATA < ?");
        q.parametri << numeroProgPN(f.sProgPN) << giorno(d) << dopo(d);
    } else {
        const QDate da = leggiDataBox(f.sDataDa), a = leggiDataBox(f.sDataA);
        cond << QStringLiteral("SC.DATA >= ?") << QStringLiteral("SC.DATA < ?");
        q.parametri << giorno(da) << dopo(a);
    }
    // The instalment key comes last so that rows with equal date and number keep a fixed order.
    q.sSql += QStringLiteral("WHERE ") + cond.join(QStringLiteral(" AND "))
              + QStringLiteral(" ORDER BY SC.DATA, PN.PROGRESSIVO, SC.RID");
    return q;
}

std::optional<QVector<RigaScadenza>> cercaScadenze(const FiltroScadenze& f)
{
    const QueryScadenze q = queryScadenze(f);
    RecordsetPtr rs = ado().getNewRecordset(q.sSql, q.parametri, kModulo + QStringLiteral(".eseguiRicerca"));
    // A failed query gives nullopt, which the caller can tell from an empty list, the result of a
    // search that found nothing.
    if (!rs) {
        ado().disconnect();
        return std::nullopt;
    }
    // Columns found once; the rows read by position (a search can list
    // tens of thousands of instalments).
    enum { cRid, cScad, cAna, cPag, cNum, cProg, cDen, cPart, cDesc, cDPag, cDVal, cDRata, cImp, cImpRata, cN };
    // The names must stand in the order of the enum above, since k[cRid] is the position of
    // nomi[cRid]. A name left out would shift the ones after it to the wrong field.
    const char* nomi[cN] = {"RID",           "RIDSCADENZE",   "FK_ANAGRAFE", "FK_PAGAMENTO", "NUMERO",
                            "PROGRESSIVO",   "DENOMINAZIONE", "CODICEPARTITA", "DESCRIZIONE", "DESCPAGAMENTO",
                            "DATADOC",       "DATARATA",      "IMPORTODOC",  "IMPORTORATA"};
    int k[cN];
    for (int i = 0; i < cN; ++i)
        k[i] = rs->fieldIndex(QLatin1String(nomi[i]));
    auto intero = [](const QVariant& v) { return v.isNull() ? 0LL : v.toLongLong(); };
    auto testo = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    auto data = [](const QVariant& v) {
        if (v.isNull())
            return QDate();
        // The stored text form "YYYY-MM-DD ..." read directly: the general
        // reader tries several patterns and costs more than the query.
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString();
            if (t.size() >= 10 && t.at(4) == u'-' && t.at(7) == u'-') {
                bool a = false, b = false, c = false;
                // "2024-03-05 00:00:00" is cut into 2024, 03 and 05. If a piece is not a number or
                // the three make no real date, the general reader below gets the value.
                const QDate d(t.left(4).toInt(&a), t.mid(5, 2).toInt(&b), t.mid(8, 2).toInt(&c));
                if (a && b && c && d.isValid())
                    return d;
            }
        }
        return variantToDateTime(v).date();
    };
    QVector<RigaScadenza> righe;
    righe.reserve(rs->RecordCount());
    for (const QVector<QVariant>& row : rs->rows()) {
        RigaScadenza r;
        r.lPrimaNota = qint32(intero(row.at(k[cRid])));
        r.lScadenza = qint32(intero(row.at(k[cScad])));
        r.lAnagrafica = qint32(intero(row.at(k[cAna])));
        r.lPagamento = qint32(intero(row.at(k[cPag])));
        r.lNumero = intero(row.at(k[cNum]));
        r.lProgressivo = intero(row.at(k[cProg]));
        r.sDenominazione = testo(row.at(k[cDen]));
        r.sCodicePartita = testo(row.at(k[cPart]));
        r.sDescrizione = testo(row.at(k[cDesc]));
        r.sPagamento = testo(row.at(k[cDPag]));
        r.dataValuta = data(row.at(k[cDVal]));
        r.dataRata = data(row.at(k[cDRata]));
        // The flag keeps Null apart from zero, which Currency alone cannot do: testo shows an
        // empty cell and totaleScadenze adds nothing.
        r.bImportoNull = row.at(k[cImp]).isNull();
        r.importo = r.bImportoNull ? Currency() : Currency::fromVariant(row.at(k[cImp]));
        r.bImportoRataNull = row.at(k[cImpRata]).isNull();
        r.importoRata = r.bImportoRataNull ? Currency() : Currency::fromVariant(row.at(k[cImpRata]));
        righe << r;
    }
    // The rows are already copied into righe, so the recordset can be closed, and that comes
    // before the connection is released.
    chiudiRecordset(rs);
    ado().disconnect();
    return righe;
}

Currency totaleScadenze(const QVector<RigaScadenza>& righe)
{
    Currency t;
    for (const RigaScadenza& r : righe)
        t += r.importoRata;
    return t;
}

std::optional<StampaScadenze> stampaScadenze(const FiltroScadenze& f)
{
    const QString q = ado().getSQLSeparator();
    QStringList sel;
    QStringList info;
    if (numeroEntrata(f) && !f.sDataPN.isEmpty()) {
        // The search binds Null for an unreadable date and finds nothing; the print stops here
        // instead, since the formula needs a real date.
        const QDate d = leggiDataBox(f.sDataPN);
        if (!d.isValid())
            return std::nullopt;
        sel << QStringLiteral("{PrimaNota.Progressivo}=") + QString::number(numeroProgPN(f.sProgPN))
                   + QStringLiteral(" AND {PrimaNota.Data}=") + dataFormula(d);
        info << QStringLiteral("Prima Nota Nr. ") + raddoppiaApici(f.sProgPN) + QStringLiteral(" del ")
                    + raddoppiaApici(f.sDataPN);
    } else {
        const QDate da = leggiDataBox(f.sDataDa), a = leggiDataBox(f.sDataA);
        if (!da.isValid() || !a.isValid())
            return std::nullopt;
        sel << QStringLiteral("{Scadenze.Data} IN ") + dataFormula(da) + QStringLiteral(" TO ") + dataFormula(a);
        info << QStringLiteral("Data inizio: ") + formattaData(da) + QStringLiteral("  -  Data Fine: ")
                    + formattaData(a);
    }
    switch (f.tipo) {
    case TipoContropartita::Specifica:
        sel << QStringLiteral("{PrimaNota.FK_ANAGRAFE}=") + QString::number(f.lAnagrafica);
        info << QStringLiteral("Contropartita: ") + raddoppiaApici(f.sContropartita);
        break;
    case TipoContropartita::Clienti:
        sel << QStringLiteral("{Anagrafiche.TIPO}= ") + q + QStringLiteral("C") + q;
        info << QStringLiteral("Clienti: TUTTI");
        break;
    case TipoContropartita::Fornitori:
        sel << QStringLiteral("{Anagrafiche.TIPO}=") + q + QStringLiteral("F") + q;
        info << QStringLiteral("Fornitori: TUTTI");
        break;
    }
    if (!f.sCodicePartita.trimmed().isEmpty()) {
        sel << QStringLiteral("{PrimaNota.CODICEPARTITA}=") + cAdoSqlServer::quoteText(f.sCodicePartita);
        info << QStringLiteral("Codice Partita: ") + raddoppiaApici(f.sCodicePartita);
    }
    StampaScadenze s;
    s.sSelezione = ado().prepareSQL(sel.join(QStringLiteral(" AND ")));
    // Each line closed by "' + CHR(13) + '".
    QString testo;
    // Lines A and B end up as INFO = 'A' + CHR(13) + 'B' + CHR(13) + ''. The last separator leaves
    // a literal open, which the closing apostrophe below turns into an empty one.
    for (const QString& l : info)
        testo += l + QStringLiteral("' + CHR(13) + '");
    s.sInfo = QStringLiteral("INFO = '") + testo + QStringLiteral("'");
    return s;
}

bool aggiornaScadenza(qint32 lScadenza, const QString& sData, const QString& sImporto)
{
    // Date and key are tested before the connection is used, so a refusal leaves the database
    // untouched.
    const QDate d = leggiDataBox(sData);
    if (!d.isValid() || lScadenza <= 0)
        return false;
    const bool ok = ado().executeSQL(QStringLiteral("UPDATE Scadenze SET DATA = ?, IMPORTO = ? WHERE RID = ?"),
                                     {d, QVariant::fromValue(getValoreCurrency(sImporto)), lScadenza},
                                     kModulo + QStringLiteral(".lswElenco_DblClick"));
    ado().disconnect();
    return ok;
}

AvvioPagamento avvioPagamento(const RigaScadenza& r, qint32 lCausale)
{
    AvvioPagamento a;
    a.lMovimento = -1;
    a.lCausale = lCausale;
    a.lAnagrafica = r.lAnagrafica;
    a.lPagamento = -1;
    // Columns 2 and 4 of the list supply number and date, so entry 42 is quoted as "N.0042" with
    // its value date. sDescrizione and iva keep their defaults.
    a.sRiferimenti = QStringLiteral("SCADENZA PRIMA NOTA N.") + r.testo(2) + QStringLiteral(" DEL ") + r.testo(4);
    a.sCodicePartita = r.sCodicePartita;
    // The amount as the list shows it.
    a.importo = r.importoRata.rounded(2);
    return a;
}
