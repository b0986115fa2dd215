#pragma once
// Kits on a counter sale, window-free: the price of one kit from its
// components, the component lines of a kit line and how they follow the
// kit's quantity and discounts, and the deletion of lines. The bill window
// (ui/frmMain) reads the components, asks the cashier and shows the result.
//
// A component line points to its kit line by the kit line's id in the sale
// (cRigaVendita::idDistinta) and keeps its quantity in one kit
// (dQuantitaDistinta); its quantity is always that times the kit's quantity
// and its amounts come from the sale's one line rule with its own quantity,
// as for any line. A kit line's list price, net price and amount are always
// recomputed from its components, never added to.

#include "client/sale/cVendita.h"
#include "platform/Currency.h"
#include "rules/bComponentiDistinta.h"
#include "rules/bImportiRiga.h"

#include <QList>
#include <QString>
#include <functional>

namespace client {

// The sale price of a component product for the sale's customer, the
// customer's discount taken off (where it has no price of its own in the
// kit).
using PrezzoComponente = std::function<Currency(qint32 lProdotto)>;

// The list price of one unit of a component: its own price in the kit, or,
// at 0 or less, the customer's price rounded to iDecimali decimals (halves
// away from zero, as the till shows it).
Currency listinoComponente(const cComponenteDistinta& c, const PrezzoComponente& prezzoCliente, int iDecimali);

// The price of one kit: each component's list price times its quantity in
// the kit, in the order given. No component: 0.
Currency prezzoTotaleDistinta(const QList<cComponenteDistinta>& componenti, const PrezzoComponente& prezzoCliente,
                              int iDecimali);

// What the component lines take from the kit line being entered.
struct cDatiKit {
    Decimale sconto1, sconto2, sconto3;   // the kit's discounts
    bool bBloccaPrezzo = false;           // the kit's price lock
    bool bTaglio = false;                 // the causal works with layers: the layer is the net price
    qint32 lVenditore = 0;                // the current operator
    QString sVenditore;
};

// The lines of a kit line, in grid order (model rows); deleted ones too
// with bAncheCancellate.
QList<int> righeComponenti(const cVendita& v, qint32 idKit, bool bAncheCancellate = false);

// Adds a component line for each component, right after the kit line and
// any components it has, in the order given: new, hidden, without icon,
// each with its quantity in one kit and the kit's quantity times it; the
// discounts of the kit and its price lock; the net price from the list
// price less the discounts, the amounts by the line rule. Then the kit
// line's prices and amount from its components. The ids of the new lines.
QList<qint32> aggiungiComponenti(cVendita& v, qint32 idKit, const QList<cComponenteDistinta>& componenti,
                                 const PrezzoComponente& prezzoCliente, int iDecimali, const cDatiKit& kit);

// A component's quantity in one kit: the one it keeps, or for a line that
// has none, its quantity divided by the kit's (0 for a kit at 0).
Decimale quantitaPerKit(const cRigaVendita& componente, const Decimale& quantitaKit);

// The kit's new quantity reaches its components: each becomes its quantity
// in one kit times dQuantita, its amounts by the line rule; a saved
// unchanged component becomes changed. Then the kit line's amounts.
void aggiornaQTFigli(cVendita& v, qint32 idKit, const Decimale& dQuantita);
// The kit's discounts written into its components' discount columns; their
// prices, amounts and states stay.
void aggiornaScontiFigli(cVendita& v, qint32 idKit, const Decimale& sconto1, const Decimale& sconto2,
                         const Decimale& sconto3);
// The components' net total and VAT total again by the line rule, each
// with its own quantity.
void aggiornaStatisticheFigli(cVendita& v, qint32 idKit);

// The kit line's list price and net price (one kit: its components' prices
// times their quantities in one kit) and its amount (the sum of its live
// components' amounts).
void ricalcolaDistinta(cVendita& v, qint32 idKit);

// The number of live lines (not deleted).
int contaRigheAttive(const cVendita& v);
// The live components of the kit line marked deleted.
void delFigli(cVendita& v, qint32 idKit);
// Every saved unchanged line from the last one back to model row iRiga
// (included) becomes changed; new, changed and deleted lines keep their
// state.
void updateNextRow(cVendita& v, int iRiga);
// Deletes a line: its components, then the line itself, then
// updateNextRow from its row. False when there is no such line.
bool eliminaRiga(cVendita& v, qint32 idRiga);

// The amounts of a line from its net price, VAT and quantity by the sale's
// one line rule (the list price, discounts and net price stay).
void ricalcolaImportiRiga(cRigaVendita& r);

} // namespace client
