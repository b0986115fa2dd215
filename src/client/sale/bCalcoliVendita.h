#pragma once
// The till's arithmetic, window-free: the discounts or the net price a sale
// line takes from the back office's band rules, the amounts of the line
// being entered, the totals of the sale, the customer's balance with the
// credit warning, and the agreed total turned into a discount percentage.
// The bill window only copies what these return into its fields and grid;
// every amount comes from the one line rule of rules/bTotaliDocumento.

#include "platform/Currency.h"
#include "rules/bTotaliDocumento.h"

#include <QList>
#include <QString>
#include <optional>

namespace client {

// A field's or a cell's text as an exact number, the way the till shows
// numbers ("1.234,5" reads 1234.5); a text that is not a number reads 0.
Decimale leggiDecimale(const QVariant& v);

// --- The line being entered --------------------------------------------------

// The amounts of the line being entered (the list price less its three
// discounts, at the line's VAT and quantity), by the one line rule.
cImportiVendita calcolaPrezzoNetto(Currency listino, const Decimale& sconto1, const Decimale& sconto2,
                                   const Decimale& sconto3, const Decimale& aliquota, const Decimale& quantita);

// The working values of the line as the entry row shows them, 6 decimals:
// unit discount, line net total, unit VAT, line VAT and line total.
struct cTestiImporti {
    QString sScNetto, sTotPrezzoNetto, sIvaProdotto, sTotIVA, sTotRiga;
};
cTestiImporti testiImporti(const cImportiVendita& importi);

// --- Discounts by customer band and quantity range ----------------------------

// The customer's band; 0 when the customer is not found, has no band or the
// read failed.
qint32 getFasciaCliente(qint32 lCliente);

// What the band rules read of the line being entered.
struct cRigaSconti {
    qint32 lCliente = 0;           // the sale's customer
    Decimale quantita;             // the line's quantity
    Decimale sconto1, sconto2, sconto3; // the discounts the line has now
    Currency prezzoListino;        // the list price (without VAT) the line has now
    Decimale aliquota;             // the line's VAT rate, percent
    Decimale scontoImmediato;      // the sale's immediate discount, percent; 0 for none
};

// What the band rules write. Fields not marked written keep what they had.
struct cEsitoSconti {
    // A band and a category were known and the rules were looked up.
    bool bRegole = false;
    // The three discounts (and their accepted values) take sSconto1..3.
    bool bSconti = false;
    // A net price was found: the list price, its accepted value and the
    // list price with VAT take sPrezzoListino and sPrezzoListinoLordo.
    bool bPrezzo = false;
    Decimale sconto1, sconto2, sconto3;
    Currency prezzoListino, prezzoListinoLordo;
    QString sSconto1, sSconto2, sSconto3;           // 2 decimals
    QString sPrezzoListino, sPrezzoListinoLordo;    // gDecimaliDopo decimals; 2 decimals
};

// The rules of a discount category for the customer's band at the line's
// quantity (both range ends included), over getScontiVendita:
// - no band, or no category: nothing is written (the immediate discount
//   neither);
// - the net-price category (gCatPrezziNetti), with a product: the range's
//   price becomes the list price (gDecimaliDopo decimals; with VAT to the
//   cent, halves away from zero) and the discounts 0; without a range
//   nothing changes;
// - any other category: the brand's rule, failing that the rule for every
//   brand, else no discount;
// - last, an immediate discount above 0 becomes discount 1 (2 and 3 zero),
//   over a rule and over a net price alike.
cEsitoSconti setScontiVendita(qint32 lCategoria, qint32 lMarca, const cRigaSconti& riga, qint32 lProdotto);
// The same for a product, whose brand and sale discount category are read
// first (a product not found has neither: nothing changes).
cEsitoSconti setSconti(qint32 lProdotto, const cRigaSconti& riga);

// --- The sale's totals ---------------------------------------------------------

// One line of the sale as the totals read it.
struct cRigaConto {
    int iGestione = 0;        // line state; 3 is a line removed from the sale
    QString sCodice;          // product code
    qint32 lIdIva = 0;        // VAT key
    Decimale aliquota;        // VAT rate, percent
    Decimale quantita;        // negative on a return line
    Currency prezzoListino;   // list price without VAT
    Currency totale;          // the line total T, what the customer pays
    Currency iva;             // the line's VAT, as the line stores it
};

struct cTotaliVendita {
    Currency totale;          // amount due: the sum of the line totals
    Currency totaleNetto;     // taxable amount of the sale, as its document stores it
    Currency totaleLordo;     // at list prices with VAT, before discounts
    Decimale quantita;        // the positive quantities
    int iRighe = 0;           // lines counted
    cImponibileIva documento; // the total, taxable amount and VAT the document stores
};

// The totals of the lines, leaving out removed lines and kit lines (a code
// whose first character is the bill-of-materials marker sDistintaBase; with
// an empty marker, a line with an empty code). The amount due is the sum of
// the line totals, as the register sums them; the taxable amount is the
// one the save stores (the total less the sum of the lines' VAT); a line at list prices
// is priced by the line rule without discounts, so that a sale without
// discounts shows the same amount twice; a return line lowers the amounts
// and adds no quantity.
cTotaliVendita calcolaTotali(const QList<cRigaConto>& righe, const QString& sDistintaBase);

// The totals as the displays show them: amounts and quantity with 2
// decimals, the line count as a plain integer.
struct cTestiTotali {
    QString sMainDisplay, sTotNetto, sTotLordo, sTotQta, sTotRighe;
};
cTestiTotali testiTotali(const cTotaliVendita& totali);

// --- Balance and credit warning --------------------------------------------------

struct cSaldoFido {
    Currency saldo;           // the balance shown
    bool bControlla = false;  // the warning follows bAvviso; false: it keeps its state
    bool bAvviso = false;     // the warning blinks (else it is stopped and hidden)
};

// Balance shown = books + amount due - amount already in the books (the
// sale as last loaded or saved). The warning is looked at only when the
// customer's credit check is exactly "1", and blinks when the balance is
// strictly above the credit limit.
cSaldoFido aggiornaSaldoFido(Currency saldoLibri, Currency totale, Currency totaleInLibri,
                             const QString& sControlloFido, Currency fido);

// --- The agreed total ------------------------------------------------------------

extern const char* const kMsgTotaleBaseZero;

struct cTotaleConcordato {
    // False: the agreed total is the amount shown; nothing changes at all.
    bool bCambiato = false;
    // The extra discount spread over the lines, when there is one.
    std::optional<Decimale> percentuale;
    Currency display;         // the amount due shown afterwards
    Currency base;            // the base total afterwards
    QString sMessaggio;       // told to the cashier; empty for nothing
};

// The agreed total against the amount shown and the base total (the
// amount last computed or agreed; std::nullopt before the first
// computation): the percentage 100 - agreed x 100 / base, 6 decimals,
// halves to even. Against a base of zero nothing is spread: the display
// goes back to the lines' total, which becomes the base, and the cashier
// is told why.
cTotaleConcordato applicaTotaleConcordato(Currency curTotale, Currency display, std::optional<Currency> base,
                                          Currency totaleRighe);

} // namespace client
