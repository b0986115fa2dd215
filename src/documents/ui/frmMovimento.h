#pragma once
// The document window: one window per open document, a thin view of the
// document model (cDocumento). Its fields show the model and write what
// the user enters into it; the questions, focus moves, locks, panels and
// layout are the window's own.
//
// Keys go through one window-level filter (F2 new, F4 prefix search on or
// off, F5 save, F6/F8/F9 line commands, F7 delete, F11 reload, F12 print,
// Esc close). Before a key's command runs, the focused field is left (its
// leave handling runs), as a click on a button would do.
//
// Commands that other parts of the program provide (saving, deleting,
// printing, shipping details, the look-ups, the line commands, the derived
// documents) are replaceable members: a window calls whatever is installed
// and does nothing when nothing is. Saving comes from the program-wide
// impostaSalvaDocumento unless a window has its own comandoSalva.

#include "documents/bComandiDocumento.h"
#include "documents/cDocumento.h"
#include "documents/cRigheDocumento.h"

#include "platform/Currency.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QScrollArea;
class QTableView;
class QToolButton;
class cCheckBox;
class cModelloRighe;
class cTextBox;

class frmMovimento : public QWidget
{
    Q_OBJECT
public:
    explicit frmMovimento(QMdiArea* mdi = nullptr);
    ~frmMovimento() override;

    // Opens the window: a key above 0 loads that document, otherwise a new
    // one; bGeneraNuovo then always ends on a new document; a type above 0
    // is preset for every new document of the window. bNuovo, bMinuscolo
    // and sName are accepted from the callers and change nothing.
    void startMe(qint32 lRid = -1, bool bNuovo = false, qint32 bMinuscolo = -1, const QString& sName = QString(),
                 qint32 lRowSel = 0, qint16 iTipoDoc = 0, bool bGeneraNuovo = false);

    // --- Replaceable commands -------------------------------------------
    // Saves the document of the model; true when saved.
    std::function<bool()> comandoSalva;
    std::function<void()> comandoElimina;     // cmdCommand(2), F7
    std::function<void()> comandoStampa;      // cmdCommand(5), F12
    std::function<void()> comandoSpedizione;  // cmdCommand(4)
    std::function<void(int)> comandoDocumento; // cmdCommand(6) to (11)
    std::function<void(int)> comandoRiga;      // cmdAction(0) to (5); F6, F8, F9 press 0, 1, 2
    std::function<void(int)> comandoSfoglia;   // cmdSfoglia(0) to (8)

    // The save every new window gets (the window-free saving of the
    // document model).
    static void impostaSalvaDocumento(std::function<bool(cDocumento&)> salva);

    // --- Operations ---------------------------------------------------------
    // New document; the save question first when the document changed.
    bool newRecord();
    // Saves through comandoSalva, then reloads the saved document.
    bool saveRecord();
    // Loads by key (or by number in the year and type shown); the save
    // question first when changed. False when nothing was loaded.
    bool showData(qint32 lRid, qint32 lNumero = 0);
    void refreshRecord();
    void caricaMovimento(qint32 lTipo);
    // The model into the fields and the grid.
    void mostraDocumento();

    // The side (origin or destination box) the focus went past when Tab left
    // the type field while the sides were disabled; none when it went
    // elsewhere.
    QLineEdit* controparteSaltata(QWidget* dove) const;
    void txtTipoDocumento_LostFocus();
    void txtProgressivo_LostFocus();
    void txtOrigine_LostFocus();
    void txtDestinazione_LostFocus();
    void txtPagamento_LostFocus();
    void txtBanca_LostFocus();
    void checkProgressivo();
    void impostaRDA();
    void pulisciPagamento();
    void pulisciBanca();
    void pulisciOrigineDestinazione(int iQuale);
    // Selects a grid line (index into the model's lines) and shows it.
    void selFlexRow(int iRiga);

    cDocumento& documento() { return m_doc; }
    const cDocumento& documento() const { return m_doc; }
    bool bEdit() const { return m_doc.bEdit; }
    void setBEdit(bool b) { m_doc.bEdit = b; }
    cModelloRighe* modelloRighe() const { return m_righe; }

    // Window values.
    QString m_sNomeModulo;
    QString m_sCaption;
    qint32 m_lRid = -1;
    int lAltezzaRiga = 30;
    bool bControlPressed = false;
    bool BShiftPressed = false;
    bool m_bFocusGriglia = false;

    // --- Controls -------------------------------------------------------
    QScrollArea* TXPanelContainer1;
    QWidget* picCont;
    QGroupBox* fraGenerale;
    QLineEdit* txtProgressivo;
    QLineEdit* txtAnno;
    QLineEdit* txtData;
    QLineEdit* txtTipoDocumento;
    QLabel* lblTipoDocumento;
    QLabel* lblOrigineCaption;
    QLineEdit* txtOrigine;
    QLabel* lblOrigine;
    QLabel* lblDestinazioneCaption;
    QLineEdit* txtDestinazione;
    QLabel* lblDestinazione;
    QLineEdit* txtPagamento;
    QLabel* lblPagamento;
    QLineEdit* txtBanca;
    QLabel* lblBanca;
    QLineEdit* txtRiferimenti;
    QLineEdit* txtCodPartita;
    QCheckBox* chkPrezziIva;
    QLineEdit* txtNumeroOriginale;
    QLineEdit* txtDataOriginale;
    QLabel* lblRID;
    QLabel* lblStampato;
    QLabel* lblDataStampa;
    QLabel* lblPrimaNota;
    QToolButton* cmdSfoglia[9];
    QPushButton* cmdCommand[12];
    QCheckBox* chkAnteprima;

    QGroupBox* fraDettagli;
    QLineEdit* txtProdotto;
    QLineEdit* txtDescProdotto;
    QLabel* lblMarca;
    QCheckBox* chkLike;
    QLineEdit* txtQuantita;
    QLabel* lblGiacenzaCaption;
    QLabel* lblGiacenza;
    QFrame* pctPrezziSconti;
    QLineEdit* txtPrezzoListino;
    QLineEdit* txtSconto1;
    QLineEdit* txtSconto2;
    QLineEdit* txtSconto3;
    QLineEdit* txtPrezzoNetto;
    QLineEdit* txtPrezzoIvaInclusa;
    QLineEdit* txtIva;
    QLabel* lblIva;
    QFrame* pctTotRiga;
    QLabel* lblTotRigaImponibile;
    QFrame* pctMessage;
    QCheckBox* chkAddPrev;
    QPushButton* cmdAction[6];
    QTableView* flxElement;
    QLineEdit* txtGrid;
    QLabel* lblPos;

    QFrame* pctBottom;
    QLabel* lblTotQuantita;
    QLabel* lblTotRighe;
    QLabel* lblTotaleImponibile;
    QLabel* lblTotaleIva;
    QLabel* lblTotaleImporto;
    QLabel* lblRDAPerc;
    QLabel* lblRDAPercSu;
    QLabel* lblTotRDA;
    QLabel* lblTotPagare;
    QWidget* rigaRDA;

    // --- Header fields, look-ups and document commands ---------------------
    // (frmMovimentoIntestazione.cpp)
    void cmdCommand_Click(int Index);
    void cmdSfoglia_Click(int Index);
    void txtAnno_Validate();
    void txtAnno_LostFocus();
    void showDettagliSpedizione();
    // The derived document in a new window (none when cancelled).
    frmMovimento* creaNuovoMovimento();
    void getGiacenzeProdotti();
    void generaBarCode();
    void generaPrimaNota();
    void showPrimaNota();
    // Delete (F7) and print (F12) when no comandoElimina / comandoStampa is
    // installed.
    void deleteRecord();
    void printRecord();
    void printElencoSpeciale();
    // A record created in an editor opened by a search's "&Nuovo".
    void mFrmAnagrafe_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmSimple_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmTipoDocumento_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    void mFrmTipoPagamento_evtUnloadWithRecord(const QString& sElement, qint32 lRid);
    // The chosen products of the product search, for the line editor.
    std::function<void(const QStringList&)> comandoMultiselezione;

    // Windows of other parts of the program that the commands open. Each
    // is installed once for every window; nothing installed, the command
    // ends after computing what it would hand over.
    struct cAperture {
        // The choice of type and sides for a derived document (empty:
        // cancelled); nothing installed, this document's own.
        std::function<std::optional<cSceltaGeneraMovimento>(frmMovimento&)> sceltaGeneraMovimento;
        std::function<void(const QString& sINProdotti)> giacenze;
        std::function<void(const QString& sLista)> barCode;
        std::function<void(const cPrimaNotaDaDocumento&)> nuovaPrimaNota;
        std::function<void(qint32 lIdPrimaNota)> primaNota;
        // The windows of the editors opened by "&Nuovo": the element name
        // tells the caller what to open.
        std::function<void(frmMovimento&, const QString& sElement)> nuovoRecord;
    };
    static cAperture& aperture();

    // --- Line editor and line grid (frmMovimentoRighe.cpp) ---------------
    // The line editor's commands: 0 add or rewrite (F6), 1 clear (F8),
    // 2 delete (F9), 3 product card, 4 copy, 5 paste.
    void cmdAction_Click(int iIndice);
    // The editor's line into the grid; bBatch while several products are
    // added in a row (the caller then owns the pointer and the focus).
    void addNewElement(bool& bBatch);
    bool controllaElemento();
    void pulisciRiga();
    void showProdotto();
    // The product's price for this document, DecimaliDopo decimals; empty
    // when the sides give none.
    QString getPrezzo(qint32 lIdProdotto);
    void copiaRiga();
    void incollaRiga();
    void delProdotto();
    // Grid rows are the model's line indices (-1 none); lblPos holds the
    // index of the line under edit.
    int getRowByKey(const QString& sKey) const;
    void getRowFromGrid();
    void spostaRighe(int lRiga);
    void swapRoot(int lRiga);
    void evidenziaRighe();
    // The stock label with its colour: red when negative, else dark blue.
    void impostaGiacenza(const QString& sGiacenza);
    void lblGiacenza_Change();
    // The cell editor left: its field gets its input wrapper back.
    void txtGrid_LostFocus();
    cRigheDocumento& righeDocumento() { return m_ops; }
    cContestoPrezzi contestoPrezzi() const;

    // --- Products into the line editor (frmMovimentoProdotto.cpp) -------
    // The product field left: code, barcode or extra code looked up.
    void txtProdotto_LostFocus();
    // True when the type and both used sides are chosen; otherwise the
    // message, the editor cleared and the focus on the first missing field.
    bool controllaCampiIntestazione();
    // True when a live line (not deleted, code not starting with "/")
    // holds the product: that line is selected and loaded into the editor.
    bool verificaProdottoPresente(qint32 lIdProdotto);
    bool cercaProdottoInGriglia(qint32 lIdProdotto) { return verificaProdottoPresente(lIdProdotto); }
    // The chosen product keys (the last item empty): one is left in the
    // editor, several become lines at once; a key below 0 opens a new
    // product card.
    void multiselezioneProdotti(const QStringList& aRid);
    void txtIVA_LostFocus();
    void mFrmIva_evtUnloadWithRecord(qint32 lRid);
    void mFrmProdotto_evtUnloadWithRecord(qint32 lRid);
    // The cell editor's text changed / the cell editor left.
    void txtGrid_Change();
    void txtGrid_Uscita();
    // The warehouse whose stock the editor shows: the warehouse side's key,
    // -1 when both sides are warehouses, 0 when neither is.
    qint32 magazzinoGiacenza() const;
    // The loaded line gets another product (bSostituisciRiga by its other name).
    bool& m_bProdottoCambiato = bSostituisciRiga;
    QPointer<QWidget> mFrmProdotto;
    QPointer<QWidget> mFrmIva;

    bool bRigaCaricata = false;
    bool bSostituisciRiga = false;
    QString sPrezzoListinoPrec;
    bool bMousePressed = false;
    // Hidden holders of the line editor.
    QLabel* lblProdotto;
    QLabel* lblUM;
    QLabel* lblTaglio;
    QLabel* lblScNetto;
    QLabel* lblTotPrezzoNetto;
    QLabel* lblIvaProdotto;
    QLabel* lblTotIva;
    QLabel* lblTotRiga;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void costruisciRighe();
    bool eventoGriglia(QObject* watched, QEvent* event);
    void grigliaCambioSelezione();
    void apriCellaGriglia(const QString& sTesto);
    // The one filling of the editor from a product found by key: the
    // duplicate check, the same-product stop of a loaded line, the fields,
    // the price, the discounts, the layer cost, the kit and the prices.
    // True when the editor holds the product (or its existing line).
    enum class EsitoProdotto { Riempito, LineaEsistente, StessoProdotto, NonTrovato };
    struct cProdottoTrovato;
    EsitoProdotto riempiProdotto(const cProdottoTrovato& p);
    cRigaEditor editorPrezzi() const;
    void scriviEditorPrezzi(const cRigaEditor& e);
    void costruisciProdotto();
    // The leave rule of a quantity, discount or price field.
    void esciCampoPrezzo(QLineEdit* campo);
    // A quantity, discount or price field of the line editor left by the
    // user: its rule runs when its text was changed; an untouched field
    // keeps the text it had when entered and changes nothing.
    void esciCampoRiga(QLineEdit* campo);
    void entraCampoRiga(QWidget* campo);
    QPointer<QLineEdit> m_campoRiga;   // the line field entered last
    QString m_sTestoEntrata;           // its text when entered
    bool m_bDigitato = false;          // typed into since entered
    cDatiRiga datiEditor() const;
    void mostraDopoRighe(int iRiga);
    bool m_bEvidenziaInCorso = false;
    bool m_bSwapInCorso = false;
    QPointer<cTextBox> m_wrapperCella;   // the wrapper lent to the cell editor
    QPointer<QLineEdit> m_campoCella;     // the field it belongs to
    QPointer<QObject> m_filtroGriglia;

    void costruisci();
    // Makes the window (or its MDI frame) tall enough to show ten lines of
    // the grid, within the height given.
    void mostraDieciRighe(QWidget* finestra, int iAltezzaMassima);
    void inizializzaControlli();
    void formattaGriglia();
    void impostaCaption();
    void mostraIntestazione();
    void mostraTotali();
    void mostraRighe();
    void aggiornaDidascalia();
    // The free header fields into the model.
    void leggiCampi();
    // The save question; true to go on, with the answer for the model.
    bool chiediSalvataggio(RispostaSalva& risposta);
    cDocumento::Salvataggio salvataggio();
    // Leaves the focused field so that its leave handling runs before a
    // key's command.
    void esciDalCampo();
    bool tastoGiu(QWidget* campo, QKeyEvent* k);
    void frecciaFuoriGriglia(bool bGiu);
    void premiComando(int i);
    void premiAzione(int i);
    void modificato();
    void chiudi();
    void salvaImpostazioni();

    cDocumento m_doc;
    cRigheDocumento m_ops{m_doc};
    cModelloRighe* m_righe;
    QPointer<QMdiArea> m_mdi;
    QList<QPointer<cTextBox>> m_wrapper;
    QList<QPointer<cCheckBox>> m_wrapperCheck;
    bool m_bMostrato = false;
    bool m_bChiuso = false;
    bool m_bImpostazioniSalvate = false;
    // Set while the window writes into its fields itself.
    bool m_bRiempimento = false;
    // Header fields and look-ups (frmMovimentoIntestazione.cpp).
    void esitoCampo(QLineEdit* t, bool bFocus);
    void recordDaEditore(const QString& sElement, qint32 lRid);
    void apriEditorNuovo(const QString& sElement);
};

// The document window from the main window's "Movimenti" command: a new
// window each time, on a new document without type.
frmMovimento* apriMovimento(QMdiArea* mdi = nullptr);
// A new window on a new document of the type (the document-type menu).
frmMovimento* apriMovimentoTipo(qint32 lTipo, QMdiArea* mdi = nullptr);
// A new window on a stored document, with a line of it selected (0: the
// first).
frmMovimento* apriDocumento(qint32 lRid, qint32 lRowSel = 0, QMdiArea* mdi = nullptr);
