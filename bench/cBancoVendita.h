#pragma once
// The till sale the sale benchmarks save, over the shop of
// preparaVenditeBanco.

#include "client/sale/cVendita.h"
#include "rules/bTotaliDocumento.h"
#include "cBancoDati.h"

namespace banco {

// Rossi (902) with payment 901, not paid, prices with VAT, and iRighe new
// lines of 2 pieces at 10,00 less 10 %, VAT 22 %, over the products 901 ..
// 900 + iProdotti in turn.
inline void venditaDiRossi(client::cVendita& v, int iRighe, int iProdotti)
{
    using namespace client;
    cTestataVendita& t = v.testata();
    t.lIDCliente = 902;
    t.lPagamentoCliente = 901;
    t.bPagato = false;
    t.bPrezziIva = true;
    const cImportiVendita a = calcolaImportiVendita(Currency(10), Decimale::fromInt(10), Decimale(), Decimale(),
                                                    Decimale::fromInt(22), Decimale::fromInt(2));
    for (int i = 0; i < iRighe; ++i) {
        cRigaVendita r;
        r.lIDProdotto = 901 + i % iProdotti;
        r.sCodice = QStringLiteral("BP") + QString::number(r.lIDProdotto);
        r.sDescrizione = QStringLiteral("Prodotto");
        r.dQuantita = Decimale::fromInt(2);
        r.dValoreIva = Decimale::fromInt(22);
        r.lIDIva = 901;
        r.cPrezzoListino = Currency(10);
        r.dSconto1 = Decimale::fromInt(10);
        r.cScNetto = a.scontoUnitario;
        r.cPrezzoNetto = a.prezzoNetto;
        r.cTotPrezzoNetto = a.totaleNetto;
        r.cIvaProd = a.ivaUnitaria;
        r.cTotIvaProd = a.ivaRiga;
        r.cImporto = a.totaleRiga;
        v.aggiungiRiga(r);
    }
}

} // namespace banco
