#include "bTotaliDocumento.h"

namespace {

Decimale dec(Currency c)
{
    return Decimale::fromCurrency(c);
}

const Decimale kCento = Decimale::fromInt(100);

} // namespace

Currency alCentesimo(Currency c)
{
    return c.rounded(2, Currency::Rounding::HalfAwayFromZero);
}

cTotaliCalcolati calcolaTotaliDocumento(const QList<cRigaTotali>& righe, bool bPrezziIva, const Decimale& rdaPerc,
                                        const Decimale& rdaPercSu)
{
    cTotaliCalcolati t;
    // The sum each group starts from: taxable amounts, or totals with VAT.
    QList<Currency> somme;
    for (const cRigaTotali& r : righe) {
        const Currency importo = alCentesimo(bPrezziIva ? r.totale : r.imponibile);
        if (importo.isZero() && alCentesimo(bPrezziIva ? r.imponibile : r.totale).isZero())
            continue;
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
            somme.append(Currency());
        }
        somme[i] += importo;
    }
    for (int i = 0; i < t.aliquote.size(); ++i) {
        cTotaleAliquota& g = t.aliquote[i];
        const Currency somma = somme.at(i);
        if (bPrezziIva) {
            // gross x rate / (100 + rate)
            g.iva = (dec(somma) * g.aliquota).diviso(kCento + g.aliquota, 2, true).toCurrency();
            g.totale = somma;
            g.imponibile = somma - g.iva;
        } else {
            g.iva = (dec(somma) * g.aliquota).diviso(kCento, 2, true).toCurrency();
            g.imponibile = somma;
            g.totale = somma + g.iva;
        }
        t.imponibile += g.imponibile;
        t.iva += g.iva;
        t.totale += g.totale;
    }
    if (rdaPerc.segno() > 0) {
        const Currency base = (dec(t.imponibile) * rdaPercSu).diviso10(2).toCurrency();
        t.rda = alCentesimo((dec(base) * rdaPerc).diviso10(2).toCurrency());
    }
    t.totPagare = t.totale - t.rda;
    return t;
}

cImportiVendita calcolaImportiVenditaNetto(Currency prezzoNetto, const Decimale& aliquota, const Decimale& quantita)
{
    cImportiVendita r;
    r.prezzoNetto = prezzoNetto;
    const Decimale uno = Decimale::fromInt(1);
    r.prezzoIvato = (dec(prezzoNetto) * (uno + aliquota.diviso10(2))).arrotondatoLontano(2).toCurrency();
    r.totaleRiga = (quantita * dec(r.prezzoIvato)).arrotondatoLontano(2).toCurrency();
    r.ivaRiga = (dec(r.totaleRiga) * aliquota).diviso(kCento + aliquota, 2, true).toCurrency();
    r.totaleNetto = r.totaleRiga - r.ivaRiga;
    r.ivaUnitaria = r.prezzoIvato - r.prezzoNetto;
    return r;
}

cImportiVendita calcolaImportiVendita(Currency listino, const Decimale& sconto1, const Decimale& sconto2,
                                      const Decimale& sconto3, const Decimale& aliquota, const Decimale& quantita)
{
    const Decimale uno = Decimale::fromInt(1);
    const Currency netto = (dec(listino) * (uno - sconto1.diviso10(2)) * (uno - sconto2.diviso10(2))
                            * (uno - sconto3.diviso10(2)))
                               .toCurrency();
    cImportiVendita r = calcolaImportiVenditaNetto(netto, aliquota, quantita);
    r.scontoUnitario = listino - netto;
    return r;
}
