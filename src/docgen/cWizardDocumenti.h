#pragma once
// The document conversion wizard without its window: the values the
// conversion reads, the choices of the four steps, the source documents
// not yet converted into the target type and the checks of "Fine".
// The window (docgen/ui/frmDocumentiWizard) copies between its controls and
// this model; tests drive the model directly.

#include "documents/cDocumento.h"
#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Kind of an origin or destination, as the causal codes it.
enum class TipoLatoWizard : qint16 { Nessuna = 0, Cliente = 1, Fornitore = 2, Magazzino = 3 };

// One side of the new documents: its four option buttons, the chosen kind,
// the code box with its key and name, and whether the box is usable.
struct cLatoWizard {
    TipoLatoWizard tipo = TipoLatoWizard::Cliente;
    bool opzioneAbilitata[4] = {true, true, true, true}; // by TipoLato
    cCampoCodice campo;
    bool bCampoAbilitato = true;

    // The kind label: empty for "Nessuna".
    QString caption() const;
    // Choosing an option: empties the side, the box usable unless "Nessuna".
    void scegli(TipoLatoWizard t);
    // The causal's code: 0/Null, 1, 2, 3 enable and choose that kind only;
    // any other value leaves the side as it is.
    void applicaCodice(const QVariant& vCodice);
    // All four options enabled, "Cliente" chosen, box empty and usable.
    void reset();
    void svuota();
};

// A source document of the list: the values the conversion reads beside
// the texts shown.
struct cRigaWizard {
    qint32 lRid = 0;
    qint32 lIdTipo = 0;
    QString sTipoDocumento;
    qint32 lProgressivo = 0;
    QDateTime data;
    Currency imponibile;
    QVariant vNumeroControparte;
    QString sDenominazione;
    QString sPagamento;
    qint32 lIdOrigine = 0;
    qint32 lIdDestinazione = 0;
    qint32 lIdControparte = 0;
    qint32 lIdPagamento = 0;
    qint32 lIdBanca = 0;
    bool bSpuntata = true;

    // The row text and the 13 sub-items, as the list shows them.
    QStringList testi() const;
    // "CGD_" and the document's key.
    QString chiave() const { return QStringLiteral("CGD_") + QString::number(lRid); }
};

// Where the focus goes after a move.
enum class FocusWizard { Nessuno, TipoDocumento, DocPartenza, Origine };

class cWizardDocumenti
{
public:
    static inline const QString sModule = QStringLiteral("frmDocumentiWizard");

    // --- Values read by the conversion -----------------------------------
    qint16 iPasso = 0;
    qint32 lNContatore = -1;
    qint32 lIDCausale = -1;
    bool bAccompagnatorio = false;
    bool bOperazione = false;
    bool bGeneraPN = false;
    bool bGeneraScad = false;
    bool bScadenzeNegative = false;
    bool bTaglio = false;
    qint32 lIDMagazzinoOrig = -1;
    qint32 lIDMagazzinoDest = -1;
    qint32 lIDPrimaNota = -1;
    qint32 lIDMovimentoCorrente = 0;
    qint16 iPosRiga = 0;
    QString sDocGenerati;
    qint32 lIDProdottoDescrittivo = 0;

    // --- Choices ------------------------------------------------------------
    cCampoCodice tipoDocumento;          // target type
    qint32 lTipoCaricato = -1;           // key the target flags were loaded for
    QString sData;                       // "DD/MM/YYYY"
    cLatoWizard origine;
    cLatoWizard destinazione;
    cCampoCodice docPartenza;            // source type
    QString sDataDa, sDataA;
    QString sCodicePartita;
    bool bIncludiRiferimenti = true;
    bool bRaggruppaProdotti = true;
    QList<cRigaWizard> righe;

    // --- Buttons --------------------------------------------------------------
    bool bAvantiAbilitato = true;
    bool bIndietroAbilitato = false;
    bool bFineAbilitato = false;
    bool bEsitoVisibile = false;         // the result panel of step 3
    // Shown in the result panel: the documents of the last run that got no
    // due dates for want of payment terms.
    QStringList senzaScadenze;

    // The day the date defaults count from (today unless a test sets it).
    QDate oggi = QDate::currentDate();

    // Loading the window: the descriptive product, then the reset.
    void inizializza();
    void resetWizard();

    // The date defaults of a blank box: 0 "Data", 1 "Da Data", 2 "A Data".
    static QString dataPredefinita(int iBox, const QDate& oggi);
    // Leaving a date box: a blank text takes its default.
    void esciData(int iBox);

    // Loads the target flags and the two kinds from the type and its causal;
    // no row changes nothing. False on a query failure.
    bool getInfoDocumento(qint32 lTipo);

    // Leaving the code boxes.
    void esciTipoDocumento();
    void esciDocPartenza();
    void esciOrigine();
    void esciDestinazione();
    // The search of look-up button iIndice (0 to 3) for the current kinds.
    QString sqlRicerca(int iIndice) const;
    // What the search dialog handed back (0 or less: closed without choice).
    void sceltaRicerca(int iIndice, qint32 lRid);

    // The codice partita list, or nothing when it may not be rebuilt
    // (no source type, a blank date).
    std::optional<QStringList> autocompleteCodicePartita() const;

    // The source documents not yet converted into the target type.
    bool showDocumenti();
    Currency calcolaTotale() const;
    QString testoTotale() const;
    bool controllaChekBox() const;

    // The moves of the buttons; each answers where the focus goes.
    FocusWizard avanti();
    FocusWizard indietro();
    FocusWizard nuovo();
    // "Fine": the checks, then the conversion. True when the conversion ran
    // and succeeded.
    bool fine(FocusWizard* focus = nullptr);
    // The warehouse and double stock checks (M4, M5); false cancels.
    bool chekOrigineDest();

    // Moves the progress bar of step 3 (value, maximum); the window installs
    // it, the conversion calls it.
    std::function<void(int iValore, int iMassimo)> progresso;
    // Called with true before the conversion writes and with false once it
    // has ended: the window shows the hourglass and disables its buttons.
    std::function<void(bool bOccupato)> occupato;

    // The conversion behind "Fine", installed by the engine; nothing
    // installed, nothing is generated.
    static std::function<bool(cWizardDocumenti&)>& generaDocumenti();

private:
    void caricaTipo(qint32 lTipo);
    static void validaLato(const cLatoWizard& lato, QString& sCodice, QString& sDescrizione, qint32& lRid);
    void esciLato(cLatoWizard& lato);
    QString condizioniLato(QVariantList& params, bool bAlias) const;
};
