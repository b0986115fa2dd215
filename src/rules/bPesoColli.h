#pragma once
// The shipping figures of one product: its weight PESO and its number of
// parcels COLLI. A missing product or a Null value gives 0; a failed read
// is reported and gives 0.

#include <QtGlobal>

float getPesoProd(qint32 lProdotto);
// COLLI made whole to the nearest integer, halves to even; a value outside
// the 16-bit range is reported and gives 0.
qint16 getColliProd(qint32 lProdotto);
