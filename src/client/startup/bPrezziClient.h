#pragma once
// The price of a product for a customer at the till, with VAT and stock, as
// the client's product search lists them; and the sale discount rules of a
// discount category for a customer band, brand and quantity.

#include "platform/Currency.h"
#include "rules/bPrezzi.h"

namespace client {

// The customer's list, discount and band, read once for a page of the
// product search. A customer key that matches no row, or a failed read,
// gives list 1, no discount and no band.
cCondizioniCliente getCondizioniCliente(qint32 lCliente);

// The price the customer pays for the product, that price with VAT and the
// stock:
//   - the customer's own price (Listini) when it is not 0; no discount
//     applies to it;
//   - else the customer's list price (list 1 standing in for a list 2 to 4
//     price of 0; a list 1 price of 0 stays 0) less the product's discount
//     SCONTO when above 0, else less the customer's when above 0;
//   - else the discount rules of the product's sale discount category for
//     the customer's band (getScontiVendita, quantity 1).
// A discounted price and the VAT are brought to 4 decimals, halves to even.
// A product without an existing VAT rate prices from a list price of 0 and
// leaves the stock as passed. The stock is the product's total, or with
// lMagazzino above 0 the sum of its layers in that warehouse when it has
// any there.
void getDatiProdotto(const cCondizioniCliente& cliente, qint32 lProdotto, qint32 lMagazzino, Currency& cPrezzo,
                     Currency& cPrezzoIva, double& dGiacenza);
// The same, reading the customer first.
void getDatiProdotto(qint32 lCliente, qint32 lProdotto, qint32 lMagazzino, Currency& cPrezzo, Currency& cPrezzoIva,
                     double& dGiacenza);

// The sale rules for a quantity. For the net-price category (gCatPrezziNetti)
// the net price of the product's rule for the band: the discounts become 0
// and the price that net price; without such a range (or without a product)
// nothing changes. For any other category the three discounts of the
// brand's rule for the band, failing that of the band's rule for every
// brand, else 0; the price is not touched.
void getScontiVendita(qint32 lCategoria, qint32 lMarca, qint32 lFascia, double dQuantita, qint32 lProdotto,
                      double& dSconto1, double& dSconto2, double& dSconto3, Currency& cPrezzo);

} // namespace client
