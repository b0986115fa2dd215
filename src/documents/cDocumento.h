#pragma once
// One document of the document window as plain data: header, the switches
// of its type and causal, the lines of the grid and the totals, with the
// operations that load, clear and total it. The window copies between its
// widgets and this model; the model asks nothing (answers to the save
// question come in as arguments) and moves no focus. See
// docs/document-model.md.

#include "platform/Currency.h"
#include "rules/bImportiRiga.h"
#include "rules/bTotaliDocumento.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// Side kinds of a document.
enum TipoLato : qint16 { LatoNessuno = -1, LatoCliente = 1, LatoFornitore = 2, LatoMagazzino = 3 };

// The switches of the current document type and its causal.
struct cStatoIntestazione {
    qint32 lNContatore = -1;
    qint32 lIdCausale = -1;
    bool bAccompagnatorio = false;
    bool bGeneraScad = false;
    bool bScadenzeNegative = false;
    bool bGeneraPN = false;
    bool bOperazione = true;
    qint16 iOrigine = LatoNessuno;
    qint16 iDestinazione = LatoNessuno;
    QString sReport;
    bool bTaglio = false;
    QString sCausale;             // the causal as "code - description", for messages
    bool bStampaElencoSpeciale = false;
    bool bModificaPrezzoAcquisto = false;
};

// A code field: code, key (-1 none; a stored Null key reads 0) and the
// description beside it.
struct cCampoCodice {
    QString sCodice;
    qint32 lRid = -1;
    QString sDescrizione;
    void pulisci() { *this = cCampoCodice(); }
};

// The origin or the destination: its field, the caption naming its kind and
// whether the field and its lookup can be used.
struct cLatoDocumento {
    cCampoCodice campo;
    QString sCaption;
    bool bAbilitato = true;
};

// Shipping details and special-list texts.
struct cSpedizione {
    QString sVia, sCivico, sCitta, sProvincia, sCAP, sTelefono, sFAX;
    QVariant vDataConsegna; // a date, Null when none
    QVariant vOraConsegna;  // "hh:mm", Null when none
    float sngPeso = 0;
    qint16 iColli = 0;
    qint32 lIdAspetto = -1;
    qint32 lIdCausaleTrasp = -1;
    qint32 lIdSpedizione = -1;
    qint32 lIdPagamento = -1;
    QString sDestElencoSpeciale, sDocumElencoSpeciale, sAutElencoSpeciale;
};

struct cIntestazione {
    qint32 lRid = -1;             // stored key; -1 for a new document
    qint32 lProgressivo = 0;      // 0 while the number is "(Auto)"
    bool bProgressivoBloccato = false;
    qint32 iAnno = 0;
    QDate data;
    QString sNumeroOriginale;
    QDate dataOriginale;
    cCampoCodice tipoDocumento;
    qint32 lUltimoTipo = -1;      // the type last applied to the sides
    bool bTipoBloccato = false;
    cLatoDocumento origine;
    cLatoDocumento destinazione;
    cCampoCodice pagamento;
    cCampoCodice banca;
    QString sRiferimenti;
    QString sCodPartita;
    bool bPrezziIva = false;
    bool bUsaPrezziIva = false;   // the type allows prices with VAT
    Decimale rdaPerc;             // withholding rate, percent, 2 decimals
    Decimale rdaPercSu;           // share of the taxable amount, percent
    qint32 lIdPrimaNota = -1;
    qint32 lIdPNPagamento = -1;
    qint32 lProgPrimaNota = 0;    // journal number shown; 0 for none
    qint32 lProgElencoSpeciale = -1;
    QDate dataStampa;             // null when never printed
    QString sDenominazione;       // counterpart's name for the caption
    bool bMostraPrezzi = true;    // false for warehouse-to-warehouse types
    bool bSpedizioneAbilitata = false;
    bool bGeneraNuovoAbilitato = false;
    bool bElencoSpecialeAbilitato = false;
};

enum class StatoRiga { Invariata = 0, Nuova = 1, Modificata = 2, Eliminata = 3 };
enum class TipoRiga { Prodotto, Distinta, Componente };

// One grid row. Money is Currency; quantities, discounts and rates are
// exact decimals.
struct cRigaDocumento {
    qint32 lRid = 0;              // stored key; 0 for a new line
    QString sMarca;
    QString sCodice;
    qint32 lIdProdotto = 0;       // 0: the line names no product
    QString sDescrizione;
    qint32 lIdIva = 0;
    QString sCodIva;
    QString sDescIva;
    Decimale quantita;            // a component's own quantity (per kit times the kit's)
    Decimale quantitaOriginale;   // as loaded; 0 for a new line
    qint32 lIdUM = 0;
    QString sUM;
    Currency prezzoListino;
    Decimale sconto1, sconto2, sconto3;
    QString sSconto;              // "10+5+0" as shown
    Currency prezzoNetto;         // full precision
    Currency imponibile;
    Decimale valoreIva;           // VAT rate, percent
    Currency importo;
    StatoRiga stato = StatoRiga::Nuova;
    Currency taglio = Currency::fromRaw(-Currency::kScale); // -1: no layer chosen
    qint32 lIdDistinta = 0;       // stored key of the kit line of a component
    int iRigaDistinta = -1;       // index of an unsaved kit line in the model
    Currency scontoNetto;
    Currency ivaUnitaria;
    Currency totaleIva;
    qint32 iElencoSpeciale = 0;
    bool bNascosta = false;
    bool bEvidenziata = false;
    bool bMostrata = false;       // a component shown by its kit's icon
    // A component's quantity in one kit: from the bill when the kit was
    // expanded; for a loaded kit found on its first change.
    std::optional<Decimale> quantitaPerKit;

    TipoRiga tipo() const;
    // "DM_" and the stored key; empty for a new line.
    QString chiave() const;
};

struct cTotaliDocumento {
    Currency imponibile;          // shown, 2 decimals
    Currency iva;                 // shown, 2 decimals
    Currency totale;              // imponibile + iva as shown
    Currency totaleDocumento;     // the same as totale
    int iRighe = 0;
    Decimale quantita;
    Currency rda;                 // withholding, 2 decimals
    Currency totPagare;           // 2 decimals
};

enum class RispostaSalva { Si, No, Annulla };

class cDocumento
{
public:
    cDocumento();

    cIntestazione intestazione;
    cStatoIntestazione stato;
    cSpedizione spedizione;
    QList<cRigaDocumento> righe;
    cTotaliDocumento totali;
    bool bEdit = false;
    // The counterpart's discount (its card's SCONTO, read when the document
    // is loaded or the counterpart chosen), proposed on new lines; 0 for a
    // new document.
    Currency scontoControparte;
    // The stored document as it was loaded or last saved from this model
    // (improntaDocumento); empty for a new document. A save refuses to write
    // over a document that no longer matches it; a model with a key but no
    // digest (never loaded) is not compared.
    QByteArray improntaCaricata;

    // Counts the loads from the database (showData): a window that saved
    // through a routine which reloads the model shows it as it is.
    int iCaricamenti = 0;

    // The window's preset type (0 none): every new document starts with it.
    qint32 m_iTipoDoc = 0;
    // Key of the line to select after loading (0 none).
    qint32 m_lRowSel = 0;
    // Index of the selected line after loading, -1 for none.
    int iRigaSelezionata = -1;

    // Saving is a later step of the window; newRecord and showData run it
    // when the user answers Yes. Returns true when the document was saved.
    using Salvataggio = std::function<bool()>;

    void getInfoDocumento(qint32 lTipo);
    // The switches of the type's causal read again, as they are now (a
    // causal changed while the document is open counts when it is saved);
    // the sides stay as chosen. False when they could not be read.
    bool rileggiCausale();
    void disabilitaOrigine();
    void abilitaOrigine();
    void disabilitaDestinazione();
    void abilitaDestinazione();
    // 0 origin, 1 destination, 2 both.
    void pulisciOrigineDestinazione(int iQuale);

    // The type field left with its current code (or, without a code, its
    // key): applies the type as the user typing it does.
    void applicaTipoDocumento();
    // Applies a preset type by key; unknown keys change nothing.
    void caricaMovimento(qint32 lTipo);

    // The totals of the live lines (kit lines carry none of their own) by
    // the document's rule (calcolaTotaliDocumento), with prices with or
    // without VAT as the header says.
    void calcolaTotali();
    QList<cRigaTotali> righeTotali() const;
    cTotaliCalcolati totaliRighe() const;

    void pulisciForm();
    bool newRecord(RispostaSalva risposta = RispostaSalva::No, const Salvataggio& salva = {});

    // By key (1 or more), else by number in the header's year and type.
    bool showData(qint32 lRid, qint32 lNumero = 0, RispostaSalva risposta = RispostaSalva::No,
                  const Salvataggio& salva = {});
    void showDettagli();
    // Reloads the shown document; the answer is for its unsaved changes.
    void refreshRecord(RispostaSalva risposta = RispostaSalva::No, const Salvataggio& salva = {});

    // Index of the line whose key is "DM_" + lRid, -1 when none.
    int getRowByKey(qint32 lRid) const;

private:
    bool chiedi(RispostaSalva risposta, const Salvataggio& salva);
};
