#pragma once
// The till's bill window: one sale per window, up to four windows (bills 1
// to 4, indexes 0 to 3 in gConti). The sale itself is the window-free model
// cVendita (client/sale/cVendita.h); the window copies between its widgets
// and the model and calls the model's operations.
//
// Above the grid: the header (date, number and sub-number, customer,
// operator, paid, prices with VAT) and the line-entry row; the sale grid
// flxVB is a view of the model's lines; around them the totals, the twenty
// command buttons cmdComando and the fourteen bill and field buttons
// cmdConto. One window-level event filter takes the keyboard. A command
// whose procedure is not there yet is shown disabled, its tool tip naming
// what is missing.

#include "client/sale/bPannelliVendita.h"
#include "client/sale/bRigaVendita.h"
#include "client/sale/cVendita.h"
#include "client/startup/ui/bAvvioClient.h"
#include "platform/cMessages.h"

#include <QDate>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>
#include <QSet>
#include <array>

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QTreeWidget;

namespace client {

class CTextBox;
struct cProdottoTrovato;

class frmMain : public cFinestraConto
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    void startMe(qint16 iConto, qint32 lProg = -1, qint32 lSottoProg = -1, qint32 lRIDMovim = -1,
                 qint32 lIDPagamentoSelezionato = -1) override;

    qint16 iThisConto() const { return m_iThisConto; }
    qint32 lIDPagamentoSelezionato() const { return m_vendita.testata().lIDPagamento; }
    cVendita& vendita() { return m_vendita; }

    // The caption of every bill window in the given year.
    static QString caption(const QDate& oggi = QDate::currentDate());

    // Starts a new sale: bill 1 continues the day's document of the
    // counter-sale customer on this till when there is one; the other bills
    // always start a new document header.
    void nuovoDocumento();
    void resetTestata();
    void resetTotali();
    void resetRiga(bool bKeepCode);
    // Locks the price and discount fields when the price lock applies.
    void bloccaPrezzi();
    // The layout for prices with VAT; false changes nothing.
    void setViewMode(bool bValue);
    // Buttons enabled and entry fields unlocked as the edit flag says.
    void abilitaModifica();
    // Whether the sale's document was printed.
    void showStatoStampa();
    void formattaGriglia();
    void svuotaGriglia();
    void formattaListaAlternativi();
    // The totals of the model, as the labels show them.
    void mostraTotali();
    // The sale's totals recomputed from its lines and shown; the base total
    // becomes the amount shown. bShow (a sale loaded, copied or saved): the
    // amount is now in the customer's books (lblLastMainDisplay); otherwise
    // the balance and the credit warning are refreshed.
    void calcolaTotali(bool bShow);
    // The base total: the amount last computed or agreed; none before the
    // first computation.
    std::optional<Currency> totaleBase() const;

    // The amounts of the line being entered (list price and VAT rate, the
    // discounts and quantity of the entry row) into the working labels;
    // returns the unit net price.
    Currency calcolaPrezzoNetto(Currency listino, const Decimale& aliquota);
    // The band rules for the line being entered, written into the discount
    // and price fields and their accepted values. False when nothing was
    // looked up.
    bool setSconti(qint32 lProdotto);
    bool setScontiVendita(qint32 lCategoria, qint32 lMarca, qint32 lProdotto = 0);
    // The total agreed in the change calculator, spread over the lines as a
    // discount percentage.
    void mFrmPagamento_evtTotaleVendita(Currency curTotale);
    // Spreads a percentage over the lines.
    void ricalcolaScontiAfterPag(const Decimale& percentuale);
    // The percentages handed to ricalcolaScontiAfterPag, in order.
    const QList<Decimale>& scontiAfterPag() const { return m_scontiAfterPag; }

    // The settings of document type lRID into the sale; the layout follows
    // its prices with VAT. A key of no type changes nothing.
    void setInfoDocumento(qint32 lRID);
    // Payment causal lRID in lblDescPagamento (caption and Tag); a key of
    // no causal keeps what the label shows.
    void setInfoPagamento(qint32 lRID);
    // The sale's payment causal becomes the key, then it is shown.
    void setNuovoPagamento(qint32 lIDNuovoPagamento);
    // The return switch: 3 toggles it, any other value takes it as just
    // clicked; the quantity field takes the switch's sign.
    void setReso(qint16 iValue);
    // The switch set to iValue (1 a return) with its picture.
    void setResoStatus(qint16 iValue);
    // The picture the switch shows, pressed or raised.
    const QIcon& iconaReso(bool bPremuto) const;

    // Loads a customer into the sale: by number when sCode is numeric, by
    // extra code for other text, by the key lRid when sCode is empty. Not
    // found: "CLIENTE NON TROVATO!" in red for 500 ms, then no customer.
    // A named customer on a new sale may continue an unprinted document.
    void getCliente(qint32 lRid, QString& sCode, bool& bFound);
    // The customer field's Enter, as if the cashier had typed it.
    void validaCodiceCliente();
    // lRID: an unprinted document of the customer on this till that the
    // cashier wants to continue; 0 otherwise.
    void getDocumentoForCliente(qint32 lRidCliente, qint32& lRID);
    // The red not-found flash is on (keys typed meanwhile wait for it).
    bool lampeggioAttivo() const;

    // Asks for the operator's code (sTemp pre-filled) and makes the
    // operator current. iResult: 0 no code, 1 a code of no operator, 2 set.
    void selectVenditore(QString& sTemp, qint16& iResult);
    // The operator button: asks again while a code finds no operator.
    void cmdOperatore_Click();

    // The command and bill/field button dispatchers (a key presses a
    // button by calling them, exactly as a click does).
    void cmdComando_Click(int index);
    void cmdConto_Click(int index);
    // The next free bill, or none after telling the cashier.
    frmMain* apriNuovoConto(const QString& sCodCliente);

    // Saving the sale (frmMainSalva.cpp): the header's check boxes into the
    // sale, the window-free save, then the saved sale's keys, number,
    // sub-number and total shown. The window's state changes only when the
    // save committed. True when saved.
    bool salvaVendita(bool bConversione = false, qint32 lIDTipoDocumento = 0);
    // The document total of the saved lines in lblTotConto; false when the
    // read failed.
    bool getTotaleConto(qint32 lIDMovimento);

    // The controls other procedures and the start-up read.
    QLabel* lblConto = nullptr;
    QLabel* lblCassa = nullptr;
    QLabel* lblRID = nullptr;
    QLineEdit* txtData = nullptr;
    QLineEdit* txtProg = nullptr;
    QLineEdit* txtNumDoc = nullptr;
    QLineEdit* txtSottoProg = nullptr;
    QLineEdit* txtCodCliente = nullptr;
    QLabel* lblDescCliente = nullptr;
    QLabel* lblVenditore = nullptr;
    QCheckBox* chkPagato = nullptr;
    QCheckBox* chkPrezziIva = nullptr;
    QCheckBox* chkCodiceProdotto = nullptr;
    QCheckBox* chkReso = nullptr;
    QLabel* pctResoDown = nullptr;
    QLabel* pctResoUp = nullptr;
    QLabel* lblDescPagamento = nullptr;

    QLineEdit* txtCodProdotto = nullptr;
    QLineEdit* txtDescProdotto = nullptr;
    QLineEdit* txtQta = nullptr;
    QLineEdit* txtIVA = nullptr;
    QLineEdit* txtPrezzoListino = nullptr;
    QLineEdit* txtPrezzoListinoLordo = nullptr;
    QLineEdit* txtSconto1 = nullptr;
    QLineEdit* txtSconto2 = nullptr;
    QLineEdit* txtSconto3 = nullptr;
    QLineEdit* txtPrezzoNetto = nullptr;
    QLineEdit* txtPrezzoFinito = nullptr;
    QLineEdit* TxtPrezzoRiga = nullptr;

    QLabel* lblMainDisplay = nullptr;
    QLabel* lblLastMainDisplay = nullptr;
    QLabel* lblUltimaVendita = nullptr;
    QLabel* lblTotConto = nullptr;
    QLabel* lblTotLordo = nullptr;
    QLabel* lblTotNetto = nullptr;
    QLabel* lblTotQta = nullptr;
    QLabel* lblTotRighe = nullptr;
    QLabel* lblSaldo = nullptr;
    QLabel* lblFido = nullptr;
    QLabel* pctFido = nullptr;
    QTimer* tmrFido = nullptr;
    // The working values of the line being entered.
    QLabel* lblScNetto = nullptr;
    QLabel* lblTotPrezzoNetto = nullptr;
    QLabel* lblIvaProdotto = nullptr;
    QLabel* lblTotIVA = nullptr;
    QLabel* lblTotRiga = nullptr;
    QLabel* lblPrezzoListino = nullptr;

    QTableView* flxVB = nullptr;
    QTreeWidget* lswAlternativi = nullptr;
    std::array<QPushButton*, 20> cmdComando{};
    std::array<QPushButton*, 14> cmdConto{};
    QPushButton* cmdOperatore = nullptr;
    QPushButton* cmdAddRow = nullptr;
    QTimer* TimerKeys = nullptr;

Q_SIGNALS:
    // A command or a bill/field button was pressed (by the cashier or by a key).
    void comandoPremuto(int index);
    void contoPremuto(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void costruisci();
    void initTextBoxes();
    void setTipoPrezzo();
    void Form_Activate();
    bool Form_KeyDown(QKeyEvent* k);
    bool Form_KeyPress(QKeyEvent* k);
    bool Form_KeyUp(QKeyEvent* k);
    void TimerKeys_Timer();

    // The model's header, entry row and grid written to the widgets.
    void mostraTestata();
    void mostraRigaEditor(bool bKeepCode);
    void mostraDopoResetTotali();
    // The customer's number and name for the key of the header.
    void caricaCliente();
    // The customer field's text and key back into the model.
    void leggiCliente();
    // The date field's date into the model.
    void leggiData();
    // The counter-sale document type into the header.
    void leggiTipoDocumento();
    // The shown lines' heights: 500 twips, 0 for a line not shown.
    void altezzeRighe();
    void premiOperatore();
    void applicaTotalePagamento(const cTotaleConcordato& concordato);
    void aggiornaSaldoFido();
    cRigaSconti rigaSconti() const;
    bool applicaSconti(const cEsitoSconti& e);
    void costruisciReso();
    void mostraReso(bool bReso);
    void mostraPagamento();
    void txtCodCliente_KeyPress();
    // A question of the customer field. The keys already typed or scanned
    // when it comes (a scanner still sending the next code) are held first,
    // so that none of them answers it; consegnaTastiTrattenuti hands them,
    // after the answer, to the field the answer led to in dest.
    MsgResult domandaCliente(const QString& sTesto);
    void consegnaTastiTrattenuti(frmMain* dest);
    void mostraCliente(const cClienteVendita& c);
    void fineLampeggio();
    void nuovaRiga();

    // ---- The line-entry row: code fields, VAT, prices, quantity and
    // discounts (frmMainRiga.cpp).
public:
    // Recomputes the entry row: bIndietro from the row price, otherwise
    // from the list price; bConferma ends by writing the line into the grid.
    void ricalcolaRiga(bool bIndietro, bool bConferma);
    // The net price checked against the expected one (beyond 0,01 the
    // discounts are dropped), the line written into the grid, the totals.
    void confermaRiga();
    void azzeraSconti();
    void ricalcolaSconti();
    void controllaSconti();
    // The sale has changes not saved.
    void setVenditaModificata();
    // bOK: the sale's date may be worked on (another day is refused or asked).
    void controlloDataMovimento(bool& bOK);
    void avvisaProdottoPresente(bool bPresente);
    // The "PAGATO" box and the conversion button after the customer.
    void setStatoPagato(bool bMantieni);
    // The VAT rate of the field (by code, or by the key when it is empty).
    void getIVA();
    // Spreads a percentage over the lines, the cents onto one line so that
    // they total the agreed total.
    void ricalcolaScontiAfterPag(const Decimale& percentuale, std::optional<Currency> totaleConcordato);

    // The lookup and the writing of a line, replaceable (tests); by default
    // getProdotto and addNewElement.
    using CercaProdotto = std::function<bool(qint32, const QString&, qint32&, bool&, bool&)>;
    using ScriviRiga = std::function<qint32(qint32, bool&)>;
    void setCercaProdotto(CercaProdotto f) { m_cercaProdotto = std::move(f); }
    void setScriviRiga(ScriviRiga f) { m_scriviRiga = std::move(f); }
    // The server's date for the check of another day, replaceable (tests).
    void setDataServer(std::function<QDate()> f) { m_dataServer = std::move(f); }

    // The entry row as its fields show it, and back.
    cCampiRiga campiRiga() const;
    void scriviCampiRiga(const cCampiRiga& c);
    // Every field's text becomes its accepted value (a row just cleared).
    void accettaCampiRiga();

    // Leaving the fields of the row (also by the routines that write a line).
    void txtPrezzoListino_LostFocus();
    void txtPrezzoListinoLordo_LostFocus();
    void txtPrezzoNetto_LostFocus();
    void txtPrezzoFinito_LostFocus();
    void TxtPrezzoRiga_LostFocus();
    void txtQta_LostFocus();
    void txtSconto_LostFocus(int i);
    void txtIVA_LostFocus();

    QLabel* lblPrezzoListinoLordo = nullptr;
    QLabel* lblPrezzoNetto = nullptr;
    QLabel* lblCodProdotto = nullptr;
private:
    void costruisciRiga();
    // The keys and the leaving of the row's fields; true when the key is taken.
    bool filtroRiga(QObject* watched, QEvent* e);
    bool txtCodProdotto_KeyPress(QKeyEvent* k);
    void cercaCodiceProdotto();
    void fineRiga();
    void eseguiUscita(DopoUscita d);
    // The total of the sale's counted lines other than the one the row edits.
    Currency totaleAltreRighe() const;
    // The row c would leave the money type (its line or the sale's total):
    // the cashier is told and the field takes back its accepted text; true
    // when refused.
    bool rifiutaFuoriLimite(const cCampiRiga& c, QLineEdit* campo, const QString& sAccettato);

    CercaProdotto m_cercaProdotto;
    ScriviRiga m_scriviRiga;
    std::function<QDate()> m_dataServer;
    bool m_bInUscita = false;
    // ---- end of the entry-row block

    // ---- From a code to a sale line: lookup, loading the entry row,
    // adding and rewriting lines (frmMainProdotto.cpp). Grid lines are
    // numbered from 1 (the model's row + 1); below 1 means none.
public:
    // The product by key or code onto a sale line; true when it stands in
    // the grid at the end. iRiga receives the grid line when a line was
    // added or found.
    bool getProdotto(qint32 lRID, const QString& sCodice, qint32& iRiga, bool& bParziale, bool& bPresente);
    // The entry row written into the grid at iPosizione (0: a new line or
    // the line being changed); the grid line written or found, 0 when
    // refused. bPresente: the product was already in the sale.
    qint32 addNewElement(qint32 iPosizione, bool& bPresente);
    // After a line was written: the totals and that line selected.
    void aggiornaDopoInserimento(qint32 iRiga);
    // Makes grid line iRiga current and highlighted, and loads it into the
    // entry row unless the row already holds it.
    void selFlexRow(qint32 iRiga);
    // Makes grid line iRiga current and highlighted only.
    void evidenziaRiga(qint32 iRiga);
    // The line values of the entry row e written into the grid: over the
    // line the row edits, else a line of the same product found (nothing
    // written, bPresente true), else a new line inserted at grid line
    // iInserimento (0: at the end). bComponente and idKit: a component of
    // the kit line idKit. The grid line written or found; 0 when the
    // cashier refused a sale under cost.
    qint32 addElement(const cRigaEditor& e, bool bComponente, qint32 idKit, qint32 iInserimento, bool& bPresente);
    // Whether the entry row may become a line: a product, a quantity and a
    // price; the missing fields are named to the cashier.
    void controllaElemento(bool& ok);
    // The first live grid line holding the product (a component of the kit
    // line idKit with bComponente), -1 when none; dQuantita and, for an
    // ordinary line, lRid receive its quantity and stored key. With
    // bNonSalvate, lines already stored are passed over.
    qint16 controllaPresenzaElemento2(qint32 lProdotto, bool bComponente, qint32 idKit, Decimale& dQuantita,
                                      qint32& lRid, bool bNonSalvate = false);
    // Grid line iRiga redrawn: a return line (quantity below 0) red.
    void checkRowReso(qint32 iRiga);
    // The red "NON TROVATO!" of the product field is on.
    bool nonTrovatoAttivo() const;
private:
    // The product row of the lookup into the entry row.
    void caricaProdotto(const cProdottoTrovato& p);
    // The entry row of the model written to its fields, as a product or a
    // line loaded into it shows.
    void mostraRigaCaricata();
    // The quantity the lookup puts into the row; the row recomputed and,
    // when the quantity changed, written back over its line.
    void quantitaDopoRicerca(const Decimale& dQuantita);
    void mostraNonTrovato();
    void fineNonTrovato();
    // The keys held during a red flash, delivered in their order.
    void consegnaTastiInAttesa();
    // The list price, its gross price and the discounts as loaded with the
    // product: a refused sale under cost puts them back.
    struct cValoriCaricati {
        Currency listino, lordo;
        Decimale sconto1, sconto2, sconto3;
    };
    cValoriCaricati m_caricati;
    QTimer* m_timerNonTrovato = nullptr;
    QPalette m_paletteCodProdotto;
    // ---- end of the lookup block

    // ---- The product panel beside the entry row: stock, list price, location,
    // alternatives and margin (frmMainPannello.cpp).
public:
    void showInfrmazioniStatic(qint32 lIDProdotto);
    void showAlternativi(qint32 lIDProdotto);
    void verifyAlternativoExist(qint32 lIDProdotto, bool& bExist) const;
    void showMargineProdotto(qint32 lIDProdotto, Currency cPrezzoNetto);
private:
    // The till's warehouse when the stock is kept per warehouse, else 0.
    qint32 magazzinoPannello() const;
    // ---- end of the panel block

    // ---- The sale grid: selection, kits and their component lines, deleting
    // lines (frmMainGriglia.cpp).
public:
    // Deletes grid line iRiga (below 1: the current line) with the
    // components of a kit; bChiedi asks the cashier first. A saved line
    // stays, hidden and marked deleted, until the save.
    void delRowToGrid(qint32 iRiga, bool& bChiedi);
    // Adds every product of a list of keys, each followed by "|".
    void setArticoloGrid(const QString& sElenco);

    // Paints the current line as the highlighted one (columns 2 onward
    // light blue, the line highlighted before back to white).
    void selectGridRow();
    // The current line's operator and time shown and, when editing is
    // allowed, the line loaded into the entry row; the product panel
    // follows after RitardoGriglia.
    void raiseSelChange();
    // Shows or hides the component lines of the kit on grid line iRiga.
    void swapRoot(qint32 iRiga);
    // The grid's events: selection moved by the cashier, click, double
    // click, a key while the grid has the focus (true when taken), focus.
    void flxVB_SelChange();
    void flxVB_Click();
    void flxVB_DblClick();
    bool flxVB_KeyPress(QKeyEvent* k);
    void flxVB_GotFocus();
    // The product panel refreshed for the entry row's product.
    void TimerGrid_Timer();
    // The components of a kit line marked deleted (grid line iRiga).
    void delFigli(qint32 iRiga);
    // The number of live lines.
    qint16 contaRigheAttive() const;
    // The background of a grid cell: the highlighted line from column 2 on.
    QVariant sfondoGriglia(const cRigaVendita& r, int colonna) const;

    QTimer* TimerGrid = nullptr;
private:
    // The grid's signals and the panel's delay timer.
    void costruisciGriglia();
    // The grid's mouse and focus events (true when taken).
    bool filtroGriglia(QObject* watched, QEvent* e);
    // The kit price of the kit code into the entry row (loading a kit).
    void getPrezzoTotaleDistinta(const QString& sCodice);
    // The component lines of the new kit line idKit, read from its bill of
    // materials; false when they could not be read (reported).
    bool getProdFigli(const QString& sCodice, qint32 idKit, const cRigaEditor& e);

    bool m_bSwapKit = false;          // components being shown or hidden
    bool m_bScriveRiga = false;       // addElement is writing a line
    bool m_bPainting = false;         // the highlight being painted
    bool m_bSelezioneGestita = false; // the selection change loaded the line
    int m_iRigaPremuta = -1;          // the current row when the mouse went down
    // ---- end of the grid block

    // ---- The bill and field buttons, the favourite and category panels
    // (frmMainConto.cpp, frmMainPannelli.cpp).
public:
    // Opens the next free bill and presses its "&CLIENTE" (bValore is the
    // value the button is pressed with); nothing when no bill is free.
    void openNewContoForCliente(bool& bValore);

    // What a search of the buttons and panels asks the till's search list,
    // and the search itself, replaceable (tests): the keys chosen ("12|"),
    // "-1" for "NUOVO", empty for none. By default the till's frmRicerca.
    struct cRichiestaRicerca {
        QString sSql;
        QVariantList parametri;
        QString sCampoSearch;
        QString sCampoOrder;
        bool bMultiSel = false;
        bool bNuovo = false;
        int iPosOrder = 0;
        bool bOrderDesc = false;
        QString sJoinAddInfo;
        int iTipoRicerca = 0;
        qint32 lIDContropartita = -1;
        qint32 lIDMagazzino = -1;
    };
    void setRicercaPulsanti(std::function<QString(const cRichiestaRicerca&)> f) { m_ricercaPulsanti = std::move(f); }

    // The panels: built once at start; the presses; the slider following
    // the panel on top and the other way round; the arrows' tick.
    void getCategorie();
    void getPreferiti();
    void cmdCategoria_Click(int index);
    void cmdPreferito_Click(int index);
    void setScrollCategorie();
    void setScrollPreferiti();
    void setSladeCategorie();
    void setSladePreferiti();
    void TimerBars_Timer();
    // Tops in twips of a panel and of the slider, as the widgets show them.
    int topPannello(bool bPreferiti) const;
    int topSlade() const { return m_topSlade; }
    // The geometry of the slider for the panel on top.
    cGeometriaSlade geometriaSlade() const;

    QList<QPushButton*> cmdCategoria;
    QList<QPushButton*> cmdPreferito;
    QPushButton* cmdSu = nullptr;
    QPushButton* cmdDown = nullptr;
    QFrame* fraSlade = nullptr;
    QPushButton* cmdSlade = nullptr;
    QFrame* pctSladeShadow = nullptr;
    QTimer* TimerBars = nullptr;
private:
    QWidget* costruisciPannelli();
    QString ricercaPulsanti(const cRichiestaRicerca& r);
    void cercaCliente();
    void cercaProdotto();
    void cercaIva();
    void mostraInfoArticolo();
    void nuovoClienteDaRicerca();
    void cmdFreccia_Premuto(int iDirezione);
    void cmdSlade_MouseMove(int y);
    void spostaPannello(QWidget* p, int topTwips, bool bPreferiti);
    void spostaSlade(int topTwips);

    std::function<QString(const cRichiestaRicerca&)> m_ricercaPulsanti;
    QWidget* m_vistaPannelli = nullptr;
    int m_topCategorie = 0;
    int m_topPreferiti = 0;
    int m_altezzaCategorie = 0;
    int m_altezzaPreferiti = 0;
    int m_topSlade = 100;
    // The direction TimerBars scrolls in: 1 up, 2 down.
    qint16 m_iDirezioneBarre = 0;
    // ---- end of the buttons block

    // ---- Loading a saved sale, browsing the till's sales (frmMainCarica.cpp)
    // and printing a sale (frmMainStampa.cpp).
public:
    // Loads a sale: by document key when lRid is 1 or more, else by number
    // of the till's counter-sale type in year iAnno (-1: the current year);
    // with lSottoProg above 0 also the lines of that sale.
    void showVendita(qint32 lRid, qint32 lProg, qint32 lSottoProg, qint16 iAnno);
    // The next (0) or previous (1) sale of this till loaded.
    void validaFrecce(int iDirezione);
    // Prints the sale's document; true when the job was handed to the printer.
    bool printRecord(int iCopie);
    // The print request while a sale is closed.
    void setMessaggioStampa(bool& bSalvata, bool bSimula, bool& bNuovaVendita);
    // The document's print date: today (bImposta) or none; then the print sign.
    void updateDataStampa(bool bImposta);
    // The lines of the sale shown (document key and sub-number of the
    // header) reloaded into the grid, then the totals.
    void showDettagli();
    // The edit rule of a loaded sale (option LockVBEdit), then abilitaModifica.
    void checkPolicyDeleteUpadte();
    // The special list of the document from the print database the last
    // document print built; no print date.
    bool printElencoSpeciale(int iCopie);
    // The print sign: shown for a named customer only, printed or not.
    QLabel* pctPrint = nullptr;
private:
    // The print database of the last document print, kept for the special
    // list that follows it; removed at the next print and with the window.
    struct cFileStampa {
        QString sFile;
        void sostituisci(const QString& s);
        ~cFileStampa();
    };
    cFileStampa m_fileStampa;
    // ---- end of the load and print block

    // ---- Deleting a sale and converting it into another document
    // (frmMainCancella.cpp).
public:
    // Deletes the sale of document lRid shown in the window; bChiedi asks
    // first and afterwards closes or resets the window.
    void cancellaVendita(qint32 lRid, bool bChiedi);
    // The "CON&VERTI" button: the choice of the target type, then
    // convertiDocumento.
    void convertiVendita();
    void convertiDocumento(qint32 lIDTipoDocumento);
    // Generates the sale as a document of type lIDTipoDocumento (the
    // window's type is that type already); bGenerato true when committed.
    void generaDocumento(qint32 lIDTipoDocumento, bool bElencoSpeciale, bool& bGenerato);
    // The sale model as it is now, kept (copiaGriglia) and put back whole,
    // header, keys and lines (ripristinaGriglia).
    void copiaGriglia();
    void ripristinaGriglia();
    // True when bill 1 is open and at least one of bills 2 to 4 is.
    void bChiudiConto(bool& bChiudi);

    // What the conversion hands over to, each replaceable (tests); an empty
    // one is the window's own.
    struct cDatiAccompagnatori {
        QString sVia, sCivico, sCap, sCitta, sProvincia;
        qint16 iColli = 0;
        float sngPeso = 0;
        qint32 lIDPagamento = 0;
        QString sAutorizzazione, sDocumento, sDestinazione;
        // Filled by the dialog.
        qint32 lAspetto = 0, lCausaleTrasporto = 0, lSpedizione = 0;
        QString sData, sOra;
    };
    struct cAzioniConversione {
        // The dialog of the accompanying data over d; false when cancelled.
        std::function<bool(cDatiAccompagnatori& d)> datiAccompagnatori;
        // Prints the special list of the sale's document, iCopie copies.
        std::function<void(int iCopie)> printElencoSpeciale;
    };
    void setAzioniConversione(cAzioniConversione a) { m_azioniConversione = std::move(a); }
private:
    bool chiediDatiAccompagnatori(cDatiAccompagnatori& d);
    void stampaConversione(int iCopie, bool bElenco);
    // The stored sale the model describes, in the header's fields.
    void mostraSalvata();
    cAzioniConversione m_azioniConversione;
    // The snapshot of copiaGriglia.
    struct cFotoVendita;
    std::shared_ptr<cFotoVendita> m_fotoVendita;
    // ---- end of the delete and convert block

    // ---- The command buttons, the change calculator, the immediate discount,
    // copying a sale and paying it another way (frmMainComandi.cpp).
public:
    // Asks to save a changed sale before the window leaves it; bAnnullato
    // true when the cashier cancelled (or the save failed).
    void chiediSalvataggio(bool bNuovaVendita, bool& bAnnullato);
    // The immediate discount chosen from the company's list (button 16):
    // its code on the button, its percentage on every line; a cancelled
    // search leaves none.
    void getScontoImmediato();
    // The sale's immediate discount on every line, through the line rule.
    void ricalcolaScontiGriglia();
    // The lines of this sale, as new lines, into the next free bill, which
    // looks lCodCliente up as a customer number; lIDPagamento above 0 is
    // the new bill's payment causal. The new bill, or none (told).
    frmMain* ricopiaVendita(qint32 lIDPagamento, qint32 lCodCliente);
    // "ALTRI PAGAM.": a payment causal chosen, the sale moves into a new
    // bill with it and a new sale starts here.
    void cambiaPagamento();
    // Opens the change calculator on the amount shown; the total agreed
    // there comes back through mFrmPagamento_evtTotaleVendita.
    void apriCalcolatoreResto();

    // What the commands hand over to, each replaceable (tests); an empty
    // one is the window's own procedure.
    struct cAzioniComandi {
        std::function<void(qint32, qint32, qint32, qint16)> showVendita;
        std::function<void(int)> validaFrecce;
        std::function<bool(int)> printRecord;
        std::function<void(bool&, bool, bool&)> setMessaggioStampa;
        std::function<void(qint32, bool)> cancellaVendita;
        std::function<void()> convertiVendita;
        std::function<void(qint32, bool&)> delRowToGrid;
        // The windows opened from the bill, by procedure name
        // ("visualizzaDocDaStampare", "showPagamenti", ...).
        std::function<void(const QString&)> apriFinestra;
        std::function<qint32(const QDate&, qint32&)> getProgByData;
        std::function<qint32(qint32, qint16)> getSottoProgByProg;
        std::function<bool()> salvaVendita;
        // The till's search list: base statement, multiple selection; the
        // keys chosen ("12|"), empty for none.
        std::function<QString(const QString&, bool)> ricerca;
        // Starts a program detached, in a working folder; false when it
        // could not be started.
        std::function<bool(const QString&, const QString&)> avviaProgramma;
    };
    void setAzioniComandi(cAzioniComandi a) { m_azioni = std::move(a); }
private:
    void costruisciComandi();
    void vaiAVendita();
    void salvaDaComando();
    void stampaDaComando();
    void avviaQuarnelo();
    // The saved sale reloaded by its document key and sub-number.
    void ricaricaVendita();
    // The sale's customer is not the counter-sale customer.
    bool clienteNominativo() const;
    void avviaTimerVenditeSospese();
    bool salvaPerComando();
    void chiamaShowVendita(qint32 lRid, qint32 lProg, qint32 lSottoProg, qint16 iAnno);
    void chiamaSetMessaggioStampa(bool bSalvata, bool bSimula, bool bNuovaVendita);
    void chiamaFinestra(const QString& sNome);
    QString chiamaRicerca(const QString& sSql, bool bMultiSel);

    cAzioniComandi m_azioni;
    // The change calculator while it is open.
    QPointer<QWidget> mFrmPagamento;
    QTimer* m_tmrVenditeSospese = nullptr;
    // ---- end of the commands block

    // ---- The bill window's events, timers and signs (frmMainEventi.cpp).
public:
    // The customer card, modeless: on the customer lRid, or (bNuovo) on a
    // new customer whose key comes back through
    // mFrmAnagrafica_evtUnloadWithRecord once it is saved.
    void showAnagrafica(qint32 lRid, bool bNuovo);
    // The label shortcuts (double click; the register sign: a click).
    void lblDescCliente_DblClick();
    void lblDescPagamento_DblClick();
    void lblGiacenza_DblClick();
    void lblSaldo_DblClick();
    void lblRegCassa_Click();
    // The register light: connected, not connected, sending switched off.
    void mostraStatoRegCassa();
    // The selected alternative takes the place of the line being edited.
    void lswAlternativi_DblClick();
    // The print mark of the loaded sale set or cleared after two questions.
    void pctPrint_DblClick();
    // A customer saved in the card: into the sale's customer fields.
    void mFrmAnagrafica_evtUnloadWithRecord(qint32 lRid);
    // An error of the register link: answered once for the whole till.
    void mFrmRegCassa_evtError(int iErrNumber, const QString& sErrDescription);
    // The blinking sign of a flagged customer (pctSegnala's Tag "1").
    void showClienteSegnalato();

    // The windows the labels open, replaceable (tests): the window's type
    // name and its key ("frmAnagrafica" customer, "frmSaldoCassa" payment
    // causal, "frmDettaglioGiacenze" product, "frmEstrattoContoVB" customer,
    // "frmRegCassa" none). Empty: the windows themselves.
    using ApriDaEtichetta = std::function<void(const QString& sFinestra, qint32 lChiave)>;
    void setApriDaEtichetta(ApriDaEtichetta f) { m_apriDaEtichetta = std::move(f); }

    QTimer* tmrSegnala = nullptr;
    QPointer<QWidget> mFrmAnagrafica;
private:
    void costruisciEventi();
    void Form_Unload();
    // Asks the link to close ("OFF" first); errors are ignored.
    void chiudiRegCassa();
    bool filtroEventi(QObject* watched, QEvent* e);
    ApriDaEtichetta m_apriDaEtichetta;
    // ---- end of the events block

    // ---- Windows opened from the sale screen (frmMainFinestre.cpp).
public:
    void showMovimento();
    void showRiepilogoMovimenti();
    void showRiepilogoMovimentiCliente();
    void visualizzaDocDaStampare();
    void showPagamenti();
    // The return switch clicked (or changed by a key).
    void chkReso_Click();
    // The product-code search switch changed: kept in the settings.
    void chkCodiceProdotto_Click();
private:
    // A sale chosen in a history window loaded by its document key, and its
    // line selected.
    void mostraVenditaScelta(qint32 lIDMovimento, qint32 lSottoProg, qint32 lIDDettaglio);
    // Selects the first grid line whose stored key is lIDDettaglio; none: nothing.
    void selezionaRigaChiave(qint32 lIDDettaglio);
    // ---- end of the windows block

    cVendita m_vendita;
    QList<Decimale> m_scontiAfterPag;
    qint16 m_iThisConto = 0;
    bool m_bChiuso = false;
    bool m_bScriveTestata = false;
    QList<CTextBox*> m_caselle;
    // Commands whose procedure is there.
    QSet<int> m_comandiPronti;
    QSet<int> m_contiPronti;
    // The fields the price lock and the edit flag lock.
    QList<QLineEdit*> m_campiPrezzo;
    QList<QLineEdit*> m_campiRiga;

    QStackedWidget* m_prezzoFine = nullptr;
    QStackedWidget* m_listino = nullptr;
    QTimer* m_timerLampeggio = nullptr;
    QPalette m_paletteCodCliente;
    QPalette m_paletteDescCliente;
    struct cTastoInAttesa {
        QPointer<QObject> destinatario;
        std::unique_ptr<QEvent> evento;
    };
    std::vector<cTastoInAttesa> m_tastiInAttesa;
    // The keys held before a question, and whether keys are being held.
    std::vector<std::unique_ptr<QEvent>> m_tastiTrattenuti;
    bool m_bTrattieniTasti = false;
    QLabel* lblFasciaScoCli = nullptr;
    QLabel* lblCatSconto = nullptr;
    QIcon m_iconaResoDown;
    QIcon m_iconaResoUp;
    QFrame* pctIVA = nullptr;
    QFrame* pctPrezzi = nullptr;
    QFrame* pctPreferiti = nullptr;
    QFrame* pctCategorie = nullptr;
    QFrame* shRegCassa = nullptr;
    QLabel* pctSave = nullptr;
    QLabel* pctSegnala = nullptr;
    QLabel* lblDataStampa = nullptr;
    QLabel* lblIVA = nullptr;
    QLabel* lblGiacenza = nullptr;
    QLabel* lblUbicazione = nullptr;
    QLabel* lblPrezzoCosto = nullptr;
    QLabel* lblMargineEuro = nullptr;
    QLabel* lblMarginePerc = nullptr;
    QLabel* lblPrezzoListinoPanel = nullptr;
    QLabel* lblDataListinoPanel = nullptr;
    QLabel* lblOperatoreScreen = nullptr;
    QLabel* lblOra = nullptr;
    // The next activation puts the focus on the customer or product field:
    // false when the window gave the activation to a dialog opened over it
    // (a question, a search) or to another program. Coming back from a
    // dialog, the code that opened it decides where the focus goes; the
    // activation that arrives afterwards from the window manager must not
    // take it back to the product field.
    bool m_bFuocoAllAttivazione = true;
    // A tick of TimerKeys came while the arrow is held: a release before
    // the first tick is a tap, which moves one line.
    bool m_bFrecciaScattata = false;
    // The function key pressed last and the Shift/Ctrl state it was
    // pressed with: its release presses the command of that chord, also
    // when the cashier lets go of Shift a moment before the key.
    int m_iTastoPremuto = 0;
    int m_iShiftPremuto = 0;
};

}
