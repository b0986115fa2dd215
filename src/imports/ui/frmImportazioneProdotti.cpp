/*
 * Lets the user choose a product file, see its rows and set the seven references its products
 * take, then runs the import. The table in campi describes the seven fields, and one index ties
 * each to its entry in campo, its browse button, its editor and its settings key. A chosen file
 * goes through leggiFile into m_lista, which feeds the list, the icons and the state of the import
 * button. importa hands m_lista and the keys of the fields to cImportazioneProdotti, first to find
 * what would be lost and then to run. The codes are saved on closing and read back by startMe.
 */
#include "frmImportazioneProdotti.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bServer.h"
#include "common/bUtilita.h"
#include "common/bValida.h"
#include "common/cModelloTabella.h"
#include "common/ui/bCampi.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cTextBox.h"
#include "common/ui/frmIva.h"
#include "common/ui/frmSimpleForm.h"
#include "common/ui/bLunghezzeCampi.h"
#include "imports/bFileTab.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "pricing/ui/frmCategoriaSconti.h"
#include "views/ui/bElencoFiltri.h"
#include "views/ui/cCampoRicerca.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cmath>
#include <QProgressBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace importazioni;

namespace {

const QString kModulo = QStringLiteral("frmImportazioneProdotti");
const QString kSezione = QStringLiteral("ImportazioneArticoli");

enum class Editor { Tabella, Iva, CategoriaSconti };

// The seven lookup fields, by browse index.
struct Campo {
    // The position of the field in campo and cmdSfoglia. 0 is the file's browse button and 6 is
    // not used.
    int indice;
    const char* box;
    const char* etichetta;
    QString caption;
    QString sql;
    cCampoRicerca::Ricerca valida;
    Editor editor;
    QString elemento, titolo, tabella; // the code-table editor's
    QString chiave;                    // settings key
};

// Built at the first call and kept. The order of the entries is the order of the rows on the
// window and of the Tab key, while the index alone ties a field to its widgets, editor and
// settings.
const QList<Campo>& campi()
{
    static const QList<Campo> c = {
        {1, "txtCategoria", "lblCategoria", QStringLiteral("Categoria"),
         QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieMerceologiche ORDER BY DESCRIZIONE"),
         &validaCategoria, Editor::Tabella, QStringLiteral("Categoria"), QStringLiteral("Categoria Merceologica"),
         QStringLiteral("CategorieMerceologiche"), QStringLiteral("Categoria")},
        {2, "txtIva", "lblIva", QStringLiteral("Iva"),
         QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, VALORE FROM Iva ORDER BY DESCRIZIONE "),
         [](QString& c, QString& d, qint32& k) {
             // validaIva also returns the rate, which is not needed here; the lambda drops it so
             // that the function fits the type shared by the seven fields.
             float v = 0;
             validaIva(c, d, k, v);
         },
         Editor::Iva, {}, {}, {}, QStringLiteral("Iva")},
        {3, "txtMarca", "lblMarca", QStringLiteral("Marca"),
         QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Marche ORDER BY DESCRIZIONE"), &validaMarca,
         Editor::Tabella, QStringLiteral("Marca"), QStringLiteral("Marca"), QStringLiteral("Marche"),
         QStringLiteral("Marca")},
        {4, "txtGruppo", "lblGruppo", QStringLiteral("Gruppo"),
         QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM Gruppi ORDER BY DESCRIZIONE "), &validaGruppo,
         Editor::Tabella, QStringLiteral("Gruppo"), QStringLiteral("Gruppo"), QStringLiteral("Gruppi"),
         QStringLiteral("Gruppo")},
        {5, "txtUnitaMisura", "lblUnitaMisura", QStringLiteral("Unità di Misura"),
         QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM UnitaMisura ORDER BY DESCRIZIONE "),
         &validaUnitaMisura, Editor::Tabella, QStringLiteral("UnitaMisura"), QStringLiteral("Unità di Misure"),
         QStringLiteral("UnitaMisura"), QStringLiteral("UnitaMisura")},
        {7, "txtCatScontoAcq", "lblCatScontoAcq", QStringLiteral("Cat. Sconto Acq."),
         QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieSconti ORDER BY DESCRIZIONE "),
         &validaCategoriaSconto, Editor::CategoriaSconti, {}, {}, {}, QStringLiteral("CatScoAcq")},
        {8, "txtCatScontoVen", "lblCatScontoVen", QStringLiteral("Cat. Sconto Ven."),
         QStringLiteral("SELECT RID, CODICE, DESCRIZIONE FROM CategorieSconti ORDER BY DESCRIZIONE "),
         &validaCategoriaSconto, Editor::CategoriaSconti, {}, {}, {}, QStringLiteral("CatScoVen")},
    };
    return c;
}

// An index outside the table gives the first entry, so the reference returned is always valid; the
// callers pass indexes taken from campi or kOrdine.
const Campo& campoDi(int indice)
{
    for (const Campo& c : campi())
        if (c.indice == indice)
            return c;
    return campi().first();
}

// The order of the remembered codes: group, category, brand, VAT, unit,
// purchase and sale discount category.
const int kOrdine[] = {4, 1, 3, 2, 5, 7, 8};

QToolButton* pulsante(QWidget* parent, const QString& nome, QStyle::StandardPixmap icona, const QString& tooltip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setIcon(b->style()->standardIcon(icona));
    b->setToolTip(tooltip);
    b->setFixedSize(twips(525), twips(495));
    b->setIconSize(QSize(twips(375), twips(375)));
    return b;
}

// Made hidden: leggiFile shows the icons that fit the file and pulisciLista hides them again.
QLabel* icona(QWidget* parent, const QString& nome, QStyle::StandardPixmap i, const QString& tooltip)
{
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    l->setPixmap(l->style()->standardIcon(i).pixmap(twips(375), twips(375)));
    l->setToolTip(tooltip);
    l->hide();
    return l;
}

QPointer<frmImportazioneProdotti>& istanza()
{
    static QPointer<frmImportazioneProdotti> f;
    return f;
}

} // namespace

frmImportazioneProdotti::frmImportazioneProdotti(QMdiArea* mdi) : m_mdi(mdi)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kModulo);
    setWindowTitle(QStringLiteral("Importazione Prodotti"));
    resize(twips(7920), twips(7920));
    costruisci();
    // Comes after costruisci because it works on the model, the button and the icons made there.
    pulisciLista();
    // Esc closes the window with its frame, as every window of the main area.
    legaTastiElenco(this);
}

frmImportazioneProdotti::~frmImportazioneProdotti() = default;

void frmImportazioneProdotti::costruisci()
{
    fraTop = new QGroupBox(this);
    fraTop->setObjectName(QStringLiteral("fraTop"));
    cmdSfoglia[0] = cCampoRicerca::creaSfoglia(fraTop, 0);
    lblFileName = cCampoRicerca::creaEtichetta(fraTop, QStringLiteral("lblFileName"));
    auto* top = new QHBoxLayout(fraTop);
    top->addWidget(new QLabel(QStringLiteral("File da importare"), fraTop));
    top->addWidget(cmdSfoglia[0]);
    top->addWidget(lblFileName, 1);
    connect(cmdSfoglia[0], &QToolButton::clicked, this, [this] { cmdSfoglia_Click(0); });

    fraMiddle = new QGroupBox(QStringLiteral("Assegnazione caratteristiche dei prodotti"), this);
    fraMiddle->setObjectName(QStringLiteral("fraMiddle"));
    auto* g = new QGridLayout(fraMiddle);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(4);
    int r = 0;
    // Each field names the row a product of the file is given: it takes no
    // more than the code of that row holds.
    static const QHash<int, QString> kColonna = {
        {1, QStringLiteral("FK_CATEGORIA")}, {2, QStringLiteral("FK_IVA")},         {3, QStringLiteral("FK_MARCA")},
        {4, QStringLiteral("FK_GRUPPO")},    {5, QStringLiteral("FK_UNITAMISURA")}, {7, QStringLiteral("FK_CATSCOACQ")},
        {8, QStringLiteral("FK_CATSCOVEN")}};
    for (const Campo& c : campi()) {
        auto* box = new QLineEdit(fraMiddle);
        box->setObjectName(QLatin1String(c.box));
        box->setMaxLength(lunghezzaLimitata(20, QStringLiteral("Prodotti"), kColonna.value(c.indice)));
        box->setFixedWidth(twips(1200));
        box->setMinimumHeight(twips(315));
        QLabel* lbl = cCampoRicerca::creaEtichetta(fraMiddle, QLatin1String(c.etichetta));
        QToolButton* b = cCampoRicerca::creaSfoglia(fraMiddle, c.indice);
        cmdSfoglia[c.indice] = b;
        auto* cap = new QLabel(c.caption, fraMiddle);
        cap->setBuddy(box);
        g->addWidget(cap, r, 0);
        g->addWidget(b, r, 1);
        g->addWidget(box, r, 2);
        g->addWidget(lbl, r++, 3);
        // The frame's field: the browse button and F3 open the search with
        // "&Nuovo"; an unknown code lets the focus move on.
        auto* f = new cCampoRicerca(box, nullptr, lbl, c.valida, c.sql, true, kModulo, this);
        f->setRitornaFocus(false);
        f->setTieniRecord(c.indice == 2 || c.indice == 5);
        // The index is copied for the handlers below, which run long after the loop variable is
        // gone.
        const int indice = c.indice;
        f->setNuovo([this, indice] { nuovoRecord(indice); });
        connect(b, &QToolButton::clicked, this, [this, indice] { cmdSfoglia_Click(indice); });
        campo[c.indice] = f;
        auto* w = new cTextBox(this);
        w->setTextBoxRef(box);
        m_wrapper << w;
        // The named members point to the same widgets that campo reaches by index, so a field
        // added to campi needs a case here only if it has such a name.
        switch (c.indice) {
        case 1: txtCategoria = box, lblCategoria = lbl; break;
        case 2: txtIva = box, lblIva = lbl; break;
        case 3: txtMarca = box, lblMarca = lbl; break;
        case 4: txtGruppo = box, lblGruppo = lbl; break;
        case 5: txtUnitaMisura = box, lblUnitaMisura = lbl; break;
        case 7: txtCatScontoAcq = box, lblCatScontoAcq = lbl; break;
        case 8: txtCatScontoVen = box, lblCatScontoVen = lbl; break;
        default: break;
        }
    }
    g->setColumnStretch(3, 1);

    fraBottom = new QGroupBox(QStringLiteral("Elenco Prodotti presenti nel file di importazione"), this);
    fraBottom->setObjectName(QStringLiteral("fraBottom"));
    pctBar = new QWidget(fraBottom);
    pctBar->setObjectName(QStringLiteral("pctBar"));
    pgBar = new QProgressBar(pctBar);
    pgBar->setObjectName(QStringLiteral("pgBar"));
    pgBar->setRange(0, 100);
    auto* barra = new QHBoxLayout(pctBar);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->addWidget(pgBar);
    pctBar->hide();
    lblMsg = new QLabel(fraBottom);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    cmdNew = pulsante(fraBottom, QStringLiteral("cmdNew"), QStyle::SP_FileIcon,
                      QStringLiteral("Nuova importazione: pulisce tutti i campi"));
    cmdEsegui = pulsante(fraBottom, QStringLiteral("cmdEsegui"), QStyle::SP_DialogApplyButton,
                         QStringLiteral("Esegue l'importazione dei prodotti presenti nel file"));
    // Stays off until leggiFile finds a file that can be imported.
    cmdEsegui->setEnabled(false);
    imgWarn = icona(fraBottom, QStringLiteral("imgWarn"), QStyle::SP_MessageBoxWarning,
                    QStringLiteral("Alcune colonne non verranno importate"));
    imgOK = icona(fraBottom, QStringLiteral("imgOK"), QStyle::SP_DialogYesButton, QString());
    imgCtitical = icona(fraBottom, QStringLiteral("imgCtitical"), QStyle::SP_MessageBoxCritical,
                        QStringLiteral("Formato del file non valido"));
    connect(cmdNew, &QToolButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdEsegui, &QToolButton::clicked, this, [this] { cmdEsegui_Click(); });

    m_modello = new cModelloTabella<QStringList>({}, this);
    // The list keeps the file's order, the same in which the run goes through the rows and counts
    // them in lblMsg.
    m_modello->setOrdinabile(false);
    lswMain = new QTableView(fraBottom);
    lswMain->setObjectName(QStringLiteral("lswMain"));
    lswMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lswMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lswMain->verticalHeader()->hide();
    QFont normale = lswMain->font();
    normale.setBold(false);
    lswMain->setFont(normale);
    // The model has no columns yet; mostraLista calls this again for each file, since the columns
    // come from its header.
    impostaColonne(lswMain, m_modello);

    auto* banda = new QHBoxLayout;
    banda->addWidget(pctBar, 1);
    banda->addWidget(lblMsg, 1);
    banda->addWidget(imgWarn);
    banda->addWidget(imgOK);
    banda->addWidget(imgCtitical);
    banda->addWidget(cmdNew);
    banda->addWidget(cmdEsegui);
    auto* basso = new QVBoxLayout(fraBottom);
    basso->setContentsMargins(twips(120), twips(120), twips(120), twips(150));
    basso->addLayout(banda);
    basso->addWidget(lswMain, 1);

    // The three frames as wide as the window less 240 twips; the bottom
    // frame takes the rest of the height (600 twips less the caption and
    // borders, which the window's height here leaves out).
    fraTop->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fraMiddle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(twips(120), twips(60), twips(120), twips(150));
    v->addWidget(fraTop);
    v->addWidget(fraMiddle);
    v->addWidget(fraBottom, 1);

    // Enter and Tab go from code box to code box, top to bottom, then to
    // the buttons and the list; the browse buttons come last (F3 opens the
    // search from the box).
    QList<QWidget*> ordine{cmdSfoglia[0]};
    for (const Campo& c : campi())
        ordine << campo[c.indice]->box();
    ordine << cmdNew << cmdEsegui << lswMain;
    for (const Campo& c : campi())
        ordine << cmdSfoglia[c.indice];
    // setTabOrder joins two widgets at a time, so the chain is built from neighbouring pairs,
    // starting with the file button. A new widget has to be put into ordine to take its place in
    // the chain.
    for (qsizetype i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine.at(i - 1), ordine.at(i));
}

void frmImportazioneProdotti::resizeEvent(QResizeEvent* event)
{
    // The layouts follow the window's size.
    QWidget::resizeEvent(event);
}

void frmImportazioneProdotti::startMe()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
        raise();
    }
    // Also done for a window that was already open, whose boxes then take the codes saved at the
    // last close.
    getLocalSettings();
}

void frmImportazioneProdotti::getLocalSettings()
{
    try {
        // All codes are put in their boxes first, and only the second loop runs esci on the
        // fields. An exception on the way is reported and leaves the remaining fields as they
        // were.
        for (int i : kOrdine) {
            const QString codice = cSettings::GetSetting(kAppBackOffice, kSezione, campoDi(i).chiave);
            campo[i]->box()->setText(codice);
        }
        for (int i : kOrdine)
            campo[i]->esci();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("getLocalSettings"));
    }
}

// Stores the codes as they stand in the boxes, not the record keys, which is why getLocalSettings
// has to pass them through the fields again. A failure is reported and does not keep the window
// from closing.
void frmImportazioneProdotti::saveLocalSettings()
{
    try {
        for (int i : kOrdine)
            cSettings::SaveSetting(kAppBackOffice, kSezione, campoDi(i).chiave, campo[i]->box()->text());
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("saveLocalSettings"));
    }
}

void frmImportazioneProdotti::closeEvent(QCloseEvent* event)
{
    // Saved while the boxes still exist: with WA_DeleteOnClose the window is deleted once the
    // close is accepted.
    saveLocalSettings();
    QWidget::closeEvent(event);
}

ChiaviImportazione frmImportazioneProdotti::chiavi() const
{
    ChiaviImportazione c;
    c.categoria = campo[1]->chiave();
    c.iva = campo[2]->chiave();
    c.marca = campo[3]->chiave();
    c.gruppo = campo[4]->chiave();
    c.unitaMisura = campo[5]->chiave();
    c.catScoAcq = campo[7]->chiave();
    c.catScoVen = campo[8]->chiave();
    return c;
}

// Index 0 chooses the file, the others open the field's search. The test of campo[index] covers 6,
// for which there is no field.
void frmImportazioneProdotti::cmdSfoglia_Click(int index)
{
    try {
        if (index == 0)
            selezionaFile();
        else if (index >= 1 && index <= 8 && campo[index])
            campo[index]->sfoglia();
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdSfoglia_Click"));
    }
}

// Opens the editor for a new record of the field and listens for evtUnloadWithRecord, through
// which recordNuovo puts the record into the field. Where no editor opens, an earlier connection
// stays as it was.
void frmImportazioneProdotti::nuovoRecord(int index)
{
    const Campo& c = campoDi(index);
    cEditorRecord* e = nullptr;
    switch (c.editor) {
    case Editor::Tabella: e = apriTabella(m_mdi, c.elemento, c.titolo, c.tabella, false, true); break;
    case Editor::Iva: e = apriIvaNuova(m_mdi); break;
    case Editor::CategoriaSconti: e = apriCategoriaScontiNuova(m_mdi); break;
    }
    if (!e)
        return;
    // Each field listens to the last editor it opened only.
    QObject::disconnect(m_ascolto[index]);
    // Passing this as the context ends the connection with the window, so an editor closed later
    // does not call into a deleted one.
    m_ascolto[index] = connect(e, &cEditorRecord::evtUnloadWithRecord, this,
                               [this, index](const QString& sElemento, qint32 lRid) {
                                   recordNuovo(index, sElemento, lRid);
                               });
    switch (index) {
    case 1: mFrmCategorie = e; break;
    case 2: mFrmIva = e; break;
    case 3: mFrmMarca = e; break;
    case 4: mFrmGruppo = e; break;
    case 5: mFrmUnitaMisura = e; break;
    case 7: mFrmCatScoAcq = e; break;
    case 8: mFrmCatScoVen = e; break;
    default: break;
    }
}

void frmImportazioneProdotti::recordNuovo(int index, const QString& sElemento, qint32 lRid)
{
    try {
        const Campo& c = campoDi(index);
        // A negative key changes nothing. A code-table editor must also name the field's own
        // element: field 1 accepts "Categoria" and ignores "Marca". The other editors are not
        // checked by name.
        if (lRid < 0 || (c.editor == Editor::Tabella && sElemento != c.elemento))
            return;
        campo[index]->mostraChiave(lRid);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("mFrm_evtUnloadWithRecord"));
    }
}

void frmImportazioneProdotti::pulisciLista()
{
    // The qualified name reaches the free function; the plain one would find only this member,
    // which takes no argument.
    importazioni::pulisciLista(m_lista);
    mostraLista();
    cmdEsegui->setEnabled(false);
    imgOK->hide();
    imgCtitical->hide();
    imgWarn->hide();
}

void frmImportazioneProdotti::mostraLista()
{
    QVector<ColonnaTabella<QStringList>> colonne;
    for (qsizetype k = 0; k < m_lista.colonne.size(); ++k) {
        ColonnaTabella<QStringList> c;
        c.caption = m_lista.colonne.at(k);
        c.larghezza = twips(1440);
        // k is captured by value, one per column. value(k) gives an empty text where a row has
        // fewer fields than the header, while at(k) would be out of range.
        c.testo = [k](const QStringList& r) { return r.value(k); };
        colonne << c;
    }
    m_modello->setColonne(colonne);
    m_modello->imposta(QVector<QStringList>(m_lista.righe.cbegin(), m_lista.righe.cend()));
    impostaColonne(lswMain, m_modello);
}

void frmImportazioneProdotti::selezionaFile()
{
    try {
        const QString sFile = showFileDialog(false, QStringLiteral("File di testo (*.txt)|*.txt"), false);
        if (sFile.isEmpty())
            return;
        leggiFile(sFile);
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("selezionaFile"));
    }
}

void frmImportazioneProdotti::leggiFile(const QString& sFile)
{
    // Clearing first means that a file that cannot be read leaves an empty list and the import
    // button off, with no rows of the previous file under the new name.
    pulisciLista();
    lblFileName->setText(sFile);
    QList<RigaFile> righe;
    QString errore;
    if (!leggiRigheFile(sFile, righe, &errore)) {
        segnalaErrore(53, errore, kModulo, kModulo, QStringLiteral("selezionaFile"));
        return;
    }
    m_lista = leggiListaProdotti(righe);
    mostraLista();
    // With the header CODICE, PREZZOVEN, COLORE and some rows, the warning shows, the button is on
    // and the OK icon stays hidden. With COLORE in the first place the file is critical and the
    // button stays off.
    imgWarn->setVisible(m_lista.colonneIgnorate);
    imgCtitical->setVisible(m_lista.critico);
    cmdEsegui->setEnabled(m_lista.importabile());
    imgOK->setVisible(m_lista.tuttoRiconosciuto());
}

void frmImportazioneProdotti::cmdEsegui_Click()
{
    // Products are matched by code within a brand, so a run without a brand has nothing to match
    // against. The other six fields may stay empty.
    if (campo[3]->chiave() <= 0) {
        msgAttenzione(QStringLiteral("Il campo [Marca] è obbligatorio!"));
        return;
    }
    importa();
}

void frmImportazioneProdotti::importa()
{
    // Holds also when importa is reached without the button, and ensures at least one row for the
    // percentage below.
    if (!m_lista.importabile())
        return;
    // imp keeps a reference to m_lista, not a copy, so the list must not change until the run is
    // over; the keys are copied.
    cImportazioneProdotti imp(m_lista, chiavi(), kModulo);
    // What the run would clear of the products already there is asked
    // first: No leaves everything as it is.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cAzzeramenti azzeramenti;
    const bool letti = imp.cercaAzzeramenti(azzeramenti);
    QApplication::restoreOverrideCursor();
    // A failed read stops here, already reported by cercaAzzeramenti. When nothing would be lost
    // the run starts without a question.
    if (!letti || (!azzeramenti.vuoto() && !msgDomanda(testoDomandaImportazione(azzeramenti), true)))
        return;
    // This second wait cursor is taken off by the last callback of importa, which runs after the
    // transaction and before the message, so the message shows under the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblMsg->clear();
    pgBar->setRange(0, 100);
    pgBar->setValue(0);
    pctBar->show();
    pgBar->repaint();
    // The counter after every row, the bar when its whole percentage
    // changes; the run takes no input.
    const EsitoImportazione e = imp.importa(
        [this](int i, int n) {
            lblMsg->setText(QStringLiteral("riga ") + formattaIntero(i) + QStringLiteral(" di ") + formattaIntero(n));
            lblMsg->repaint();
            // With 300 rows, row 1 gives 0.33 and so 0, row 2 gives 0.67 and so 1: the bar is
            // redrawn 100 times, not 300.
            const int p = int(std::lround(double(i) * 100.0 / n));
            if (p != pgBar->value()) {
                pgBar->setValue(p);
                pgBar->repaint();
            }
        },
        [] { QApplication::restoreOverrideCursor(); });
    // After an interruption the counter and the bar stay, and as the counter is set before each
    // statement it names the row that stopped the run. pulisciCampi or the next run clears them.
    if (e.stato == EsitoImportazione::Completata) {
        lblMsg->clear();
        pctBar->hide();
    }
}

void frmImportazioneProdotti::cmdNew_Click()
{
    pulisciCampi();
}

// Empties the window: no file, no rows, no references. The last two lines also remove what an
// interrupted run left on show.
void frmImportazioneProdotti::pulisciCampi()
{
    pulisciLista();
    lblFileName->clear();
    for (const Campo& c : campi())
        campo[c.indice]->svuota();
    lblMsg->clear();
    pctBar->hide();
}

frmImportazioneProdotti* apriImportazioneProdotti(QMdiArea* mdi)
{
    QPointer<frmImportazioneProdotti>& f = istanza();
    if (!f) {
        f = new frmImportazioneProdotti(mdi);
        mostraInMdi(f, QSize(twips(7920), twips(7920)), mdi);
        int lOffset = -1;
        CenterForm(f, lOffset);
    }
    f->startMe();
    return f;
}
