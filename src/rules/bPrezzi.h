#pragma once
// The sale price of a product for a customer and its purchase price.

#include "platform/Currency.h"

#include <QString>
#include <optional>

// The list (1 to 4) a customer's LISTINO names; any other number means
// list 1.
int numeroListino(qint64 lListino);

// The sale price of the product for the customer: the customer's own price
// (Listini) when it is not 0; otherwise the price of the customer's list
// (LISTINO1 to LISTINO4 of the product; a list 2 to 4 price of 0 or less
// falls back to list 1), less the customer's discount SCONTO when
// bApplicaSconto. bytDaListino is set to 1 when the customer has a row in
// Listini for the product (even with a price of 0) and is left alone
// otherwise. iPrezziIvati (prices with VAT) does not change the result.
// A customer key that matches no row means list 1 without discount.
// 0 on failure (reported).
Currency getPrezzoVendita(qint32 lCliente, qint32 lProdotto, quint8& bytDaListino, qint16 iPrezziIvati,
                          bool bApplicaSconto);

// What the sale price needs of a customer, read once (the till's product
// search prices a whole page of products for one customer).
struct cCondizioniCliente {
    int iListino = 1;      // 1 to 4 (list 1 when the customer has none)
    Currency sconto;       // the customer's discount SCONTO, percent
    qint32 lFascia = 0;    // the customer band FK_FASCIACLIENTE, 0 when none
    qint32 lCliente = 0;   // the key asked for
};
// A key that matches no row gives list 1, no discount, no band. std::nullopt
// when the statement failed (reported).
std::optional<cCondizioniCliente> leggiCondizioniCliente(qint32 lCliente);

// The two prices getPrezzoVendita chooses from.
struct cPrezziVendita {
    Currency listino;       // the customer's list price, list 1 standing in
                            // for a list 2 to 4 price of 0 or less
    Currency prezzoCliente; // the customer's own price (Listini), 0 when none
    bool bDaListino = false; // the customer has a row in Listini for the product
};
// std::nullopt when a statement failed (reported).
std::optional<cPrezziVendita> leggiPrezziVendita(const cCondizioniCliente& cliente, qint32 lProdotto);

// The net purchase price of the product: PREZZOACQUISTO less the three
// discounts of the purchase discount rules of its category FK_CATSCOACQ
// whose range holds the quantity: the rule for its brand, failing that (or
// without a brand) the rule for every brand; only the rules of the supplier
// lFornitore when it is above 0, else of any supplier. No rule: the
// purchase price. 0 for a missing product or one without purchase discount
// category, and after a failure (reported).
Currency getPrezzoNettoAcquisto(qint32 lProdotto, double dQuantita, qint32 lFornitore);

// PREZZOACQUISTO of the product as the program shows a number ("12,5");
// an empty text for a Null price, a missing product or a failure.
QString getPrezzoAcquisto(qint32 lProdotto);
