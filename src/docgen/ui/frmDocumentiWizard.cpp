/*
 * Shows the four steps of the wizard and passes values between the controls and the model m_w,
 * which takes the decisions. A handler that needs the typed texts first copies them with
 * leggiCampi, then calls a model method, then writes the result back with mostraModello;
 * mostraElenco, mostraPasso and focus follow where the list, the step or the cursor may have
 * changed. Skipping leggiCampi would let mostraModello overwrite fresh input with old values.
 * While m_bAggiorna is true, the list and focus-out handlers ignore changes made by the code
 * itself. Row i of the tree stands for m_w.righe[i], so the two must be kept in the same order.
 */
#include "docgen/ui/frmDocumentiWizard.h"
#include "common/ui/cColonnaElastica.h"

#include "common/bErrori.h"
#include "docgen/cConversioneDocumenti.h"
#include "common/bOpzioni.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cComboBox.h"
#include "common/ui/cOptionButton.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("frmDocumentiWizard");

// Twips of the list's columns, 15 to the pixel.
const int kLarghezze[14] = {2250, 0, 900, 1300, 1200, 900, 2500, 2500, 0, 0, 0, 0, 0, 0};
// The entries match kLarghezze and the 14 texts of cRigaWizard::testi() by position, so a column
// can only be moved in all three together. Columns 4 (amount) and 6 (counterpart) are also
// addressed by number in formattaLista and mostraElenco.
const char* const kCaption[14] = {"Tipo Documento", "ID Tipo Documento", "N° Doc.", "Del", "Imponibile", "Cod.",
                                  "Contropartita", "Pagamento", "ID_Origine", "ID_Destinazione", "ID_Denominazione",
                                  "ID_Pagamento", "", ""};

QPushButton* sfoglia(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    // The F3 key named here is handled in eventFilter, which runs the same search when the key is
    // pressed in the code box beside the button.
    b->setToolTip(QStringLiteral("Cerca [F3]"));
    b->setFixedWidth(28);
    return b;
}

} // namespace

std::function<void(const QString&)>& frmDocumentiWizard::apriElencoDocGenerati()
{
    // The static lives inside the function, so it exists from the first call, whichever source
    // file makes it. The reference lets a caller install the function; while it is empty, the
    // result button only closes the wizard.
    static std::function<void(const QString&)> f;
    return f;
}

frmDocumentiWizard::frmDocumentiWizard(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Creazione guidata Documenti"));
    setProperty("HelpContextID", 1014);
    setModal(true);
    // The order counts: the controls must exist before setClassReferences wraps them, and the
    // model must be initialised before mostraModello copies it to the screen.
    costruisci();
    setClassReferences();
    m_w.inizializza();
    if (gUsaGrassetto) {
        QFont f = lswElenco->font();
        f.setBold(true);
        lswElenco->setFont(f);
    }
    formattaLista();
    pctEsitoDocGenerati->hide();
    m_w.progresso = [this](int iValore, int iMassimo) {
        // A maximum of 0 would turn the bar into Qt's endless busy indicator, so it is kept at 1
        // or more and the value is held within it: (5, 0) shows as 1 of 1. The repaint draws at
        // once, because the event loop waits while fine() runs.
        prgBar->setMaximum(qMax(1, iMassimo));
        prgBar->setValue(qBound(0, iValore, qMax(1, iMassimo)));
        prgBar->repaint();
    };
    m_w.occupato = [this](bool bOccupato) {
        // The end of the run enables all five buttons whatever the step; the mostraModello call at
        // the end of cmdFine_Click then gives Indietro, Avanti and Fine the state the model wants.
        // Override cursors stack up, so each call with true needs one with false.
        for (QPushButton* b : {cmdIndietro, cmdAvanti, cmdFine, cmdNuovo, cmdAnnulla})
            b->setEnabled(!bOccupato);
        if (bOccupato)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    installaConversioneDocumenti();
    mostraModello();
}

frmDocumentiWizard::~frmDocumentiWizard() = default;

frmDocumentiWizard* frmDocumentiWizard::instance(QWidget* mainWindow)
{
    // QPointer turns null when the window is destroyed, for example together with its parent, and
    // the next call then builds a new one. Until then the same window is returned with its model
    // as it was left, and mainWindow is ignored.
    static QPointer<frmDocumentiWizard> f;
    if (!f)
        f = new frmDocumentiWizard(mainWindow);
    return f;
}

void frmDocumentiWizard::startMe()
{
    // Returns at once, unlike exec(); setModal(true) in the constructor is what blocks the other
    // windows. Nothing is reset here.
    show();
}

void frmDocumentiWizard::costruisci()
{
    auto* principale = new QVBoxLayout(this);
    auto* pila = new QStackedLayout;
    // This must stay the first item of the main layout, because mostraPasso finds the stack
    // through itemAt(0).
    principale->addLayout(pila);

    // Step 0.
    fraWizard[0] = new QGroupBox(QStringLiteral("Movimento da generare"));
    {
        auto* g = new QGridLayout(fraWizard[0]);
        g->addWidget(new QLabel(QStringLiteral("Tipo Documento")), 0, 0);
        txtTipoDocumento = new QLineEdit;
        txtTipoDocumento->setObjectName(QStringLiteral("txtTipoDocumento"));
        g->addWidget(txtTipoDocumento, 0, 1);
        // The index is the one sqlRicerca and sceltaRicerca expect: 0 target type, 1 origin, 2
        // destination, 3 source type. The F3 handling in eventFilter uses the same numbers.
        cmdSfoglia[0] = sfoglia(this);
        g->addWidget(cmdSfoglia[0], 0, 2);
        lblTipoDocumento = new QLabel;
        g->addWidget(lblTipoDocumento, 0, 3);
        g->addWidget(new QLabel(QStringLiteral("Data")), 1, 0);
        txtData = new QLineEdit;
        txtData->setObjectName(QStringLiteral("txtData"));
        g->addWidget(txtData, 1, 1);
        // Builds one side and hands its controls back through the reference parameters. Each side
        // has its own group box, and radio buttons exclude only their siblings, so choosing an
        // origin leaves the destination alone. The order of the names must follow the values of
        // TipoLatoWizard, since mostraLato compares the button index with the kind.
        const auto lato = [&](const QString& sTitolo, QRadioButton** opt, QLabel*& caption, QLineEdit*& txt, QLabel*& lbl,
                              QPushButton*& btn, const QString& sNome, int riga) {
            auto* fr = new QGroupBox(sTitolo);
            auto* l = new QGridLayout(fr);
            const QString nomi[4] = {QStringLiteral("Nessuna"), QStringLiteral("Cliente"), QStringLiteral("Fornitore"),
                                     QStringLiteral("Magazzino")};
            auto* riga0 = new QHBoxLayout;
            for (int i = 0; i < 4; ++i) {
                opt[i] = new QRadioButton(nomi[i]);
                riga0->addWidget(opt[i]);
            }
            l->addLayout(riga0, 0, 0, 1, 3);
            caption = new QLabel;
            l->addWidget(caption, 1, 0);
            txt = new QLineEdit;
            txt->setObjectName(sNome);
            l->addWidget(txt, 2, 0);
            btn = sfoglia(this);
            l->addWidget(btn, 2, 1);
            lbl = new QLabel;
            l->addWidget(lbl, 2, 2);
            g->addWidget(fr, riga, 0, 1, 4);
        };
        QRadioButton* o[4];
        lato(QStringLiteral("Origine"), o, lblOrigineCaption, txtOrigine, lblOrigine, cmdSfoglia[1], QStringLiteral("txtOrigine"), 2);
        // The second call of lato overwrites the array o, so the origin's buttons have to be
        // stored in their members before it.
        optNessunaOrig = o[0];
        optClienteOrig = o[1];
        optFornitoreOrig = o[2];
        optMagazzinoOrig = o[3];
        lato(QStringLiteral("Destinazione"), o, lblDestinazioneCaption, txtDestinazione, lblDestinazione, cmdSfoglia[2],
             QStringLiteral("txtDestinazione"), 3);
        optNessunaDest = o[0];
        optClienteDest = o[1];
        optFornitoreDest = o[2];
        optMagazzinoDest = o[3];
    }
    // Step 1.
    fraWizard[1] = new QGroupBox(QStringLiteral("Altre Informazioni"));
    {
        auto* g = new QGridLayout(fraWizard[1]);
        g->addWidget(new QLabel(QStringLiteral("Doc origine")), 0, 0);
        txtDocPartenza = new QLineEdit;
        txtDocPartenza->setObjectName(QStringLiteral("txtDocPartenza"));
        g->addWidget(txtDocPartenza, 0, 1);
        cmdSfoglia[3] = sfoglia(this);
        g->addWidget(cmdSfoglia[3], 0, 2);
        lblDocPartenza = new QLabel;
        g->addWidget(lblDocPartenza, 0, 3);
        g->addWidget(new QLabel(QStringLiteral("Da Data")), 1, 0);
        txtDataDa = new QLineEdit;
        g->addWidget(txtDataDa, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("A Data")), 2, 0);
        txtDataA = new QLineEdit;
        g->addWidget(txtDataA, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Codice Partita")), 3, 0);
        cmbCodicePartita = new QComboBox;
        cmbCodicePartita->setEditable(true);
        g->addWidget(cmbCodicePartita, 3, 1);
        chkIncludiRiferimenti = new QCheckBox(QStringLiteral("Includi Riferimenti"));
        g->addWidget(chkIncludiRiferimenti, 4, 1);
        chkRaggruppaProdotti = new QCheckBox(QStringLiteral("Raggruppa Prodotti"));
        g->addWidget(chkRaggruppaProdotti, 5, 1);
        g->setRowStretch(6, 1);
    }
    // Step 2.
    fraWizard[2] = new QGroupBox(QStringLiteral("Elenco Documenti"));
    {
        auto* v = new QVBoxLayout(fraWizard[2]);
        lswElenco = new QTreeWidget;
        lswElenco->setRootIsDecorated(false);
        v->addWidget(lswElenco);
        auto* h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(new QLabel(QStringLiteral("Totale Imponibile")));
        lblTotaleImponibile = new QLabel;
        lblTotaleImponibile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblTotaleImponibile->setMinimumWidth(100);
        h->addWidget(lblTotaleImponibile);
        v->addLayout(h);
    }
    // Step 3.
    fraWizard[3] = new QGroupBox(QStringLiteral("Generazione Documento/i"));
    {
        auto* v = new QVBoxLayout(fraWizard[3]);
        prgBar = new QProgressBar;
        v->addWidget(prgBar);
        pctEsitoDocGenerati = new QWidget;
        auto* g = new QGridLayout(pctEsitoDocGenerati);
        g->addWidget(new QLabel(QStringLiteral("Documenti generati con sussesso!!!")), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Clicca sul pulsante qui a fianco per visualizzarli e/o stamparli  ==>")), 1, 0);
        cmdGestDocGenerati = new QPushButton(QStringLiteral("Visualizza / Stampa"));
        g->addWidget(cmdGestDocGenerati, 1, 1);
        lblSenzaScadenze = new QLabel;
        lblSenzaScadenze->setObjectName(QStringLiteral("lblSenzaScadenze"));
        lblSenzaScadenze->setWordWrap(true);
        // Lets the user select and copy the list of documents.
        lblSenzaScadenze->setTextInteractionFlags(Qt::TextSelectableByMouse);
        g->addWidget(lblSenzaScadenze, 2, 0, 1, 2);
        v->addWidget(pctEsitoDocGenerati);
        v->addStretch();
    }
    for (QGroupBox* f : fraWizard)
        pila->addWidget(f);

    auto* pulsanti = new QHBoxLayout;
    cmdIndietro = new QPushButton(QStringLiteral("< Indietro"));
    cmdAvanti = new QPushButton(QStringLiteral("Avanti >"));
    cmdFine = new QPushButton(QStringLiteral("Fine"));
    cmdNuovo = new QPushButton(QStringLiteral("Nuovo"));
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"));
    pulsanti->addStretch();
    for (QPushButton* b : {cmdIndietro, cmdAvanti, cmdFine, cmdNuovo, cmdAnnulla}) {
        // Push buttons in a dialog are auto-default, so Enter in a text box could press one of
        // them; this turns it off for these five.
        b->setAutoDefault(false);
        pulsanti->addWidget(b);
    }
    principale->addLayout(pulsanti);

    connect(cmdAvanti, &QPushButton::clicked, this, &frmDocumentiWizard::cmdAvanti_Click);
    connect(cmdIndietro, &QPushButton::clicked, this, &frmDocumentiWizard::cmdIndietro_Click);
    connect(cmdFine, &QPushButton::clicked, this, &frmDocumentiWizard::cmdFine_Click);
    connect(cmdNuovo, &QPushButton::clicked, this, &frmDocumentiWizard::cmdNuovo_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmDocumentiWizard::cmdAnnulla_Click);
    connect(cmdGestDocGenerati, &QPushButton::clicked, this, &frmDocumentiWizard::cmdGestDocGenerati_Click);
    for (int i = 0; i < 4; ++i)
        connect(cmdSfoglia[i], &QPushButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
    // The member pointer selects which side of the model the button changes. The signal is clicked
    // and not toggled, because toggled would also fire when mostraLato checks a button, and scegli
    // would then empty a side that is merely being displayed.
    const auto opzione = [this](QRadioButton* o, cLatoWizard cWizardDocumenti::*lato, TipoLatoWizard t) {
        connect(o, &QRadioButton::clicked, this, [this, lato, t] {
            leggiCampi();
            (m_w.*lato).scegli(t);
            mostraModello();
        });
    };
    opzione(optNessunaOrig, &cWizardDocumenti::origine, TipoLatoWizard::Nessuna);
    opzione(optClienteOrig, &cWizardDocumenti::origine, TipoLatoWizard::Cliente);
    opzione(optFornitoreOrig, &cWizardDocumenti::origine, TipoLatoWizard::Fornitore);
    opzione(optMagazzinoOrig, &cWizardDocumenti::origine, TipoLatoWizard::Magazzino);
    opzione(optNessunaDest, &cWizardDocumenti::destinazione, TipoLatoWizard::Nessuna);
    opzione(optClienteDest, &cWizardDocumenti::destinazione, TipoLatoWizard::Cliente);
    opzione(optFornitoreDest, &cWizardDocumenti::destinazione, TipoLatoWizard::Fornitore);
    opzione(optMagazzinoDest, &cWizardDocumenti::destinazione, TipoLatoWizard::Magazzino);
    connect(lswElenco, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int col) {
        // itemChanged reports every change to an item, including the ones made while the list is
        // filled; only a tick set by the user in column 0 may reach the model.
        if (m_bAggiorna || col != 0)
            return;
        // The position in the tree is used directly as index into righe, so sorting the tree by
        // itself would tick the wrong document.
        const int i = lswElenco->indexOfTopLevelItem(it);
        if (i >= 0 && i < m_w.righe.size())
            m_w.righe[i].bSpuntata = it->checkState(0) == Qt::Checked;
        calcolaTotale();
    });
    // The two check boxes write to the model as soon as they change, which is why leggiCampi does
    // not read them. When mostraModello sets them, the same value is just stored again.
    connect(chkRaggruppaProdotti, &QCheckBox::toggled, this, [this](bool b) { m_w.bRaggruppaProdotti = b; });
    connect(chkIncludiRiferimenti, &QCheckBox::toggled, this, [this](bool b) { m_w.bIncludiRiferimenti = b; });
    for (QLineEdit* t : {txtTipoDocumento, txtOrigine, txtDestinazione, txtDocPartenza, txtData, txtDataDa, txtDataA})
        t->installEventFilter(this);
    cmbCodicePartita->installEventFilter(this);
    // An editable combo box brings its own completer, which would compete with the type-ahead of
    // autoCompletaCombo.
    cmbCodicePartita->setCompleter(nullptr);
    cmbCodicePartita->lineEdit()->installEventFilter(this);
    chkRaggruppaProdotti->installEventFilter(this);
}

void frmDocumentiWizard::setClassReferences()
{
    try {
        for (QLineEdit* t : {txtData, txtDataDa, txtDataA}) {
            // The wrappers are given this window as parent, so they last as long as the controls
            // they serve and nobody else has to delete them.
            auto* w = new cTextBox(this);
            w->setTextBoxRef(t);
            w->setTypeFormat(cTextBox::Data);
        }
        for (QLineEdit* t : {txtTipoDocumento, txtOrigine, txtDestinazione, txtDocPartenza}) {
            auto* w = new cTextBox(this);
            w->setTextBoxRef(t);
        }
        for (QRadioButton* o : {optNessunaOrig, optClienteOrig, optFornitoreOrig, optMagazzinoOrig, optNessunaDest,
                                optClienteDest, optFornitoreDest, optMagazzinoDest}) {
            auto* w = new cOptionButton(this);
            w->setOptionButtonRef(o);
        }
        for (QCheckBox* c : {chkIncludiRiferimenti, chkRaggruppaProdotti}) {
            auto* w = new cCheckBox(this);
            w->setCheckBoxRef(c);
        }
        auto* cmb = new cComboBox(this);
        cmb->setComboBoxRef(cmbCodicePartita);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("setClassReferences"));
    }
}

void frmDocumentiWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred only the first time, so a window the user has moved stays where it was when shown
    // again.
    if (!m_bCentrato) {
        m_bCentrato = true;
        int lOffset = 0;
        CenterForm(this, lOffset, parentWidget());
    }
}

void frmDocumentiWizard::formattaLista()
{
    try {
        m_bAggiorna = true;
        lswElenco->clear();
        lswElenco->setColumnCount(14);
        QStringList t;
        for (const char* c : kCaption)
            t << QString::fromUtf8(c);
        lswElenco->setHeaderLabels(t);
        for (int i = 0; i < 14; ++i) {
            // Hidden columns keep their index, so the texts of a row still land in the right
            // place. The visible ones are converted to pixels: 2250 twips / 15 = 150.
            lswElenco->setColumnHidden(i, kLarghezze[i] == 0);
            if (kLarghezze[i] > 0)
                lswElenco->setColumnWidth(i, kLarghezze[i] / 15);
        }
        lswElenco->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        // The counterpart's name takes whatever room the other columns leave.
        allargaColonna(lswElenco, 6);
        m_bAggiorna = false;
    } catch (...) {
        // Without this, a failure would leave the flag set, and ticks and focus changes would be
        // ignored from then on.
        m_bAggiorna = false;
        segnalaEccezione(kModulo, QStringLiteral("formattaLista"));
    }
}

void frmDocumentiWizard::mostraLato(const cLatoWizard& l, QRadioButton* const opt[4], QLabel* caption, QLineEdit* txt,
                                    QLabel* lbl, QPushButton* btn)
{
    for (int i = 0; i < 4; ++i) {
        opt[i]->setEnabled(l.opzioneAbilitata[i]);
        // Qt refuses to uncheck the checked button of an exclusive group, so the change happens
        // when the new one is checked. Going from Cliente (1) to Magazzino (3), the false at i = 1
        // has no effect and the true at i = 3 clears button 1.
        opt[i]->setChecked(int(l.tipo) == i);
    }
    caption->setText(l.caption());
    txt->setText(l.campo.sCodice);
    lbl->setText(l.campo.sDescrizione);
    txt->setEnabled(l.bCampoAbilitato);
    btn->setEnabled(l.bCampoAbilitato);
}

void frmDocumentiWizard::mostraModello()
{
    // Disabling a box that has the focus sends it a focus-out event; the flag keeps eventFilter
    // from validating that box halfway through the update. The codice partita is not written here,
    // so callers that need it blank clear the combo box themselves.
    m_bAggiorna = true;
    txtTipoDocumento->setText(m_w.tipoDocumento.sCodice);
    lblTipoDocumento->setText(m_w.tipoDocumento.sDescrizione);
    txtData->setText(m_w.sData);
    QRadioButton* const o[4] = {optNessunaOrig, optClienteOrig, optFornitoreOrig, optMagazzinoOrig};
    mostraLato(m_w.origine, o, lblOrigineCaption, txtOrigine, lblOrigine, cmdSfoglia[1]);
    QRadioButton* const d[4] = {optNessunaDest, optClienteDest, optFornitoreDest, optMagazzinoDest};
    mostraLato(m_w.destinazione, d, lblDestinazioneCaption, txtDestinazione, lblDestinazione, cmdSfoglia[2]);
    txtDocPartenza->setText(m_w.docPartenza.sCodice);
    lblDocPartenza->setText(m_w.docPartenza.sDescrizione);
    txtDataDa->setText(m_w.sDataDa);
    txtDataA->setText(m_w.sDataA);
    chkIncludiRiferimenti->setChecked(m_w.bIncludiRiferimenti);
    chkRaggruppaProdotti->setChecked(m_w.bRaggruppaProdotti);
    cmdAvanti->setEnabled(m_w.bAvantiAbilitato);
    cmdIndietro->setEnabled(m_w.bIndietroAbilitato);
    cmdFine->setEnabled(m_w.bFineAbilitato);
    pctEsitoDocGenerati->setVisible(m_w.bEsitoVisibile);
    lblSenzaScadenze->setText(
        m_w.senzaScadenze.isEmpty()
            ? QString()
            : QStringLiteral("Documenti generati senza scadenze (la contropartita non ha una modalità di pagamento):\n")
                + m_w.senzaScadenze.join(u'\n'));
    lblSenzaScadenze->setVisible(!m_w.senzaScadenze.isEmpty());
    m_bAggiorna = false;
    // Covers the case where the model has dropped its rows while the tree still shows them. It
    // comes after the flag is cleared, because mostraElenco sets and clears the same flag. A list
    // that still has rows is not refreshed here.
    if (m_w.righe.isEmpty() && lswElenco->topLevelItemCount() > 0)
        mostraElenco();
}

void frmDocumentiWizard::mostraPasso()
{
    auto* pila = static_cast<QStackedLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
    // Keeps the index inside the four frames even if iPasso is out of range.
    const int i = qBound(0, int(m_w.iPasso), 3);
    pila->setCurrentWidget(fraWizard[i]);
    fraWizard[i]->raise();
    fraWizard[i]->show();
}

void frmDocumentiWizard::mostraElenco()
{
    // Setting the check state of each new item must not be taken for a click, which would write to
    // righe and recompute the total once per row. The total is worked out once, after the loop.
    m_bAggiorna = true;
    lswElenco->clear();
    for (const cRigaWizard& r : m_w.righe) {
        auto* it = new QTreeWidgetItem(r.testi());
        it->setData(0, Qt::UserRole, r.chiave());
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, r.bSpuntata ? Qt::Checked : Qt::Unchecked);
        it->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        lswElenco->addTopLevelItem(it);
    }
    m_bAggiorna = false;
    calcolaTotale();
}

void frmDocumentiWizard::calcolaTotale()
{
    lblTotaleImponibile->setText(m_w.testoTotale());
}

void frmDocumentiWizard::leggiCampi()
{
    // Only the code is taken over; the key and description in the model still belong to the
    // previous code until the matching esci method of the model has run.
    m_w.tipoDocumento.sCodice = txtTipoDocumento->text();
    m_w.sData = txtData->text();
    m_w.origine.campo.sCodice = txtOrigine->text();
    m_w.destinazione.campo.sCodice = txtDestinazione->text();
    m_w.docPartenza.sCodice = txtDocPartenza->text();
    m_w.sDataDa = txtDataDa->text();
    m_w.sDataA = txtDataA->text();
    m_w.sCodicePartita = cmbCodicePartita->currentText();
}

void frmDocumentiWizard::focus(FocusWizard f)
{
    QLineEdit* t = nullptr;
    switch (f) {
    case FocusWizard::TipoDocumento: t = txtTipoDocumento; break;
    case FocusWizard::DocPartenza: t = txtDocPartenza; break;
    case FocusWizard::Origine: t = txtOrigine; break;
    default: break;
    }
    // The box must already be on the visible step, so callers run mostraPasso first. A box that is
    // disabled, such as the origin's under "Nessuna", leaves the focus where it is.
    if (t && t->isEnabled() && t->isVisible())
        t->setFocus(Qt::OtherFocusReason);
}

void frmDocumentiWizard::cmdAvanti_Click()
{
    leggiCampi();
    const qint16 prima = m_w.iPasso;
    const FocusWizard f = m_w.avanti();
    mostraModello();
    // avanti() may refuse the move and leave iPasso unchanged, so the step is compared before and
    // after. The tree is rebuilt only on a real passage from 1 to 2.
    if (m_w.iPasso == 2 && prima == 1)
        mostraElenco();
    mostraPasso();
    focus(f);
}

void frmDocumentiWizard::cmdIndietro_Click()
{
    leggiCampi();
    const FocusWizard f = m_w.indietro();
    mostraModello();
    mostraPasso();
    focus(f);
}

void frmDocumentiWizard::cmdFine_Click()
{
    leggiCampi();
    if (m_w.iPasso != 2)
        return;
    // Step 3 shown before the checks and the conversion.
    m_w.iPasso = 3;
    mostraPasso();
    pctEsitoDocGenerati->hide();
    prgBar->repaint();
    // The 3 served only to display the progress page. fine() starts from step 2 again, and the
    // second mostraPasso shows whichever step it leaves in iPasso.
    m_w.iPasso = 2;
    FocusWizard f = FocusWizard::Nessuno;
    // Taken before fine(), which can reload righe. A different count, such as 4 rows instead of 5,
    // or a different first key makes the tree be rebuilt; with no rows before, only the count is
    // compared.
    const qsizetype nRighe = m_w.righe.size();
    const qint32 lPrima = nRighe > 0 ? m_w.righe.first().lRid : 0;
    // The returned bool is not needed: the result panel, the buttons and the step are all read
    // from the model below.
    m_w.fine(&f);
    // A source converted or deleted meanwhile reloads the list.
    if (m_w.righe.size() != nRighe || (nRighe > 0 && m_w.righe.first().lRid != lPrima))
        mostraElenco();
    mostraModello();
    mostraPasso();
    focus(f);
}

void frmDocumentiWizard::cmdNuovo_Click()
{
    // leggiCampi is left out on purpose of the flow here, since mostraModello replaces the typed
    // texts with the model's new values.
    const FocusWizard f = m_w.nuovo();
    // mostraModello does not touch this box, and the next leggiCampi would carry its old text back
    // into the model.
    cmbCodicePartita->setCurrentText(QString());
    mostraModello();
    mostraElenco();
    mostraPasso();
    focus(f);
}

void frmDocumentiWizard::cmdAnnulla_Click()
{
    close();
}

void frmDocumentiWizard::cmdGestDocGenerati_Click()
{
    // Copied before closing, so the text passed on no longer depends on the window. The wizard
    // closes first because, being modal, it would block input to the list that opens next.
    const QString s = m_w.sDocGenerati;
    close();
    if (apriElencoDocGenerati())
        apriElencoDocGenerati()(s);
}

qint32 frmDocumentiWizard::cerca(const QString& sSql)
{
    frmRicerca f(this);
    f.startMe(sSql, 0, false, false, 2, QString(), QString(), false);
    // Read straight after startMe, so this relies on the search being over when startMe returns. A
    // value of 0 or less means nothing was chosen, and sceltaRicerca receives that too.
    return f.RID();
}

void frmDocumentiWizard::cmdSfoglia_Click(int Index)
{
    try {
        // The search depends on the state of the model, and the texts typed in the other boxes
        // must survive the mostraModello below.
        leggiCampi();
        const qint32 lRid = cerca(m_w.sqlRicerca(Index));
        m_w.sceltaRicerca(Index, lRid);
        mostraModello();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

void frmDocumentiWizard::esciCampo(QObject* o)
{
    // The model's esci method works on the text in the model, so the boxes are read first. Objects
    // without such a method, like the codice partita box, leave through the final return with
    // nothing redrawn.
    leggiCampi();
    if (o == txtTipoDocumento)
        m_w.esciTipoDocumento();
    else if (o == txtDocPartenza)
        m_w.esciDocPartenza();
    else if (o == txtOrigine)
        m_w.esciOrigine();
    else if (o == txtDestinazione)
        m_w.esciDestinazione();
    else if (o == txtData)
        m_w.esciData(0);
    else if (o == txtDataDa)
        m_w.esciData(1);
    else if (o == txtDataA)
        m_w.esciData(2);
    else
        return;
    mostraModello();
    // Tested after esciTipoDocumento, so it sees the code as the model left it. With no target
    // type, the codice partita is cleared and the tree is rebuilt from the model's rows.
    if (o == txtTipoDocumento && m_w.tipoDocumento.sCodice.isEmpty()) {
        cmbCodicePartita->setCurrentText(QString());
        mostraElenco();
    }
}

bool frmDocumentiWizard::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events are only observed: they go on to the base class at the end, so the control
    // still handles them itself.
    if (event->type() == QEvent::FocusOut && !m_bAggiorna) {
        if (watched == chkRaggruppaProdotti) {
            // Leaving the box goes on to "Avanti >" when it can be used.
            auto* fe = static_cast<QFocusEvent*>(event);
            // Only a forward Tab jumps to the button; Shift+Tab and the mouse have other focus
            // reasons and go where the user sent them.
            if (fe->reason() == Qt::TabFocusReason && cmdAvanti->isEnabled())
                cmdAvanti->setFocus(Qt::TabFocusReason);
        } else {
            esciCampo(watched);
        }
    } else if (event->type() == QEvent::FocusIn && watched == cmbCodicePartita) {
        // The list depends on the source type and the dates, so the model needs the current texts
        // before it is asked.
        leggiCampi();
        // clear() also wipes the text being edited, so it is saved here and put back once the list
        // is filled.
        const QString s = cmbCodicePartita->currentText();
        // No value means that the list may not be rebuilt and the old entries stay; an empty list,
        // by contrast, does empty the box.
        if (const auto lista = m_w.autocompleteCodicePartita()) {
            cmbCodicePartita->clear();
            cmbCodicePartita->addItems(*lista);
        }
        cmbCodicePartita->setCurrentText(s);
        if (!s.isEmpty() && cmbCodicePartita->lineEdit())
            cmbCodicePartita->lineEdit()->selectAll();
    } else if (event->type() == QEvent::KeyPress && watched == cmbCodicePartita->lineEdit()) {
        // Type-ahead on the list of the codici partita.
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString t = ke->text();
        // Takes single printable characters only. Backspace, whose text is the control character
        // 8, and Ctrl or Alt combinations keep their normal effect.
        if (t.size() == 1 && t.at(0).isPrint() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            short k = short(t.at(0).unicode());
            int iPosizione = 0;
            autoCompletaCombo(cmbCodicePartita, k, iPosizione);
            // A k set to 0 by autoCompletaCombo means that the character has been dealt with, so
            // the event is swallowed; otherwise the line edit inserts it as usual.
            return k == 0;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_F3) {
            const int i = watched == txtTipoDocumento ? 0
                          : watched == txtOrigine     ? 1
                          : watched == txtDestinazione ? 2
                          : watched == txtDocPartenza ? 3
                                                      : -1;
            if (i >= 0) {
                cmdSfoglia_Click(i);
                // Stops F3 here, so that it is not handled a second time by the box or the dialog.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
