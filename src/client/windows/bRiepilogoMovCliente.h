#pragma once
// A customer's document lines without their window: the lines of one
// customer in a period, optionally of one product and one operator, one row
// per line in date, line-time, document and line order, with the totals
// the cashier quotes; the print's selection and FILTRO heading built from
// the same filters, condition by condition. For the default counter
// customer only the counter sales are listed.

#include "client/windows/bRiepilogoMovimenti.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace client {

struct FiltriRiepilogoCliente {
    QString dataDa, dataA; // as typed, "DD/MM/YYYY"
    FiltroRiepilogoVB cliente, prodotto, venditore;
};

// The statement with its bound values, the selection and the FILTRO
// entry. The default counter customer (option ClientePredefinito) adds the
// counter-sale type of the company (option TipoDocVb): the till's own type
// does not narrow what a customer bought.
RicercaRiepilogoVB ricercaRiepilogoCliente(const FiltriRiepilogoCliente& f);

// One row: the keys it hands back and the values of its sixteen columns,
// made into texts only when shown.
struct RigaRiepilogoCliente {
    qint32 lMovimento = 0, lDettaglio = 0, lTipoDocumento = 0;
    qint64 progressivo = 0;
    qint32 extraProg = -1; // -1: none
    QVariant data, ora;    // as read
    QString tipoDocumento, codProdotto, descProdotto, categoria, marca, gruppo, venditore;
    double quantita = 0, valoreIva = 0;
    Currency prezzoIva, imponibile, totaleRiga;
    qint8 iDecimali = 2;
    QString chiave() const; // "RM_" document "_" line
    // The text of column i (0 to 15), as the list shows it.
    QString testo(int i) const;
    // A return: shown in red.
    bool rossa() const { return quantita < 0; }
};
inline constexpr int kColonneRiepilogoCliente = 16;

struct TotaliRiepilogoCliente {
    double quantita = 0;
    Currency imponibile, totale;
    Currency iva() const { return totale - imponibile; }
};

// Reads the rows forward in one pass: the net unit price and the line total
// rounded to 2 decimals, the unit VAT on the rounded price, the taxable
// total as the sum of quantity x rounded net price. False when the
// statement failed (reported): no rows and zero totals.
bool leggiRiepilogoCliente(const RicercaRiepilogoVB& r, int iDecimali, QVector<RigaRiepilogoCliente>& righe,
                           TotaliRiepilogoCliente& totali, const QString& sOrigine);

// Whether the sale screen can open the row as one of its sales: a line of
// the till's counter-sale type with a sale sub-number.
bool rigaVenditaApribile(const RigaRiepilogoCliente& r);

// The month of oggi as the period fields show it: "01/MM/YYYY" and its
// last day.
void periodoDelMese(const QDate& oggi, QString& sDa, QString& sA);

// The search-dialog statements of the customer and operator fields (the
// quote marker around the customer kind); the product's is
// sqlSfogliaProdotti.
QString sqlSfogliaClienti();
QString sqlSfogliaVenditori();

}
