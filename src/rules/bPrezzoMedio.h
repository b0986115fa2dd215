#pragma once
// The average purchase cost of a product in a warehouse, the unit cost of
// its stock in average-cost mode (option PrezzoMedio 1): the net prices of
// what entered the warehouse from suppliers or other warehouses during the
// last MesiPrezzoMedio calendar months, weighted by quantity. Failing that,
// the price of the line being saved, or the last net price ever paid, or the
// product's purchase price.
//
// Only reads; inside the caller's transaction it reads on its connection.
// It never lets the user interface run in the middle of the caller's work.

#include "platform/Currency.h"

#include <QtGlobal>

// The entries that count for product P and warehouse W are the document
// lines of P whose document has W as destination and whose causal has a
// warehouse as destination and a supplier or a warehouse as origin.
//
//   sngQuantitaRiga  quantity of the line being saved, -1 for none
//   curPrezzoRiga    net price of the line being saved, -1 for none
//   lRidRiga         DettagliMovimento key of the line being saved: above 0
//                    for a stored line (its stored version is left out of
//                    the average), 0 for a new line, -1 when no line is
//                    being saved
//
// 1. Over the entries dated on or after today minus MesiPrezzoMedio months:
//    the sum of |Quantita| and of |Quantita| x |PrezzoNetto|, with the line
//    being saved added when both its quantity and price are above -1; the
//    quotient rounded to 4 decimals, halves to even (0 when the quantities
//    sum to 0).
// 2. Nothing above 0: with a line being saved (key above -1), its price when
//    above 0; without one (key -1), the net price of the most recent entry
//    ever (highest line key).
// 3. Still nothing above 0: the product's PREZZOACQUISTO, when the product
//    exists.
// So the result is -1 only for a missing product with no line price used.
// An unexpected error is reported and gives 0.
Currency getPrezzoMedioProdotto(qint32 lProdotto, qint32 lMagazzino, float sngQuantitaRiga, Currency curPrezzoRiga,
                                qint32 lRidRiga);

// A quotient in double precision as money: 4 decimals, halves to even.
Currency monetaPariDispari(double d);
