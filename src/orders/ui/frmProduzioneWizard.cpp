/*
 * Runs one modal dialog that asks for the prices and eight coded references needed to turn an
 * order into a product. Each reference lives in three places: the code in its box, the record key
 * in the box's tag and the description in a label; saving reads the keys, not the codes. Typed
 * codes, list choices and option presets all go through a table of look-up functions and end in
 * mostra. The one shared instance is loaded, shown and unloaded for each question, so startMe has
 * to come before scarica, and the answer has to be copied in between. A cancelled question is told
 * by bCancel in the answer, not by the result of exec.
 */
#include "frmProduzioneWizard.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/bValida.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmRicerca.h"
#include "doctypes/bTipoDocumento.h"
#include "platform/cMessages.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using Valida = void (*)(QString&, QString&, qint32&);

// Fits the VAT look-up to the Valida signature so that it can stand in the field table; the rate
// it also delivers is dropped here.
void validaIvaSenzaValore(QString& sCodice, QString& sDescrizione, qint32& lRid)
{
    float sngValore = 0;
    validaIva(sCodice, sDescrizione, lRid, sngValore);
}

// Looks a row up by its key alone. The look-ups say nothing about a key
// whose row is gone (they leave code, description and key as passed), so a
// description no row can hold tells the two cases apart.
bool cercaPerChiave(Valida valida, qint32 lRid, QString& sCodice, QString& sDescrizione)
{
    // A row found with an empty description still counts as found, because an empty text differs
    // from this one-character marker. Testing for an empty description instead would mistake such
    // a row for a missing one.
    static const QString kNessuna(QChar(0x1));
    sCodice.clear();
    sDescrizione = kNessuna;
    // The look-up takes the key by reference, so it works on a copy and the caller's lRid stays
    // the key that was asked for.
    qint32 lChiave = lRid;
    valida(sCodice, sDescrizione, lChiave);
    if (sDescrizione == kNessuna) {
        sCodice.clear();
        sDescrizione.clear();
        return false;
    }
    return true;
}

// Text form of a key as the tags hold it; chiaveDaTesto turns it back into a number when the
// dialog is saved or a field is left.
QString tagChiave(qint32 lRid)
{
    return QString::number(lRid);
}

} // namespace

// One code field of the dialog.
struct frmProduzioneWizard::cCampo {
    int iSfoglia;             // its button in cmdSfoglia, F3 too
    Valida valida;            // the look-up of a typed code
    const char* sPerdita;     // its leaving handler, for error reports
    bool bMantiene;           // emptied, it takes the record it holds back
    bool bNuovo;              // the list shows "&Nuovo"
    bool bFuoco;              // a row chosen in the list takes the focus to the field
    const char* sSql;         // the list; none: the visible document types
};

// The table is read by position, so its rows must stand in the order of the enum below. The button
// numbers are a separate count that skips 4: Marca is field 4 but button 5, and Cat. Sconto is
// field 7 but button 8. Code that holds a button number must translate it, as cmdSfoglia_Click
// does, before it uses it as a field.
const frmProduzioneWizard::cCampo& frmProduzioneWizard::campo(int iCampo)
{
    static const cCampo campi[8] = {
        {0, validaMagazzino, "txtMagazzino_LostFocus", false, false, true,
         "SELECT RID, CODICE, DESCRIZIONE FROM Magazzini ORDER BY DESCRIZIONE"},
        {1, validaGruppo, "txtGruppo_LostFocus", false, false, true,
         "SELECT RID, CODICE, DESCRIZIONE FROM Gruppi ORDER BY DESCRIZIONE"},
        {2, validaIvaSenzaValore, "txtIVA_LostFocus", false, false, true,
         "SELECT RID, CODICE, DESCRIZIONE, VALORE FROM Iva ORDER BY DESCRIZIONE"},
        {3, validaUnitaMisura, "txtUnitaMisura_LostFocus", false, true, true,
         "SELECT RID, CODICE, DESCRIZIONE FROM UnitaMisura ORDER BY DESCRIZIONE"},
        {5, validaMarca, "txtMarca_LostFocus", true, false, true,
         "SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE"},
        {6, validaFornitore, "txtFornitore_LostFocus", true, false, false,
         "SELECT RID, NUMERO, DENOMINAZIONE FROM Anagrafiche WHERE TIPO = \u00A4F\u00A4 ORDER BY DENOMINAZIONE"},
        {7, validaDocumento, "txtTipoDocProd_LostFocus", true, false, true,
         nullptr},
        {8, validaCategoriaSconto, "txtCatScontoVen_LostFocus", false, true, true,
         "SELECT RID, CODICE, DESCRIZIONE FROM CategorieSconti ORDER BY DESCRIZIONE"},
    };
    return campi[iCampo];
}

// Field positions shared by the table in campo, the three arrays in the constructor, box and
// etichetta. A new field needs an entry at the same position in each of them, and the table's own
// size of 8 has to grow along with kNumCampi.
enum { kMagazzino, kGruppo, kIva, kUnitaMisura, kMarca, kFornitore, kTipoDoc, kCatSconto, kNumCampi };

// Builds the widgets once for the life of the instance; contents, tags and wrappers are left to
// Form_Load, which runs again after each unload.
frmProduzioneWizard::frmProduzioneWizard(QWidget* parent) : QDialog(parent)
{
    mNomeModulo = QStringLiteral("frmProduzioneWizard");
    setObjectName(mNomeModulo);
    setWindowTitle(QStringLiteral("Altre Informazioni"));
    setModal(true);

    // Widths are counted in digits of the dialog's font, so the boxes grow with it.
    const int w = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    auto casella = [w](const char* nome, int caratteri) {
        auto* t = new QLineEdit;
        t->setObjectName(QString::fromLatin1(nome));
        t->setFixedWidth(w * caratteri);
        return t;
    };
    auto descrizione = [w](const char* nome) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(nome));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(w * 30);
        return l;
    };

    fraMain = new QGroupBox(QStringLiteral("Conversione Ordine/Prodotto: Altre informazioni"));
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto* g = new QGridLayout(fraMain);

    txtPAcquisto = casella("txtPAcquisto", 14);
    txtPVendita = casella("txtPVendita", 14);
    g->addWidget(new QLabel(QStringLiteral("Prezzo acquisto")), 0, 0);
    g->addWidget(txtPAcquisto, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Prezzo vendita")), 1, 0);
    g->addWidget(txtPVendita, 1, 1);

    // Addresses of the members, not their values, because the boxes do not exist yet: the loop
    // below creates each one and stores it through these pointers. box and etichetta give usable
    // pointers only after that loop.
    QLineEdit** caselle[kNumCampi] = {&txtMagazzino, &txtGruppo, &txtIva, &txtUnitaMisura,
                                      &txtMarca, &txtFornitore, &txtTipoDocProd, &txtCatScontoVen};
    QLabel** etichette[kNumCampi] = {&lblMagazzino, &lblGruppo, &lblIva, &lblUnitaMisura,
                                     &lblMarca, &lblFornitore, &lblTipoDocProd, &lblCatScontoVen};
    const char* nomi[kNumCampi][3] = {
        {"Magazzino Dest.", "txtMagazzino", "lblMagazzino"},
        {"Gruppo", "txtGruppo", "lblGruppo"},
        {"Iva", "txtIva", "lblIva"},
        {"Unit\u00E0 di Misura", "txtUnitaMisura", "lblUnitaMisura"},
        {"Marca", "txtMarca", "lblMarca"},
        {"Fornitore", "txtFornitore", "lblFornitore"},
        {"Tipo Documento", "txtTipoDocProd", "lblTipoDocProd"},
        {"Cat. Sconto Ven.", "txtCatScontoVen", "lblCatScontoVen"},
    };
    // Every slot is emptied first because the loop fills only the numbers found in the table; slot
    // 4 stays null, so code that walks the array has to test for it.
    for (QPushButton*& b : cmdSfoglia)
        b = nullptr;
    for (int i = 0; i < kNumCampi; ++i) {
        // Rows 0 and 1 hold the prices. Marca, for example, has i = 4 and so goes to row 6, with
        // button number 5.
        const int riga = 2 + i;
        QLineEdit* t = casella(nomi[i][1], 12);
        t->setMaxLength(20);
        QLabel* l = descrizione(nomi[i][2]);
        *caselle[i] = t;
        *etichette[i] = l;
        auto* b = new QPushButton;
        const int indice = campo(i).iSfoglia;
        b->setObjectName(QStringLiteral("cmdSfoglia%1").arg(indice));
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        b->setToolTip(QStringLiteral("Cerca [F3]"));
        // Tab passes over the look-up buttons and goes from code to code, while a click still
        // takes the focus, so the field being left is looked up before the list opens.
        b->setFocusPolicy(Qt::ClickFocus);
        // Enter in a text field must not press a button, which a push button in a dialog would
        // otherwise allow. The same is switched off for save and cancel below; saving from the
        // keyboard thus needs the focus on the button, and by then the field left has been looked
        // up.
        b->setAutoDefault(false);
        cmdSfoglia[indice] = b;
        connect(b, &QPushButton::clicked, this, [this, indice] { cmdSfoglia_Click(indice); });
        // The captions contain an accented letter, so they are decoded as UTF-8, unlike the plain
        // object names.
        g->addWidget(new QLabel(QString::fromUtf8(nomi[i][0])), riga, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(t);
        h->addWidget(b);
        h->addWidget(l, 1);
        g->addLayout(h, riga, 1);
        // Leaving the field is watched before the wrapper binds the box,
        // so that the wrapper has put the text in form when it is read;
        // F3 through the dialog's own filter.
        t->installEventFilter(new cUscitaCampo(this, [this, i](QLineEdit*) {
            // Focus also moves while the dialog is hidden or closing; no look-up may then run and
            // change the tags.
            if (isVisible())
                esciDaCampo(i);
        }));
        t->installEventFilter(this);
    }

    cmdSalva = new QPushButton;
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdSalva->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cmdSalva->setAutoDefault(false);
    cmdAnnulla = new QPushButton;
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cmdAnnulla->setAutoDefault(false);
    connect(cmdSalva, &QPushButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { cmdAnnulla_Click(); });
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSalva);
    pulsanti->addWidget(cmdAnnulla);

    auto* v = new QVBoxLayout(this);
    v->addWidget(fraMain);
    v->addLayout(pulsanti);

    // The tab order is chained by hand: purchase price, sale price, then the eight codes in enum
    // order.
    setTabOrder(txtPAcquisto, txtPVendita);
    QWidget* prima = txtPVendita;
    for (int i = 0; i < kNumCampi; ++i) {
        setTabOrder(prima, box(i));
        prima = box(i);
    }
}

frmProduzioneWizard::~frmProduzioneWizard() = default;

// Creates the dialog at first use, without a parent, and returns the same one afterwards. The
// QPointer turns null if the dialog is ever deleted, so the next call builds a new one instead of
// returning a dead pointer.
frmProduzioneWizard* frmProduzioneWizard::instance()
{
    static QPointer<frmProduzioneWizard> f;
    if (!f)
        f = new frmProduzioneWizard;
    return f;
}

// The box of a field position; iCampo must lie from 0 to kNumCampi - 1, as it is not checked.
QLineEdit* frmProduzioneWizard::box(int iCampo) const
{
    QLineEdit* const b[kNumCampi] = {txtMagazzino, txtGruppo, txtIva, txtUnitaMisura,
                                     txtMarca, txtFornitore, txtTipoDocProd, txtCatScontoVen};
    return b[iCampo];
}

QLabel* frmProduzioneWizard::etichetta(int iCampo) const
{
    QLabel* const l[kNumCampi] = {lblMagazzino, lblGruppo, lblIva, lblUnitaMisura,
                                  lblMarca, lblFornitore, lblTipoDocProd, lblCatScontoVen};
    return l[iCampo];
}

// ---------------------------------------------------------------------------
// Loading, opening, unloading

void frmProduzioneWizard::Form_Load()
{
    // A dialog loaded afresh: every field empty with no key, then the
    // opening state of prices, warehouse, group and VAT.
    for (int i = 0; i < kNumCampi; ++i) {
        // The tag is cleared along with the text, since a key left behind would be saved although
        // the field looks empty.
        box(i)->clear();
        setTag(box(i), QString());
        etichetta(i)->clear();
    }
    clearFields();
    setClassReferences();
    m_bCaricato = true;
}

// Resets the prices and the first three references only. Unit, brand, supplier, document type and
// discount category keep what they hold, so a full reset takes Form_Load. The tag "-1" stands for
// no record.
void frmProduzioneWizard::clearFields()
{
    const QString zero = formattaImporto(QVariant(0), 2);
    txtPAcquisto->setText(zero);
    txtPVendita->setText(zero);
    for (int i : {int(kMagazzino), int(kGruppo), int(kIva)}) {
        box(i)->clear();
        setTag(box(i), QStringLiteral("-1"));
        etichetta(i)->clear();
    }
}

// Binds a formatting wrapper to each box, prices with the program's current number of decimals. It
// does nothing while wrappers exist, so a box is not bound twice; Form_Unload has to empty the
// list before new decimals can take effect.
void frmProduzioneWizard::setClassReferences()
{
    if (!m_wrapper.isEmpty())
        return;
    auto lega = [this](QLineEdit* b, bool bPrezzo) {
        try {
            auto* t = new cTextBox(this);
            t->setTextBoxRef(b);
            if (bPrezzo) {
                t->setTypeFormat(cTextBox::Importo);
                t->setDecimalPrecision(gDecimaliDopo);
                b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // Listed only once the binding has succeeded, so Form_Unload deletes just the wrappers
            // that took hold.
            m_wrapper << t;
        } catch (...) {
            // A binding that fails leaves that box plain; the others go on.
        }
    };
    lega(txtPVendita, true);
    lega(txtPAcquisto, true);
    for (int i = 0; i < kNumCampi; ++i)
        lega(box(i), false);
}

// Shows the dialog and blocks until it is answered. The answer counts as cancelled from the start
// and only a successful cmdSalva_Click changes that, so cancel, Esc and a refused save followed by
// cancel need no handling of their own.
cDatiProduzione frmProduzioneWizard::startMe(bool bContoLavorazione)
{
    m_dati.bCancel = true;
    if (!m_bCaricato)
        Form_Load();
    // The presets come after Form_Load, which would wipe them. The option that names the group
    // depends on bContoLavorazione; brand, supplier and document type have one option each, and
    // the other references start empty after a load.
    getGruppo(chiaveOpzioneProduzione(opzioneGruppoProduzione(bContoLavorazione)));
    getMarca(chiaveOpzioneProduzione(QStringLiteral("Marca")));
    getFornitore(chiaveOpzioneProduzione(QStringLiteral("Fornitore")));
    getTipoDoc(chiaveOpzioneProduzione(QStringLiteral("TipoDocProd")));
    txtPAcquisto->setFocus(Qt::OtherFocusReason);
    exec();
    return m_dati;
}

// Can run twice for one question, first from the close box and then from scarica; the second run
// finds an empty wrapper list and deletes nothing.
void frmProduzioneWizard::Form_Unload()
{
    // The wrappers go with the loaded dialog; the next load binds them
    // again, with the decimals the program has then.
    qDeleteAll(m_wrapper);
    m_wrapper.clear();
    m_dati.azzera();
    m_bCaricato = false;
}

// Unloads the dialog and closes it if it still shows. It also resets m_dati, so the answer must
// have been copied before this call.
void frmProduzioneWizard::scarica()
{
    Form_Unload();
    if (isVisible())
        done(QDialog::Rejected);
}

void frmProduzioneWizard::closeEvent(QCloseEvent* e)
{
    // The close box unloads the dialog at once: the caller sees a
    // cancellation.
    Form_Unload();
    e->accept();
    if (isVisible())
        done(QDialog::Rejected);
}

// QDialog calls this for Esc. The cancel handler ends in done, which does not come back here, so
// there is no recursion.
void frmProduzioneWizard::reject()
{
    // Esc answers as the cancel button.
    cmdAnnulla_Click();
}

// ---------------------------------------------------------------------------
// Presets

void frmProduzioneWizard::mostra(int iCampo, const QString& sCodice, qint32 lRid, const QString& sDescrizione)
{
    box(iCampo)->setText(sCodice);
    setTag(box(iCampo), tagChiave(lRid));
    etichetta(iCampo)->setText(sDescrizione);
}

// Shows the record an option names, looked up by key. A key of 0 or less means no preset and
// leaves the field as it is. Errors are reported under the name of the calling getter and do not
// stop the other presets or the opening.
void frmProduzioneWizard::preimposta(int iCampo, qint32 lRid, const QString& sProcedura)
{
    try {
        if (lRid <= 0)
            return;
        // The supplier named by the option is shown whatever the party's
        // type.
        const Valida valida = iCampo == kFornitore ? validaAnagrafe : campo(iCampo).valida;
        QString sCodice, sDescrizione;
        if (cercaPerChiave(valida, lRid, sCodice, sDescrizione)) {
            mostra(iCampo, sCodice, lRid, sDescrizione);
        } else {
            // An option naming a row that is gone presets nothing: a dead
            // key must not pass the mandatory check.
            mostra(iCampo, QString(), -1, QString());
        }
    } catch (...) {
        segnalaEccezione(mNomeModulo, sProcedura);
    }
}

void frmProduzioneWizard::getGruppo(qint32 lRid)
{
    preimposta(kGruppo, lRid, QStringLiteral("getGruppo"));
}

void frmProduzioneWizard::getMarca(qint32 lRid)
{
    preimposta(kMarca, lRid, QStringLiteral("getMarca"));
}

void frmProduzioneWizard::getFornitore(qint32 lRid)
{
    preimposta(kFornitore, lRid, QStringLiteral("getFornitore"));
}

void frmProduzioneWizard::getTipoDoc(qint32 lRid)
{
    preimposta(kTipoDoc, lRid, QStringLiteral("getTipoDoc"));
}

// ---------------------------------------------------------------------------
// The buttons

void frmProduzioneWizard::cmdSalva_Click()
{
    try {
        // The answer is filled in before it is checked, so after a refused save m_dati holds
        // values although bCancel is still true. A caller has to test bCancel before it uses
        // anything else.
        m_dati.curPAcquisto = prezzoProduzione(txtPAcquisto->text(), gDecimaliDopo);
        m_dati.curPVendita = prezzoProduzione(txtPVendita->text(), gDecimaliDopo);
        // Keys are taken from the tags: a code counts only through the record its look-up found,
        // whatever text stands in the box.
        m_dati.lIDMagPredefinito = chiaveDaTesto(tag(txtMagazzino));
        m_dati.lIDGrpPredefinito = chiaveDaTesto(tag(txtGruppo));
        m_dati.lIDIvaPredefinita = chiaveDaTesto(tag(txtIva));
        m_dati.lIDMarcaPredefinita = chiaveDaTesto(tag(txtMarca));
        m_dati.lIDFornitorePredefinito = chiaveDaTesto(tag(txtFornitore));
        m_dati.lIDTipoDocPredefinito = chiaveDaTesto(tag(txtTipoDocProd));
        m_dati.lIDCatScoVen = chiaveDaTesto(tag(txtCatScontoVen));
        m_dati.lIDUniMis = chiaveDaTesto(tag(txtUnitaMisura));
        const QStringList righe = righeMancantiProduzione(m_dati);
        // With mandatory entries missing, the message lists them and the dialog stays open with
        // everything typed still in place.
        if (!righe.isEmpty()) {
            MsgBox(messaggioMancantiProduzione(righe), MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        m_dati.bCancel = false;
        hide();
        done(QDialog::Accepted);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("cmdSalva_Click"));
    }
}

// Leaves bCancel as startMe set it, which is what marks the answer as cancelled.
void frmProduzioneWizard::cmdAnnulla_Click()
{
    hide();
    done(QDialog::Rejected);
}

// Opens the search list modally over the dialog and returns the chosen key; a result below 1 means
// that no existing row was chosen.
qint32 frmProduzioneWizard::cerca(const QString& sSql, bool bVisualizzaNuovo)
{
    frmRicerca f(this);
    f.startMe(sSql, 0, false, bVisualizzaNuovo, 2, QString(), QString(), false);
    return f.RID();
}

void frmProduzioneWizard::cmdSfoglia_Click(int Index)
{
    try {
        // Turns the button number into a field position. Index 8 gives field 7, while 4 matches no
        // row and ends the call without opening a list.
        int iCampo = -1;
        for (int i = 0; i < kNumCampi; ++i)
            if (campo(i).iSfoglia == Index)
                iCampo = i;
        if (iCampo < 0)
            return;
        const cCampo& c = campo(iCampo);
        // A table row without a statement takes the list of visible document types, which is built
        // at each call.
        const qint32 lRid = cerca(c.sSql ? QString::fromUtf8(c.sSql) : sqlTipiDocumentoVisibili(), c.bNuovo);
        // "&Nuovo" (-1) only closes the list, as cancelling does.
        if (lRid < 1)
            return;
        QString sCodice, sDescrizione;
        qint32 lChiave = lRid;
        // Called with an empty code and the chosen key, so the row is found by its key and the
        // code and description come back from the look-up.
        c.valida(sCodice, sDescrizione, lChiave);
        mostra(iCampo, sCodice, lChiave, sDescrizione);
        if (c.bFuoco)
            box(iCampo)->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// ---------------------------------------------------------------------------
// The code fields

void frmProduzioneWizard::esciDaCampo(int iCampo)
{
    const cCampo& c = campo(iCampo);
    try {
        QLineEdit* b = box(iCampo);
        const QString sTesto = b->text();
        qint32 lRid = 0;
        if (sTesto.isEmpty()) {
            // Emptying Marca while its tag holds 7 gives lRid = 7, and the look-up below puts code
            // and description back. Emptying Gruppo gives 0 whatever its tag held, so its tag
            // becomes "-1" and its label is cleared. A brand that held no record is cleared in the
            // same way.
            lRid = c.bMantiene ? chiaveDaTesto(tag(b)) : 0;
            if (lRid < 1) {
                setTag(b, QStringLiteral("-1"));
                etichetta(iCampo)->clear();
                return;
            }
        }
        // A typed code by its code, an emptied field that keeps its record
        // by the key it holds.
        QString sCodice = sTesto, sDescrizione;
        c.valida(sCodice, sDescrizione, lRid);
        mostra(iCampo, sCodice, lRid, sDescrizione);
    } catch (...) {
        segnalaEccezione(mNomeModulo, QString::fromLatin1(c.sPerdita));
    }
}

// Named entries to the same path, one for each field; the focus watcher set up in the constructor
// calls esciDaCampo directly.
void frmProduzioneWizard::txtMagazzino_LostFocus() { esciDaCampo(kMagazzino); }
void frmProduzioneWizard::txtGruppo_LostFocus() { esciDaCampo(kGruppo); }
void frmProduzioneWizard::txtIVA_LostFocus() { esciDaCampo(kIva); }
void frmProduzioneWizard::txtUnitaMisura_LostFocus() { esciDaCampo(kUnitaMisura); }
void frmProduzioneWizard::txtMarca_LostFocus() { esciDaCampo(kMarca); }
void frmProduzioneWizard::txtFornitore_LostFocus() { esciDaCampo(kFornitore); }
void frmProduzioneWizard::txtTipoDocProd_LostFocus() { esciDaCampo(kTipoDoc); }
void frmProduzioneWizard::txtCatScontoVen_LostFocus() { esciDaCampo(kCatSconto); }

// F3 in a code box does what its look-up button does. The price boxes are not watched, so F3 opens
// nothing there.
bool frmProduzioneWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        for (int i = 0; i < kNumCampi; ++i)
            if (watched == box(i)) {
                cmdSfoglia_Click(campo(i).iSfoglia);
                break;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// Asks the question from start to end on the shared instance. The answer is copied into d before
// scarica resets the dialog's own data; swapping the two steps would lose it. Unloading each time
// makes the next question start from empty fields and fresh presets.
cDatiProduzione chiediDatiProduzione(bool bContoLavorazione)
{
    frmProduzioneWizard* f = frmProduzioneWizard::instance();
    const cDatiProduzione d = f->startMe(bContoLavorazione);
    f->scarica();
    return d;
}
