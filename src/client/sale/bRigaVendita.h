#pragma once
// The line-entry row of a bill, window-free: the five prices of the line
// being entered kept in line with each other, forward from the list price
// and its discounts or backward from the row price; what leaving each
// field does; the stock check of a quantity; the spread of an agreed total
// over the lines of a sale; the state of the "PAGATO" box; the check of a
// sale dated another day.
//
// The row is held as its fields show it: each field's text beside the value
// last accepted for it, so that leaving a field tells a change by comparing
// the two texts. Numbers are read from the texts (a text that is not a
// number reads 0, so a half-typed keypad entry never fails) and every amount
// is written through the one line rule (rules/bTotaliDocumento).

#include "client/sale/cVendita.h"
#include "platform/Currency.h"
#include "rules/bImportiRiga.h"
#include "rules/bTotaliDocumento.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

namespace client {

// --- The entry row as its fields show it -----------------------------------

struct cCampiRiga {
    QString sQta, sQtaAcc;                   // quantity; accepted
    QString sListino, sListinoAcc;           // list price without VAT; accepted
    // The list price at full precision while the field shows it unchanged
    // (the field shows it rounded to iDecimali).
    std::optional<Currency> listinoEsatto;
    // The net price the list price and discounts gave at the last forward
    // recomputation (iDecimali decimals); after a backward one, the list
    // price worked back. Confirming a line compares the net price with it.
    QString sNettoAtteso;
    QString sListinoLordo, sListinoLordoAcc; // list price with VAT; accepted
    std::array<QString, 3> sSconto, sScontoAcc;
    QString sNetto, sNettoAcc;               // net price; accepted
    QString sNettoEsteso;                    // the net price at full precision
    QString sFinito, sFinitoAcc;             // unit price with VAT; accepted
    QString sRiga, sRigaAcc;                 // row price with VAT; accepted
    Decimale aliquota;                       // the line's VAT rate, percent
    bool bReso = false;                      // return mode
    bool bProdotto = false;                  // a product (and its VAT) is on the row
    int iDecimali = 2;                       // decimals of list and net prices

    // The amounts of the line as last worked out (the line rule).
    cImportiVendita importi;
};

// A field's text as a number (0 when it is not one).
Decimale numeroCampo(const QString& s);
// Money with n decimals, as the fields show it ("1.234,50").
QString testoPrezzo(Currency c, int iDecimali);
// A number with n decimals, as the fields show it.
QString testoNumero(const Decimale& d, int iDecimali);

// The net price of the row: the full-precision value while the field shows
// it, else what the field shows.
Currency nettoRiga(const cCampiRiga& c);
// The line's amounts from its net price, quantity and VAT (the line rule),
// the unit discount against the list price.
void aggiornaImporti(cCampiRiga& c);

// Forward from the list price and the discounts: net, final and row price
// and their accepted values; the list prices' texts are accepted.
void ricalcolaAvanti(cCampiRiga& c);
// The list price a recomputation starts from: the exact one while the
// field still shows it, else the field's.
Currency listinoRiga(const cCampiRiga& c);
// Backward from the row price: the unit price with VAT is the nearest the
// register can print (the row becomes quantity x that price), the net price
// is worked back from it and the list price through the discounts. With a
// quantity of 0 or a discount of 100 nothing changes.
void ricalcolaIndietro(cCampiRiga& c);
// The net price moved more than 0,01 from the expected one (exactly 0,01
// keeps the discounts).
bool nettoFuoriTolleranza(const cCampiRiga& c);
// The discounts dropped: 0,00 each (accepted), the net price becomes the
// list price (accepted), the list price with VAT follows.
void ricalcolaSconti(cCampiRiga& c);
// The discounts shown as 0,00 and the net price as the list price; their
// accepted values are left alone.
void azzeraSconti(cCampiRiga& c);
// Forward without confirming; a negative discount (a surcharge) then makes
// the raised net price the list price.
void controllaSconti(cCampiRiga& c);

// --- Leaving a field -------------------------------------------------------
// Each returns what the window does next.

enum class DopoUscita {
    Niente,       // nothing changed, nothing to do
    Conferma,     // the line is written into the grid (the row stays)
    FineRiga      // the end of the line (confirm, then a new line or not)
};

DopoUscita esceListino(cCampiRiga& c);
DopoUscita esceListinoLordo(cCampiRiga& c);
// The three line-end fields always end the line (the row price with a
// quantity of 0 does nothing at all).
DopoUscita esceNetto(cCampiRiga& c);
DopoUscita esceFinito(cCampiRiga& c);
DopoUscita esceRiga(cCampiRiga& c);
// Discount i (0 to 2): Conferma after controllaSconti when it changed (an
// emptied field becomes 0,00). The caller accepts the text after confirming.
DopoUscita esceSconto(cCampiRiga& c, int i);

// --- Quantity ----------------------------------------------------------------

enum class EsitoScorta { Libera, Blocca, Chiedi };

// The stock check of a quantity: only with the check on (sottoScorta 1), a
// product that keeps stock and a positive quantity above the stock; a
// return is never refused.
EsitoScorta controllaScorta(const Decimale& giacenza, const Decimale& quantita, bool bGestita, int iSottoScorta,
                            bool bBlocca, bool bAvvisa);
QString msgScortaBloccata(const QString& sDescrizione, const Decimale& giacenza, const Decimale& quantita);
QString msgScortaAvviso(const QString& sDescrizione, const Decimale& quantita);

// --- The agreed total spread over the lines -------------------------------------

// The extra percentage on top of a discount: 100 - (t - t x extra / 100),
// t = 100 - old. 10 and 10 give 19.
Decimale getNewScontoByOldAndAdd(const Decimale& vecchio, const Decimale& extra);
// The one discount equal to three cascaded ones: 1 - (1-s1)(1-s2)(1-s3), percent.
Decimale scontoEffettivo(const Decimale& s1, const Decimale& s2, const Decimale& s3);

// Spreads the extra percentage over every line not removed: its cascaded
// discounts combined with the extra one become discount 1 (2 decimals), 2
// and 3 become 0, the amounts follow by the line rule; a saved line
// becomes changed, a new one stays new. With an agreed total, the cents
// that still part the lines' total from it go onto the line of quantity 1
// or -1 with the largest amount (its unit price with VAT takes them, the
// net price follows). Kit lines (code starting with sDistintaBase) count
// for nothing. True when the lines now total the agreed total.
bool spalmaSconto(QVector<cRigaVendita>& righe, const Decimale& percentuale, std::optional<Currency> totaleConcordato,
                  const QString& sDistintaBase);

// --- The "PAGATO" box ---------------------------------------------------------

struct cStatoPagato {
    bool bCambiaValore = false;  // the tick takes bValore; false keeps it
    bool bValore = false;
    bool bAbilitato = false;
    bool bConverti = false;      // the "CON&VERTI" button
};

// bPredefinito: the counter-sale customer; bSalvata: the sale's document is
// saved; bIncassata: it has a collection entry; iPagatoAltri: the option
// for other customers; bMantieni keeps the tick where the table allows it.
cStatoPagato statoPagato(bool bPredefinito, bool bSalvata, bool bIncassata, int iPagatoAltri, bool bMantieni);

// --- A sale of another day -----------------------------------------------------

enum class EsitoData { Continua, Blocca, Chiedi };

extern const char* const kMsgDataDiversa;

// --- Values out of measure ---------------------------------------------------

// A quantity from this size on (either sign) is taken only after the
// cashier confirms it, in a question whose default answer is No: a
// barcode read into the quantity field, digits and Enter, is not a quantity.
bool quantitaDaConfermare(const Decimale& quantita);
QString msgQuantitaElevata(const Decimale& quantita);
// A discount above 100 %: the line would be paid to the customer.
bool scontoOltreCento(const Decimale& sconto);
extern const char* const kMsgScontoOltreCento;
// The row's prices and amounts fit the money type, and the sale's total
// does with this line: altreRighe is the total of the sale's other lines
// (those the totals count).
bool rigaNeiLimiti(const cCampiRiga& c, Currency altreRighe);
extern const char* const kMsgImportoFuoriLimite;
// The sale's date (as typed) against the server's, as dates: "1/2/2013" is
// the same day as "01/02/2013"; a text that is no date is another day.
EsitoData controllaDataVendita(const QString& sData, const QDate& oggiServer, int iGiorniDiversi, bool bBlocca,
                               bool bAvvisa);

// --- VAT of the line -----------------------------------------------------------

struct cAliquotaIva {
    qint32 lRid = 0;
    QString sCodice;
    QString sDescrizione;
    Decimale valore;
};

// The VAT rate by code when sCodice is not empty, else by key when lRid is
// above 0; none when not found, not looked up or the read failed.
std::optional<cAliquotaIva> leggiIva(const QString& sCodice, qint32 lRid);

} // namespace client
