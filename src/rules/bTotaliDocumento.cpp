/*
 * Sums a document's lines into VAT groups and prices single counter-sale lines, calculating in
 * Decimale and going back to Currency where a result is stored. The document path adds up rounded
 * line amounts per group, takes the VAT from each group's sum, then adds the groups and subtracts
 * the withholding. The line path starts from a net unit price, given or worked out from list price
 * and discounts, and derives each amount from those before it. Its plain and checked forms share
 * the same two internal functions and differ only in what they do with the range flag.
 */
#include "bTotaliDocumento.h"

namespace {

Decimale dec(Currency c)
{
    return Decimale::fromCurrency(c);
}

const Decimale kCento = Decimale::fromInt(100);

} // namespace

// 2.345 becomes 2.35 and -2.345 becomes -2.35, so a return mirrors its sale.
Currency alCentesimo(Currency c)
{
    return c.rounded(2, Currency::Rounding::HalfAwayFromZero);
}

cImponibileIva imponibileIvaDaRighe(Currency sommaTotali, Currency sommaIva)
{
    cImponibileIva r;
    r.totale = sommaTotali.rounded(2);
    r.iva = sommaIva.rounded(2);
    // Taken by subtraction from the two rounded sums, so the three amounts add up: 12.20 less 2.20
    // gives 10.00.
    r.imponibile = r.totale - r.iva;
    return r;
}

cTotaliCalcolati calcolaTotaliDocumento(const QList<cRigaTotali>& righe, bool bPrezziIva, const Decimale& rdaPerc,
                                        const Decimale& rdaPercSu)
{
    cTotaliCalcolati t;
    // The sum each group starts from: taxable amounts, or totals with VAT.
    QList<Currency> somme;
    for (const cRigaTotali& r : righe) {
        const Currency importo = alCentesimo(bPrezziIva ? r.totale : r.imponibile);
        // Both amounts are tested after rounding, so 0.004 counts as nothing. A line whose other
        // amount is not zero still gets its group, with 0 added to the sum.
        if (importo.isZero() && alCentesimo(bPrezziIva ? r.imponibile : r.totale).isZero())
            continue;
        // Rounded before the comparison, so rates 22 and 22.001 with the same key share a group;
        // the rounded rate is also the one the VAT is reckoned with.
        const Decimale aliquota = r.aliquota.arrotondatoLontano(2);
        int i = 0;
        while (i < t.aliquote.size()
               && !(t.aliquote.at(i).lIdIva == r.lIdIva && t.aliquote.at(i).aliquota == aliquota))
            ++i;
        if (i == t.aliquote.size()) {
            cTotaleAliquota g;
            g.lIdIva = r.lIdIva;
            g.aliquota = aliquota;
            t.aliquote.append(g);
            // somme grows together with t.aliquote: the same index must mean the same group in
            // both lists.
            somme.append(Currency());
        }
        somme[i] += importo;
    }
    for (int i = 0; i < t.aliquote.size(); ++i) {
        cTotaleAliquota& g = t.aliquote[i];
        const Currency somma = somme.at(i);
        // Here the gross sum is fixed and the taxable amount is what remains: 100.00 at 22% gives
        // 2200 / 122 = 18.03 of VAT and 81.97 taxable, so the total stays 100.00.
        if (bPrezziIva) {
            // gross x rate / (100 + rate)
            g.iva = (dec(somma) * g.aliquota).diviso(kCento + g.aliquota, 2, true).toCurrency();
            g.totale = somma;
            g.imponibile = somma - g.iva;
        } else {
            // Here the taxable sum is fixed and the total follows: 10.25 at 10% gives 1.025,
            // rounded to 1.03, and a total of 11.28.
            g.iva = (dec(somma) * g.aliquota).diviso(kCento, 2, true).toCurrency();
            g.imponibile = somma;
            g.totale = somma + g.iva;
        }
        t.imponibile += g.imponibile;
        t.iva += g.iva;
        t.totale += g.totale;
    }
    // A zero or negative rate leaves the withholding at 0. With 1000.00 taxable, a share of 50 and
    // a rate of 20, the base is 500.00 and the withholding 100.00.
    if (rdaPerc.segno() > 0) {
        const Currency base = (dec(t.imponibile) * rdaPercSu).diviso10(2).toCurrency();
        t.rda = alCentesimo((dec(base) * rdaPerc).diviso10(2).toCurrency());
    }
    t.totPagare = t.totale - t.rda;
    return t;
}

namespace {

// To money; ok becomes false when the value is beyond the money type's range.
Currency inDenaro(const Decimale& d, bool& ok)
{
    // ok is only ever lowered, never set back to true, so one flag can gather the outcome of a
    // whole chain of conversions; the first caller must set it to true.
    const std::optional<Currency> c = d.toCurrencyChecked();
    if (!c)
        ok = false;
    return c ? *c : d.toCurrency();
}

// The order matters, since each step uses amounts already rounded. With N = 8.1967, 22% and
// quantity 3: G is 9.999974, rounded to 10.00; T is 30.00; its VAT is 660 / 122 = 5.41; the net
// total is 24.59 and the unit VAT 1.8033. The unit discount is left at its default for importi to
// fill in.
cImportiVendita importiNetto(Currency prezzoNetto, const Decimale& aliquota, const Decimale& quantita, bool& ok)
{
    cImportiVendita r;
    r.prezzoNetto = prezzoNetto;
    const Decimale uno = Decimale::fromInt(1);
    r.prezzoIvato = inDenaro((dec(prezzoNetto) * (uno + aliquota.diviso10(2))).arrotondatoLontano(2), ok);
    r.totaleRiga = inDenaro((quantita * dec(r.prezzoIvato)).arrotondatoLontano(2), ok);
    r.ivaRiga = inDenaro((dec(r.totaleRiga) * aliquota).diviso(kCento + aliquota, 2, true), ok);
    r.totaleNetto = inDenaro(dec(r.totaleRiga) - dec(r.ivaRiga), ok);
    r.ivaUnitaria = inDenaro(dec(r.prezzoIvato) - dec(r.prezzoNetto), ok);
    return r;
}

cImportiVendita importi(Currency listino, const Decimale& sconto1, const Decimale& sconto2, const Decimale& sconto3,
                        const Decimale& aliquota, const Decimale& quantita, bool& ok)
{
    // The discounts compound and are not added up: 100 less 10% and 5% is 85.50, not 85. The
    // product becomes money once, after the third factor, so no rounding comes between the
    // discounts.
    const Decimale uno = Decimale::fromInt(1);
    const Currency netto = inDenaro(dec(listino) * (uno - sconto1.diviso10(2)) * (uno - sconto2.diviso10(2))
                                        * (uno - sconto3.diviso10(2)),
                                    ok);
    cImportiVendita r = importiNetto(netto, aliquota, quantita, ok);
    // Measured from the net price already rounded, so that discount and net price add up to the
    // list price.
    r.scontoUnitario = inDenaro(dec(listino) - dec(netto), ok);
    return r;
}

} // namespace

cImportiVendita calcolaImportiVenditaNetto(Currency prezzoNetto, const Decimale& aliquota, const Decimale& quantita)
{
    // The flag is needed by the call but not read afterwards: this form returns a result even when
    // an amount is out of range.
    bool ok = true;
    return importiNetto(prezzoNetto, aliquota, quantita, ok);
}

cImportiVendita calcolaImportiVendita(Currency listino, const Decimale& sconto1, const Decimale& sconto2,
                                      const Decimale& sconto3, const Decimale& aliquota, const Decimale& quantita)
{
    bool ok = true;
    return importi(listino, sconto1, sconto2, sconto3, aliquota, quantita, ok);
}

std::optional<cImportiVendita> calcolaImportiVenditaControllati(Currency listino, const Decimale& sconto1,
                                                                const Decimale& sconto2, const Decimale& sconto3,
                                                                const Decimale& aliquota, const Decimale& quantita)
{
    bool ok = true;
    const cImportiVendita r = importi(listino, sconto1, sconto2, sconto3, aliquota, quantita, ok);
    // One amount out of range rejects the whole line, because the later amounts were derived from
    // it.
    if (!ok)
        return std::nullopt;
    return r;
}

std::optional<cImportiVendita> calcolaImportiVenditaNettoControllati(Currency prezzoNetto, const Decimale& aliquota,
                                                                     const Decimale& quantita)
{
    bool ok = true;
    const cImportiVendita r = importiNetto(prezzoNetto, aliquota, quantita, ok);
    if (!ok)
        return std::nullopt;
    return r;
}
