#pragma once
// The sale of a bill window: header, lines, the entry row above the grid,
// the editor's state and the totals, in one window-free object. The bill
// window (ui/frmMain) shows it and calls its operations; every procedure
// of the till that works on a sale works on this model. The layout of the
// model is described in docs/counter-sale-model.md.
//
// Money is Currency; quantities, discounts and VAT rates are the exact
// Decimale of rules/bImportiRiga.h.

#include "client/sale/bCalcoliVendita.h"
#include "common/cModelloTabella.h"
#include "doctypes/bTipoDocumento.h"
#include "platform/Currency.h"
#include "rules/bImportiRiga.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace client {

// --- Program-wide values of the sale screen ----------------------------------

// The current operator, one for every bill window: key in Venditori (-1 or
// 0 when none) and name.
extern qint32 gIDVenditore;
extern QString gDescVenditore;
// A suspended-sales search or a customer card opened from a bill is
// pending: the bills' activation moves no focus.
extern bool gFlagVenditeSospese;
// A sale has been saved since the till started.
extern bool gVenditaSalvata;
// Back to the values of a till just started (tests between cases).
void resetGlobaliVendita();

// --- A line of the sale ------------------------------------------------------

// The line state as the grid column "Gestione" stores it.
enum class StatoRiga : qint8 {
    Invariata = 0,   // saved and not changed since it was loaded
    Nuova = 1,
    Modificata = 2,  // saved and changed
    Cancellata = 3   // removed: kept in place, hidden, deleted by the save
};

// The picture in the grid's second column.
enum class IconaRiga : qint8 { Nessuna = 0, Distinta, Ordinaria, Componente };

struct cRigaVendita {
    qint32 idRiga = 0;                 // stable id within the sale shown
    StatoRiga stato = StatoRiga::Nuova;
    qint32 lRid = 0;                   // DettagliMovimento.RID; 0 for a new line
    IconaRiga icona = IconaRiga::Ordinaria;
    bool bNascosta = false;            // a component of a collapsed kit

    QString sMarca;
    QString sCodice;
    qint32 lIDProdotto = 0;
    QString sDescrizione;
    qint32 lIDIva = 0;
    QString sCodIva;
    QString sDescIva;
    Decimale dValoreIva;               // percent
    Decimale dQuantita;                // negative for a returned line
    Decimale dQuantitaCaricata;        // as loaded from the saved sale; 0 for a new line
    // The product and the unit price with VAT at the cent of the stored
    // line, as loaded or saved: with dQuantitaCaricata, what the register
    // printed for it.
    qint32 lIDProdottoCaricato = 0;
    Currency cPrezzoIvaCaricato;
    qint32 lIDUM = 0;
    QString sUM;
    Currency cPrezzoListino;           // one unit
    Decimale dSconto1, dSconto2, dSconto3;
    Currency cPrezzoNetto;             // one unit, 4 decimals
    Currency cImporto;                 // line amount with VAT
    std::optional<Currency> taglio;    // unit cost of the stock layer
    std::optional<Currency> taglioCaricato; // as loaded
    qint32 idDistinta = 0;             // line id of the kit line of a component; 0 none
    Decimale dQuantitaDistinta;        // a component's quantity in one kit
    Currency cScNetto;                 // net discount of one unit
    Currency cTotPrezzoNetto;          // net price x quantity
    Currency cIvaProd;                 // VAT of one unit
    Currency cTotIvaProd;              // VAT x quantity
    qint32 lIDVenditore = 0;
    QString sDescVenditore;
    QDateTime dtOra;                   // stored with the saved line; null for a new one
    bool bElencoSpeciale = false;
    bool bBloccaPrezzo = false;

    bool cancellata() const { return stato == StatoRiga::Cancellata; }
    // One unit's price with VAT at the cent, as the register prints it.
    Currency prezzoIvaScontrino() const { return (cPrezzoNetto + cIvaProd).rounded(2); }
    // Shown in the grid (a deleted line and a collapsed component are not).
    bool visibile() const { return !cancellata() && !bNascosta; }
};

// The grid's columns, by number.
enum ColonnaGriglia : int {
    colKey = 0, colIcona, colMarca, colCodice, colIDProdotto, colDescrizione, colIDIva, colCodIva, colDescIva,
    colIva, colQuantita, colOldQuantita, colIDUM, colUM, colListino, colSconto, colSc1, colSc2, colSc3,
    colPrezzoNetto, colPrezzoNettoEsteso, colImporto, colGestione, colRid, colTaglio, colIDDistinta, colScNetto,
    colTotPrNetto, colIvaProd, colTotIvaProd, colIDVenditore, colDescVenditore, colOra, colElencoSpeciale,
    colBloccaPrezzo, NumColonneGriglia
};

// The captions, separated by "|".
extern const QString kFormatoGriglia;

// Grid heights in twips: the header row and a shown line.
constexpr int kAltezzaIntestazione = 250;
constexpr int kAltezzaRiga = 500;

// --- The entry row -----------------------------------------------------------

struct cRigaEditor {
    qint32 lIDProdotto = -1;           // -1: no product loaded
    qint32 idRigaInModifica = 0;       // the line being changed; 0 for a new line
    QString sCodProdotto;              // the code accepted last
    QString sDescrizione;
    Decimale dQuantita = Decimale::fromInt(1);
    qint32 lIDIva = -1;
    QString sCodIva;
    QString sDescIva;
    Decimale dValoreIva;
    qint32 lIDUM = -1;
    QString sUM;
    qint32 lIDMarca = 0;
    QString sMarca;
    Currency cPrezzoListino;
    Currency cPrezzoListinoLordo;
    Decimale dSconto1, dSconto2, dSconto3;
    Currency cPrezzoNetto;
    Currency cPrezzoFinito;
    Currency cPrezzoRiga;
    Currency cPrezzoAcquisto;
    std::optional<Currency> taglio;    // none until a layer is chosen
    Currency cScNetto, cTotPrezzoNetto, cIvaProdotto, cTotIva, cTotRiga;
    bool bPrezzoBloccato = false;      // the product's price is locked
    bool bReso = false;                // a returned line
    bool bElencoSpeciale = false;
    // Flags of the line's lookup, pricing and below-cost confirmation.
    bool bProdottoPosizionato = false;
    bool bScontoForfettario = false;
    bool bConfermaSottoCosto = false;
};

// --- Header, editor state, totals -----------------------------------------------

struct cScontoImmediato {
    QString sCodice;                   // empty: none
    Decimale dPercentuale;
    bool presente() const { return dPercentuale.segno() != 0; }
};

struct cTestataVendita {
    qint32 lRid = -1;                  // Movimenti.RID; -1 for a sale not saved
    qint32 lProgressivo = 0;           // 0: "(Auto)", given at saving
    qint32 lSottoProgressivo = 0;      // 0: "(Auto)"
    QDate data;
    qint32 lIDCliente = -1;            // -1: none
    QString sCodCliente;               // the customer's number as shown
    QString sDescCliente;
    qint32 lIDPagamento = 0;           // payment causal (Causali.RID)
    // The payment causal as the header shows it: its description and key.
    // A key with no causal leaves the previous one shown.
    QString sDescPagamento;
    qint32 lPagamentoMostrato = 0;
    qint32 lPagamentoCliente = 0;      // the customer's payment terms
    Decimale dScontoCliente;           // the customer's flat discount
    cInfoTipoDocumento tipoDocumento;  // the counter-sale document type
    qint32 lIDPrimaNota = -1;          // journal entry of the sale; -1 none
    qint32 lIDPNPagamento = -1;        // journal entry of its collection; -1 none
    bool bPagato = true;
    bool bPrezziIva = false;
    cScontoImmediato scontoImmediato;
    QDateTime dtDataStampa;            // null: not printed
    Currency cSaldo;                   // the customer's balance
    Currency cFido;                    // and credit limit
    bool bCtrlFido = false;
    bool bClienteSegnalato = false;

    bool nuova() const { return lRid < 1; }
};

struct cStatoEditor {
    bool bModificaAbilitata = true;
    bool bVenditaModificata = false;
    bool bInChiusura = false;
    qint16 iDirezioneFreccia = 0;      // 1 up, 2 down, while the arrow is held
    bool bShiftPremuto = false;
    bool bCtrlPremuto = false;
    bool bBarcode = false;             // the reader's prefix has just been typed
    bool bPreferitiTop = false;
    qint32 idRigaEvidenziata = 0;      // the highlighted line; 0 none
    int iAttivazioni = 0;              // nested-activation guard
};

// The day's document of the counter-sale customer on this till, as the
// lookup for a new sale on bill 1 finds it.
struct cDocumentoDelGiorno {
    qint32 lProgressivo = -1;          // -1: none
    qint32 lSottoProgressivo = 0;      // the highest sub-number of its lines
    qint32 lRid = -1;
    QDate data;
    qint32 lIDCliente = -1;
    qint32 lIDPrimaNota = 0;           // Null reads 0
    qint32 lIDPNPagamento = 0;
};

// --- The sale ------------------------------------------------------------------

class cVendita
{
public:
    using ModelloRighe = cModelloTabella<cRigaVendita>;
    // The width of a text in the grid's font, for the column widths.
    using LarghezzaTesto = std::function<int(const QString&)>;

    cVendita();
    ~cVendita();
    cVendita(const cVendita&) = delete;
    cVendita& operator=(const cVendita&) = delete;

    cTestataVendita& testata() { return m_testata; }
    const cTestataVendita& testata() const { return m_testata; }
    cRigaEditor& rigaEditor() { return m_riga; }
    const cRigaEditor& rigaEditor() const { return m_riga; }
    cStatoEditor& stato() { return m_stato; }
    const cStatoEditor& stato() const { return m_stato; }
    // The totals as last computed by calcolaTotali; zero for a new sale.
    const cTotaliVendita& totali() const { return m_totali; }

    // The lines, as the grid shows them.
    ModelloRighe* modelloRighe() const { return m_righe.get(); }
    // The grid's columns: captions of the format text, the hidden ones of
    // width 0, the shown ones as wide as their caption; with iPrezzoType
    // above 0 the "IVA  " column is hidden and the description is wider by
    // its width.
    void impostaColonne(qint16 iPrezzoType, const LarghezzaTesto& larghezza);

    // The header of a new sale dated oggi, then resetTotali.
    void resetTestata(const QDate& oggi);
    // Entry row, totals, lines and immediate discount cleared.
    void resetTotali();
    // The entry row cleared; with bKeepCode the typed code stays.
    void resetRiga(bool bKeepCode);
    // Every line removed, no line highlighted.
    void svuotaGriglia();
    // The header of the day's document, without its lines: the new sale
    // becomes its next sub-number when it is saved.
    void caricaTestata(const cDocumentoDelGiorno& d);

    // Appends a line; it gets the next line id, which is returned.
    qint32 aggiungiRiga(cRigaVendita r);
    // Marks the line deleted; it keeps its place. False when there is no
    // such line.
    bool cancellaRiga(qint32 idRiga);
    // The line with that id, or none.
    const cRigaVendita* riga(qint32 idRiga) const;
    // Its row in the grid (0-based), -1 when none.
    int posizione(qint32 idRiga) const;
    // The lines not deleted.
    int numeroRighe() const;
    // Inserts a line at row iPosizione (0-based; the lines from there move
    // one down); beyond the end it is appended. It gets the next line id,
    // which is returned.
    qint32 inserisciRiga(int iPosizione, cRigaVendita r);
    // Changes the line with that id through f and has the grid redraw it.
    // False when there is no such line.
    bool modificaRiga(qint32 idRiga, const std::function<void(cRigaVendita&)>& f);
    // The line with that id loaded into the entry row, which then edits
    // it; the row price is the line's amount, the final unit price that
    // amount per unit (0 at quantity 0). False when there is no such line.
    bool caricaRigaInEditor(qint32 idRiga);

    // The settings of document type lRid, read by the shared reader of
    // document types. False, and nothing changed, when no type has that key
    // or the read failed.
    bool setInfoDocumento(qint32 lRid);
    // The document type asks for prices with VAT: its stored value is 1 or
    // -1 (any other value does not).
    bool usaPrezziIva() const;
    // The payment causal lRid shown in the header; false, and the shown
    // causal kept, when there is no such causal or the read failed.
    bool setInfoPagamento(qint32 lRid);
    // The sale's payment causal becomes lRid, then it is shown.
    void setNuovoPagamento(qint32 lRid);

    // The sale belongs to the counter-sale customer.
    bool clientePredefinito() const;
    // The price and discount fields of the entry row are locked: the price
    // lock of the counter-sale customer (iLockPrezzo 1), or a product whose
    // price is locked.
    bool prezziBloccati(int iLockPrezzo) const;

    // The lines as the sale's totals read them, removed ones included (the
    // totals leave them out).
    QList<cRigaConto> righeConto() const;
    // The totals of the lines (client::calcolaTotali), kept in totali();
    // sDistintaBase is the kit-code marker.
    const cTotaliVendita& calcolaTotali(const QString& sDistintaBase);

    // Text of a cell, as the grid shows it.
    QString testo(int riga, int colonna) const { return m_righe->testo(riga, colonna); }

private:
    QVector<ColonnaTabella<cRigaVendita>> colonne(qint16 iPrezzoType, const LarghezzaTesto& larghezza) const;

    cTestataVendita m_testata;
    cRigaEditor m_riga;
    cStatoEditor m_stato;
    cTotaliVendita m_totali;
    std::unique_ptr<ModelloRighe> m_righe;
    qint32 m_ultimoId = 0;
};

// --- The customer of a sale --------------------------------------------------

// A party as the bill's header takes it. The switches keep their stored
// value: only a credit-limit check and a warning switch of exactly 1 apply.
struct cClienteVendita {
    qint32 lRid = 0;
    QString sNumero;
    QString sDenominazione;
    qint32 lPagamento = 0;
    Decimale dSconto;
    QString sFascia;                   // the customer band's description
    Currency cFido;
    qint32 iCtrlFido = 0;
    qint32 iSegnala = 0;
    Currency cSaldo;
};

// The party for the customer field: a numeric code by the number at its
// start, any other text by the extra code exactly as typed, an empty code
// by the key lRid. Any kind of party (a supplier's number finds the
// supplier). None when not found; *bErrore set when the read failed.
std::optional<cClienteVendita> leggiClienteVendita(qint32 lRid, const QString& sCode, bool* bErrore = nullptr);

// The lowest key of a document of the counter-sale type on this till for
// the customer that was never printed; 0 when none.
qint32 documentoNonStampato(qint32 lCliente);

// The header of a saved document by its key (lRid -1 when none).
cDocumentoDelGiorno leggiTestataDocumento(qint32 lRid);

// --- The operator ---------------------------------------------------------------

struct cVenditore {
    qint32 lRid = 0;
    QString sDescrizione;
};

// The salesman whose code or extra code is sCodice (the lowest key when
// several match); none when there is none or the read failed.
std::optional<cVenditore> cercaVenditore(const QString& sCodice);
// An operator's name as the header shows it: whole up to 21 characters,
// else its first 20 followed by "…".
QString nomeVenditoreBreve(const QString& sNome);

// The return switch after a click or Shift+F6: iValue 3 toggles bAttuale,
// any other value takes bAttuale (the switch as just clicked).
bool statoReso(qint16 iValue, bool bAttuale);
// The quantity field's text with the sign of the return switch: made
// positive, negative for a return, with 2 decimals. A text that is not a
// number reads 0; an empty field stays empty.
QString quantitaReso(const QString& sQta, bool bReso);

// A Decimale written as the till shows a number: Italian, with n decimals.
QString testoDecimale(const Decimale& d, int iDecimali);
// A Decimale from a number the program holds; 0 when it does not read.
Decimale decimaleDi(const QVariant& v);

} // namespace client
