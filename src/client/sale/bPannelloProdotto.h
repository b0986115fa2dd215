#pragma once
// What the sale screen shows beside the entry row about its product,
// without the window: stock, reference list price and date, location; the
// alternative products in both directions of ProdottiAlternativi, each
// once; and the cost the margin is worked out on.
//
// With the till's own warehouse (lMagazzino above 0) a product's stock is
// the sum of its layers there (no layer: 0), otherwise the product's stock.

#include "platform/Currency.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace client {

struct cInfoStatica {
    double giacenza = 0;
    bool bSetGiacenza = false;
    Currency listino;
    QVariant dataListino;
    QString ubicazione;
};
// nullopt when the product is not there or the read failed (reported).
std::optional<cInfoStatica> leggiInfoStatica(qint32 lProdotto, qint32 lMagazzino, const QString& sOrigine);

struct cAlternativo {
    qint32 lRid = 0;
    QString marca, codice;
    double giacenza = 0;
};
// The products paired with lProdotto: those it names first, then those
// that name it, each once.
QVector<cAlternativo> leggiAlternativi(qint32 lProdotto, qint32 lMagazzino, const QString& sOrigine);

// The cost the margin is worked out on: with iPCType not 0 the product's
// purchase price, with 0 the plain average of its layers' unit costs in
// the warehouse lMagazzinoOrig (each layer once, whatever its quantity);
// when that is not above 0, the net purchase price for one piece. nullopt
// when no cost is above 0.
std::optional<Currency> costoMargine(qint32 lProdotto, int iPCType, qint32 lMagazzinoOrig, const QString& sOrigine);

struct cMargine {
    Currency costo, margine;
    double percentuale = 0; // of the cost
};
cMargine margineSu(Currency netto, Currency costo);

}
