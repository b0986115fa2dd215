/*
 * Keeps a kit line of a sale and its component lines in step with each other. The link is held
 * only in the rows: righeComponenti finds a kit's components by scanning the sale for its id.
 * Adding components or changing the kit's quantity works on the component rows first, and
 * ricalcolaDistinta then rebuilds the kit line from them, so that order matters. The discount and
 * statistics updates stop at the components and leave the kit line as it is.
 */
#include "client/sale/bDistintaVendita.h"

#include "rules/bTotaliDocumento.h"

namespace client {

Currency listinoComponente(const cComponenteDistinta& c, const PrezzoComponente& prezzoCliente, int iDecimali)
{
    // A price above 0 in the kit wins and is returned unrounded; only the customer's price goes
    // through the rounding below.
    if (c.prezzo > Currency())
        return c.prezzo;
    // Calling an empty std::function throws, so without a price source the component is worth 0.
    if (!prezzoCliente)
        return Currency();
    // The customer's price as the till shows it.
    return Decimale::fromCurrency(prezzoCliente(c.lIdProdotto)).arrotondatoLontano(iDecimali).toCurrency();
}

Currency prezzoTotaleDistinta(const QList<cComponenteDistinta>& componenti, const PrezzoComponente& prezzoCliente,
                              int iDecimali)
{
    // The sum stays in Decimale and becomes Currency once, at the end. Components of 2 x 1.50 and
    // 3 x 0.20 give 3.60.
    Decimale totale;
    for (const cComponenteDistinta& c : componenti)
        totale = totale + Decimale::fromCurrency(listinoComponente(c, prezzoCliente, iDecimali)) * c.quantita;
    return totale.toCurrency();
}

QList<int> righeComponenti(const cVendita& v, qint32 idKit, bool bAncheCancellate)
{
    QList<int> out;
    // Without this, kit id 0 would match each line whose idDistinta is 0.
    if (idKit < 1)
        return out;
    const auto& righe = v.modelloRighe()->righe();
    for (int i = 0; i < righe.size(); ++i) {
        const cRigaVendita& r = righe.at(i);
        // A kit line that carries its own id in idDistinta is not its own component.
        if (r.idDistinta == idKit && r.idRiga != idKit && (bAncheCancellate || !r.cancellata()))
            out << i;
    }
    return out;
}

void ricalcolaImportiRiga(cRigaVendita& r)
{
    // Starts from the net price already on the line and does not read the discount columns, so
    // repeating it gives the same result.
    const cImportiVendita i = calcolaImportiVenditaNetto(r.cPrezzoNetto, r.dValoreIva, r.dQuantita);
    r.cImporto = i.totaleRiga;
    r.cTotPrezzoNetto = i.totaleNetto;
    r.cIvaProd = i.ivaUnitaria;
    r.cTotIvaProd = i.ivaRiga;
}

QList<qint32> aggiungiComponenti(cVendita& v, qint32 idKit, const QList<cComponenteDistinta>& componenti,
                                 const PrezzoComponente& prezzoCliente, int iDecimali, const cDatiKit& kit)
{
    QList<qint32> ids;
    const cRigaVendita* k = v.riga(idKit);
    if (!k)
        return ids;
    // Copied by value, so the loop does not go back through k once rows have been inserted.
    const Decimale dQuantitaKit = k->dQuantita;
    // After the kit line and the components it already has: a kit put in
    // the middle of the sale keeps its components under it.
    int iPos = v.posizione(idKit) + 1;
    const auto& righe = v.modelloRighe()->righe();
    // Deleted components are stepped over too. With the kit at row 2 and components at rows 3 and
    // 4, insertion starts at row 5.
    while (iPos < righe.size() && righe.at(iPos).idDistinta == idKit)
        ++iPos;
    for (const cComponenteDistinta& c : componenti) {
        cRigaVendita r;
        r.stato = StatoRiga::Nuova;
        r.icona = IconaRiga::Nessuna;
        r.bNascosta = true;
        r.idDistinta = idKit;
        r.sMarca = c.sMarca;
        r.sCodice = c.sCodice;
        r.lIDProdotto = c.lIdProdotto;
        r.sDescrizione = c.sDescrizione;
        r.lIDIva = c.lIdIva;
        r.sCodIva = c.sCodIva;
        r.sDescIva = c.sDescIva;
        r.dValoreIva = c.valoreIva;
        r.dQuantitaDistinta = c.quantita;
        // 2 in one kit and 3 kits sold give 6.
        r.dQuantita = c.quantita * dQuantitaKit;
        r.lIDUM = c.lIdUM;
        r.sUM = c.sUM;
        r.cPrezzoListino = listinoComponente(c, prezzoCliente, iDecimali);
        r.dSconto1 = kit.sconto1;
        r.dSconto2 = kit.sconto2;
        r.dSconto3 = kit.sconto3;
        // Only the net price and the unit discount are taken from this result. The totals come
        // from ricalcolaImportiRiga, the same path later quantity changes use.
        const cImportiVendita i =
            calcolaImportiVendita(r.cPrezzoListino, kit.sconto1, kit.sconto2, kit.sconto3, r.dValoreIva, r.dQuantita);
        r.cPrezzoNetto = i.prezzoNetto;
        r.cScNetto = i.scontoUnitario;
        ricalcolaImportiRiga(r);
        if (kit.bTaglio)
            r.taglio = r.cPrezzoNetto;
        r.lIDVenditore = qMax(kit.lVenditore, 0);
        r.sDescVenditore = kit.sVenditore;
        r.bBloccaPrezzo = kit.bBloccaPrezzo;
        // iPos moves on with each insertion, which keeps the components in the order given; r is
        // moved from and must not be read afterwards.
        ids << v.inserisciRiga(iPos++, std::move(r));
    }
    ricalcolaDistinta(v, idKit);
    return ids;
}

Decimale quantitaPerKit(const cRigaVendita& componente, const Decimale& quantitaKit)
{
    // A stored quantity in one kit is used as it is. The division serves only a line that has a
    // quantity but no stored share: 6 pieces in 4 kits give 1.5.
    if (componente.dQuantitaDistinta.segno() != 0 || componente.dQuantita.segno() == 0)
        return componente.dQuantitaDistinta;
    if (quantitaKit.segno() == 0)
        return Decimale();
    return componente.dQuantita.diviso(quantitaKit, 6);
}

void aggiornaQTFigli(cVendita& v, qint32 idKit, const Decimale& dQuantita)
{
    const cRigaVendita* k = v.riga(idKit);
    if (!k)
        return;
    // The quantity now on the kit line is taken as the old one, and this method does not write the
    // new one there. A caller that stored dQuantita first would make the division below use the
    // wrong divisor.
    const Decimale dVecchia = k->dQuantita;
    for (int i : righeComponenti(v, idKit)) {
        const qint32 id = v.modelloRighe()->riga(i).idRiga;
        // The share in one kit must be fixed before the quantity is overwritten, because it may be
        // derived from it. A line of 6 without a share, under 3 kits, gets share 2; with 5 kits it
        // becomes 10.
        v.modificaRiga(id, [&](cRigaVendita& r) {
            r.dQuantitaDistinta = quantitaPerKit(r, dVecchia);
            r.dQuantita = r.dQuantitaDistinta * dQuantita;
            ricalcolaImportiRiga(r);
            if (r.stato == StatoRiga::Invariata)
                r.stato = StatoRiga::Modificata;
        });
    }
    ricalcolaDistinta(v, idKit);
}

void aggiornaScontiFigli(cVendita& v, qint32 idKit, const Decimale& sconto1, const Decimale& sconto2,
                         const Decimale& sconto3)
{
    // The net price is not derived again here, so a later quantity change still multiplies the old
    // net price.
    for (int i : righeComponenti(v, idKit)) {
        v.modificaRiga(v.modelloRighe()->riga(i).idRiga, [&](cRigaVendita& r) {
            r.dSconto1 = sconto1;
            r.dSconto2 = sconto2;
            r.dSconto3 = sconto3;
        });
    }
}

void aggiornaStatisticheFigli(cVendita& v, qint32 idKit)
{
    for (int i : righeComponenti(v, idKit))
        v.modificaRiga(v.modelloRighe()->riga(i).idRiga, [](cRigaVendita& r) { ricalcolaImportiRiga(r); });
}

void ricalcolaDistinta(cVendita& v, qint32 idKit)
{
    const cRigaVendita* k = v.riga(idKit);
    if (!k)
        return;
    // The two prices are for one kit, while the amount adds component amounts that already cover
    // all the kits sold. Net prices 2.00 x 2 and 1.00 x 1 give a kit net price of 5.00 whatever
    // the kit's quantity. With no live component all three become 0.
    Decimale listino, netto;
    Currency importo;
    for (int i : righeComponenti(v, idKit)) {
        const cRigaVendita& r = v.modelloRighe()->riga(i);
        const Decimale q = quantitaPerKit(r, k->dQuantita);
        listino = listino + Decimale::fromCurrency(r.cPrezzoListino) * q;
        netto = netto + Decimale::fromCurrency(r.cPrezzoNetto) * q;
        importo += r.cImporto;
    }
    v.modificaRiga(idKit, [&](cRigaVendita& r) {
        r.cPrezzoListino = listino.toCurrency();
        r.cPrezzoNetto = netto.toCurrency();
        r.cImporto = importo;
    });
}

int contaRigheAttive(const cVendita& v)
{
    return v.numeroRighe();
}

void delFigli(cVendita& v, qint32 idKit)
{
    // The row numbers are collected before the first deletion, so the loop relies on cancellaRiga
    // leaving rows in place.
    for (int i : righeComponenti(v, idKit))
        v.cancellaRiga(v.modelloRighe()->riga(i).idRiga);
}

void updateNextRow(cVendita& v, int iRiga)
{
    auto* m = v.modelloRighe();
    // A negative iRiga is taken as 0 and covers the whole sale. With 5 rows and iRiga 3, rows 4
    // and 3 are visited.
    for (int i = m->rowCount() - 1; i >= qMax(iRiga, 0); --i) {
        if (m->riga(i).stato != StatoRiga::Invariata)
            continue;
        v.modificaRiga(m->riga(i).idRiga, [](cRigaVendita& r) { r.stato = StatoRiga::Modificata; });
    }
}

bool eliminaRiga(cVendita& v, qint32 idRiga)
{
    // The row is looked up before anything is deleted, as updateNextRow needs it afterwards. For a
    // line without components delFigli finds nothing, so the same path serves both kinds of line.
    const int i = v.posizione(idRiga);
    if (i < 0)
        return false;
    delFigli(v, idRiga);
    v.cancellaRiga(idRiga);
    updateNextRow(v, i);
    return true;
}

} // namespace client
