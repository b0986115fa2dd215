#pragma once
// The sale price of a product for a customer and its purchase price.

#include "platform/Currency.h"

#include <QString>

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

// PREZZOACQUISTO of the product as the program shows a number ("12,5");
// an empty text for a Null price, a missing product or a failure.
QString getPrezzoAcquisto(qint32 lProdotto);
