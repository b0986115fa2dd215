#pragma once
// The prices, discounts and amounts of the document window's line editor,
// without the window: the price proposed for a product, what leaving each
// price, quantity and discount field does, the discount proposal from the
// product, the rules of the discount categories and the counterpart, the
// purchase-price offer and the price of a kit. The window copies its fields
// into a cRigaEditor, calls the rule of the field left and copies the
// fields back; the purchase-price question goes through the message
// facade. See docs/document-model.md.
//
// The fields hold the texts the window shows (Italian numbers, "1.234,50")
// because later steps read them back: a value re-read from a label carries
// that label's rounding into the next step. Numbers are read back exactly
// (no single precision on the way); money rounds to 4 decimals with halves
// to even; shown texts round as the program's formatting does (halves away
// from zero).

#include "platform/Currency.h"
#include "rules/bImportiRiga.h"

#include <QString>
#include <optional>

class cDocumento;
namespace regole {
struct cComponenteDistinta;
}
using regole::cComponenteDistinta;

// What the line's rules need of the document and the options.
struct cContestoPrezzi {
    int iDecimaliDopo = 2;          // option DecimaliDopo: decimals of prices
    bool bPrezziIva = false;        // the document is entered with prices including VAT
    qint16 iOrigine = -1;           // side kinds: 1 customer, 2 supplier, 3 warehouse
    qint16 iDestinazione = -1;
    qint32 lOrigine = -1;           // the key of the counterpart on each side
    qint32 lDestinazione = -1;
    Currency scontoControparte;     // the counterpart's discount, percent
    qint32 lCatPrezziNetti = 0;     // option CatPrezziNetti
    bool bModificaPrezzoAcquisto = false; // the type allows the purchase-price offer

    // From the document shown and the program-wide options.
    static cContestoPrezzi daDocumento(const cDocumento& doc, Currency scontoControparte);
};

// How the list price is shown: as the other prices, in red for the
// customer's own price, in blue for the price of a net-price rule.
enum class ColoreListino { Normale, Rosso, Blu };

// The line editor's price fields, as texts.
struct cRigaEditor {
    qint32 lIdProdotto = 0;         // the product key (tag of the product field)
    QString sCodiceProdotto;        // the product code as typed
    int iPos = 0;                   // > 0: the line was loaded from the grid
    QString sQuantita = QStringLiteral("1");

    QString sPrezzoListino;         // list price
    QString sNettoRiferimento;      // the net price list price and discounts gave (tag of the list price)
    ColoreListino coloreListino = ColoreListino::Normale;
    QString sSconto1, sSconto2, sSconto3;
    QString sPrezzoNetto;           // net price, DecimaliDopo decimals
    QString sPrezzoNettoPieno;      // the net price at full precision (tag of the net price)
    QString sPrezzoIvaInclusa;      // price including VAT, 2 decimals
    QString sPrezzoIvaCalcolato;    // the text last computed for it (its tag)
    QString sAliquota;              // VAT rate, percent; empty while no VAT is known

    // The derived amounts, 6 decimals, carried to the grid when the line is
    // added: unit discount, net total, unit VAT, line VAT, line amount.
    QString sScNetto, sTotPrezzoNetto, sIvaProdotto, sTotIva, sTotRiga;
    QString sTotRigaImponibile;     // net price x quantity, DecimaliDopo decimals ("Tot. Riga")

    // The list price as last set by the program: the baseline of the
    // purchase-price offer.
    QString sPrezzoListinoImpostato;
};

// --- Arithmetic ------------------------------------------------------------

// A text of the editor as an exact number; 0 when it is not a number.
Decimale valoreTesto(const QString& s);
// A text of the editor as money (4 decimals, halves to even).
Currency importoTesto(const QString& s);

// The net price of list price L with the editor's three discounts applied
// one after the other; fills the five derived amounts for the editor's
// quantity and the VAT rate.
Currency calcolaPrezzoNetto(cRigaEditor& r, Currency listino, const Decimale& aliquota);
// The price with VAT added (the VAT rounded to money).
Currency calcolaPrezzoLordo(Currency prezzo, const Decimale& aliquota);
// Brings the other prices up to the one that changed: the net price
// (bDaLordo false) or the price including VAT (true).
void setPrezzi(cRigaEditor& r, const cContestoPrezzi& ctx, bool bDaLordo);

// Leaving the quantity and the discount fields (iSconto 1 to 3).
void esciQuantita(cRigaEditor& r, const cContestoPrezzi& ctx);
void esciSconto(cRigaEditor& r, const cContestoPrezzi& ctx, int iSconto);

// --- Prices ----------------------------------------------------------------

// The price of the product for this document: the customer's sale price
// (without the customer's discount) when a side is a customer, the purchase
// price when a side is a supplier or both are warehouses; nothing otherwise.
// bPrezzoCliente tells the customer's own price.
std::optional<Currency> getPrezzo(const cContestoPrezzi& ctx, qint32 lIdProdotto, bool* bPrezzoCliente = nullptr);
// Puts the price of the editor's product into the list price (red for the
// customer's own price); false when the sides propose none.
bool proponiPrezzo(cRigaEditor& r, const cContestoPrezzi& ctx);

// Leaving the list price, the price including VAT and the net price.
void esciPrezzoListino(cRigaEditor& r, const cContestoPrezzi& ctx);
void esciPrezzoIvaInclusa(cRigaEditor& r, const cContestoPrezzi& ctx);
void esciPrezzoNetto(cRigaEditor& r, const cContestoPrezzi& ctx);
// A typed net price becomes the list price; the discounts are cleared.
void impostaListinoDaNetto(cRigaEditor& r, const cContestoPrezzi& ctx);
// The offer to store a changed purchase price in the product with a list
// price 1 that keeps the product's mark-up. True when the product was
// written.
bool checkPrezzoAcquisto(cRigaEditor& r, const cContestoPrezzi& ctx);
// The mark-up of list price 1 over the purchase price, percent, at
// DecimaliDopo decimals; 0 for a purchase price of 0 or a missing product.
Decimale getRicaricoProdotto(qint32 lIdProdotto, int iDecimaliDopo);

// The list price of a kit component for this document: its stored price,
// or when that is 0 or less the price of its product (getPrezzo).
Currency prezzoComponente(const cComponenteDistinta& c, const cContestoPrezzi& ctx);
// Puts the price of the kit with code sCodice (the sum of its components)
// into the price fields.
void getPrezzoTotaleDistinta(cRigaEditor& r, const cContestoPrezzi& ctx, const QString& sCodice);

// --- Discount proposal -------------------------------------------------------

// Proposes the line's discounts (and for net-price products its list
// price); false when nothing was proposed (a line loaded from the grid
// without bForza). The caller then runs esciSconto(r, ctx, 1).
bool setSconti(cRigaEditor& r, const cContestoPrezzi& ctx, qint32 lIdProdotto, bool bForza);
// The rules of a supplier and of a customer's band; true when a rule
// lookup was made.
bool setScontiAcquisto(cRigaEditor& r, const cContestoPrezzi& ctx, qint32 lCategoria, qint32 lMarca,
                       qint32 lFornitore, const Decimale& quantita, qint32 lIdProdotto);
bool setScontiVendita(cRigaEditor& r, const cContestoPrezzi& ctx, qint32 lCategoria, qint32 lMarca,
                      qint32 lCliente, const Decimale& quantita, qint32 lIdProdotto);
// The customer's band; 0 when none or no such customer.
qint32 getFasciaCliente(qint32 lCliente);
