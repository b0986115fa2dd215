#pragma once
// From a code to a sale line, window-free: the product lookup statement of
// the till (by key, or by barcode, code and extra code), the product row it
// returns, the search for a line that already holds a product, and the
// values a line takes from the entry row. The bill window (ui/frmMain)
// runs the questions and shows the results.

#include "client/sale/cVendita.h"
#include "platform/Currency.h"
#include "rules/bImportiRiga.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>

class cRecordset;

namespace client {

// The columns of the picker offered when several products match a code:
// brand code, product code, description.
extern const QString kColonneSceltaProdotto;

// The product lookup as a statement and its bound values.
struct cIstruzioneProdotto {
    QString sql;
    QVariantList parametri;
};

// The lookup of enabled products (DISABILITATO 0): by key when lRid is 1 or
// more; otherwise by code (empty: every enabled product). Exact matching
// compares the code with BARCODE, CODICE and EXTRACODICE; partial matching
// keeps BARCODE equal and finds CODICE or EXTRACODICE containing the code
// (wildcards typed in the code are plain characters). With lMagazzino 1 or
// more the stock is the sum of the product's layers in that warehouse
// (Null when it has none there), one row per product; otherwise the
// product's total stock. Rows come by brand code, code and key.
cIstruzioneProdotto istruzioneRicercaProdotto(qint32 lRid, const QString& sCodice, bool bParziale, qint32 lMagazzino);

// A product row of the lookup.
struct cProdottoTrovato {
    qint32 lRid = 0;
    QString sCodice, sBarcode, sDescrizione;
    qint32 lSostituito = 0;            // the replacement product; 0 none
    QString sCodSostituito, sDescSostituito;
    Currency cPListino;                // reference list price
    Decimale dSconto;                  // the product's flat discount
    QDateTime dtDataListino;           // null when not a date
    QString sUbicazione;
    qint32 lIDUM = 0;
    qint32 lIDIva = 0;
    bool bSetGiacenza = false;
    bool bElencoSpeciale = false;
    bool bBloccaPrezzo = false;
    QString sCategoria, sCodUM, sCodMarca, sMarca;
    Decimale dGiacenza;                // Null reads 0
    QString sCodIva, sDescIva;
    Decimale dValoreIva;
    QString sDescCatSconto;
};

// The current row of a lookup's recordset.
cProdottoTrovato leggiProdottoTrovato(const cRecordset& rs);

// The under-stock rules apply to the product: the option is 1, the product
// keeps stock and its stock is 0 or less.
bool sottoScorta(const cProdottoTrovato& p, int iSottoScorta);

// The first live line (model row, from the top) holding the product: a
// line whose code begins with "/" never matches; with idKit 0 only an
// ordinary line (no kit parent) matches, otherwise only a component of the
// kit line idKit. With bNonSalvate, lines already stored are passed over.
// -1 when none.
int cercaRigaProdotto(const cVendita& v, qint32 lProdotto, qint32 idKit, bool bNonSalvate = false);

// The gross list price of the entry row: list x (1 + VAT / 100), to the
// cent, halves away from zero.
Currency prezzoListinoLordo(Currency listino, const Decimale& aliquota);

// The entry row's values written into a line (new or rewritten): codes,
// VAT, quantity, unit, discounts and flags; unless the line is a kit, the
// list and net prices and the amounts by the one line rule from the net
// price; the state (2 for a saved line, else 1); the operator only when the
// line has none yet. bKit: the code begins with the kit marker.
void scriviRigaDaEditor(cRigaVendita& r, const cRigaEditor& e, bool bKit, qint32 lVenditore,
                        const QString& sVenditore);

// The cell is drawn red: columns 2 to 29 of a return line (quantity below
// 0).
bool cellaReso(const cRigaVendita& r, int colonna);

} // namespace client
