/*
 * Recomputes the price texts of one editor line when a field is left, and proposes its list price
 * and discounts from the product, the rule tables and the counterpart. A cContestoPrezzi carries
 * the document's sides and options, while the functions read and write the shared cRigaEditor, so
 * the text left by one step is the input of the next. Proposals come first: proponiPrezzo or
 * setSconti, then esciSconto, which passes through calcolaPrezzoNetto and setPrezzi. Besides the
 * prices, the line keeps copies of computed values, and comparing a field with its copy tells a
 * typed value from a computed one; steps that recompute a field must therefore refresh its copy
 * too.
 */
#include "bPrezziRiga.h"

#include "rules/bComponentiDistinta.h"
#include "cDocumento.h"
#include "parties/bControparte.h"
#include "products/bDatiProdotto.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "rules/bPrezzi.h"
#include "rules/bRegoleSconti.h"

namespace {

// Module name used in the source text of the database calls and in the exception reports.
const QString kModulo = QStringLiteral("frmMovimento");

QString origine(const char* routine)
{
    return kModulo + QLatin1Char('.') + QLatin1String(routine);
}

const Decimale kZero = Decimale::fromInt(0);
const Decimale kUno = Decimale::fromInt(1);
const Decimale kCento = Decimale::fromInt(100);

// The Italian text of an exact number, for the formatting routine (which
// reads "." as a thousands mark).
QString italiano(const Decimale& d)
{
    return d.toString().replace(u'.', u',');
}

// Shown texts: "###,##0." with n decimals, halves away from zero.
QString fmt(const Decimale& d, int n)
{
    return formattaImporto(italiano(d), n);
}

QString fmt(Currency c, int n)
{
    return formattaImporto(QVariant::fromValue(c), n);
}

bool numerico(const QString& s)
{
    return leggiNumero(QVariant(s)).has_value();
}

// A full-precision money text, as the net price's tag keeps it.
QString testoPieno(Currency c)
{
    return c.toString().replace(u'.', u',');
}

Decimale dec(Currency c)
{
    return Decimale::fromCurrency(c);
}

// A rate of "0" counts as known, so a line with zero VAT is still calculated; a blank rate stops
// esciSconto and esciPrezzoListino.
bool aliquotaNota(const cRigaEditor& r)
{
    return !r.sAliquota.trimmed().isEmpty();
}

// A blank rate reads as 0 here, so where aliquotaNota is not checked first the price including VAT
// equals the net price.
Decimale aliquota(const cRigaEditor& r)
{
    return valoreTesto(r.sAliquota);
}

// Net price x quantity, at DecimaliDopo decimals.
void imponibileRiga(cRigaEditor& r, const cContestoPrezzi& ctx)
{
    // Uses the net price as shown, not the full-precision one, so the line total agrees with the
    // price the user sees. The product is rounded to money first and to the shown decimals after.
    const Currency t = (valoreTesto(r.sPrezzoNetto) * valoreTesto(r.sQuantita)).toCurrency();
    r.sTotRigaImponibile = fmt(t, ctx.iDecimaliDopo);
}

void azzeraSconti(cRigaEditor& r)
{
    r.sSconto1 = r.sSconto2 = r.sSconto3 = fmt(kZero, 2);
}

// A numeric column: Null and non-numbers read 0.
Decimale colonna(const cRecordset& rs, const QString& campo)
{
    bool ok = false;
    const Decimale d = Decimale::fromVariant(rs.value(campo), &ok);
    return ok ? d : kZero;
}

// A Null key becomes 0, which the callers' "< 1" tests treat as no group.
qint32 chiave(const cRecordset& rs, const QString& campo)
{
    return rs.isNull(campo) ? 0 : qint32(rs.integer(campo));
}

// The group (supplier or band) whose rules apply: the given one when it has
// a rule header for the category and the brand or product, otherwise the
// group of the first header (lowest key) for them, or 0.
qint32 sostituisciGruppo(const QString& testata, const QString& fkGruppo, const QString& colonna, qint32 lChiave,
                         qint32 lCategoria, qint32 lGruppo, const QString& src)
{
    // A group of 0 or less cannot have rules, so the count is skipped and the search for a
    // substitute starts at once. Table and column names are put into the text because they cannot
    // be bound; the values are parameters.
    if (lGruppo > 0) {
        const QVariant n = ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FK_Categoria = ? "
                                                              "AND %2 = ? AND %3 = ?")
                                                   .arg(testata, colonna, fkGruppo),
                                               {lCategoria, lChiave, lGruppo}, src);
        ado().disconnect();
        if (n.toLongLong() > 0)
            return lGruppo;
    }
    // The order by RID makes the substitute group the same at each run for the same data.
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT TOP 1 %3 FROM %1 WHERE FK_Categoria = ? AND %2 = ? ORDER BY RID")
            .arg(testata, colonna, fkGruppo),
        {lCategoria, lChiave}, src);
    qint32 r = 0;
    if (rs && !rs->isEOF())
        r = chiave(*rs, fkGruppo);
    // The recordset is closed before its connection is dropped, after the key has been copied out.
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}

// The rule's price goes into the list price with the discounts at zero, so the later calculation
// yields it unchanged as the net price. The baseline moves with it, or the purchase-price offer
// would take the proposal for a price typed by the user.
void applicaPrezzoNetto(cRigaEditor& r, const cContestoPrezzi& ctx, Currency prezzo)
{
    azzeraSconti(r);
    r.sPrezzoListino = fmt(prezzo, ctx.iDecimaliDopo);
    r.sPrezzoListinoImpostato = r.sPrezzoListino;
    r.coloreListino = ColoreListino::Blu;
}

// The discount rules of one direction once the group is known: a net price
// for net-price products, else the brand range, else the all-brands range.
void applicaRegole(cRigaEditor& r, const cContestoPrezzi& ctx, const cTabelleRegole& t, qint32 lCategoria,
                   qint32 lMarca, qint32 lGruppo, const Decimale& q, qint32 lIdProdotto, const QString& src)
{
    // This category never falls through to the brand discounts: without a product key or a
    // matching rule the line stays as it was.
    if (lCategoria == ctx.lCatPrezziNetti) {
        if (lIdProdotto > 0) {
            if (const auto p = cercaPrezzoNetto(t, lCategoria, lGruppo, lIdProdotto, q, src))
                applicaPrezzoNetto(r, ctx, *p);
        }
        return;
    }
    const std::optional<cScontiRange> s = cercaScontiMarca(t, lCategoria, lGruppo, lMarca, q, src);
    if (s) {
        r.sSconto1 = fmt(s->s1, 2);
        r.sSconto2 = fmt(s->s2, 2);
        r.sSconto3 = fmt(s->s3, 2);
    } else {
        azzeraSconti(r);
    }
}

} // namespace

// Copies the values, so a context built before the document's sides or options change does not
// follow them and must be built again.
cContestoPrezzi cContestoPrezzi::daDocumento(const cDocumento& doc, Currency scontoControparte)
{
    cContestoPrezzi c;
    c.iDecimaliDopo = gDecimaliDopo;
    c.bPrezziIva = doc.intestazione.bPrezziIva;
    c.iOrigine = doc.stato.iOrigine;
    c.iDestinazione = doc.stato.iDestinazione;
    c.lOrigine = doc.intestazione.origine.campo.lRid;
    c.lDestinazione = doc.intestazione.destinazione.campo.lRid;
    c.scontoControparte = scontoControparte;
    c.lCatPrezziNetti = gCatPrezziNetti;
    c.bModificaPrezzoAcquisto = doc.stato.bModificaPrezzoAcquisto;
    return c;
}

// ---------------------------------------------------------------------------
// Arithmetic

Decimale valoreTesto(const QString& s)
{
    // Text that cannot be read and a real zero give the same result; where the difference matters,
    // as in esciQuantita, numerico is asked first.
    const auto n = leggiNumero(QVariant(s));
    if (!n)
        return kZero;
    bool ok = false;
    const Decimale d = Decimale::fromVariant(*n, &ok);
    return ok ? d : kZero;
}

Currency importoTesto(const QString& s)
{
    return valoreTesto(s).toCurrency();
}

// diviso10(2) moves the decimal point two places, turning a percentage into a fraction. List 100,
// discounts 10, 5 and 0, quantity 3, VAT 22: net 100 x 0.90 x 0.95 = 85.50, unit discount 14.50,
// net total 256.50, unit VAT 18.81, line VAT 56.43, line amount 312.93. The net price is only
// returned: the caller must store it in sPrezzoNettoPieno.
Currency calcolaPrezzoNetto(cRigaEditor& r, Currency listino, const Decimale& aliquota)
{
    const Decimale l = dec(listino);
    const Decimale netto = l * (kUno - valoreTesto(r.sSconto1).diviso10(2)) * (kUno - valoreTesto(r.sSconto2).diviso10(2))
                           * (kUno - valoreTesto(r.sSconto3).diviso10(2));
    const Decimale q = valoreTesto(r.sQuantita);
    const Currency scNetto = listino - netto.toCurrency();
    r.sScNetto = fmt(scNetto, 6);
    // The net price follows the unit discount as the label shows it.
    const Currency n = listino - importoTesto(r.sScNetto);
    r.sTotPrezzoNetto = fmt(dec(n) * q, 6);
    r.sIvaProdotto = fmt(dec(n) * aliquota.diviso10(2), 6);
    // Multiplies the unit VAT as re-read from its text, so its rounding to 6 decimals carries into
    // the line VAT.
    r.sTotIva = fmt(q * valoreTesto(r.sIvaProdotto), 6);
    // Both totals are read back as money, so the sum is made of values with 4 decimals although it
    // is shown with 6.
    r.sTotRiga = fmt(importoTesto(r.sTotPrezzoNetto) + importoTesto(r.sTotIva), 6);
    return n;
}

Currency calcolaPrezzoLordo(Currency prezzo, const Decimale& aliquota)
{
    return prezzo + (dec(prezzo) * aliquota.diviso10(2)).toCurrency();
}

// With bDaLordo false, sPrezzoNettoPieno must already hold the new net price, since the other
// prices are derived from it.
void setPrezzi(cRigaEditor& r, const cContestoPrezzi& ctx, bool bDaLordo)
{
    const int dd = ctx.iDecimaliDopo;
    if (!bDaLordo) {
        const Currency pieno = importoTesto(r.sPrezzoNettoPieno);
        r.sPrezzoNetto = fmt(pieno, dd);
        // Same text as the net price, so leaving that field untouched is not taken by
        // esciPrezzoNetto for a typed price.
        r.sNettoRiferimento = fmt(pieno, dd);
        r.sPrezzoIvaInclusa = fmt(calcolaPrezzoLordo(importoTesto(r.sPrezzoNetto), aliquota(r)), 2);
        // The copy lets esciPrezzoIvaInclusa recognise a price the user has not touched.
        r.sPrezzoIvaCalcolato = r.sPrezzoIvaInclusa;
        imponibileRiga(r, ctx);
        // Moves the baseline of the purchase-price offer, so checkPrezzoAcquisto has to run before
        // this function or it would find no difference.
        r.sPrezzoListinoImpostato = r.sPrezzoListino;
        return;
    }
    // The price including VAT drives: the net price, then the list price
    // back through the discounts, the last one first.
    const Decimale lordo = dec(importoTesto(r.sPrezzoIvaInclusa));
    const Decimale aliq = dec(aliquota(r).toCurrency());
    r.sPrezzoNettoPieno = fmt(lordo.diviso(kUno + aliq.diviso10(2), dd, true), dd);
    r.sPrezzoNetto = fmt(valoreTesto(r.sPrezzoNettoPieno), dd);
    Currency p = importoTesto(r.sPrezzoNetto);
    bool bDerivabile = true;
    // Undoes the discounts by dividing. A price of 104.31 with VAT 22 gives net 85.50; with
    // discounts 10, 5 and 0 it becomes 85.50 / 1 = 85.50, then / 0.95 = 90, then / 0.90 = 100 as
    // list price.
    for (const QString* s : {&r.sSconto3, &r.sSconto2, &r.sSconto1}) {
        const Decimale fattore = (kCento - valoreTesto(*s)).diviso10(2);
        // A discount of 100 or more leaves no list price to go back to:
        // the list price stays as it was.
        if (fattore.segno() <= 0) {
            bDerivabile = false;
            break;
        }
        p = dec(p).diviso(fattore, 4).toCurrency();
    }
    if (bDerivabile) {
        r.sPrezzoListino = fmt(p, dd);
        r.sNettoRiferimento = r.sPrezzoListino;
    }
    r.sPrezzoListinoImpostato = r.sPrezzoListino;
}

void esciQuantita(cRigaEditor& r, const cContestoPrezzi& ctx)
{
    if (!numerico(r.sQuantita))
        r.sQuantita = fmt(kZero, ctx.iDecimaliDopo);
    // Discount rules depend on the quantity, so a positive one proposes the discounts again. Zero
    // and negative quantities keep the present ones, and so does a line loaded from the grid,
    // because bForza is false.
    if (valoreTesto(r.sQuantita).segno() > 0 && r.lIdProdotto > 0) {
        if (setSconti(r, ctx, r.lIdProdotto, false))
            esciSconto(r, ctx, 1);
    }
    // Needed even after esciSconto, which returns without touching the total when the list price
    // is not positive or the VAT rate is blank.
    imponibileRiga(r, ctx);
}

void esciSconto(cRigaEditor& r, const cContestoPrezzi& ctx, int iSconto)
{
    // Without a positive list price and a known rate the line is left exactly as it is.
    const Currency listino = importoTesto(r.sPrezzoListino);
    if (listino <= Currency() || !aliquotaNota(r))
        return;
    // iSconto only selects which blank field is filled with zero; the calculation below uses the
    // three discounts together.
    QString& s = iSconto == 1 ? r.sSconto1 : (iSconto == 2 ? r.sSconto2 : r.sSconto3);
    if (s.trimmed().isEmpty())
        s = fmt(kZero, iSconto == 1 ? 2 : ctx.iDecimaliDopo);
    r.sPrezzoNettoPieno = testoPieno(calcolaPrezzoNetto(r, listino, aliquota(r)));
    setPrezzi(r, ctx, false);
}

// ---------------------------------------------------------------------------
// Prices

std::optional<Currency> getPrezzo(const cContestoPrezzi& ctx, qint32 lIdProdotto, bool* bPrezzoCliente)
{
    // Set before the branches so that the caller's flag is defined on the purchase and no-price
    // paths too.
    if (bPrezzoCliente)
        *bPrezzoCliente = false;
    // A customer on either side decides for the sale price, even when the other side is a
    // supplier; with customers on both sides the origin's key is used.
    if (ctx.iOrigine == 1 || ctx.iDestinazione == 1) {
        const qint32 lCliente = ctx.iOrigine == 1 ? ctx.lOrigine : ctx.lDestinazione;
        quint8 byt = 0;
        const Currency p = getPrezzoVendita(lCliente, lIdProdotto, byt, ctx.bPrezziIva ? -1 : 0, false);
        if (bPrezzoCliente)
            *bPrezzoCliente = byt == 1;
        return p;
    }
    if (ctx.iOrigine == 2 || ctx.iDestinazione == 2 || (ctx.iOrigine == 3 && ctx.iDestinazione == 3))
        return importoTesto(getPrezzoAcquisto(lIdProdotto));
    // No value, unlike a price of 0, tells proponiPrezzo to leave the line alone.
    return std::nullopt;
}

// Sets the list price and its baseline but not the net price or the totals, which the caller must
// still have recalculated.
bool proponiPrezzo(cRigaEditor& r, const cContestoPrezzi& ctx)
{
    bool bCliente = false;
    const auto p = getPrezzo(ctx, r.lIdProdotto, &bCliente);
    if (!p)
        return false;
    r.sPrezzoListino = fmt(*p, ctx.iDecimaliDopo);
    r.coloreListino = bCliente ? ColoreListino::Rosso : ColoreListino::Normale;
    r.sPrezzoListinoImpostato = r.sPrezzoListino;
    return true;
}

void esciPrezzoListino(cRigaEditor& r, const cContestoPrezzi& ctx)
{
    if (r.sPrezzoListino.trimmed().isEmpty()) {
        r.sPrezzoListino = QStringLiteral("0");
        r.sPrezzoListinoImpostato = r.sPrezzoListino;
    }
    const Currency listino = importoTesto(r.sPrezzoListino);
    // No calculation is possible here, so the net price, discounts and price including VAT are
    // shown as zero. The copy is updated with the last one, so the zero does not pass for a typed
    // price.
    if (listino <= Currency() || !aliquotaNota(r)) {
        r.sPrezzoNetto = fmt(kZero, ctx.iDecimaliDopo);
        azzeraSconti(r);
        r.sPrezzoIvaInclusa = fmt(kZero, 2);
        r.sPrezzoIvaCalcolato = r.sPrezzoIvaInclusa;
        return;
    }
    r.sPrezzoNettoPieno = testoPieno(calcolaPrezzoNetto(r, listino, aliquota(r)));
    // Must come before setPrezzi, which overwrites the baseline compared here. The answer and the
    // outcome of the update do not stop the recalculation of the line. Blank codes and codes
    // starting with "/" get no offer.
    if (ctx.bModificaPrezzoAcquisto && !r.sCodiceProdotto.isEmpty() && !r.sCodiceProdotto.startsWith(u'/'))
        checkPrezzoAcquisto(r, ctx);
    setPrezzi(r, ctx, false);
}

void esciPrezzoIvaInclusa(cRigaEditor& r, const cContestoPrezzi& ctx)
{
    // Only a price the user typed.
    if (r.sPrezzoIvaInclusa == r.sPrezzoIvaCalcolato)
        return;
    const Decimale lordo = dec(importoTesto(r.sPrezzoIvaInclusa));
    // The net price is rounded to the shown decimals and the price including VAT is then rebuilt
    // from it, so the typed value can move: with 2 decimals and VAT 22, 10,01 gives 8,20 net and
    // comes back as 10,00.
    r.sPrezzoNetto =
        fmt(lordo.diviso(kUno + aliquota(r).diviso10(2), ctx.iDecimaliDopo, true), ctx.iDecimaliDopo);
    esciPrezzoNetto(r, ctx);
    imponibileRiga(r, ctx);
}

// The comparison is made on amounts, not texts, so "10" and "10,00" are the same price and keep
// the discounts. A different amount becomes the new list price through impostaListinoDaNetto.
void esciPrezzoNetto(cRigaEditor& r, const cContestoPrezzi& ctx)
{
    if (r.sPrezzoNetto.trimmed().isEmpty())
        r.sPrezzoNetto = QStringLiteral("0");
    // A net price other than the one list price and discounts give was typed.
    if (importoTesto(r.sPrezzoNetto) != importoTesto(r.sNettoRiferimento))
        impostaListinoDaNetto(r, ctx);
    r.sPrezzoIvaInclusa = fmt(calcolaPrezzoLordo(importoTesto(r.sPrezzoNetto), aliquota(r)), 2);
    r.sPrezzoIvaCalcolato = r.sPrezzoIvaInclusa;
    imponibileRiga(r, ctx);
}

void impostaListinoDaNetto(cRigaEditor& r, const cContestoPrezzi& ctx)
{
    azzeraSconti(r);
    r.sPrezzoListino = fmt(importoTesto(r.sPrezzoNetto), ctx.iDecimaliDopo);
    // The reference follows the typed price, so leaving the field a second time changes nothing.
    r.sNettoRiferimento = r.sPrezzoNetto;
    r.sPrezzoListinoImpostato = r.sPrezzoListino;
}

bool checkPrezzoAcquisto(cRigaEditor& r, const cContestoPrezzi& ctx)
{
    const int dd = ctx.iDecimaliDopo;
    // Formatted like the baseline before comparing, so that a typed "10" does not differ from a
    // stored "10,00".
    const QString mostrato = fmt(importoTesto(r.sPrezzoListino), dd);
    if (r.sPrezzoListinoImpostato == mostrato)
        return false;
    if (!msgDomanda(QStringLiteral("Il Prezzo di Acquisto è diverso rispetto a quello impostato in Anagrafica "
                                   "Prodotti [")
                    + r.sPrezzoListinoImpostato + QStringLiteral("].") + QLatin1Char('\r')
                    + QStringLiteral("Si desidera modificare il Prezzo di Acquisto in Anagrafica Prodotti e "
                                     "ricalcolare il Prezzo di Vendita?")))
        return false;
    // The mark-up is read from the product as stored, so this must precede the update that
    // replaces both prices.
    const Decimale ricarico = getRicaricoProdotto(r.lIdProdotto, dd);
    const Currency pd = importoTesto(mostrato);
    // With no mark-up to keep or no purchase price, nothing is written even though the user said
    // yes.
    if (ricarico.segno() == 0 || pd.isZero())
        return false;
    // Adds the old mark-up to the new price: stored list price 15 over purchase price 10 is 50
    // percent, so a new purchase price of 12 gives 12 x 50 / 100 = 6 and a list price 1 of 18.
    const Currency m = dec((dec(pd) * ricarico).toCurrency()).diviso10(2).toCurrency();
    const Currency listino1 = importoTesto(fmt(importoTesto(r.sPrezzoListino) + m, dd));
    try {
        // One statement writes both prices, so the product never holds the new purchase price with
        // the old list price.
        const bool ok = ado().executeSQL(QStringLiteral("UPDATE Prodotti SET Listino1 = ?, PREZZOACQUISTO = ? WHERE RID = ?"),
                                         {QVariant::fromValue(listino1), QVariant::fromValue(pd), r.lIdProdotto},
                                         origine("checkPrezzoAcquisto"));
        ado().disconnect();
        return ok;
    } catch (...) {
        ado().disconnect();
        segnalaEccezione(kModulo, QStringLiteral("checkPrezzoAcquisto"));
        return false;
    }
}

Decimale getRicaricoProdotto(qint32 lIdProdotto, int iDecimaliDopo)
{
    try {
        Currency l1, pa;
        // A missing product leaves both amounts at zero and so takes the same way out as a
        // purchase price of 0.
        if (const auto p = leggiDatiProdotto(ado(), lIdProdotto, origine("getRicaricoProdotto"))) {
            l1 = p->listino1;
            pa = p->prezzoAcquisto;
        }
        ado().disconnect();
        // Without a purchase price there is no mark-up: nothing to report.
        if (pa.isZero())
            return kZero;
        // List price 1 of 15 over a purchase price of 10 gives (15 - 10) x 100 / 10 = 50.
        return (dec(l1 - pa) * kCento).diviso(dec(pa), iDecimaliDopo, true);
    } catch (...) {
        ado().disconnect();
        segnalaEccezione(kModulo, QStringLiteral("getRicaricoProdotto"));
        return kZero;
    }
}

Currency prezzoComponente(const cComponenteDistinta& c, const cContestoPrezzi& ctx)
{
    if (c.prezzo > Currency())
        return c.prezzo;
    // A component without a product has nowhere else to take a price from, so its stored zero or
    // negative one stands.
    if (c.lIdProdotto <= 0)
        return c.prezzo;
    // The price as the document shows it: DecimaliDopo decimals.
    const auto p = getPrezzo(ctx, c.lIdProdotto);
    // The rounding comes before the multiplication by the quantity: 1.234 at 2 decimals counts as
    // 1.23 for each piece. Where the sides propose no price the component adds 0 to the kit.
    return p ? importoTesto(fmt(*p, ctx.iDecimaliDopo)) : Currency();
}

void getPrezzoTotaleDistinta(cRigaEditor& r, const cContestoPrezzi& ctx, const QString& sCodice)
{
    const int dd = ctx.iDecimaliDopo;
    Currency totale;
    // Each component's amount is rounded to money before it is added: 2 pieces at 10 and 4 at 2.50
    // give 30. A kit without components totals 0.
    for (const cComponenteDistinta& c : leggiComponentiDistinta(sCodice))
        totale += (dec(prezzoComponente(c, ctx)) * c.quantita).toCurrency();
    r.sPrezzoListino = fmt(totale, dd);
    r.sPrezzoNetto = fmt(totale, dd);
    r.sPrezzoListinoImpostato = r.sPrezzoListino;
    r.sPrezzoNettoPieno = testoPieno(totale);
    r.sPrezzoIvaInclusa = fmt(calcolaPrezzoLordo(importoTesto(r.sPrezzoNetto), aliquota(r)), 2);
    r.sPrezzoIvaCalcolato = r.sPrezzoIvaInclusa;
    imponibileRiga(r, ctx);
}

// ---------------------------------------------------------------------------
// Discount proposal

bool setSconti(cRigaEditor& r, const cContestoPrezzi& ctx, qint32 lIdProdotto, bool bForza)
{
    // A line loaded from the grid keeps the discounts typed on it.
    if (r.iPos > 0 && !bForza)
        return false;
    // Cleared before the product is read, so a failed read leaves zeros and not the discounts of
    // an earlier product.
    azzeraSconti(r);
    try {
        bool bErrore = false;
        const std::optional<cDatiProdotto> p = leggiDatiProdotto(ado(), lIdProdotto, origine("setSconti"), &bErrore);
        ado().disconnect();
        // A failed read ends the proposal, whereas a product that is merely missing goes on with
        // zeros and can still get the counterpart's discount.
        if (bErrore)
            return false;
        const Decimale sconto = p ? p->sconto : kZero;
        const qint32 lMarca = p ? p->lMarca : 0;
        const qint32 lCatAcq = p ? p->lCatScontoAcquisto : 0;
        const qint32 lCatVen = p ? p->lCatScontoVendita : 0;

        // On a sale the product's own discount comes before any rule.
        if ((ctx.iOrigine == 1 || ctx.iDestinazione == 1) && sconto.segno() > 0) {
            // The return keeps the rules and the counterpart's discount from being added; the
            // second and third discounts stay at zero.
            r.sSconto1 = fmt(sconto, 2);
            return true;
        }
        const Decimale q = valoreTesto(r.sQuantita);
        // Same precedence as getPrezzo: customer before supplier, origin before destination. The
        // results are ignored because a lookup without rules simply leads on to the counterpart's
        // discount. Two warehouses use no rules.
        if (ctx.iOrigine == 1)
            setScontiVendita(r, ctx, lCatVen, lMarca, ctx.lOrigine, q, lIdProdotto);
        else if (ctx.iDestinazione == 1)
            setScontiVendita(r, ctx, lCatVen, lMarca, ctx.lDestinazione, q, lIdProdotto);
        else if (ctx.iOrigine == 2)
            setScontiAcquisto(r, ctx, lCatAcq, lMarca, ctx.lOrigine, q, lIdProdotto);
        else if (ctx.iDestinazione == 2)
            setScontiAcquisto(r, ctx, lCatAcq, lMarca, ctx.lDestinazione, q, lIdProdotto);
        // Looks at the first discount only: a rule of 0, 5 and 0 with a counterpart's discount of
        // 3 ends as 3, 5 and 0.
        if (valoreTesto(r.sSconto1).segno() != 0)
            return true;
        // The counterpart's discount, also on top of a rule's net price.
        if (ctx.scontoControparte > Currency())
            r.sSconto1 = fmt(ctx.scontoControparte, 2);
        return true;
    } catch (...) {
        ado().disconnect();
        segnalaEccezione(kModulo, QStringLiteral("setSconti"));
        return false;
    }
}

bool setScontiAcquisto(cRigaEditor& r, const cContestoPrezzi& ctx, qint32 lCategoria, qint32 lMarca,
                       qint32 lFornitore, const Decimale& quantita, qint32 lIdProdotto)
{
    const QString src = origine("setScontiAcquisto");
    try {
        const cTabelleRegole& t = regoleAcquisto();
        // A supplier without a rule for the category and brand is priced
        // with the rules of the first supplier that has one.
        lFornitore = sostituisciGruppo(t.testata, t.fkGruppo, QStringLiteral("FK_Marca"), lMarca, lCategoria,
                                       lFornitore, src);
        // Tested after the substitution, since a supplier key of 0 may have been replaced by a
        // valid one; it is still 0 when no supplier has a rule.
        if (lCategoria < 1 || lFornitore < 1)
            return false;
        applicaRegole(r, ctx, t, lCategoria, lMarca, lFornitore, quantita, lIdProdotto, src);
        return true;
    } catch (...) {
        ado().disconnect();
        segnalaEccezione(kModulo, QStringLiteral("setScontiAcquisto"));
        return false;
    }
}

bool setScontiVendita(cRigaEditor& r, const cContestoPrezzi& ctx, qint32 lCategoria, qint32 lMarca,
                      qint32 lCliente, const Decimale& quantita, qint32 lIdProdotto)
{
    const QString src = origine("setScontiVendita");
    try {
        const cTabelleRegole& t = regoleVendita();
        qint32 lFascia = getFasciaCliente(lCliente);
        // A customer without a band, or whose band has no rule here, is
        // priced with the rules of the first band that has one.
        const bool bNetti = lCategoria == ctx.lCatPrezziNetti;
        // Net prices are kept by product and discounts by brand, so the substitute band is
        // searched in a different header table and column.
        if (bNetti)
            lFascia = sostituisciGruppo(t.testataNetti, t.fkGruppo, QStringLiteral("FK_Prodotto"), lIdProdotto,
                                        lCategoria, lFascia, src);
        else
            lFascia = sostituisciGruppo(t.testata, t.fkGruppo, QStringLiteral("FK_Marca"), lMarca, lCategoria, lFascia,
                                        src);
        // A net-price category goes on to the price search even with band 0; for the brand
        // discounts a missing band or category ends the lookup.
        if (!bNetti && (lFascia < 1 || lCategoria < 1))
            return false;
        applicaRegole(r, ctx, t, lCategoria, lMarca, lFascia, quantita, lIdProdotto, src);
        return true;
    } catch (...) {
        ado().disconnect();
        segnalaEccezione(kModulo, QStringLiteral("setScontiVendita"));
        return false;
    }
}

qint32 getFasciaCliente(qint32 lCliente)
{
    try {
        const std::optional<cControparte> c = leggiControparte(ado(), lCliente, origine("getFasciaCliente"));
        // The band is copied out before disconnecting. After an error the result is 0, as for a
        // customer without a band, and setScontiVendita then looks for a substitute band.
        const qint32 r = c ? c->lFasciaCliente : 0;
        ado().disconnect();
        return r;
    } catch (...) {
        ado().disconnect();
        segnalaEccezione(kModulo, QStringLiteral("getFasciaCliente"));
        return 0;
    }
}
