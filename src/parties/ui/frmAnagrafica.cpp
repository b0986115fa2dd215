/*
 * Shows, checks and saves the card of one customer or supplier, on top of the generic record
 * editor cEditorRecord. The constructor builds the fields and hooks them up; leggiRecord loads a
 * party and hands it to mostra, and daCampi gathers the fields again for scriviRecord, which
 * leaves numbering and duplicate checks to Anagrafiche. Payment, bank and customer band show a
 * code, while their row key travels in the field's tag. m_sNumeroMostrato and m_lNumero remember
 * the number on show, so that leaving the number field loads another card only when the text
 * really names one.
 */
#include "frmAnagrafica.h"

#include "frmPagamenti.h"

#include "common/bCodiciFiscali.h"
#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/bValida.h"
#include "common/ui/cLegameCodice.h"
#include "common/ui/bCampi.h"
#include "common/ui/bLunghezzeCampi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cComboBox.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmBanche.h"
#include "printing/ui/frmPreview.h"
#include "common/ui/frmRicerca.h"
#include "common/ui/frmSimpleForm.h"
#include "parties/bAnagrafiche.h"
#include "parties/bInformativa.h"
#include "platform/cMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <functional>

#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmAnagrafica");

// Shared by all cards and empty until the setters below are called; the buttons that use them test
// for that first.
frmAnagrafica::ApriEstrattoConto gApriEstrattoConto;
frmAnagrafica::ApriScadenze gApriScadenze;

// The settings handed to the base class before any field of this card exists, hence a free
// function and not a method.
cImpostazioniEditor impostazioniAnagrafica()
{
    cImpostazioniEditor imp;
    imp.sModulo = kModulo;
    imp.sTabella = QStringLiteral("Anagrafiche");
    imp.sTitolo = QStringLiteral("Anagrafica");
    imp.larghezzaTwips = 8640;
    imp.lunghezzaCodice = 10;
    imp.lunghezzaDescrizione = 255;
    imp.bDescrizioneMaiuscola = false;
    imp.apertura = cImpostazioniEditor::Apertura::PerChiave;
    imp.bCaricaDaCodice = false;
    // Tax code and VAT number are checked by the record class, within the
    // type and in the saving transaction.
    imp.colonneUniche.clear();
    imp.bPulsanteStampa = true;
    imp.bSfogliaConF3 = false;
    imp.bCodiceDigitato = false;
    imp.sEtichettaCodice = QStringLiteral("Progressivo");
    imp.sEtichettaDescrizione = QStringLiteral("Denominazione");
    return imp;
}

// The object name is more than a label: pulisciCampi finds the fields to clear by its "txt"
// prefix. The box has no parent yet; it must be a child of the card by the time pulisciCampi
// searches for it.
QLineEdit* campo(const char* nome)
{
    auto* t = new QLineEdit;
    t->setObjectName(QString::fromLatin1(nome));
    return t;
}

// A sunken, read-only label for the description beside a code. It takes the spare width of its row
// and keeps room for about 24 average characters.
QLabel* descrizione(const char* nome)
{
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().averageCharWidth() * 24);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

// The row key a code field refers to, read from its tag and not from the visible code. A tag that
// counts as Null gives -1, which the record class writes as Null.
qint32 chiaveTag(const QLineEdit* box)
{
    const QString t = tag(box);
    return getIDOrNullStr(t) == QLatin1String("Null") ? -1 : qint32(valTesto(t));
}

// A message or question of a check, without the hourglass over it.
MsgResult chiedi(const QString& testo, MsgButtons pulsanti, MsgIcon icona)
{
    // Override cursors form a stack: the arrow is pushed over the hourglass for the time of the
    // message and popped afterwards, so the hourglass comes back. Without an hourglass nothing is
    // pushed, and so nothing may be popped.
    const bool clessidra = QApplication::overrideCursor() != nullptr;
    if (clessidra)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const MsgResult r = MsgBox(testo, pulsanti, icona);
    if (clessidra)
        QApplication::restoreOverrideCursor();
    return r;
}


// True for one or more ASCII digits and nothing else; an empty text, a sign, a space or a grouping
// point gives false.
bool soloCifre(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

} // namespace

void frmAnagrafica::setApriEstrattoConto(ApriEstrattoConto f)
{
    gApriEstrattoConto = std::move(f);
}

void frmAnagrafica::setApriScadenze(ApriScadenze f)
{
    gApriScadenze = std::move(f);
}

// The order matters here: the fields come first, then the links and the leaving filter, then the
// wrappers, the layout and last the signals, since later steps use the objects of the earlier
// ones.
frmAnagrafica::frmAnagrafica(QMdiArea* mdi) : cEditorRecord(impostazioniAnagrafica(), mdi)
{
    // The frame's code and description boxes get a second name here and serve as the party's
    // number and name. They are the same widgets, so a change through either pointer shows in
    // both.
    txtNumero = txtCodice;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtDenominazione = txtDescrizione;
    txtDenominazione->setObjectName(QStringLiteral("txtDenominazione"));
    // The frame's description field holds the party's name.
    limitaAColonna(txtDenominazione, QStringLiteral("Anagrafiche"), QStringLiteral("DENOMINAZIONE"));
    // Slot 0 is the frame's own look-up button; slots 1 to 3 are filled further down, with the
    // same indexes that cmdSfoglia_Click expects.
    cmdSfogliaCampo[0] = cmdSfoglia;
    // The frame's print button is the card print; the statement and the
    // due dates are buttons 4 and 5.
    cmdCommand[4]->setObjectName(QStringLiteral("cmdCommand7"));
    cmdCommand[4]->setText(QStringLiteral("Stampa Scheda"));

    cmbTipo = new QComboBox;
    cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    cmbTipo->addItems({QStringLiteral("C"), QStringLiteral("F")});
    cmbListino = new QComboBox;
    cmbListino->setObjectName(QStringLiteral("cmbListino"));
    // The position in the list carries the meaning: price list n stands at index n - 1. mostra and
    // daCampi both count on it, so an entry may not be put in between or reordered.
    cmbListino->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    for (QComboBox* c : {cmbTipo, cmbListino}) {
        auto* w = new cComboBox(this);
        w->setComboBoxRef(c);
    }

    txtIndirizzo = campo("txtIndirizzo");
    txtCivico = campo("txtCivico");
    txtCAP = campo("txtCAP");
    txtCitta = campo("txtCitta");
    txtProvincia = campo("txtProvincia");
    txtIndirizzoDest = campo("txtIndirizzoDest");
    txtCivicoDest = campo("txtCivicoDest");
    txtCAPDest = campo("txtCAPDest");
    txtCittaDest = campo("txtCittaDest");
    txtProvinciaDest = campo("txtProvinciaDest");
    txtCodifeFiscale = campo("txtCodifeFiscale");
    txtPartitaIVA = campo("txtPartitaIVA");
    txtTelefonoUff = campo("txtTelefonoUff");
    txtTelefonoAbit = campo("txtTelefonoAbit");
    txtTelUfficio3 = campo("txtTelUfficio3");
    txtFax = campo("txtFax");
    txtCellulare = campo("txtCellulare");
    txtEmail = campo("txtEmail");
    txtReferente = campo("txtReferente");
    txtIBAN = campo("txtIBAN");
    txtDataNascita = campo("txtDataNascita");
    txtCodiceExtra = campo("txtCodiceExtra");
    txtDatiAutorizzazione = campo("txtDatiAutorizzazione");
    txtDocumentoRiconoscimento = campo("txtDocumentoRiconoscimento");
    txtPagamento = campo("txtPagamento");
    txtBanca = campo("txtBanca");
    txtFasciaCliente = campo("txtFasciaCliente");
    txtSconto = campo("txtSconto");
    txtFido = campo("txtFido");
    lblPagamento = descrizione("lblPagamento");
    lblBanca = descrizione("lblBanca");
    lblFasciaCliente = descrizione("lblFasciaCliente");
    // Ties a code box to its description label and to the function that looks the code up.
    // esciDaRiferimento uses these links, also while mostra fills the card, so they must exist
    // before any record is shown.
    m_legamePagamento = new cLegameCodice(txtPagamento, lblPagamento, validaPagamento, this);
    m_legameBanca = new cLegameCodice(txtBanca, lblBanca, validaBanca, this);
    m_legameFascia = new cLegameCodice(txtFasciaCliente, lblFasciaCliente, validaFasciaCliente, this);
    chkFido = new QCheckBox(QStringLiteral("Fido"));
    chkFido->setObjectName(QStringLiteral("chkFido"));
    chkSegnala = new QCheckBox(QStringLiteral("Segnala in VB"));
    chkSegnala->setObjectName(QStringLiteral("chkSegnala"));
    for (QCheckBox* c : {chkFido, chkSegnala}) {
        auto* w = new cCheckBox(this);
        w->setCheckBoxRef(c);
    }

    // The leaving checks are watched before the wrappers bind the boxes, so
    // that the wrapper has put the text in form first.
    auto* uscita = new cUscitaCampo(this, [this](QLineEdit* box) {
        // A question takes the focus away from the box, which would report a new leaving and ask
        // again; m_bInDomanda stops that. A closed or hidden card asks nothing either.
        if (isChiuso() || m_bInDomanda || !isVisible())
            return;
        if (box == txtCodifeFiscale || box == txtPartitaIVA) {
            m_bInDomanda = true;
            const bool lascia = box == txtCodifeFiscale ? txtCodifeFiscale_Validate() : txtPartitaIVA_Validate();
            m_bInDomanda = false;
            // The focus is still on its way to the next widget at this point, so taking it back
            // has to wait for the event loop. With box as the context, the call is dropped if the
            // box is destroyed in the meantime.
            if (!lascia)
                QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
        } else {
            esciDaRiferimento(box);
        }
    });
    // Qt runs the event filter installed last first, so the filters that the wrappers install
    // below act before this one.
    for (QLineEdit* t : {txtCodifeFiscale, txtPartitaIVA, txtPagamento, txtBanca, txtFasciaCliente})
        t->installEventFilter(uscita);

    // The wrappers: the frame's binding gives each box its width and input
    // rule; the record class reads and writes the columns.
    legaTesto(QStringLiteral("INDIRIZZO"), txtIndirizzo, 255);
    legaTesto(QStringLiteral("CIVICO"), txtCivico, 10, 1);
    legaTesto(QStringLiteral("CAP"), txtCAP, 5, 0, cTextBox::Codice);
    legaTesto(QStringLiteral("CITTA"), txtCitta, 255);
    legaTesto(QStringLiteral("PROVINCIA"), txtProvincia, 2, 1);
    legaTesto(QStringLiteral("INDIRIZZODEST"), txtIndirizzoDest, 255);
    legaTesto(QStringLiteral("CIVICODEST"), txtCivicoDest, 10, 1);
    legaTesto(QStringLiteral("CAPDEST"), txtCAPDest, 5, 0, cTextBox::Codice);
    legaTesto(QStringLiteral("CITTADEST"), txtCittaDest, 255);
    legaTesto(QStringLiteral("PROVINCIADEST"), txtProvinciaDest, 2, 1);
    legaTesto(QStringLiteral("CFISCALE"), txtCodifeFiscale, 16, 1);
    legaTesto(QStringLiteral("PIVA"), txtPartitaIVA, 11, 1);
    legaTesto(QStringLiteral("TELUFFICIO"), txtTelefonoUff, 50, 0, cTextBox::Telefono);
    legaTesto(QStringLiteral("TELABITAZIONE"), txtTelefonoAbit, 50, 0, cTextBox::Telefono);
    legaTesto(QStringLiteral("TELUFFICIO3"), txtTelUfficio3, 50, 0, cTextBox::Telefono);
    legaTesto(QStringLiteral("FAX"), txtFax, 50);
    legaTesto(QStringLiteral("CELL"), txtCellulare, 50, 0, cTextBox::Telefono);
    legaTesto(QStringLiteral("EMAIL"), txtEmail, 150);
    legaTesto(QStringLiteral("REFERENTE"), txtReferente, 150);
    legaTesto(QStringLiteral("IBAN"), txtIBAN, 50);
    legaTesto(QStringLiteral("DATANASCITA"), txtDataNascita, 50, 0, cTextBox::Data);
    legaTesto(QStringLiteral("CODICEEXTRA"), txtCodiceExtra, 150);
    legaTesto(QStringLiteral("DATIAUTORIZZAZIONE"), txtDatiAutorizzazione, 50);
    legaTesto(QStringLiteral("DOCUMENTORICONOSCIMENTO"), txtDocumentoRiconoscimento, 150);
    legaTesto(QStringLiteral("FK_PAGAMENTO"), txtPagamento, 20, 1);
    legaTesto(QStringLiteral("FK_BANCA"), txtBanca, 20, 1);
    legaTesto(QStringLiteral("FK_FASCIACLIENTE"), txtFasciaCliente, 20, 1);
    // A discount may carry decimals (another program may have stored them):
    // the field takes a decimal comma and keeps the decimals it is given.
    cTextBox* wSconto = legaTesto(QStringLiteral("SCONTO"), txtSconto, 10, 0, cTextBox::Importo);
    wSconto->setDecimalPrecision(-1);
    cTextBox* wFido = legaTesto(QStringLiteral("FIDO"), txtFido, 20, 0, cTextBox::Importo);
    wFido->setDecimalPrecision(2);
    txtFido->setFixedWidth(txtFido->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);

    // Look-up buttons of the three code fields.
    for (int i = 1; i < 4; ++i) {
        cmdSfogliaCampo[i] = new QPushButton;
        cmdSfogliaCampo[i]->setObjectName(QStringLiteral("cmdSfoglia%1").arg(i));
        cmdSfogliaCampo[i]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        cmdSfogliaCampo[i]->setToolTip(QStringLiteral("Cerca [F3]"));
        // The button takes the focus by mouse but is passed over by the Tab key, which goes from
        // field to field.
        cmdSfogliaCampo[i]->setFocusPolicy(Qt::ClickFocus);
        connect(cmdSfogliaCampo[i], &QPushButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
    }
    // Both icons are kept in members because cmbTipo_Change swaps them on the statement button
    // whenever the type changes.
    m_iconaC = style()->standardIcon(QStyle::SP_DirHomeIcon);
    m_iconaF = style()->standardIcon(QStyle::SP_DriveNetIcon);
    cmdEstrattoConto = new QPushButton;
    cmdEstrattoConto->setObjectName(QStringLiteral("cmdCommand4"));
    cmdEstrattoConto->setIcon(m_iconaC);
    cmdEstrattoConto->setFocusPolicy(Qt::ClickFocus);
    cmdScadenze = new QPushButton;
    cmdScadenze->setObjectName(QStringLiteral("cmdCommand5"));
    cmdScadenze->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdScadenze->setFocusPolicy(Qt::ClickFocus);
    cmdInformativa = new QPushButton;
    cmdInformativa->setObjectName(QStringLiteral("cmdCommand6"));
    cmdInformativa->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    cmdInformativa->setToolTip(QStringLiteral("Stampa Informartiva Privacy"));
    cmdInformativa->setFocusPolicy(Qt::ClickFocus);

    // The rows, in tab order (the number and the name are the frame's).
    // Close together, the referent and the IBAN on one row: the card fits
    // the main area of a 1366x768 screen without scrolling.
    griglia()->setVerticalSpacing(2);
    aggiungiRiga({{QStringLiteral("Tipo"), cmbTipo}, {QStringLiteral("Listino"), cmbListino}});
    aggiungiRiga({{QStringLiteral("Indirizzo"), txtIndirizzo}, {QStringLiteral("Civico"), txtCivico}});
    aggiungiRiga({{QStringLiteral("C.A.P."), txtCAP}, {QStringLiteral("Città"), txtCitta},
                  {QStringLiteral("Provincia"), txtProvincia}});
    aggiungiIntestazione(QStringLiteral("  Indirizzo Destinazione  "));
    aggiungiRiga({{QStringLiteral("Indirizzo"), txtIndirizzoDest}, {QStringLiteral("Civico"), txtCivicoDest}});
    aggiungiRiga({{QStringLiteral("C.A.P."), txtCAPDest}, {QStringLiteral("Città"), txtCittaDest},
                  {QStringLiteral("Provincia"), txtProvinciaDest}});
    aggiungiRiga({{QStringLiteral("Codice Fiscale"), txtCodifeFiscale}, {QStringLiteral("Paritia IVA"), txtPartitaIVA}});
    aggiungiRiga({{QStringLiteral("Telef. Ufficio 1"), txtTelefonoUff}, {QStringLiteral("Telef. Ufficio 2"), txtTelefonoAbit}});
    aggiungiRiga({{QStringLiteral("Telef. Ufficio 3"), txtTelUfficio3}, {QStringLiteral("FAX"), txtFax}});
    aggiungiRiga({{QStringLiteral("Cellulare"), txtCellulare}, {QStringLiteral("E-mail"), txtEmail}});
    aggiungiRiga({{QStringLiteral("Nome Referente"), txtReferente}, {QStringLiteral("IBAN"), txtIBAN}});
    aggiungiRiga({{QStringLiteral("Data Nascita"), txtDataNascita}, {QStringLiteral("Codice Scheda"), txtCodiceExtra}});
    aggiungiRiga({{QStringLiteral("Autorizzazione"), txtDatiAutorizzazione},
                  {QStringLiteral("Docum. Riconos."), txtDocumentoRiconoscimento}});
    aggiungiRiga({{QStringLiteral("Pagamento"), txtPagamento}, {QString(), cmdSfogliaCampo[1]}, {QString(), lblPagamento}});
    aggiungiRiga({{QStringLiteral("Banca"), txtBanca}, {QString(), cmdSfogliaCampo[2]}, {QString(), lblBanca}});
    aggiungiRiga({{QStringLiteral("Fascia Cliente"), txtFasciaCliente}, {QString(), cmdSfogliaCampo[3]},
                  {QString(), lblFasciaCliente}});
    aggiungiRiga({{QStringLiteral("Sconto"), txtSconto}, {QString(), chkFido}, {QString(), txtFido}, {QString(), chkSegnala}});
    aggiungiRiga({{QStringLiteral("Estratto Conto"), cmdEstrattoConto}, {QStringLiteral("Scadenziario"), cmdScadenze},
                  {QStringLiteral("Informativa"), cmdInformativa}});

    // Connected only now that cmdEstrattoConto exists, as the handler sets its icon. Filling the
    // empty box earlier already moved it to its first entry, and that change goes unheard.
    connect(cmbTipo, &QComboBox::currentIndexChanged, this, [this] { cmbTipo_Change(); });
    // The credit limit can be edited just while its switch is on. The signal comes only when the
    // state changes, which is why pulisciCampi also disables the field itself.
    connect(chkFido, &QCheckBox::toggled, txtFido, &QWidget::setEnabled);
    connect(cmdEstrattoConto, &QPushButton::clicked, this, [this] { getEstrattoConto(); });
    connect(cmdScadenze, &QPushButton::clicked, this, [this] { getScadenze(); });
    connect(cmdInformativa, &QPushButton::clicked, this, [this] { printInformativa(); });
}

void frmAnagrafica::startMe(qint32 lRid, bool bNuovo, qint32, const QString& sName, const QString& sTipoContropartita)
{
    // The opening's trace: the window itself was laid out by the
    // constructor, its steps are traced here in the order they had.
    scriviDebug(QStringLiteral("enter in StartMe"));
    scriviDebug(QStringLiteral("before setClassReferences()"));
    scriviDebug(QStringLiteral("enter in Form_Load()"));
    scriviDebug(QStringLiteral("before Set TXPanelContainer1.ContainerPanel = picCont"));
    scriviDebug(QStringLiteral("after Set TXPanelContainer1.ContainerPanel = picCont"));
    scriviDebug(QStringLiteral("before CenterForm(Me)"));
    scriviDebug(QStringLiteral("after CenterForm(Me)"));
    scriviDebug(QStringLiteral("after cmbListino.AddItem"));
    scriviDebug(QStringLiteral("end Form_Load"));
    scriviDebug(QStringLiteral("after setClassReferences()"));
    scriviDebug(QStringLiteral("before Show()"));
    // A key above 0 wins over bNuovo: with key 12 the stored card opens even if a new one was
    // asked for.
    apri(lRid, lRid > 0 ? false : bNuovo, sName);
    scriviDebug(QStringLiteral("after Show()"));
    // Comes after apri because pulisciCampi leaves the type unchosen and would wipe an earlier
    // choice. A text other than "C" or "F" makes findText return -1, which again means no type.
    if (!sTipoContropartita.isEmpty())
        cmbTipo->setCurrentIndex(cmbTipo->findText(sTipoContropartita));
}

// ---------------------------------------------------------------------------
// Showing and clearing

void frmAnagrafica::pulisciCampi()
{
    lblRID->setText(QStringLiteral("-1"));
    // Clears by name, so a field added with the "txt" prefix is covered without a change here. The
    // number and the discount are cleared too and get their starting texts just below; the credit
    // limit is left out and set directly.
    for (QLineEdit* t : findChildren<QLineEdit*>())
        if (t->objectName().startsWith(QLatin1String("txt")) && t != txtFido)
            t->clear();
    txtNumero->setText(QStringLiteral("(Auto)"));
    txtSconto->setText(QStringLiteral("0"));
    txtFido->setText(QStringLiteral("0,00"));
    // The tags must go back together with the texts: daCampi reads the keys from the tags, and a
    // leftover one would save the previous party's payment, bank or band with this card.
    for (QLineEdit* t : {txtPagamento, txtBanca, txtFasciaCliente})
        setTag(t, QStringLiteral("-1"));
    for (QLabel* l : {lblPagamento, lblBanca, lblFasciaCliente})
        l->clear();
    // A new card starts without a type, so that the user has to choose one before saving, but with
    // price list 1.
    cmbTipo->setCurrentIndex(-1);
    cmbListino->setCurrentIndex(0);
    chkFido->setChecked(false);
    chkSegnala->setChecked(false);
    // Needed although the switch was just turned off: if it was off already, no toggled signal
    // came to disable the field.
    txtFido->setEnabled(false);
    setWindowTitle(impostazioni().sTitolo);
    // The starting text "(Auto)" counts as the number on show, so leaving the field untouched
    // loads nothing, and a failed search puts it back.
    m_sNumeroMostrato = txtNumero->text();
    m_lNumero = 0;
}

// Copies a loaded party into the fields. A column added here needs its counterpart in daCampi, or
// the next save writes the struct's default over the stored value.
void frmAnagrafica::mostra(const cAnagrafica& a)
{
    // Five digits for a loaded number, so 13 shows as "00013".
    txtNumero->setText(formattaNumeroAnagrafica(a.lNumero, 5));
    cmbTipo->setCurrentIndex(cmbTipo->findText(a.sTipo));
    txtDenominazione->setText(a.sDenominazione);
    txtIndirizzo->setText(a.sIndirizzo);
    txtCivico->setText(a.sCivico);
    txtCAP->setText(a.sCap);
    txtCitta->setText(a.sCitta);
    txtProvincia->setText(a.sProvincia);
    txtIndirizzoDest->setText(a.sIndirizzoDest);
    txtCivicoDest->setText(a.sCivicoDest);
    txtCAPDest->setText(a.sCapDest);
    txtCittaDest->setText(a.sCittaDest);
    txtProvinciaDest->setText(a.sProvinciaDest);
    txtCodifeFiscale->setText(a.sCodiceFiscale);
    txtPartitaIVA->setText(a.sPartitaIva);
    txtTelefonoUff->setText(a.sTelUfficio);
    txtTelefonoAbit->setText(a.sTelAbitazione);
    txtTelUfficio3->setText(a.sTelUfficio3);
    txtEmail->setText(a.sEmail);
    txtReferente->setText(a.sReferente);
    txtIBAN->setText(a.sIban);
    txtFax->setText(a.sFax);
    txtCellulare->setText(a.sCell);
    txtDatiAutorizzazione->setText(a.sDatiAutorizzazione);
    txtDocumentoRiconoscimento->setText(a.sDocumentoRiconoscimento);
    txtPagamento->setText(a.sCodPagamento);
    // A missing reference arrives as a key of 0 or less and is stored as "0" in the tag; chiaveTag
    // then gives a key that is not above 0, which is written as Null again. The tag is set before
    // esciDaRiferimento lets the link work on the box.
    setTag(txtPagamento, QString::number(qMax(a.lPagamento, 0)));
    lblPagamento->setText(a.sDescPagamento);
    esciDaRiferimento(txtPagamento);
    txtBanca->setText(a.sCodBanca);
    setTag(txtBanca, QString::number(qMax(a.lBanca, 0)));
    lblBanca->setText(a.sDescBanca);
    txtFasciaCliente->setText(a.sCodFasciaCliente);
    setTag(txtFasciaCliente, QString::number(qMax(a.lFasciaCliente, 0)));
    lblFasciaCliente->setText(a.sDescFasciaCliente);
    // The discount with its decimals, if it has any.
    txtSconto->setText(testoItaliano(a.dSconto));
    // Turning the switch on or off here also enables or disables the credit limit through the
    // signal connected in the constructor.
    chkFido->setChecked(a.bCtrlFido);
    chkSegnala->setChecked(a.bSegnala);
    txtFido->setText(formattaImporto(QVariant::fromValue(a.cFido), 2));
    txtDataNascita->setText(a.dDataNascita ? formattaData(*a.dDataNascita) : QString());
    txtCodiceExtra->setText(a.sCodiceExtra);
    // Price list 3 selects index 2. A value outside 1 to 4 selects nothing, index -1, and daCampi
    // turns that back into 0.
    cmbListino->setCurrentIndex(a.iListino >= 1 && a.iListino <= 4 ? a.iListino - 1 : -1);
    // Taken from the box and not formatted again, because esciDaCodice compares texts and must see
    // exactly what the box shows.
    m_sNumeroMostrato = txtNumero->text();
    m_lNumero = a.lNumero;
}

// Finds a card by key or, without one, by what was typed in the number field. Returns the key of
// the party shown, or 0 when none was found or the query failed.
qint32 frmAnagrafica::leggiRecord(qint32 lRid, const QString& sCodice)
{
    qint32 lNumero = 0;
    QString sExtra;
    if (lRid < 1) {
        // Digits are looked up as a number, anything else as an extra code: "0013" asks for number
        // 13, "A12" for the extra code A12. A number too big for 32 bits is cut to the greatest
        // one, since a plain cast could wrap round to the number of some other party.
        if (soloCifre(sCodice))
            lNumero = qint32(qMin<qint64>(sCodice.toLongLong(), std::numeric_limits<qint32>::max()));
        else
            sExtra = sCodice;
    }
    const std::optional<cAnagrafica> a = Anagrafiche::leggi(lRid, lNumero, sExtra, kModulo + QStringLiteral(".showData"));
    // Tells esciDaCodice, which gets no result from showData, whether the typed text led to a
    // card.
    m_bTrovato = a.has_value();
    if (!a)
        return 0;
    // The fields are cleared only once a party is in hand, so a search that finds nothing leaves
    // the typed data alone.
    pulisciCampi();
    mostra(*a);
    return a->lRid;
}

// Called when the number field is left. With number 13 on show as "00013", typing "13" on a stored
// card is recognised as the same number and only restores the long form; "14" starts a search.
void frmAnagrafica::esciDaCodice()
{
    const QString testo = txtNumero->text().trimmed();
    // Only a text that names another card loads: "(Auto)", the number
    // already shown or an empty field load nothing, and a number or extra
    // code that no card has leaves the card as it was (what was typed in
    // the other fields stays).
    if (testo.isEmpty() || testo.compare(QLatin1String("(Auto)"), Qt::CaseInsensitive) == 0
        || testo == m_sNumeroMostrato
        || (chiave() > 0 && soloCifre(testo) && testo.toLongLong() == m_lNumero)) {
        txtNumero->setText(m_sNumeroMostrato);
        return;
    }
    // Cleared first, so that the test after showData speaks of this search and not of an earlier
    // one that succeeded.
    m_bTrovato = false;
    showData(0, testo);
    if (!m_bTrovato)
        txtNumero->setText(m_sNumeroMostrato);
}

// ---------------------------------------------------------------------------
// Checking and saving

void frmAnagrafica::controllaCampi(QStringList& righe)
{
    // An unchosen type has an empty current text, which the record class reports as a missing
    // mandatory field.
    righe << Anagrafiche::righeObbligatorie(cmbTipo->currentText(), txtDenominazione->text());
}

// Gathers the card as it stands. Nothing is refused here: a field that cannot be read gets a
// default value, and the checks are made elsewhere.
cAnagrafica frmAnagrafica::daCampi() const
{
    cAnagrafica a;
    a.lRid = chiave();
    QString numero = txtNumero->text();
    // Grouping points are dropped, so "1.234" reads as 1234. A text that is still not all digits,
    // such as "(Auto)", falls back to m_lNumero, which is 0 on a cleared card. The number matters
    // for a stored party, whose row is updated with the one carried here.
    numero.remove(u'.');
    a.lNumero = soloCifre(numero) ? qint32(qMin<qint64>(numero.toLongLong(), std::numeric_limits<qint32>::max()))
                                  : m_lNumero;
    // The index is tested so that an unchosen type is passed on as an empty text.
    a.sTipo = cmbTipo->currentIndex() >= 0 ? cmbTipo->currentText() : QString();
    a.sDenominazione = txtDenominazione->text();
    a.sIndirizzo = txtIndirizzo->text();
    a.sCivico = txtCivico->text();
    a.sCap = txtCAP->text();
    a.sCitta = txtCitta->text();
    a.sProvincia = txtProvincia->text();
    a.sIndirizzoDest = txtIndirizzoDest->text();
    a.sCivicoDest = txtCivicoDest->text();
    a.sCapDest = txtCAPDest->text();
    a.sCittaDest = txtCittaDest->text();
    a.sProvinciaDest = txtProvinciaDest->text();
    a.sCodiceFiscale = txtCodifeFiscale->text();
    a.sPartitaIva = txtPartitaIVA->text();
    a.sTelUfficio = txtTelefonoUff->text();
    a.sTelAbitazione = txtTelefonoAbit->text();
    a.sTelUfficio3 = txtTelUfficio3->text();
    a.sEmail = txtEmail->text();
    a.sReferente = txtReferente->text();
    a.sIban = txtIBAN->text();
    a.sFax = txtFax->text();
    a.sCell = txtCellulare->text();
    a.sDatiAutorizzazione = txtDatiAutorizzazione->text();
    a.sDocumentoRiconoscimento = txtDocumentoRiconoscimento->text();
    // The keys come from the tags, not from the codes typed. A code becomes a key only through its
    // link or through riferimentoRicevuto, so one of them must have run before the save.
    a.lPagamento = chiaveTag(txtPagamento);
    a.lBanca = chiaveTag(txtBanca);
    a.lFasciaCliente = chiaveTag(txtFasciaCliente);
    // Index 2 is price list 3; no selection is index -1 and gives 0, the value for none.
    a.iListino = qint16(cmbListino->currentIndex() + 1);
    const std::optional<QString> sconto = leggiNumero(txtSconto->text());
    a.dSconto = sconto ? sconto->toDouble() : 0;
    a.bCtrlFido = chkFido->isChecked();
    a.cFido = getValoreCurrency(txtFido->text());
    a.bSegnala = chkSegnala->isChecked();
    // An empty or unreadable date leaves dDataNascita without a value.
    if (!txtDataNascita->text().trimmed().isEmpty())
        if (const std::optional<QDateTime> d = leggiDataOra(txtDataNascita->text()))
            a.dDataNascita = d->date();
    a.sCodiceExtra = txtCodiceExtra->text();
    return a;
}

// Saves the card under the key the base class passes in and returns the key of the row written. 0
// means that nothing was saved; the fields keep what was typed, so the user can correct it and try
// again.
qint32 frmAnagrafica::scriviRecord(qint32 lRid)
{
    cAnagrafica a = daCampi();
    // The key passed in replaces the one daCampi took from the card, because it alone decides
    // between insert and update.
    a.lRid = lRid;
    const cEsitoAnagrafica esito = Anagrafiche::salva(a, kModulo + QStringLiteral(".saveRecord"));
    switch (esito.esito) {
    case cEsitoAnagrafica::Esito::Doppione:
        // sDoppione names the party that already holds one of the codes, for example "0007 -
        // Name", so the user can find it.
        chiedi(QStringLiteral("Attenzione il Cod.Fiscale o la P.Iva inseriti sono già in uso:\r") + esito.sDoppione,
               MsgButtons::Ok, MsgIcon::Exclamation);
        return 0;
    // Returns without a message of its own, because the failure has been reported by then.
    case cEsitoAnagrafica::Esito::Errore:
        return 0;
    case cEsitoAnagrafica::Esito::Scritto:
        break;
    }
    // A new party learns its number only from the save. It is shown with four digits, 13 as
    // "0013", and remembered as the text on show, so that leaving the field afterwards does not
    // start a search.
    if (lRid <= 0) {
        txtNumero->setText(formattaNumeroAnagrafica(esito.lNumero, 4));
        m_sNumeroMostrato = txtNumero->text();
    }
    m_lNumero = esito.lNumero;
    return esito.lRid;
}

bool frmAnagrafica::eliminaRecord(qint32 lRid)
{
    return Anagrafiche::elimina(lRid, kModulo + QStringLiteral(".deleteRecord"));
}

QString frmAnagrafica::domandaEliminazione() const
{
    return QStringLiteral("Eliminare il record con progressivo ") + txtNumero->text() + u'?';
}

// ---------------------------------------------------------------------------
// Look-ups

QString frmAnagrafica::sqlRicerca() const
{
    // The key comes first, followed by seven columns. cercaRecord lists seven widths in the same
    // order, so a column added or moved here needs the same change there.
    return QStringLiteral("SELECT RID, NUMERO AS Codice, DENOMINAZIONE AS Denominazione, TIPO AS Tipo, "
                          "INDIRIZZO AS Indirizzo, CITTA AS Citta, PROVINCIA AS Provincia, CODICEEXTRA AS CodiceExtra "
                          "FROM Anagrafiche ORDER BY DENOMINAZIONE");
}

// Opens the look-up window on a query and returns the key it ended with. The window is a local
// object, so the key has to be read before the method returns. bNuovo is passed on to the window,
// and cmdSfoglia_Click acts on the -1 that can come back when it is set.
qint32 frmAnagrafica::cerca(const QString& sSql, bool bNuovo, const QString& sLarghezze)
{
    frmRicerca f(this);
    f.startMe(sSql, 0, false, bNuovo, 2, QString(), sLarghezze, false);
    return f.RID();
}

qint32 frmAnagrafica::cercaRecord(const QString& sSql)
{
    const qint32 lRid = cerca(sSql, false, QStringLiteral("800,3000,500,2000,2000,800,800,"));
    // The caller gets a real key or 0; negative results of the window are folded into 0.
    return lRid > 0 ? lRid : 0;
}

// Button 0 browses the parties themselves. Buttons 1 to 3 look up payment terms, banks and
// customer bands, and F3 in those fields arrives here too, through tastoEditor.
void frmAnagrafica::cmdSfoglia_Click(int iIndex)
{
    try {
        if (iIndex == 0) {
            sfoglia();
            return;
        }
        if (iIndex < 1 || iIndex > 3)
            return;
        // The index picks the table and the box together, so both arrays must keep the order of
        // the buttons. Slot 0 is a filler that is not reached, as index 0 has returned above.
        static const char* const kTabelle[4] = {"", "Pagamenti", "Banche", "FasceClienti"};
        QLineEdit* const box[4] = {nullptr, txtPagamento, txtBanca, txtFasciaCliente};
        const qint32 lRid = cerca(QStringLiteral("SELECT RID, CODICE AS Codice, DESCRIZIONE AS Descrizione FROM ")
                                      + QLatin1String(kTabelle[iIndex]) + QStringLiteral(" ORDER BY DESCRIZIONE"),
                                  true, QString());
        if (lRid > 0) {
            // Two empty names match each other, so a choice from the look-up passes the name test
            // in riferimentoRicevuto.
            riferimentoRicevuto(QString(), QString(), lRid, box[iIndex]);
            box[iIndex]->setFocus(Qt::OtherFocusReason);
            return;
        }
        // -1 asks for a new record, so the code goes on to open an editor; any other value without
        // a key leaves the field as it was.
        if (lRid != -1)
            return;
        // A new quick creation replaces the editor the look-up listened to:
        // the earlier one is no longer heard.
        QObject* vecchio = iIndex == 1 ? static_cast<QObject*>(mFrmPagamenti.data())
            : iIndex == 2              ? static_cast<QObject*>(mFrmBanca.data())
                                       : static_cast<QObject*>(mFrmFasciaCliente.data());
        // Only the connections from that editor to this card are cut. The editor stays open and
        // can still be used, but closing it no longer changes the field.
        if (vecchio)
            disconnect(vecchio, nullptr, this, nullptr);
        switch (iIndex) {
        case 1: {
            mFrmPagamenti = new frmPagamenti;
            // The name given to startMe below must equal the one compared here:
            // riferimentoRicevuto ignores an answer under any other name. The connection is made
            // before the editor opens, so its closing cannot be missed.
            connect(mFrmPagamenti, &cEditorRecord::evtUnloadWithRecord, this,
                    [this](const QString& e, qint32 k) { riferimentoRicevuto(QStringLiteral("Pagamento"), e, k, txtPagamento); });
            mFrmPagamenti->startMe(-1, true, -1, QStringLiteral("Pagamento"));
            // Without a parent nobody else would delete the editor, so it deletes itself when it
            // is closed.
            if (!mFrmPagamenti->parentWidget())
                mFrmPagamenti->setAttribute(Qt::WA_DeleteOnClose);
            break;
        }
        case 2: {
            mFrmBanca = new frmBanche;
            connect(mFrmBanca, &cEditorRecord::evtUnloadWithRecord, this,
                    [this](const QString& e, qint32 k) { riferimentoRicevuto(QStringLiteral("Banca"), e, k, txtBanca); });
            mFrmBanca->startMe(true, -1, QStringLiteral("Banca"));
            if (!mFrmBanca->parentWidget())
                mFrmBanca->setAttribute(Qt::WA_DeleteOnClose);
            break;
        }
        case 3: {
            // Here apriTabella both creates and opens the editor, so the connection can only
            // follow. The element name "FasceClienti" has to agree with the one in the lambda.
            mFrmFasciaCliente = apriTabella(nullptr, QStringLiteral("FasceClienti"), QStringLiteral("Fasce Clienti"),
                                            QStringLiteral("FasceClienti"), false, true, -1);
            connect(mFrmFasciaCliente, &cEditorRecord::evtUnloadWithRecord, this, [this](const QString& e, qint32 k) {
                riferimentoRicevuto(QStringLiteral("FasceClienti"), e, k, txtFasciaCliente);
            });
            break;
        }
        default: break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// A record for a code field: chosen in a look-up (sAtteso empty) or handed
// back by an editor opened with "&Nuovo", for the element name it was
// given and a key of 0 or more.
void frmAnagrafica::riferimentoRicevuto(const QString& sAtteso, const QString& sElement, qint32 lRid, QLineEdit* box)
{
    // Used only in the report of an exception, to say which of the three fields was being served.
    const QString procedura = box == txtPagamento ? QStringLiteral("mFrmPagamenti_evtUnloadWithRecord")
        : box == txtBanca                         ? QStringLiteral("mFrmBanca_evtUnloadWithRecord")
                                                  : QStringLiteral("mFrmFasciaCliente_evtUnloadWithRecord");
    try {
        // An editor may answer after this card has been closed, so that is tested first, before
        // any widget is touched.
        if (isChiuso() || sElement != sAtteso || lRid < 0)
            return;
        QString sCodice, sDescrizione;
        // The validator works on this copy, while the tag below gets the key as it was received.
        // Code and description start empty, so what the validator does not fill in clears the
        // field and its label.
        qint32 lChiave = lRid;
        if (box == txtPagamento)
            validaPagamento(sCodice, sDescrizione, lChiave);
        else if (box == txtBanca)
            validaBanca(sCodice, sDescrizione, lChiave);
        else
            validaFasciaCliente(sCodice, sDescrizione, lChiave);
        box->setText(sCodice);
        setTag(box, QString::number(lRid));
        QLabel* etichetta = box == txtPagamento ? lblPagamento : box == txtBanca ? lblBanca : lblFasciaCliente;
        etichetta->setText(sDescrizione);
    } catch (...) {
        segnalaEccezione(kModulo, procedura);
    }
}

// Runs the link of one code field, either when the user leaves it or when mostra has just filled
// the payment. Exceptions end here, since the call may come from an event filter and Qt does not
// allow them to pass through its event handling.
void frmAnagrafica::esciDaRiferimento(QLineEdit* box)
{
    const QString procedura = box == txtPagamento ? QStringLiteral("txtPagamento_LostFocus")
        : box == txtBanca                         ? QStringLiteral("txtBanca_LostFocus")
                                                  : QStringLiteral("txtFasciaCliente_LostFocus");
    try {
        (box == txtPagamento ? m_legamePagamento : box == txtBanca ? m_legameBanca : m_legameFascia)->esci();
    } catch (...) {
        segnalaEccezione(kModulo, procedura);
    }
}

// ---------------------------------------------------------------------------
// Leaving checks and keys

bool frmAnagrafica::txtCodifeFiscale_Validate()
{
    const QString testo = txtCodifeFiscale->text();
    if (testo.isEmpty())
        return true;
    // A tax code of digits only is checked by the rule for VAT numbers: "12345678901" goes to
    // checkPartitaIva, while a text with letters goes to checkCodiceFiscale, at most its first 16
    // characters.
    const bool giusto = soloCifre(testo) ? checkPartitaIva(testo) : checkCodiceFiscale(testo.left(16));
    if (giusto)
        return true;
    // The check warns but does not forbid: Yes keeps the code and lets the user go on, No returns
    // false and the leaving filter brings the focus back to the box.
    return chiedi(QStringLiteral("Attenzione! Codice Fiscale errato.\rContinuare?"), MsgButtons::YesNo,
                  MsgIcon::Exclamation)
        == MsgResult::Yes;
}

bool frmAnagrafica::txtPartitaIVA_Validate()
{
    const QString testo = txtPartitaIVA->text();
    if (testo.isEmpty())
        return true;
    // The digits are tested first, so checkPartitaIva gets a text of digits only; a value with a
    // letter or a space goes straight to the question.
    if (soloCifre(testo) && checkPartitaIva(testo))
        return true;
    return chiedi(QStringLiteral("Attenzione! Partita IVA errata.\rContinuare?"), MsgButtons::YesNo,
                  MsgIcon::Exclamation)
        == MsgResult::Yes;
}

bool frmAnagrafica::tastoEditor(QWidget* campo, QKeyEvent* k)
{
    // The barcode reader's header character never reaches the number and
    // extra-code fields.
    if ((campo == txtNumero || campo == txtCodiceExtra) && !gLaserChar.isEmpty() && !k->text().isEmpty()
        && k->text() == gLaserChar)
        return true;
    // Only the press counts, so releasing the key does not open the look-up a second time.
    // Returning true marks the key as used up; F3 in any other field falls through to false and
    // stays with the caller.
    if (k->key() == Qt::Key_F3 && k->type() == QEvent::KeyPress) {
        if (campo == txtPagamento) {
            cmdSfoglia_Click(1);
            return true;
        }
        if (campo == txtBanca) {
            cmdSfoglia_Click(2);
            return true;
        }
        if (campo == txtFasciaCliente) {
            cmdSfoglia_Click(3);
            return true;
        }
    }
    return false;
}

void frmAnagrafica::cmbTipo_Change()
{
    const QString tipo = cmbTipo->currentText();
    // With no type chosen, as after pulisciCampi, the button keeps the icon it had.
    if (cmbTipo->currentIndex() < 0)
        return;
    if (tipo == QLatin1String("F"))
        cmdEstrattoConto->setIcon(m_iconaF);
    else if (tipo == QLatin1String("C"))
        cmdEstrattoConto->setIcon(m_iconaC);
}

// ---------------------------------------------------------------------------
// Print and shortcuts

void frmAnagrafica::printRecord()
{
    // The report picks its row by the key in lblRID and so prints the party as stored; changes not
    // yet saved do not appear.
    auto* f = new frmPreview;
    f->startReport(QStringLiteral("SchedaAnagrafica.rpt"), QStringLiteral("{Anagrafiche.RID}=") + lblRID->text(),
                   QStringLiteral("Stampa Scheda Anagrafica"));
}

void frmAnagrafica::printInformativa()
{
    try {
        const qint32 lRid = chiave();
        // The statement is stored in the party's own row, so a card that has not been saved has no
        // place for it.
        if (lRid <= 0)
            return;
        // The statement takes the card's fields as they stand, saved or not.
        const informativa::cValori v{txtDenominazione->text(), txtIndirizzo->text(), txtCivico->text(),
                                     txtCAP->text(),           txtCitta->text(),     txtProvincia->text(),
                                     txtPartitaIVA->text()};
        // False means that the template is missing or the update failed. The user has already been
        // told, and opening the preview would print an older statement or none.
        if (!informativa::preparaRichText(lRid, v))
            return;
        auto* f = new frmPreview;
        // The report reads back the text just stored, which is why it needs only the key and none
        // of the field values.
        f->startReport(QStringLiteral("Informativa.rpt"), QStringLiteral("{Anagrafiche.RID}=") + QString::number(lRid),
                       QStringLiteral("Stampa Informativa: ") + txtDenominazione->text());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("printInformativa"));
    }
}

void frmAnagrafica::getEstrattoConto()
{
    try {
        const qint32 lRid = chiave();
        const QString tipo = cmbTipo->currentIndex() >= 0 ? cmbTipo->currentText() : QString();
        // Customers and suppliers have separate ledger accounts, so the type on show picks the one
        // to open; without a type the account is 0.
        const qint32 lConto = tipo == QLatin1String("C") ? gContoClienti
            : tipo == QLatin1String("F")                  ? gContoFornitori
                                                          : 0;
        // Does nothing for a card not yet saved, or while no opener has been set.
        if (lRid > 0 && gApriEstrattoConto)
            gApriEstrattoConto(lConto, lRid);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getEstrattoConto"));
    }
}

void frmAnagrafica::getScadenze()
{
    try {
        const qint32 lRid = chiave();
        // The due dates need only the party's key, not an account, so the type plays no part here.
        if (lRid > 0 && gApriScadenze)
            gApriScadenze(lRid);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getScadenze"));
    }
}

// Opens an empty card for a new party and returns it to the caller, who must not delete it: either
// its parent does, or it deletes itself when closed.
frmAnagrafica* apriAnagrafica(QMdiArea* mdi)
{
    auto* f = new frmAnagrafica(mdi);
    f->startMe(-1, true, -1, QString());
    // Checked after startMe, because opening the card may have given it a parent.
    if (!f->parentWidget())
        f->setAttribute(Qt::WA_DeleteOnClose);
    return f;
}
