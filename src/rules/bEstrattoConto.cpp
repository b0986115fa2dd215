/*
 * Builds account statements and counterparty balances from the journal lines. One filter is turned
 * into SQL conditions with a parallel list of values, and the opening balance, the period balance
 * and the statement rows share those conditions so that they cover the same selection. Rows are
 * read in pages, each starting after the last row of the page before. Amounts are debit minus
 * credit throughout, and failed queries come back as an empty optional rather than as zero, except
 * in the combined balances.
 */
#include "bEstrattoConto.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"

#include <QStringList>

namespace {

const QString kModuloEstratto = QStringLiteral("frmEstrattoConto");
const QString kModuloSaldi = QStringLiteral("frmEstrattoTotale");

// An invalid date is bound as a Null of date type. A comparison with Null is never true in SQL, so
// such a bound selects no lines instead of lifting the limit.
QVariant dataONull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// Pads with zeros and never cuts: 37 gives "0037", 12345 stays "12345".
QString quattroCifre(qint64 n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// The amounts of a line as the statement takes them.
QString dare(ImportiEstratto i)
{
    // Rounding is done on each line, before the sum: two lines of 0.004 give 0.00 here, while the
    // raw amounts give 0.008. The same choice must serve sums and rows, or the rows would not add
    // up to the balance.
    return i == ImportiEstratto::DueDecimali ? QStringLiteral("ROUND(dpn.DARE, 2)") : QStringLiteral("dpn.DARE");
}
QString avere(ImportiEstratto i)
{
    return i == ImportiEstratto::DueDecimali ? QStringLiteral("ROUND(dpn.AVERE, 2)") : QStringLiteral("dpn.AVERE");
}

// The aliases pn, dpn and pc are fixed: the conditions built below name them, so each query that
// uses those conditions must define them.
const QString kDa = QStringLiteral("((PrimaNota pn INNER JOIN PrimaNotaDettagli dpn ON dpn.FK_PrimaNota = pn.RID) "
                                   "INNER JOIN PianoConti pc ON dpn.FK_Conto = pc.RID) ");

// The filter conditions without the period, their values in *p.
QStringList condizioni(const FiltroEstratto& f, QVariantList* p)
{
    // Placeholders are matched by position, so each condition is added together with its value and
    // in the same order.
    QStringList c;
    // The key only tells whether an account was chosen; the match is on the start of its code, so
    // "12" also takes "1201" and the other accounts below it.
    if (f.lConto > 0) {
        c << QStringLiteral("pc.CODICE LIKE ?");
        *p << QString(f.sCodiceConto + u'%');
    }
    if (f.lCausale > 0) {
        c << QStringLiteral("pn.FK_CAUSALE = ?");
        *p << f.lCausale;
    }
    if (f.lContropartita > 0) {
        c << QStringLiteral("pn.FK_ANAGRAFE = ?");
        *p << f.lContropartita;
    }
    if (f.lCentroCosto > 0) {
        c << QStringLiteral("pn.FK_CENTROCOSTO = ?");
        *p << f.lCentroCosto;
    }
    // A text of blanks only adds no condition. Otherwise the text is used as typed, leading blanks
    // included, and matches from the start of the column.
    auto inizia = [&](const QString& col, const QString& s) {
        if (s.trimmed().isEmpty())
            return;
        c << col + QStringLiteral(" LIKE ?");
        *p << QString(s + u'%');
    };
    inizia(QStringLiteral("pn.DESCRIZIONE"), f.sDescrizione);
    inizia(QStringLiteral("pn.RIFERIMENTI"), f.sRiferimenti);
    inizia(QStringLiteral("pn.CODICEPARTITA"), f.sCodicePartita);
    return c;
}

// The period as a range of days.
void periodo(const FiltroEstratto& f, QStringList* c, QVariantList* p)
{
    // The end day is included by asking for less than the next day: an end of 31 January becomes
    // "< 1 February", which also takes a value with a time on the 31st. Lines without a value date
    // drop out as soon as a period is set and appear only when it is lifted.
    if (f.bTutti)
        return;
    *c << QStringLiteral("pn.DataValuta >= ?") << QStringLiteral("pn.DataValuta < ?");
    *p << dataONull(f.inizio) << dataONull(f.fine.isValid() ? f.fine.addDays(1) : QDate());
}

QString dove(const QStringList& c)
{
    // The closing blank lets the caller append ORDER BY directly.
    return c.isEmpty() ? QString() : QStringLiteral("WHERE ") + c.join(QStringLiteral(" AND ")) + u' ';
}

std::optional<Currency> somma(const QString& sql, const QVariantList& p, const QString& sSource)
{
    RecordsetPtr rs = ado().getNewRecordset(sql, p, sSource);
    // No value means that the query failed; a selection without lines is not a failure and gives
    // an amount.
    if (!rs) {
        ado().disconnect();
        return std::nullopt;
    }
    Currency s;
    if (!rs->isEOF())
        s = Currency::fromVariant(rs->value(0));
    chiudiRecordset(rs);
    ado().disconnect();
    return s;
}

} // namespace

QString RigaEstratto::testo(int c) const
{
    // The opening row has fixed texts and leaves the other columns empty; only its date and amount
    // come from the fields. The column numbers are the same as for ordinary rows.
    if (bApertura) {
        switch (c) {
        case 1: return QStringLiteral("-1");
        case 3: return formattaData(dataValuta);
        case 5: case 10: return QStringLiteral("SALDO INIZIALE");
        case 9: return formattaImporto(QVariant::fromValue(importo), 2);
        default: return QString();
        }
    }
    switch (c) {
    // The flag tells a missing number, shown empty, from a stored 0; the counterparty number below
    // works the same way.
    case 0: return bProgressivo ? QString::number(lProgressivo) : QString();
    case 1: return QString::number(lPrimaNota);
    case 2: return formattaData(data);
    case 3: return formattaData(dataValuta);
    case 4: return sCodCausale;
    case 5: return sCausale;
    case 6: return bContropartita ? quattroCifre(lNumContropartita) : QString();
    case 7: return sContropartita;
    case 8: return sConto;
    case 9: return formattaImporto(QVariant::fromValue(importo), 2);
    case 10: return sDescrizione;
    case 11: return sRiferimento;
    case 12: return sCentroCosto;
    case 13: return sCodicePartita;
    default: return QString();
    }
}

RigaEstratto rigaSaldoIniziale(const FiltroEstratto& f, const Currency& saldo)
{
    RigaEstratto r;
    r.bApertura = true;
    r.lPrimaNota = -1;
    // The row carries the first day of the period, although its amount sums the days before it.
    r.dataValuta = f.inizio;
    r.sCausale = QStringLiteral("SALDO INIZIALE");
    r.sDescrizione = QStringLiteral("SALDO INIZIALE");
    r.importo = saldo;
    return r;
}

std::optional<Currency> saldoInizialeEstratto(const FiltroEstratto& f)
{
    // Without a period nothing comes before the statement, so the balance is zero and no query
    // runs.
    if (f.bTutti)
        return Currency();
    QVariantList p;
    QStringList c = condizioni(f, &p);
    // Condition and date both go to the front. With a causal chosen the text reads "DataValuta < ?
    // AND FK_CAUSALE = ?" and the values are the start date, then the causal; moving just one of
    // them would bind the values to the wrong columns.
    c.prepend(QStringLiteral("pn.DataValuta < ?"));
    p.prepend(dataONull(f.inizio));
    const QString sql = QStringLiteral("SELECT (SUM(") + dare(f.importi) + QStringLiteral(") - SUM(")
                        + avere(f.importi) + QStringLiteral(")) AS SALDO FROM ") + kDa + dove(c);
    return somma(sql, p, kModuloEstratto + QStringLiteral(".estrai"));
}

std::optional<Currency> saldoPeriodoEstratto(const FiltroEstratto& f)
{
    QVariantList p;
    QStringList c = condizioni(f, &p);
    // The period is appended after the filter conditions, and its two dates land at the end of the
    // values to match.
    periodo(f, &c, &p);
    const QString sql = QStringLiteral("SELECT (SUM(") + dare(f.importi) + QStringLiteral(") - SUM(")
                        + avere(f.importi) + QStringLiteral(")) AS SALDO FROM ") + kDa + dove(c);
    return somma(sql, p, kModuloEstratto + QStringLiteral(".estrai"));
}

SaldiEstratto saldiEstratto(const FiltroEstratto& f)
{
    SaldiEstratto s;
    if (!f.bTutti) {
        const auto i = saldoInizialeEstratto(f);
        // False when the opening query failed, which tells that case from a true zero; the period
        // balance below reads zero on failure without such a mark.
        s.bApertura = bool(i);
        s.iniziale = i.value_or(Currency());
    }
    s.periodo = saldoPeriodoEstratto(f).value_or(Currency());
    return s;
}

std::optional<QVector<RigaEstratto>> righeEstratto(const FiltroEstratto& f, int iMassimo, const RigaEstratto* dopo)
{
    QVariantList p;
    QStringList c = condizioni(f, &p);
    periodo(f, &c, &p);
    // Position is the triple of value date, entry key and line key, the same three columns as in
    // ORDER BY; changing one without the other would skip or repeat rows.
    if (dopo) {
        // The rows after the last one read, in the statement's order; lines
        // without a value date come first.
        if (dopo->vDataValuta.isNull()) {
            c << QStringLiteral("(pn.DataValuta IS NOT NULL OR (pn.DataValuta IS NULL AND (pn.RID > ? OR (pn.RID = ? "
                                "AND dpn.RID > ?))))");
            p << dopo->lPrimaNota << dopo->lPrimaNota << dopo->lDettaglio;
        } else {
            // The plain lower bound lets the value-date index start at the
            // page instead of reading the journal from its beginning.
            c << QStringLiteral("pn.DataValuta >= ?")
              << QStringLiteral("(pn.DataValuta > ? OR pn.RID > ? OR (pn.RID = ? AND dpn.RID > ?))");
            // Five values for five placeholders. Given the lower bound, a date that is not later
            // must be equal, so the keys decide: after (10 March, 50, 7) come (10 March, 50, 8),
            // (10 March, 51, 1) and (11 March, 3, 1), but not (10 March, 49, 9).
            p << dopo->vDataValuta << dopo->vDataValuta << dopo->lPrimaNota << dopo->lPrimaNota << dopo->lDettaglio;
        }
    }
    // A limit of 0 or less reads the whole selection. The descriptive tables are joined from the
    // left, so an entry without causal, counterparty or cost centre keeps its lines, as it does in
    // the balances.
    const QString sql =
        QStringLiteral("SELECT ") + (iMassimo > 0 ? QStringLiteral("TOP %1 ").arg(iMassimo) : QString())
        + QStringLiteral("pn.RID, pn.PROGRESSIVO, pn.DATA, pn.DATAVALUTA, pn.CODICEPARTITA, "
                         "pc.DESCRIZIONE AS DescrizioneConto, ca.CODICE AS CodCausale, "
                         "ca.DESCRIZIONE AS DescrizioneCausale, co.NUMERO AS NumContropartita, "
                         "co.DENOMINAZIONE AS DescrizioneContatto, cc.DESCRIZIONE AS DescrizioneCentroCosto, "
                         "pn.DESCRIZIONE AS DescrizionePrimaNota, pn.RIFERIMENTI, ")
        + dare(f.importi) + QStringLiteral(" AS DareNota, ") + avere(f.importi)
        + QStringLiteral(" AS AvereNota, dpn.RID AS RidDettaglio "
                         "FROM (((((PrimaNota pn INNER JOIN PrimaNotaDettagli dpn ON dpn.FK_PrimaNota = pn.RID) "
                         "INNER JOIN PianoConti pc ON dpn.FK_CONTO = pc.RID) "
                         "LEFT JOIN Causali ca ON pn.FK_CAUSALE = ca.RID) "
                         "LEFT JOIN Anagrafiche co ON pn.FK_ANAGRAFE = co.RID) "
                         "LEFT JOIN CentriCosto cc ON pn.FK_CENTROCOSTO = cc.RID) ")
        + dove(c) + QStringLiteral("ORDER BY pn.DataValuta, pn.RID, dpn.RID");
    // Read forward into the statement's own rows: a page is never held
    // twice, once as a recordset and once as lines.
    CursorePtr q = ado().apriCursore(sql, p, kModuloEstratto + QStringLiteral(".estrai"));
    if (!q)
        return std::nullopt;
    // The columns in the order selected.
    enum { cRid, cProg, cData, cDVal, cPart, cConto, cCodCau, cCau, cNum, cCont, cCC, cDesc, cRif, cDare, cAvere,
           // These are positions in the SELECT list above: a column added or moved there must be
           // added or moved here too.
           cDett };
    QVector<RigaEstratto> righe;
    if (iMassimo > 0)
        righe.reserve(iMassimo);
    while (q->next()) {
        RigaEstratto& r = righe.emplace_back();
        r.lPrimaNota = qint32(q->intero(cRid));
        r.lDettaglio = qint32(q->intero(cDett));
        r.bProgressivo = !q->isNull(cProg);
        r.lProgressivo = q->intero(cProg);
        r.data = q->data(cData);
        // The value is kept as read beside the plain date, because the next page is compared with
        // it; the plain date serves for display.
        r.vDataValuta = q->valore(cDVal);
        r.dataValuta = q->data(cDVal);
        r.sCodicePartita = q->testo(cPart);
        r.sConto = q->testo(cConto);
        r.sCodCausale = q->testo(cCodCau);
        r.sCausale = q->testo(cCau);
        r.bContropartita = !q->isNull(cNum);
        r.lNumContropartita = q->intero(cNum);
        r.sContropartita = q->testo(cCont);
        r.sCentroCosto = q->testo(cCC);
        r.sDescrizione = q->testo(cDesc);
        r.sRiferimento = q->testo(cRif);
        // A debit of 100 gives 100, a credit of 30 gives -30; any rounding was already done in the
        // query.
        r.importo = q->denaro(cDare) - q->denaro(cAvere);
    }
    // The loop also ends when reading breaks off, so the rows collected so far are dropped rather
    // than returned as a complete page.
    if (!q->ok())
        return std::nullopt;
    return righe;
}

bool perOgniRigaEstratto(const FiltroEstratto& f, const std::function<bool(const RigaEstratto&)>& riga, int iPagina)
{
    if (iPagina <= 0)
        iPagina = 5000;
    // A copy, since the page it comes from is gone when the next one is asked for.
    std::optional<RigaEstratto> ultima;
    for (;;) {
        const auto pagina = righeEstratto(f, iPagina, ultima ? &*ultima : nullptr);
        if (!pagina)
            return false;
        // The callback stops the reading by returning false, and the caller then gets the same
        // false as for a failed query.
        for (const RigaEstratto& r : *pagina)
            if (!riga(r))
                return false;
        // A page that is not full is the last. With 10000 lines and pages of 5000 a third, empty
        // page ends the loop here, so the last row is never taken from an empty page.
        if (pagina->size() < iPagina)
            return true;
        ultima = pagina->last();
    }
}

// --- Balances --------------------------------------------------------------------------

QString RigaSaldo::testo(int c) const
{
    switch (c) {
    case 1: return quattroCifre(lNumero);
    case 2: return QString::number(lAnagrafica);
    case 3: return sDenominazione;
    case 4: return formattaImporto(QVariant::fromValue(saldo), 2);
    default: return QString();
    }
}

std::optional<QVector<RigaSaldo>> saldiContropartite(const FiltroSaldi& f)
{
    // Sums from the beginning of the journal up to and including the end day, with no start date.
    // The account is matched by its key, so accounts below it are not included, unlike in the
    // statement.
    QString sql = QStringLiteral(
        "SELECT A.RID, A.Numero, pn.FK_Anagrafe, A.DENOMINAZIONE, "
        "(SUM(ROUND(dpn.DARE, 2)) - SUM(ROUND(dpn.AVERE, 2))) AS SALDO "
        "FROM (PrimaNota pn INNER JOIN PrimaNotaDettagli dpn ON dpn.FK_PrimaNota = pn.RID) "
        "INNER JOIN Anagrafiche A ON pn.FK_Anagrafe = A.RID "
        "WHERE dpn.FK_Conto = ? AND A.Tipo = ? AND pn.DataValuta < ? "
        "GROUP BY A.RID, A.Numero, pn.FK_Anagrafe, A.DENOMINAZIONE ");
    // Amounts are kept to 4 decimals, so "more than 0.004 apart" is "at
    // least 0.0041 apart"; the bound halfway between keeps the floating
    // sums of the embedded kind (100.004 - 100 = 0.0040000000000049) out.
    if (f.bEscludiZero)
        sql += QStringLiteral("HAVING ABS(SUM(dpn.DARE) - SUM(dpn.AVERE)) > 0.00405 ");
    // Added last because HAVING, when wanted, must stand between GROUP BY and ORDER BY.
    sql += QStringLiteral("ORDER BY A.Denominazione");
    RecordsetPtr rs = ado().getNewRecordset(
        sql, {f.lConto, f.sTipo, dataONull(f.fine.isValid() ? f.fine.addDays(1) : QDate())},
        kModuloSaldi + QStringLiteral(".eseguiRicerca"));
    if (!rs) {
        ado().disconnect();
        return std::nullopt;
    }
    QVector<RigaSaldo> righe;
    righe.reserve(rs->RecordCount());
    // Values are taken by position in the SELECT list; position 0 repeats the key found at 2 and
    // is not read. Names are cut to 100 characters.
    for (const QVector<QVariant>& row : rs->rows()) {
        RigaSaldo r;
        r.lNumero = row.at(1).toLongLong();
        r.lAnagrafica = qint32(row.at(2).toLongLong());
        r.sDenominazione = row.at(3).isNull() ? QString() : row.at(3).toString().left(100);
        r.saldo = Currency::fromVariant(row.at(4));
        righe << r;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return righe;
}

Currency totaleSaldi(const QVector<RigaSaldo>& righe)
{
    // Adds the balances as listed, so the total follows the rows given, including any exclusion of
    // zero balances; an empty list gives zero.
    Currency t;
    for (const RigaSaldo& r : righe)
        t += r.saldo;
    return t;
}

