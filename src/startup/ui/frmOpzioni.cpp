/*
 * Shows and edits the program-wide options in a modal window of tabs built entirely in code. A
 * code field is a record that ties a text box, a description, an optional browse button and a
 * lookup function to the global it edits; the key of the referenced record travels in the text
 * box's "Tag" property, not in the visible code. The constructor builds the widgets, wraps them,
 * fills the combos and then copies the globals into the fields, in that order, because later steps
 * use what earlier ones create. Leaving a field, pressing F3 or browsing turns a code into a key
 * and back. OK writes the options in one transaction, and after the commit updates the globals,
 * the user's own settings and the logo file.
 */
#include "frmOpzioni.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "common/bValida.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cOptionButton.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "doctypes/bTipoDocumento.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "printing/ui/bStampa.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString kModulo = QStringLiteral("frmOpzioni");
const QString kTag = QStringLiteral("Tag");
// Description and patterns are separated by a bar, and the patterns by semicolons. This is the
// form handed to apriFileDialog, not Qt's own filter syntax with parentheses and double
// semicolons.
const QString kFiltroImmagini = QStringLiteral("File di immagine (*.bmp;*.jpg;*.tif;*.gif)|*.bmp;*.jpg;*.tif;*.gif");
const QString kSalvate = QStringLiteral("Le impostazioni correnti sono state salvate.");

// The logo preview: stretched into this box, or at the picture's own size
// clipped by its frame.
const QSize kBoxLogo(twips(5973), twips(2655));
const QSize kFrameLogo(twips(6735), twips(2745));

// The hourglass while the window works.
struct CursoreAttesa {
    // Qt keeps override cursors on a stack, so each push needs its own pop. Doing the pop in the
    // destructor restores the pointer on an early return or an exception too.
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
};

// The lookups as the fields call them (the VAT lookup also gives the rate).
template <void (*F)(QString&, QString&, qint32&)>
void senzaAliquota(QString& c, QString& d, qint32& r, float&)
{
    // Passing the lookup as a template argument gives each one its own plain function with the
    // signature that a code field stores. The rate argument is left untouched, so the caller's
    // initial 0 stays in it.
    F(c, d, r);
}

QString sqlTabella(const char* tabella)
{
    // The table name goes into the statement as it is, without quoting, so it has to be a constant
    // from the code and never text typed by a user.
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM %1 ORDER BY DESCRIZIONE ").arg(QLatin1String(tabella));
}

QString sqlIva()
{
    // The same three leading columns as the other lookups, with the rate as a fourth.
    return QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, VALORE FROM Iva ORDER BY DESCRIZIONE ");
}

QCheckBox* casella(QWidget* parent, const char* nome, const QString& testo)
{
    auto* c = new QCheckBox(testo, parent);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

QLineEdit* testo(QWidget* parent, const char* nome, int maxLen, int larghezza)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(nome));
    // A maximum length or width of 0 means "leave Qt's default". The months box of the average
    // price relies on this: it passes 0 as its length and is limited by its number format instead.
    if (maxLen > 0)
        t->setMaxLength(maxLen);
    if (larghezza > 0)
        t->setFixedWidth(larghezza);
    return t;
}

QGroupBox* riquadro(const QString& titolo, QWidget* parent, const char* nome = nullptr)
{
    auto* g = new QGroupBox(titolo, parent);
    if (nome)
        g->setObjectName(QString::fromLatin1(nome));
    return g;
}

// An option button of an exclusive pair set to a value, also to "neither".
void impostaOpzione(QRadioButton* b, bool valore)
{
    // An exclusive group refuses to uncheck its checked button, so a plain setChecked(false) would
    // leave it on. Exclusivity is lifted for that one change and then restored. Example: with
    // Blocca checked and both stored values false, the first call clears Blocca and the second
    // finds Avvisa already off, so the pair ends with neither selected.
    QButtonGroup* g = b->group();
    if (!valore && g && g->exclusive() && b->isChecked()) {
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
        return;
    }
    b->setChecked(valore);
}

} // namespace

QString frmOpzioni::fileLogo()
{
    // Both the preview and the copy made on OK take the path from here, so the picture shown at
    // opening is the very file that a new logo replaces.
    return cPaths::join(gReportPath, QStringLiteral("Logo.bmp"));
}

frmOpzioni::frmOpzioni(QWidget* parent) : QDialog(parent)
{
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Opzioni"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    costruisci();

    // Opening: wrappers, the special list's reports and counters, the
    // current values, the first tab.
    inizializzaControlli();
    initReport();
    try {
        // The list has to be filled before visualizzaInfo runs, since that selects the saved
        // counter by the key attached to an entry. A failure here is reported and the window still
        // opens, with whatever the list holds.
        fillComboBox(QStringLiteral("SELECT RID, DESCRIZIONE FROM Numeratori ORDER BY DESCRIZIONE"), cmbNumeratore);
        cmbNumeratore->setCurrentIndex(-1);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("Form_Load"));
    }
    visualizzaInfo();
    m_caricato = true;
    // The first tab is already current at this point, so setCurrentIndex sends no signal. The
    // direct call to tbsMain_Click is what enables the first frame and disables the others.
    tbsMain->setCurrentIndex(0);
    tbsMain_Click(0);
}

frmOpzioni::~frmOpzioni()
{
    // The field records are created without a parent, so they are deleted here. The widgets they
    // point to belong to their parent widgets and are destroyed with the window, so they must not
    // be deleted through the records.
    m_chiuso = true;
    qDeleteAll(m_campi);
}

// Annulla, Esc and the close button of the title bar reach this method through reject, which makes
// it the one place to mark the window as closed before it is hidden.
void frmOpzioni::done(int r)
{
    // Closing moves the focus away from a code field: no lookup then.
    m_chiuso = true;
    QDialog::done(r);
}

// ---------------------------------------------------------------------------
// The window

frmOpzioni::CampoCodice* frmOpzioni::aggiungiCampo(const QString& nome, int maxLen, int indice, const QString& sql,
                                                   Ricerca valida, bool iva, qint32* valore, QWidget* parent)
{
    // Creates the record and its widgets and registers it in m_campi, the list that loading, the
    // event filter, browsing and saving work from. The widgets are not placed in a layout here;
    // the caller does that, or leaves them in a hidden parent. The pointer in valore must outlive
    // the window, as the globals do.
    auto* c = new CampoCodice;
    c->nome = nome;
    c->txt = new QLineEdit(parent);
    c->txt->setObjectName(nome);
    c->txt->setMaxLength(maxLen);
    c->txt->setFixedWidth(twips(1500));
    // The tag holds the key of the referenced record as text, and -1 stands for "no record".
    // Saving reads this tag, so code that changes the field has to keep the tag in step with the
    // visible code.
    c->txt->setProperty("Tag", QStringLiteral("-1"));
    // The window itself filters the events of the box: eventFilter reacts to the loss of focus and
    // to F3.
    c->txt->installEventFilter(this);
    c->lbl = new QLabel(parent);
    // The first three letters of the name are replaced, so "txtIva" gives "lblIva". A field name
    // therefore needs a three-letter prefix.
    c->lbl->setObjectName(QStringLiteral("lbl") + nome.mid(3));
    c->lbl->setFrameShape(QFrame::Panel);
    c->lbl->setFrameShadow(QFrame::Sunken);
    c->lbl->setMinimumWidth(twips(3600));
    // For the VAT fields this tag carries the rate of the chosen record; the other fields leave it
    // at 0.
    c->lbl->setProperty("Tag", QStringLiteral("0"));
    c->indice = indice;
    c->sql = sql;
    c->valida = std::move(valida);
    c->iva = iva;
    c->valore = valore;
    // A negative index means a field without a browse button. Other indexes must be unique in the
    // window, because cmdSfoglia_Click finds the field by this number, and 12 is taken by the logo
    // button.
    if (indice >= 0) {
        c->cmd = new QToolButton(parent);
        c->cmd->setObjectName(QStringLiteral("cmdSfoglia_%1").arg(indice));
        c->cmd->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        c->cmd->setToolTip(QStringLiteral("Cerca (F3)"));
        // Without a focus policy the button does not take the focus when clicked, so the click
        // itself does not make the code box lose focus and start a lookup before the search window
        // opens.
        c->cmd->setFocusPolicy(Qt::NoFocus);
        connect(c->cmd, &QToolButton::clicked, this, [this, indice] { cmdSfoglia_Click(indice); });
    }
    m_campi << c;
    return c;
}

// Returns null for a line edit that is not a code field, and the event filter depends on that to
// let such boxes through.
frmOpzioni::CampoCodice* frmOpzioni::campo(QLineEdit* txt)
{
    for (CampoCodice* c : m_campi)
        if (c->txt == txt)
            return c;
    return nullptr;
}

// The names are matched exactly. Callers in this code use the result without testing it, so
// renaming a field in costruisci means renaming it in salvaOpzioni and tbsMain_Click as well.
frmOpzioni::CampoCodice* frmOpzioni::campo(const QString& nome)
{
    for (CampoCodice* c : m_campi)
        if (c->nome == nome)
            return c;
    return nullptr;
}

// Creates all the tabs, the hidden fields and the buttons, and makes the connections last. It
// reads no stored values: the widgets stay empty until visualizzaInfo.
void frmOpzioni::costruisci()
{
    tbsMain = new QTabWidget(this);
    tbsMain->setObjectName(QStringLiteral("tbsMain"));

    // A row of a code field: caption, code box, browse button, description.
    auto rigaCodice = [](QGridLayout* g, int riga, const QString& didascalia, CampoCodice* c) {
        // The caption takes the text box's parent, so the whole row lives in the same group box.
        // The row also uses the browse button, so it is meant for fields created with an index of
        // 0 or more.
        g->addWidget(new QLabel(didascalia, c->txt->parentWidget()), riga, 0);
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(c->txt);
        h->addWidget(c->cmd);
        h->addWidget(c->lbl, 1);
        g->addLayout(h, riga, 1, 1, 3);
    };
    auto pagina = [this](const QString& tab, const QString& titolo, const char* nome) {
        auto* p = new QWidget(tbsMain);
        auto* l = new QVBoxLayout(p);
        QGroupBox* g = riquadro(titolo, p, nome);
        l->addWidget(g);
        tbsMain->addTab(p, tab);
        // Frames are added in the same order as the tabs, so m_frames[i] is the frame of tab i.
        // tbsMain_Click relies on this, and a tab added by another route would shift the match.
        m_frames << g;
        return g;
    };

    // --- 1 Generali ---------------------------------------------------------------
    {
        QGroupBox* f = pagina(QStringLiteral("Generali"), QStringLiteral("Opzioni Generali"), "fraGenerali");
        auto* g = new QGridLayout(f);
        txtAnnoCorrente = testo(f, "txtAnnoCorrente", 5, twips(1000));
        txtLaserChar = testo(f, "txtLaserChar", 1, twips(500));
        txtDecimalAfter = testo(f, "txtDecimalAfter", 1, twips(500));
        txtClienteChar = testo(f, "txtClienteChar", 1, twips(500));
        txtVenditoreChar = testo(f, "txtVenditoreChar", 1, twips(500));
        txtDistintaBase = testo(f, "txtDistintaBase", 1, twips(500));
        txtRigaLibera = testo(f, "txtRigaLibera", 1, twips(500));
        int r = 0;
        // Caption and box are paired in one list, so the order of the list is the order of the
        // rows. The seven pairs take rows 0 to 6 and leave r at 7 for the code fields that follow.
        for (auto [didascalia, box] : {std::pair{"Anno Corrente", txtAnnoCorrente},
                                       std::pair{"Header Lettore CCD", txtLaserChar},
                                       std::pair{"Decimali dopo la virgola", txtDecimalAfter},
                                       std::pair{"Carattere Scheda Cliente", txtClienteChar},
                                       std::pair{"Carattere Scheda Venditore", txtVenditoreChar},
                                       std::pair{"Carattere Distinta Base", txtDistintaBase},
                                       std::pair{"Carattere Riga Libera", txtRigaLibera}}) {
            g->addWidget(new QLabel(QString::fromUtf8(didascalia), f), r, 0);
            g->addWidget(box, r, 1, Qt::AlignLeft);
            ++r;
        }
        // The index 13 ties the browse button to this field, and the address of the global ties it
        // to the value loaded and saved. The flag after the lookup says that the rate it returns
        // is to be kept on the label.
        rigaCodice(g, r++, QStringLiteral("Codice IVA predef."),
                   aggiungiCampo(QStringLiteral("txtIvaRigaLibera"), 10, 13, sqlIva(), &validaIva, true,
                                 &gIvaPredRigaLibera, f));
        rigaCodice(g, r++, QStringLiteral("Categ. Prezzi Netti"),
                   aggiungiCampo(QStringLiteral("txtCatPrezziNetti"), 10, 18, sqlTabella("CategorieSconti"),
                                 &senzaAliquota<validaCategoriaSconto>, false, &gCatPrezziNetti, f));
        chkPrezzoMedio = casella(f, "chkPrezzoMedio", QStringLiteral("Prezzo Medio in Giacenza"));
        // The months box and its caption sit in one panel, so that aggiornaDipendenti can show or
        // hide them together.
        pctPrezzoMedio = new QWidget(f);
        pctPrezzoMedio->setObjectName(QStringLiteral("pctPrezzoMedio"));
        txtMesiPrezzoMedio = testo(pctPrezzoMedio, "txtMesiPrezzoMedio", 0, twips(700));
        auto* hp = new QHBoxLayout(pctPrezzoMedio);
        hp->setContentsMargins(0, 0, 0, 0);
        hp->addWidget(txtMesiPrezzoMedio);
        hp->addWidget(new QLabel(QStringLiteral("per mesi"), pctPrezzoMedio));
        hp->addStretch();
        // The check box and its panel share a row, so r advances only with the second call: 9
        // here, 10 for the bold option below, and the empty row 11 takes the spare height.
        g->addWidget(chkPrezzoMedio, r, 0);
        g->addWidget(pctPrezzoMedio, r++, 1, 1, 3);
        chkUsaGrassetto = casella(f, "chkUsaGrassetto", QStringLiteral("Usa Caratteri in grassetto"));
        g->addWidget(chkUsaGrassetto, r++, 0, 1, 4);
        g->setRowStretch(r, 1);
        g->setColumnStretch(3, 1);
    }

    // --- 2 Contabili ----------------------------------------------------------------
    {
        QGroupBox* f = pagina(QStringLiteral("Contabili"), QStringLiteral("Opzioni Contabili"), "fraConti");
        auto* l = new QVBoxLayout(f);
        QGroupBox* conti = riquadro(QStringLiteral("Conti"), f);
        auto* g = new QGridLayout(conti);
        // The accounts are listed by code, while the sqlTabella and sqlIva lists are sorted by
        // description. Both account fields share this text.
        const QString sqlConti = QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM PianoConti ORDER BY CODICE");
        rigaCodice(g, 0, QStringLiteral(" - Clienti"),
                   aggiungiCampo(QStringLiteral("txtContoClienti"), 50, 0, sqlConti,
                                 &senzaAliquota<validaConto>, false, &gContoClienti, conti));
        rigaCodice(g, 1, QStringLiteral(" - Fornitori"),
                   aggiungiCampo(QStringLiteral("txtContoFornitori"), 50, 1, sqlConti,
                                 &senzaAliquota<validaConto>, false, &gContoFornitori, conti));
        l->addWidget(conti);
        QGroupBox* estratto = riquadro(QStringLiteral("Estratto Conto"), f);
        chkNoShowCptEstratto = casella(estratto, "chkNoShowCptEstratto",
                                       QStringLiteral("Non mostrare la maschera di ricerca della contropartita"));
        (new QVBoxLayout(estratto))->addWidget(chkNoShowCptEstratto);
        l->addWidget(estratto);
        QGroupBox* pn = riquadro(QStringLiteral("Prima Nota"), f);
        chkBloccoPN = casella(pn, "chkBloccoPN",
                              QStringLiteral("Non bloccare i movimenti di Prima Nota generati dai Documenti"));
        chkDescPN = casella(pn, "chkDescPN",
                            QStringLiteral("Utilizza il documento originale dei movimenti quando è presente"));
        auto* lpn = new QVBoxLayout(pn);
        lpn->addWidget(chkBloccoPN);
        lpn->addWidget(chkDescPN);
        l->addWidget(pn);
        chkFido = casella(f, "chkFido", QStringLiteral("Calcola il Fido alla data di sistema"));
        l->addWidget(chkFido);
        l->addStretch();
    }

    // --- 3 Prodotti -----------------------------------------------------------------
    {
        QGroupBox* f = pagina(QStringLiteral("Prodotti"), QStringLiteral("Prodotti"), "fraProdotti");
        auto* g = new QGridLayout(f);
        g->addWidget(new QLabel(QStringLiteral("Valori predefiniti:"), f), 0, 0, 1, 4);
        rigaCodice(g, 1, QStringLiteral("Iva"),
                   aggiungiCampo(QStringLiteral("txtIva"), 20, 17, sqlIva(), &validaIva, true, &gRidIvaProdotti, f));
        rigaCodice(g, 2, QStringLiteral("Unità di Misura"),
                   aggiungiCampo(QStringLiteral("txtUnitaMisura"), 20, 16, sqlTabella("UnitaMisura"),
                                 &senzaAliquota<validaUnitaMisura>, false, &gRidUMProdotti, f));
        rigaCodice(g, 3, QStringLiteral("Marca"),
                   aggiungiCampo(QStringLiteral("txtMarcaPredefinita"), 20, 19, sqlTabella("Marche"),
                                 &senzaAliquota<validaMarca>, false, &gRidMarcaProdotti, f));
        rigaCodice(g, 4, QStringLiteral("Collezione"),
                   aggiungiCampo(QStringLiteral("txtCollezionePredefinita"), 20, 20, sqlTabella("Collezioni"),
                                 &senzaAliquota<validaCollezione>, false, &gRidCollezioneProdotti, f));
        chkPrezzoListino = casella(f, "chkPrezzoListino", QStringLiteral("Non chiedere cambio Prezzo Listino"));
        g->addWidget(chkPrezzoListino, 5, 0, 1, 4);
        g->setRowStretch(6, 1);
        g->setColumnStretch(3, 1);
    }

    // --- 4 Vendita Banco ------------------------------------------------------------
    {
        QGroupBox* f = pagina(QStringLiteral("Vendita Banco"), QStringLiteral("Vendita al Banco"), "fraVenditaBanco");
        auto* g = new QGridLayout(f);
        // The customer list has NUMERO and DENOMINAZIONE where the other lists have code and
        // description. The columns keep the same roles by position: key, code, description.
        rigaCodice(g, 0, QStringLiteral("Cliente Vendita al Banco"),
                   aggiungiCampo(QStringLiteral("txtCliente"), 50, 8,
                                 QStringLiteral("SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = ")
                                     + cAdoSqlServer::quoteText(QStringLiteral("C"))
                                     + QStringLiteral(" ORDER BY DENOMINAZIONE"),
                                 &senzaAliquota<validaCliente>, false, &gClientePredefinito, f));
        rigaCodice(g, 1, QStringLiteral("Doc. Vendita al Banco"),
                   aggiungiCampo(QStringLiteral("txtDocumentoVB"), 50, 9, sqlTipiDocumentoVisibili(),
                                 &senzaAliquota<validaDocumento>, false, &gTipoDocVb, f));
        rigaCodice(g, 2, QStringLiteral("Causale Pag. VB"),
                   aggiungiCampo(QStringLiteral("txtCausalePagVB"), 50, 10,
                                 QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Causali ORDER BY DESCRIZIONE"),
                                 &senzaAliquota<validaCausale>, false, &gCausalePagVb, f));
        rigaCodice(g, 3, QStringLiteral("Tipo pagamento VB"),
                   aggiungiCampo(QStringLiteral("txtPagamento"), 50, 14,
                                 QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Pagamenti ORDER BY DESCRIZIONE"),
                                 &senzaAliquota<validaPagamento>, false, &gPagamentoVB, f));
        // Builds a panel with a Blocca/Avvisa pair and hands the two buttons back through the
        // reference parameters. The panel is returned so that it can be placed, shown and hidden
        // as a unit.
        auto coppia = [f](const char* nome, QRadioButton*& blocca, const char* nomeBlocca, QRadioButton*& avvisa,
                          const char* nomeAvvisa) {
            auto* p = new QWidget(f);
            p->setObjectName(QString::fromLatin1(nome));
            blocca = new QRadioButton(QStringLiteral("Blocca"), p);
            blocca->setObjectName(QString::fromLatin1(nomeBlocca));
            avvisa = new QRadioButton(QStringLiteral("Avvisa"), p);
            avvisa->setObjectName(QString::fromLatin1(nomeAvvisa));
            // Each pair has its own group, which keeps the two choices exclusive and independent
            // of the other pair. impostaOpzione also needs this group in order to clear both
            // buttons.
            auto* grp = new QButtonGroup(p);
            grp->addButton(blocca);
            grp->addButton(avvisa);
            auto* h = new QHBoxLayout(p);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(blocca);
            h->addWidget(avvisa);
            h->addStretch();
            return p;
        };
        chkSottoScorta = casella(f, "chkSottoScorta", QStringLiteral("Gestione prodotti sotto scorta"));
        pctSottoScorta = coppia("pctSottoScorta", optBloccaSottoScorta, "optBloccaSottoScorta", optAvvisaSottoScorta,
                                "optAvvisaSottoScorta");
        g->addWidget(chkSottoScorta, 4, 0, 1, 2);
        g->addWidget(pctSottoScorta, 4, 2, 1, 2);
        chkVenditeGiorniDiversi =
            casella(f, "chkVenditeGiorniDiversi", QStringLiteral("Gestione vendite in giorni differenti"));
        pctVenditeGiorniDiversi = coppia("pctVenditeGiorniDiversi", optBloccaVenditeGiorniDiversi,
                                         "optBloccaVenditeGiorniDiversi", optAvvisaVenditeGiorniDiversi,
                                         "optAvvisaVenditeGiorniDiversi");
        g->addWidget(chkVenditeGiorniDiversi, 5, 0, 1, 2);
        g->addWidget(pctVenditeGiorniDiversi, 5, 2, 1, 2);
        chkLockVBEdit = casella(f, "chkLockVBEdit", QStringLiteral("Blocca modifica/cancellazione Vendite"));
        chkBloccoPrezzo = casella(f, "chkBloccoPrezzo", QStringLiteral("Blocco Prezzo/Sconto Cliente VB"));
        chkPagatoAltriClienti =
            casella(f, "chkPagatoAltriClienti", QStringLiteral("Impostazione PAGATO per altri clienti"));
        chkVenditoriObbligatori =
            casella(f, "chkVenditoriObbligatori", QStringLiteral("Gestione Venditori obbligatoria"));
        chkVenditoriBlocco = casella(f, "chkVenditoriBlocco", QStringLiteral("- Blocca a fine vendita"));
        // The four boxes take rows 6 to 9, the indented one row 10, and row 11 stretches.
        int r = 6;
        for (QCheckBox* c : {chkLockVBEdit, chkBloccoPrezzo, chkPagatoAltriClienti, chkVenditoriObbligatori})
            g->addWidget(c, r++, 0, 1, 4);
        auto* hb = new QHBoxLayout;
        // The indent shows that this box depends on the one above it; aggiornaDipendenti enables
        // it accordingly.
        hb->addSpacing(20);
        hb->addWidget(chkVenditoriBlocco);
        hb->addStretch();
        g->addLayout(hb, r++, 0, 1, 4);
        g->setRowStretch(r, 1);
        g->setColumnStretch(3, 1);

        // Two document types kept from earlier versions: no visible field.
        pctOldOptions = new QWidget(f);
        pctOldOptions->setObjectName(QStringLiteral("pctOldOptions"));
        pctOldOptions->hide();
        // The two fields are out of sight but registered like the others, so their values are
        // loaded, looked up and written back on OK. Dropping them here would break the calls in
        // salvaOpzioni that find them by name.
        aggiungiCampo(QStringLiteral("txtDocConversione"), 50, 11, sqlTipiDocumentoVisibili(), &senzaAliquota<validaDocumento>,
                      false, &gDocConversione, pctOldOptions);
        aggiungiCampo(QStringLiteral("txtDocConversioneDDT"), 50, 15, sqlTipiDocumentoVisibili(),
                      &senzaAliquota<validaDocumento>, false, &gDocConversioneDDT, pctOldOptions);
    }

    // --- 5 Documenti ----------------------------------------------------------------
    {
        QGroupBox* f = pagina(QStringLiteral("Documenti"), QStringLiteral("Impostazioni Documenti"), "fraDistintaBase");
        auto* l = new QVBoxLayout(f);
        chkMostraTotRiga = casella(f, "chkMostraTotRiga", QStringLiteral("Mostra totale riga in movimenti"));
        chkMostraCVB = casella(f, "chkMostraCVB", QStringLiteral("Usa il Cliente V.B. quando omesso"));
        chkPrezziIva = casella(f, "chkPrezziIva", QStringLiteral("Usa la funzione Prezzi con IVA"));
        chkIgnoraVerificaCodiceProdotto =
            casella(f, "chkIgnoraVerificaCodiceProdotto", QStringLiteral("Ignora verifica del Codice Prodotto"));
        for (QCheckBox* c : {chkMostraTotRiga, chkMostraCVB, chkPrezziIva, chkIgnoraVerificaCodiceProdotto})
            l->addWidget(c);
        QGroupBox* db = riquadro(QStringLiteral("Stampa Distinta Base"), f);
        auto* gdb = new QGridLayout(db);
        grpDistintaBase = new QButtonGroup(db);
        const char* modi[] = {"completa", "come unico prodotto", "come composizione"};
        // The position in the array is also the stored value: button 0, 1 or 2 stands for
        // gTipoStampaDistinta 0, 1 or 2. Changing the order would change the meaning of options
        // already saved.
        for (int i = 0; i < 3; ++i) {
            optDistintaBase[i] = new QRadioButton(QStringLiteral("Stampa Distinta Base"), db);
            optDistintaBase[i]->setObjectName(QStringLiteral("optDistintaBase_%1").arg(i));
            grpDistintaBase->addButton(optDistintaBase[i], i);
            // The three buttons carry the same text, and the bold label beside each one tells them
            // apart.
            auto* modo = new QLabel(QString::fromLatin1(modi[i]), db);
            QFont fm = modo->font();
            fm.setBold(true);
            modo->setFont(fm);
            gdb->addWidget(optDistintaBase[i], i, 0);
            gdb->addWidget(modo, i, 1);
        }
        gdb->setColumnStretch(2, 1);
        l->addWidget(db);
        QGroupBox* pie = riquadro(QString::fromUtf8("Piè di Pagina"), f);
        txtPiePagina = new QPlainTextEdit(pie);
        txtPiePagina->setObjectName(QStringLiteral("txtPiePagina"));
        // Tab moves to the next control here, as in the single-line boxes, instead of putting a
        // tab character into the footer.
        txtPiePagina->setTabChangesFocus(true);
        (new QVBoxLayout(pie))->addWidget(txtPiePagina);
        l->addWidget(pie, 1);
    }

    // --- 6 Logo azienda -------------------------------------------------------------
    {
        QGroupBox* f = pagina(QStringLiteral("Logo azienda"), QStringLiteral("Logo azienda"), "fraLogo");
        auto* l = new QVBoxLayout(f);
        pctImmagineMain = new QFrame(f);
        pctImmagineMain->setObjectName(QStringLiteral("pctImmagineMain"));
        pctImmagineMain->setFrameShape(QFrame::Panel);
        pctImmagineMain->setFrameShadow(QFrame::Sunken);
        pctImmagineMain->setFixedSize(kFrameLogo);
        // QLabel derives from QFrame, so a rule for QFrame alone would also reach the preview
        // label inside. The object name limits the white background to the outer frame.
        pctImmagineMain->setStyleSheet(QStringLiteral("QFrame#pctImmagineMain { background: white; }"));
        pctImmagine = new QLabel(pctImmagineMain);
        pctImmagine->setObjectName(QStringLiteral("pctImmagine"));
        pctImmagine->setScaledContents(true);
        // The label is placed by hand, not by a layout, because cmdLogoStretch_Click and
        // mostraLogo change its size. The offset of 2 keeps it off the frame's border.
        pctImmagine->setGeometry(QRect(QPoint(2, 2), kBoxLogo));
        auto* riga = new QHBoxLayout;
        cmdSfogliaLogo = new QToolButton(f);
        cmdSfogliaLogo->setObjectName(QStringLiteral("cmdSfoglia_12"));
        cmdSfogliaLogo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        cmdSfogliaLogo->setToolTip(QStringLiteral("Sfoglia/cambia immagine per logo..."));
        // The logo button goes through the same handler as the code fields; 12 has no field behind
        // it and leads to caricaImmagine.
        connect(cmdSfogliaLogo, &QToolButton::clicked, this, [this] { cmdSfoglia_Click(12); });
        riga->addWidget(cmdSfogliaLogo);
        riga->addWidget(new QLabel(QStringLiteral("Sfoglia/cambia immagine per logo... (H - L - Risoluzione) 4cm. - "
                                                  "9 cm. - 300dpi"),
                                   f),
                        1);
        l->addLayout(riga);
        l->addWidget(pctImmagineMain, 0, Qt::AlignHCenter);
        cmdLogoStretch = new QPushButton(QStringLiteral("Logo"), f);
        cmdLogoStretch->setObjectName(QStringLiteral("cmdLogoStretch"));
        cmdLogoStretch->setAutoDefault(false);
        cmdLogoStretch->setToolTip(QStringLiteral("Adatta / dimensioni reali"));
        connect(cmdLogoStretch, &QPushButton::clicked, this, [this] { cmdLogoStretch_Click(); });
        l->addWidget(cmdLogoStretch, 0, Qt::AlignHCenter);
        l->addStretch();
    }

    // --- 7 Elenco Speciale ----------------------------------------------------------
    {
        QGroupBox* f = pagina(QStringLiteral("Elenco Speciale"), QStringLiteral("Elenco Speciale"), "fraElencoSpeciale");
        auto* g = new QGridLayout(f);
        auto* info = new QLabel(QString::fromUtf8(
                                    "Elenco Speciale è una funzione che permette di stampare un report aggiuntivo a "
                                    "determinati Tipi di Documenti con specifici Prodotti. Qui è possibile impostare "
                                    "alcune caratteristiche di Generazione e Stampa del report per Elenco Speciale."),
                                f);
        info->setWordWrap(true);
        g->addWidget(info, 0, 0, 1, 2);
        cmbReport = new QComboBox(f);
        cmbReport->setObjectName(QStringLiteral("cmbReport"));
        // An editable combo can show and save a report name that is not in the list. It also
        // contains a line edit of its own, which inizializzaControlli has to skip.
        cmbReport->setEditable(true);
        cmbNumeratore = new QComboBox(f);
        cmbNumeratore->setObjectName(QStringLiteral("cmbNumeratore"));
        g->addWidget(new QLabel(QStringLiteral("Report"), f), 1, 0);
        g->addWidget(cmbReport, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Numeratore"), f), 2, 0);
        g->addWidget(cmbNumeratore, 2, 1);
        g->setColumnStretch(1, 1);
        g->setRowStretch(3, 1);
    }

    // The frame of the options that have no tab: never shown.
    fraPromozioni = new QWidget(this);
    fraPromozioni->setObjectName(QStringLiteral("fraPromozioni"));
    fraPromozioni->hide();
    fraPromozioni->setEnabled(false);
    // These fields have an index of -1 and an empty query: no browse button, and F3 on them does
    // nothing. They still pass through loading and saving like the visible ones, so their stored
    // references go round unchanged as long as their lookups return the same key.
    aggiungiCampo(QStringLiteral("txtGruppoPredef"), 50, -1, QString(), &senzaAliquota<validaGruppo>, false,
                  &gGruppoPredefinito, fraPromozioni);
    aggiungiCampo(QStringLiteral("txtGruppoProdInteg"), 50, -1, QString(), &senzaAliquota<validaGruppo>, false,
                  &gGruppoProdInteg, fraPromozioni);
    aggiungiCampo(QStringLiteral("txtGruppoProdCL"), 50, -1, QString(), &senzaAliquota<validaGruppo>, false,
                  &gGruppoProdCL, fraPromozioni);
    aggiungiCampo(QStringLiteral("txtMarca"), 50, -1, QString(), &senzaAliquota<validaMarca>, false, &gMarca,
                  fraPromozioni);
    aggiungiCampo(QStringLiteral("txtFornitore"), 50, -1, QString(), &senzaAliquota<validaFornitore>, false,
                  &gFornitore, fraPromozioni);
    aggiungiCampo(QStringLiteral("txtTipoDocProd"), 50, -1, QString(), &senzaAliquota<validaDocumento>, false,
                  &gTipoDocProd, fraPromozioni);

    cmdOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // None of the three push buttons is an automatic default, so Enter in a field does not press
    // one of them by accident.
    cmdOk->setAutoDefault(false);
    cmdOk->setToolTip(QStringLiteral("Salva le impostazioni"));
    // Saving leaves the window open. Exceptions are caught here because they must not travel out
    // of a slot into Qt's event loop.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        try {
            salvaOpzioni();
        } catch (...) {
            segnalaEccezione(kModulo, QStringLiteral("cmdOk_Click"));
        }
    });
    cmdAnnulla = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    cmdAnnulla->setToolTip(QStringLiteral("Chiudi senza salvare"));
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(cmdAnnulla);
    auto* l = new QVBoxLayout(this);
    l->addWidget(tbsMain, 1);
    l->addLayout(pulsanti);

    // The dependent panels start hidden and follow their check boxes.
    pctPrezzoMedio->hide();
    pctSottoScorta->hide();
    pctVenditeGiorniDiversi->hide();
    // Four boxes share one slot that recomputes all the dependent states, so the order in which
    // they change does not matter.
    for (QCheckBox* c : {chkPrezzoMedio, chkSottoScorta, chkVenditeGiorniDiversi, chkVenditoriObbligatori})
        connect(c, &QCheckBox::stateChanged, this, [this] { aggiornaDipendenti(); });
    // Connected once the tabs exist: adding the first tab already changes the current index, and
    // an earlier connection would run tbsMain_Click on a half-built window.
    connect(tbsMain, &QTabWidget::currentChanged, this, [this](int i) { tbsMain_Click(i); });
}

// Attaches the wrapper objects to widgets that costruisci has already created. The search goes
// through all levels, so boxes in the hidden panels are wrapped too. It runs before
// visualizzaInfo, so the values are set on boxes whose format is already chosen.
void frmOpzioni::inizializzaControlli()
{
    // Every text box but the footer behaves like the back office's fields;
    // a failing one is skipped.
    const QList<QLineEdit*> caselle = findChildren<QLineEdit*>();
    for (QLineEdit* t : caselle) {
        if (qobject_cast<QComboBox*>(t->parentWidget()))
            continue; // the editable report combo's own line
        try {
            auto* w = new cTextBox(this);
            w->setTextBoxRef(t);
            // The year is a whole number shown without a thousands separator, so that 2024 is not
            // split into groups. Boxes not named in this chain keep the wrapper's own default
            // format.
            if (t == txtAnnoCorrente) {
                w->setTypeFormat(cTextBox::Intero);
                w->setSeparatoreMigliaia(false);
            } else if (t == txtDecimalAfter) {
                w->setTypeFormat(cTextBox::Intero);
            } else if (t == txtMesiPrezzoMedio) {
                w->setTypeFormat(cTextBox::InteroObbligatorio);
            }
            m_txt << w;
        } catch (...) {
        }
    }
    for (QCheckBox* c : findChildren<QCheckBox*>()) {
        try {
            auto* w = new cCheckBox(this);
            w->setCheckBoxRef(c);
            m_chk << w;
        } catch (...) {
        }
    }
    // Only the Blocca/Avvisa buttons are wrapped; the three of the Distinta Base are left as plain
    // Qt buttons.
    for (QRadioButton* o : {optBloccaSottoScorta, optAvvisaSottoScorta, optBloccaVenditeGiorniDiversi,
                            optAvvisaVenditeGiorniDiversi}) {
        try {
            auto* w = new cOptionButton(this);
            w->setOptionButtonRef(o);
            m_opt << w;
        } catch (...) {
        }
    }
}

void frmOpzioni::initReport()
{
    try {
        // Selecting the first report is provisional: visualizzaInfo later clears the selection and
        // puts the saved name in the edit line. It remains in place only if that step is not
        // reached.
        cmbReport->setCurrentIndex(-1);
        fillCmbReport(5, cmbReport);
        if (cmbReport->count() > 0)
            cmbReport->setCurrentIndex(0);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("initReport"));
    }
}

void frmOpzioni::mostraLogo(const QString& sFile)
{
    // A file that does not load gives a null pixmap, which empties the preview. The label is
    // resized only at real size; in stretched mode it keeps its box and Qt scales the picture when
    // drawing.
    const QPixmap p(sFile);
    pctImmagine->setPixmap(p);
    if (!m_logoStirato && !p.isNull())
        pctImmagine->resize(p.size());
}

// Copies the globals into the widgets and changes none of them. One try covers the whole method,
// so an exception raised directly here leaves the remaining widgets unfilled, while a failing code
// lookup is handled inside esciCampo and does not stop the others.
void frmOpzioni::visualizzaInfo()
{
    CursoreAttesa attesa;
    try {
        // A logo that cannot be shown leaves the preview empty.
        if (esisteFile(fileLogo()))
            mostraLogo(fileLogo());

        // A stored kind outside 0-2 selects no button; OK then keeps it.
        for (int i = 0; i < 3; ++i)
            impostaOpzione(optDistintaBase[i], gTipoStampaDistinta == i);

        for (CampoCodice* c : m_campi) {
            // With the text empty and the key in the tag, esciCampo takes its "by key" path.
            // Example: a global of 12 gives tag "12", and the lookup fills in code and description
            // of record 12. A global of 0 means no record, so the tag becomes -1 and the
            // description is cleared.
            c->txt->clear();
            c->txt->setProperty("Tag", QString::number(*c->valore));
            esciCampo(*c);
        }
        txtLaserChar->setText(gLaserChar);
        txtClienteChar->setText(gClienteChar);
        txtVenditoreChar->setText(gVenditoreChar);
        txtDistintaBase->setText(gDistintaBase);
        txtRigaLibera->setText(gRigaLibera);
        txtAnnoCorrente->setText(gAnnoCorrente);
        txtPiePagina->setPlainText(gPiePagina);
        txtDecimalAfter->setText(QString::number(gDecimaliDopo));
        txtMesiPrezzoMedio->setText(QString::number(gMesiPrezzoMedio));

        // These options are stored as small numbers, where anything but 0 counts as checked. The
        // table pairs each box with its global; salvaOpzioni has to name the same pairs, or a
        // value would be loaded from one option and saved to another.
        const QList<std::pair<QCheckBox*, quint8>> tabella{
            {chkPrezzoMedio, gPrezzoMedio},         {chkBloccoPN, gBloccoPN},
            {chkDescPN, gDescPN},                   {chkFido, gFidoAllaData},
            {chkNoShowCptEstratto, gNoShowCptEstratto}, {chkMostraTotRiga, gMostraTotaleRigaMov},
            {chkPrezziIva, gUsaPrezziIva},          {chkSottoScorta, gSottoScorta},
            {chkVenditeGiorniDiversi, gVenditeGiorniDiversi}, {chkLockVBEdit, gLockVBEdit},
            {chkBloccoPrezzo, gLockVBPrezzo},       {chkVenditoriObbligatori, gVenditoriObbligatori},
            {chkVenditoriBlocco, gVenditoriBlocco}, {chkPagatoAltriClienti, gPagatoAltriClienti},
            {chkPrezzoListino, gPrezzoListino}};
        for (const auto& [c, v] : tabella)
            c->setChecked(v != 0);
        // These three are user settings, held as -1 or 0 instead of 1 or 0, which is why they go
        // through a conversion and stay out of the table above.
        chkUsaGrassetto->setChecked(getChekByBool(gUsaGrassetto) != 0);
        chkMostraCVB->setChecked(getChekByBool(gMostraClienteVB) != 0);
        chkIgnoraVerificaCodiceProdotto->setChecked(getChekByBool(gIgnoraVerificaCodiceProdotto) != 0);

        cmbNumeratore->setCurrentIndex(-1);
        setListindexByItemData(cmbNumeratore, gNumeratoreElencoSpeciale);
        // The edit line is written after the selection is cleared, because changing the index
        // would overwrite the text. Saving reads this text, so the name survives even when the
        // list lacks it.
        cmbReport->setCurrentIndex(-1);
        cmbReport->setEditText(gReportElencoSpeciale);

        impostaOpzione(optBloccaSottoScorta, gBloccaSottoScorta);
        impostaOpzione(optAvvisaSottoScorta, gAvvisaSottoScorta);
        impostaOpzione(optBloccaVenditeGiorniDiversi, gBloccaVenditeGiorniDiversi);
        impostaOpzione(optAvvisaVenditeGiorniDiversi, gAvvisaVenditeGiorniDiversi);
        // Called directly because a box that already had the right state sends no signal, and the
        // panels would then keep their earlier visibility.
        aggiornaDipendenti();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("visualizzaInfo"));
    }
}

void frmOpzioni::aggiornaDipendenti()
{
    // Hiding a panel does not clear what is in it. A Blocca/Avvisa choice or a number of months
    // behind an unchecked box is still saved, and is back when the box is checked again. The last
    // box is disabled instead of hidden and also keeps its mark.
    pctPrezzoMedio->setVisible(chkPrezzoMedio->isChecked());
    pctSottoScorta->setVisible(chkSottoScorta->isChecked());
    pctVenditeGiorniDiversi->setVisible(chkVenditeGiorniDiversi->isChecked());
    chkVenditoriBlocco->setEnabled(chkVenditoriObbligatori->isChecked());
}

void frmOpzioni::tbsMain_Click(int indice)
{
    try {
        // Only the frame in front takes the focus.
        for (int i = 0; i < m_frames.size(); ++i)
            m_frames[i]->setEnabled(i == indice);
        // The call from the constructor comes before the window is shown, so it stops here after
        // enabling the frames. Later calls also move the focus, on the tabs that have a first
        // field to start from.
        if (!isVisible())
            return;
        switch (indice) {
        case 0: setFocusSafe(txtAnnoCorrente); break;
        // The tab positions are fixed numbers: 1 is Contabili and 3 is Vendita Banco. Moving a tab
        // means changing these cases as well.
        case 1: setFocusSafe(campo(QStringLiteral("txtContoClienti"))->txt); break;
        case 3: setFocusSafe(campo(QStringLiteral("txtCliente"))->txt); break;
        default: break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("tbsMain_Click"));
    }
}

// Loss of focus starts the lookup but is still passed on, since the line edit has its own work to
// do with it. F3 is consumed, even in a field without a browse button. Once the window is closing,
// neither is acted on.
bool frmOpzioni::eventFilter(QObject* watched, QEvent* event)
{
    auto* txt = qobject_cast<QLineEdit*>(watched);
    CampoCodice* c = txt ? campo(txt) : nullptr;
    if (c && !m_chiuso) {
        if (event->type() == QEvent::FocusOut && !focusEsterno(event)) {
            esciCampo(*c);
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
            if (c->indice >= 0)
                cmdSfoglia_Click(c->indice);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Brings code, key and description of one field into agreement. Example: "ABC" typed by the user
// is looked up with key 0, while an empty box with tag "12" is looked up with key 12. Emptying a
// box therefore does not drop the reference: leaving it looks up the former record again.
void frmOpzioni::esciCampo(CampoCodice& c)
{
    try {
        QString codice = c.txt->text();
        qint32 rid = 0;
        if (codice.isEmpty()) {
            // A tag that is not a number in the 32-bit range counts as 0. Anything below 1 means
            // no record and is normalised to -1, which is also the value that OK then saves.
            const auto n = numeroOpzione(c.txt->property("Tag").toString(), std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max());
            rid = n ? qint32(*n) : 0;
            if (rid < 1) {
                c.txt->setProperty("Tag", QStringLiteral("-1"));
                c.lbl->clear();
                if (c.iva)
                    c.lbl->setProperty("Tag", QStringLiteral("0"));
                return;
            }
        }
        // A typed code is looked up by code (key 0), an empty one by key.
        QString descrizione;
        float aliquota = 0;
        // The lookup receives references and may change the code and the key, so the widgets are
        // filled from what it leaves there and not from the typed text. If it throws, the tag is
        // not touched and keeps the former key, so a failed lookup at opening does not lose the
        // stored reference.
        c.valida(codice, descrizione, rid, aliquota);
        c.txt->setText(codice);
        c.txt->setProperty("Tag", QString::number(rid));
        c.lbl->setText(descrizione);
        // The rate is kept as text, for example "22" for a rate of 22, next to the description it
        // belongs to.
        if (c.iva)
            c.lbl->setProperty("Tag", QString::number(aliquota));
    } catch (...) {
        segnalaEccezione(kModulo, c.nome + QStringLiteral("_LostFocus"));
    }
}

// Serves the browse buttons and F3 alike. The index selects the field, except for 12, which is the
// logo.
void frmOpzioni::cmdSfoglia_Click(int indice)
{
    try {
        if (indice == 12) {
            caricaImmagine();
            return;
        }
        CampoCodice* c = nullptr;
        for (CampoCodice* x : m_campi)
            if (x->indice == indice)
                c = x;
        // A field without a query has nothing to search, and an unknown index finds no field; both
        // end quietly.
        if (!c || c->sql.isEmpty())
            return;
        // The search gives back the key of the chosen row. A result of 0 or less is treated as no
        // choice and leaves the field as it was.
        const qint32 scelto = frmRicerca::cerca(this, c->sql, QString(), false, 2);
        if (scelto <= 0)
            return;
        QString codice;
        QString descrizione;
        // The lookup runs with an empty code and the chosen key, the same "by key" path as in
        // esciCampo, so a browsed record and a typed one fill the field in the same way.
        qint32 rid = scelto;
        float aliquota = 0;
        c->valida(codice, descrizione, rid, aliquota);
        c->txt->setText(codice);
        c->txt->setProperty("Tag", QString::number(rid));
        c->lbl->setText(descrizione);
        if (c->iva)
            c->lbl->setProperty("Tag", QString::number(aliquota));
        setFocusSafe(c->txt);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// Chooses a new logo but copies nothing: the path is kept in m_sLogo and the preview is updated,
// while the file itself is replaced by salvaOpzioni. Closing without OK leaves the old logo in
// place.
void frmOpzioni::caricaImmagine()
{
    try {
        const QString scelto = apriFileDialog(kFiltroImmagini);
        if (scelto.isEmpty())
            return;
        // Only a picture that loads becomes the logo: a file that cannot be
        // shown would otherwise replace a good logo on OK.
        QImageReader lettore(scelto);
        // The picture is really decoded, not judged by its extension. On failure the exception is
        // caught below and reported, and both m_sLogo and the preview keep their former state.
        const QImage immagine = lettore.read();
        if (immagine.isNull())
            throw cErrore(481, QStringLiteral("Immagine non valida: ") + QFileInfo(scelto).fileName() + QStringLiteral(" (")
                                   + lettore.errorString() + u')',
                          kModulo);
        m_sLogo = scelto;
        pctImmagine->setPixmap(QPixmap::fromImage(immagine));
        if (!m_logoStirato)
            pctImmagine->resize(immagine.size());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("caricaImmagine"));
    }
}

void frmOpzioni::cmdLogoStretch_Click()
{
    // Switches between the picture stretched into the box and its own size. The flag, the scaling
    // and the geometry have to change together, because mostraLogo and caricaImmagine decide from
    // the flag whether to resize the label.
    m_logoStirato = !m_logoStirato;
    pctImmagine->setScaledContents(m_logoStirato);
    if (m_logoStirato) {
        pctImmagine->setGeometry(QRect(QPoint(2, 2), kBoxLogo));
    } else {
        // The label holds the unscaled pixmap even in stretched mode, so the real size can be read
        // back here. At real size a picture larger than the frame shows just its top left part.
        // Without a picture the box size is used, since a null pixmap has size 0.
        const QPixmap p = pctImmagine->pixmap();
        pctImmagine->setGeometry(QRect(QPoint(2, 2), p.isNull() ? kBoxLogo : p.size()));
    }
}

// ---------------------------------------------------------------------------
// Saving

void frmOpzioni::salvaOpzioni()
{
    // What the window shows, converted as the program-wide values take it:
    // a value that does not convert (no counter chosen, a number beyond its
    // range) keeps what the program-wide value holds. The values are
    // written to the table first, in one transaction, and become the
    // program's values only when that committed.
    QList<std::pair<QString, QString>> righe;
    QList<std::function<void()>> applica;

    // Takes the key from the tag, not the visible code. Example: tag "12" writes 12, tag "-1"
    // writes -1, and a tag that is not a number writes back the value in force.
    auto riferimento = [&](const char* opzione, const char* nomeCampo) {
        CampoCodice* c = campo(QString::fromLatin1(nomeCampo));
        qint32 v = *c->valore;
        if (const auto n = numeroOpzione(c->txt->property("Tag").toString(), std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max()))
            v = qint32(*n);
        righe.append({QString::fromLatin1(opzione), QString::number(v)});
        qint32* g = c->valore;
        // The pointer and the value are captured by copy, because the action runs after this
        // helper has returned and its locals are gone.
        applica << [g, v] { *g = v; };
    };
    // The same rule for 16-bit numbers, read from the visible text. Example: 40000 is above 32767,
    // so the value in force is written again instead of a wrapped one.
    auto intero16 = [&](const char* opzione, QLineEdit* t, qint16* g) {
        qint16 v = *g;
        if (const auto n = numeroOpzione(t->text(), std::numeric_limits<qint16>::min(),
                                         std::numeric_limits<qint16>::max()))
            v = qint16(*n);
        righe.append({QString::fromLatin1(opzione), QString::number(v)});
        applica << [g, v] { *g = v; };
    };
    auto testoOpz = [&](const char* opzione, const QString& valore, QString* g) {
        righe.append({QString::fromLatin1(opzione), valore});
        applica << [g, valore] { *g = valore; };
    };
    // Writes 1 or 0, so a stored value of, say, 2 is shown as checked and becomes 1 on the next
    // OK.
    auto spunta = [&](const char* opzione, QCheckBox* c, quint8* g) {
        const quint8 v = c->isChecked() ? 1 : 0;
        righe.append({QString::fromLatin1(opzione), QString::number(v)});
        applica << [g, v] { *g = v; };
    };
    // Each button of a pair is its own option. With neither selected both are saved as 0, which
    // visualizzaInfo can show again.
    auto scelta = [&](const char* opzione, QRadioButton* o, bool* g) {
        const bool v = o->isChecked();
        righe.append({QString::fromLatin1(opzione), v ? QStringLiteral("1") : QStringLiteral("0")});
        applica << [g, v] { *g = v; };
    };

    testoOpz("VenditoreChar", txtVenditoreChar->text(), &gVenditoreChar);
    riferimento("IvaPredRigaLibera", "txtIvaRigaLibera");
    riferimento("CatPrezziNetti", "txtCatPrezziNetti");
    riferimento("ClientePredefinito", "txtCliente");
    riferimento("TipoDocVb", "txtDocumentoVB");
    riferimento("CausalePagVb", "txtCausalePagVB");
    riferimento("ContoClienti", "txtContoClienti");
    riferimento("ContoFornitori", "txtContoFornitori");
    // From here to DocConversioneDDT the fields have no visible box. Their tags come from the
    // loading step, which is why they can be written like the rest.
    riferimento("GruppoPredefinito", "txtGruppoPredef");
    riferimento("GruppoProdInteg", "txtGruppoProdInteg");
    riferimento("GruppoProdCL", "txtGruppoProdCL");
    riferimento("Marca", "txtMarca");
    riferimento("Fornitore", "txtFornitore");
    riferimento("TipoDocProd", "txtTipoDocProd");
    riferimento("DocConversione", "txtDocConversione");
    riferimento("DocConversioneDDT", "txtDocConversioneDDT");
    intero16("DecimaliDopo", txtDecimalAfter, &gDecimaliDopo);
    testoOpz("AnnoCorrente", txtAnnoCorrente->text(), &gAnnoCorrente);
    {
        // Starts from the value in force, so a stored 7, which selects no button, is written back
        // as 7 until the user picks one of the three.
        qint16 v = gTipoStampaDistinta;
        for (int i = 0; i < 3; ++i)
            if (optDistintaBase[i]->isChecked()) {
                v = qint16(i);
                break;
            }
        righe.append({QStringLiteral("TipoStampaDistinta"), QString::number(v)});
        applica << [v] { gTipoStampaDistinta = v; };
    }
    riferimento("PagamentoVB", "txtPagamento");
    testoOpz("DistintaBase", txtDistintaBase->text(), &gDistintaBase);
    testoOpz("RigaLibera", txtRigaLibera->text(), &gRigaLibera);
    spunta("PrezzoMedio", chkPrezzoMedio, &gPrezzoMedio);
    spunta("BloccoPN", chkBloccoPN, &gBloccoPN);
    spunta("DescPN", chkDescPN, &gDescPN);
    spunta("FidoAllaData", chkFido, &gFidoAllaData);
    spunta("NoShowCptEstratto", chkNoShowCptEstratto, &gNoShowCptEstratto);
    spunta("MostraTotaleRigaMov", chkMostraTotRiga, &gMostraTotaleRigaMov);
    spunta("UsaPrezziIva", chkPrezziIva, &gUsaPrezziIva);
    intero16("MesiPrezzoMedio", txtMesiPrezzoMedio, &gMesiPrezzoMedio);
    riferimento("RidIvaProdotti", "txtIva");
    riferimento("RidUMProdotti", "txtUnitaMisura");
    riferimento("RidMarcaProdotti", "txtMarcaPredefinita");
    riferimento("RidCollezioneProdotti", "txtCollezionePredefinita");
    spunta("SottoScorta", chkSottoScorta, &gSottoScorta);
    scelta("BloccaSottoScorta", optBloccaSottoScorta, &gBloccaSottoScorta);
    scelta("AvvisaSottoScorta", optAvvisaSottoScorta, &gAvvisaSottoScorta);
    spunta("VenditeGiorniDiversi", chkVenditeGiorniDiversi, &gVenditeGiorniDiversi);
    scelta("BloccaVenditeGiorniDiversi", optBloccaVenditeGiorniDiversi, &gBloccaVenditeGiorniDiversi);
    scelta("AvvisaVenditeGiorniDiversi", optAvvisaVenditeGiorniDiversi, &gAvvisaVenditeGiorniDiversi);
    spunta("LockVBEdit", chkLockVBEdit, &gLockVBEdit);
    spunta("LockVBPrezzo", chkBloccoPrezzo, &gLockVBPrezzo);
    spunta("VenditoriObbligatori", chkVenditoriObbligatori, &gVenditoriObbligatori);
    spunta("VenditoriBlocco", chkVenditoriBlocco, &gVenditoriBlocco);
    spunta("PagatoAltriClienti", chkPagatoAltriClienti, &gPagatoAltriClienti);
    spunta("PrezzoListino", chkPrezzoListino, &gPrezzoListino);
    testoOpz("PiePagina", txtPiePagina->toPlainText(), &gPiePagina);
    testoOpz("ReportElencoSpeciale", cmbReport->currentText(), &gReportElencoSpeciale);
    {
        qint32 v = gNumeratoreElencoSpeciale;
        // With no counter selected the variant is empty, its conversion fails and the saved key is
        // kept. Opening and confirming the window therefore does not erase a counter that could
        // not be selected in the list.
        const QVariant dato = cmbNumeratore->currentIndex() >= 0 ? cmbNumeratore->currentData() : QVariant();
        bool ok = false;
        const qint32 n = dato.toInt(&ok);
        if (ok)
            v = n;
        righe.append({QStringLiteral("NumeratoreElencoSpeciale"), QString::number(v)});
        applica << [v] { gNumeratoreElencoSpeciale = v; };
    }

    // The user's own settings, written after the table.
    const QString laser = carattereLettore(txtLaserChar->text());
    const QString cliente = txtClienteChar->text();
    // The globals take -1 for checked, while the settings further down receive "1" or "0" through
    // uno.
    const qint16 grassetto = chkUsaGrassetto->isChecked() ? -1 : 0;
    const qint16 mostraCVB = chkMostraCVB->isChecked() ? -1 : 0;
    const qint16 ignora = chkIgnoraVerificaCodiceProdotto->isChecked() ? -1 : 0;

    QStringList errori;
    {
        // The inner block ends before the message is shown, so the user answers it with the normal
        // pointer and not with the hourglass.
        CursoreAttesa attesa;
        const bool scritto = eseguiTransazione(ado(), kModulo + QStringLiteral(".salvaOpzioni"), [&] {
            // The first option that cannot be written ends the loop with false, which tells the
            // transaction not to keep the rows written before it.
            for (const auto& [nome, valore] : righe)
                if (!setOpzione(nome, valore))
                    return false;
            return true;
        });
        if (!scritto) {
            errori << QStringLiteral("Le opzioni non sono state salvate: le impostazioni precedenti restano in vigore.");
        } else {
            // Runs after the commit, so a failed save leaves the program working with the values
            // that are still in the table.
            for (const auto& f : applica)
                f();
            gLaserChar = laser;
            gClienteChar = cliente;
            gUsaGrassetto = grassetto;
            gMostraClienteVB = mostraCVB;
            gIgnoraVerificaCodiceProdotto = ignora;
            const auto uno = [](qint16 v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
            // The writes are chained, so the first that fails skips those after it, and one
            // message covers them. The table and the globals are already updated by then and stay
            // so.
            const bool impostazioni =
                cSettings::SaveSetting(kAppOpzioni, kSezioneOpzioni, QStringLiteral("LaserChar"), laser)
                && cSettings::SaveSetting(kAppOpzioni, kSezioneOpzioni, QStringLiteral("ClienteChar"), cliente)
                && cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("UsaGrassetto"), uno(grassetto))
                && cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("MostraClienteVB"), uno(mostraCVB))
                && cSettings::SaveSetting(kAppOpzioni, kSezioneOptions, QStringLiteral("IgnoraVerificaCodiceProdotto"),
                                          uno(ignora));
            if (!impostazioni)
                errori << QStringLiteral("Impossibile scrivere le impostazioni dell'utente (") + cSettings::fileFor(kAppOpzioni)
                        + QStringLiteral(").");
        }

        // The logo: the chosen picture replaces "Logo.bmp" only when it
        // still loads, and the copy takes the old file's place only once it
        // is complete.
        if (scritto && !m_sLogo.isEmpty()) {
            const QString destinazione = fileLogo();
            // Decoded a second time because the file may have been changed or removed between the
            // choice and OK.
            if (QImageReader(m_sLogo).read().isNull())
                errori << QStringLiteral("Il logo scelto non è un'immagine leggibile: ") + m_sLogo;
            else if (!copiaFile(m_sLogo, destinazione))
                errori << QStringLiteral("Impossibile copiare il logo in ") + destinazione;
        }
    }
    // A partial success is reported as such: the settings and the logo can each add a line even
    // though the options were saved. The plain confirmation appears only when no step failed.
    if (errori.isEmpty())
        msgInformazione(kSalvate);
    else
        msgErrore(errori.join(QStringLiteral("\r")));
}
