/*
 * Builds the windows that pair a filter frame with a paged result list, out of free functions that
 * create widgets, place them and wire them. creaTelaio makes the container, panel, filter frame
 * and grid, the row helpers fill the grid, and disponiTelaio joins the frame and the list into the
 * window; cFinestraElenco::carica runs a window's own steps in a fixed order. The list side binds
 * a cElencoRicerca to the view, so that header clicks, scrolling to the end and the export go to
 * the model rather than to the rows the view holds. The like box keeps its state in the settings
 * between openings. Widgets and event filters are tied to Qt parents for their lifetime, and the
 * print, button and double-click helpers catch exceptions and log them under the window's name.
 */
#include "bElencoFiltri.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/bServer.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "common/ui/cFiltroTasti.h"
#include "platform/cMessages.h"
#include "platform/cSettings.h"
#include "platform/ui/cVistaPaginata.h"
#include "printing/ui/bStampa.h"
#include "views/cElencoRicerca.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QMdiSubWindow>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

namespace {

// Shared by the read and the write of the like state; a change here makes the stored states
// unreachable, and the boxes fall back to unticked.
const QString kSezioneLike = QStringLiteral("Options");

// An event filter that swallows the key press before the box sees it, so the character neither
// enters the text nor counts towards the maximum length. It drops the character wherever it is
// typed, not only at the start: with gLaserChar "*", "*12*3" arrives as "123".
class cPrefissoScanner : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The option is read at each key press, so a change applies to boxes already open. The
        // empty test must come before at(0), which needs at least one character.
        if (event->type() == QEvent::KeyPress && !gLaserChar.isEmpty()) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            // Keys such as Shift or the arrows carry no text, hence the second empty test. Only
            // the first character of the option counts.
            if (!t.isEmpty() && t.at(0) == gLaserChar.at(0))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Stores the like box's state when its window closes.
class cSalvaLike : public QObject
{
public:
    // The window is the parent, so the filter lives exactly as long as the window it watches, and
    // parent() later serves to recognise it.
    cSalvaLike(QWidget* finestra, QCheckBox* chk, QString chiave)
        : QObject(finestra), m_chk(chk), m_chiave(std::move(chiave))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the close event before the window handles it, while the box still
        // exists. The state is therefore stored even if the window then refuses to close. A partly
        // ticked box is stored as unticked.
        if (event->type() == QEvent::Close && watched == parent() && m_chk)
            salvaStatoLike(m_chiave, m_chk->checkState() == Qt::Checked);
        // The event is passed on, not consumed; returning true here would stop the window from
        // closing.
        return QObject::eventFilter(watched, event);
    }

private:
    // Becomes null if the box is destroyed before the window, and the save is then skipped.
    QPointer<QCheckBox> m_chk;
    QString m_chiave;
};

} // namespace

void preparaFinestraElenco(QWidget* finestra, const QString& sModulo, const QString& sTitolo, int larghezza,
                           int altezza)
{
    // The window must be allocated with new, and a pointer to it is invalid once it has closed.
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    finestra->resize(twips(larghezza), twips(altezza));
    finestra->setObjectName(sModulo);
    finestra->setWindowTitle(sTitolo);
    QFont carattere = finestra->font();
    carattere.setPointSize(8);
    finestra->setFont(carattere);
}

QLineEdit* creaBoxFiltro(QWidget* parent, const QString& sNome, int lunghezza, int larghezza)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(sNome);
    t->setMaxLength(lunghezza);
    if (larghezza > 0)
        t->setFixedWidth(twips(larghezza));
    return t;
}

QLabel* creaDidascalia(QWidget* parent, const QString& sTesto, QWidget* per)
{
    auto* l = new QLabel(sTesto, parent);
    if (per)
        l->setBuddy(per);
    return l;
}

// picCont is made without a parent and belongs to nobody until disponiTelaio hands it to the
// scroll area, so the two calls go together.
TelaioElenco creaTelaio(QWidget* finestra)
{
    TelaioElenco t;
    t.TXPanelContainer1 = new QScrollArea(finestra);
    t.TXPanelContainer1->setObjectName(QStringLiteral("TXPanelContainer1"));
    // Lets the panel follow the size of the window; without it the list would stay at the panel's
    // own size and not take the free height.
    t.TXPanelContainer1->setWidgetResizable(true);
    t.TXPanelContainer1->setFrameShape(QFrame::NoFrame);
    t.picCont = new QWidget;
    t.picCont->setObjectName(QStringLiteral("picCont"));
    t.fraMain = creaFraMain(t.picCont);
    t.griglia = grigliaFiltro(t.fraMain);
    return t;
}

QGroupBox* creaFraMain(QWidget* parent)
{
    auto* f = new QGroupBox(QStringLiteral("Filtro"), parent);
    f->setObjectName(QStringLiteral("fraMain"));
    f->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return f;
}

// The grid installs itself as the layout of fraMain, and a widget takes only one layout: call this
// once per frame.
QGridLayout* grigliaFiltro(QGroupBox* fraMain)
{
    auto* g = new QGridLayout(fraMain);
    g->setContentsMargins(twips(90), twips(60), twips(90), twips(90));
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(4);
    return g;
}

// The controls must exist before the later steps bind, fill and clear them, so costruisci comes
// first. Call this from the concrete window, not from the constructor of this base, where the pure
// virtual steps have no implementation yet.
void cFinestraElenco::carica()
{
    costruisci();
    setClassReferences();
    initReport();
    clearFields();
    formattaLista();
}

void disponiTelaio(QWidget* finestra, const TelaioElenco& t, QWidget* lista)
{
    auto* corpo = new QVBoxLayout(t.picCont);
    corpo->setContentsMargins(twips(60), twips(60), twips(60), twips(120));
    corpo->addWidget(t.fraMain);
    corpo->addWidget(lista, 1);
    // The panel gets its layout before it is handed over, as QScrollArea requires; from here the
    // scroll area owns it.
    t.TXPanelContainer1->setWidget(t.picCont);
    auto* esterno = new QVBoxLayout(finestra);
    esterno->setContentsMargins(0, 0, 0, 0);
    esterno->addWidget(t.TXPanelContainer1);
}

void rigaRicerca(QGridLayout* g, int& r, const QString& sTesto, QToolButton* sfoglia, QLineEdit* box, QLabel* etichetta)
{
    g->addWidget(creaDidascalia(g->parentWidget(), sTesto, box), r, 0);
    g->addWidget(sfoglia, r, 1);
    g->addWidget(box, r, 2);
    // The row counter moves on in the last call only, so that the four widgets share one row.
    g->addWidget(etichetta, r++, 3, 1, 2);
}

void rigaReport(QGridLayout* g, int& r, QComboBox* cmbReport, QHBoxLayout* pulsanti, Qt::Alignment a)
{
    g->addWidget(creaDidascalia(g->parentWidget(), QStringLiteral("Report"), cmbReport), r, 0);
    g->addWidget(cmbReport, r, 1, 1, 3, a);
    // The stretch before the first button pushes the buttons to the right edge. It is added to the
    // caller's layout, so the buttons must already be in it or be appended after.
    pulsanti->insertStretch(0);
    g->addLayout(pulsanti, r++, 4);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(4, 1);
}

void ordineTab(QWidget* finestra, const QList<QWidget*>& ordine)
{
    // Links neighbours in pairs: for a, b, c it sets a to b, then b to c. A list of one or none
    // does nothing.
    for (int i = 1; i < ordine.size(); ++i)
        finestra->setTabOrder(ordine.at(i - 1), ordine.at(i));
}

void caricaReportElenco(QComboBox* cmbReport, short iFunzionalita, const QString& sModulo,
                        const QStringList& predefiniti)
{
    // A failure is logged and goes no further, so the window still loads. If fillCmbReport throws,
    // the defaults are not added either.
    try {
        fillCmbReport(iFunzionalita, cmbReport);
        if (cmbReport->count() == 0)
            cmbReport->addItems(predefiniti);
        if (cmbReport->count() > 0)
            cmbReport->setCurrentIndex(0);
    } catch (...) {
        segnalaEccezione(sModulo, QStringLiteral("initReport"));
    }
}

void eseguiAzioneElenco(int index, const QList<std::function<void()>>& azioni, const QString& sModulo)
{
    try {
        // An index outside the list or an empty entry is ignored, so a window can leave a gap for
        // a button without an action; calling an empty std::function would throw.
        if (index >= 0 && index < azioni.size() && azioni.at(index))
            azioni.at(index)();
    } catch (...) {
        segnalaEccezione(sModulo, QStringLiteral("cmdAction_Click"));
    }
}

bool stampaPossibile(int righe, const QComboBox* cmbReport)
{
    if (righe == 0) {
        MsgBox(QStringLiteral("Nessun dato elemento da stampare"), MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    if (cmbReport->currentIndex() < 0 || cmbReport->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Scegliere un tipo di Report per la stampa"), MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    return true;
}

void legaStatoLike(QWidget* finestra, QCheckBox* chk, const QString& sChiave)
{
    if (!finestra || !chk)
        return;
    // The box is set before the filter is installed, and both use the same key, so what is stored
    // at closing is what the next opening reads.
    chk->setChecked(leggiStatoLike(sChiave));
    finestra->installEventFilter(new cSalvaLike(finestra, chk, sChiave));
}

cFiltroTasti* legaTastiElenco(QWidget* finestra, std::function<void()> cerca, QCheckBox* chkF4)
{
    auto* t = new cFiltroTasti(finestra);
    // The parent is looked up when the key is pressed, not now, because the window may be put into
    // its frame after the keys are bound.
    t->lega(Qt::Key_Escape, [finestra] {
        // A child window of the main area closes with its frame (which
        // closes the window first), not leaving an empty frame behind.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(finestra->parentWidget()))
            sub->close();
        else
            finestra->close();
    });
    if (cerca)
        t->lega(Qt::Key_F5, std::move(cerca));
    if (chkF4) {
        // The guarded pointer turns null with the box, and invertiLike ignores null.
        QPointer<QCheckBox> chk(chkF4);
        t->lega(Qt::Key_F4, [chk] { invertiLike(chk); });
    }
    return t;
}

QCheckBox* creaChkLike(QWidget* parent, const QString& sNome)
{
    auto* c = new QCheckBox(QStringLiteral("..."), parent);
    c->setObjectName(sNome);
    c->setMinimumSize(twips(345), twips(315));
    return c;
}

bool leggiStatoLike(const QString& sChiave)
{
    // Any stored value other than "1" reads as unticked.
    return cSettings::GetSetting(kAppBackOffice, kSezioneLike, sChiave, QStringLiteral("0")) == QLatin1String("1");
}

void salvaStatoLike(const QString& sChiave, bool bSpuntato)
{
    cSettings::SaveSetting(kAppBackOffice, kSezioneLike, sChiave,
                           bSpuntato ? QStringLiteral("1") : QStringLiteral("0"));
}

void invertiLike(QCheckBox* chk)
{
    if (chk)
        chk->setCheckState(chk->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void scartaPrefissoScanner(QLineEdit* box)
{
    if (box)
        box->installEventFilter(new cPrefissoScanner(box));
}

PulsanteAzione pulsanteCerca(int indice)
{
    return {indice, QStringLiteral("Esegui ricerca"), QStyle::SP_FileDialogContentsView};
}

PulsanteAzione pulsanteNuovaRicerca(int indice)
{
    return {indice, QStringLiteral("Nuova ricerca"), QStyle::SP_FileIcon};
}

PulsanteAzione pulsanteStampa(int indice)
{
    return {indice, QStringLiteral("Stampa"), QStyle::SP_DialogSaveButton};
}

PulsanteAzione pulsanteEsporta(int indice)
{
    return {indice, QStringLiteral("Esporta in formato CSV standard"), QStyle::SP_ArrowRight};
}

// The indices must be 0 or more, since they are used as places in the result. Buttons 0 and 2 give
// massimo 2 and a vector of 3 with a null at place 1; an empty list gives an empty vector. Of two
// buttons with the same index both are made, but only the later is returned. The caller lays them
// out.
QVector<QToolButton*> creaPulsantiAzione(QWidget* parent, const QList<PulsanteAzione>& pulsanti,
                                         std::function<void(int)> azione)
{
    int massimo = -1;
    for (const PulsanteAzione& p : pulsanti)
        massimo = std::max(massimo, p.indice);
    QVector<QToolButton*> v(massimo + 1, nullptr);
    for (const PulsanteAzione& p : pulsanti) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QStringLiteral("cmdAction_%1").arg(p.indice));
        b->setToolTip(p.tooltip);
        b->setAccessibleName(p.tooltip);
        b->setIcon(b->style()->standardIcon(p.icona));
        b->setIconSize(QSize(twips(375), twips(375)));
        b->setFixedSize(twips(525), twips(495));
        b->setFocusPolicy(Qt::StrongFocus);
        const int i = p.indice;
        // Each button keeps its own copy of azione, so whatever that captures must outlive the
        // buttons.
        QObject::connect(b, &QToolButton::clicked, b, [azione, i] { azione(i); });
        v[p.indice] = b;
    }
    return v;
}

QTableView* creaElenco(QWidget* parent, const QString& sNome)
{
    auto* t = new cVistaPaginata(parent);
    t->setObjectName(sNome);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setShowGrid(false);
    t->setWordWrap(false);
    t->setAlternatingRowColors(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 4);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->horizontalHeader()->setStretchLastSection(false);
    t->horizontalHeader()->setHighlightSections(false);
    // Allows columns to go down to nothing, which the key and code columns of width 0 rely on.
    t->horizontalHeader()->setMinimumSectionSize(0);
    t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (gUsaGrassetto != 0) {
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
    }
    return t;
}

void applicaLarghezze(QTableView* lsw, cElencoRicerca* modello)
{
    if (!lsw || !modello)
        return;
    for (int c = 0; c < modello->columnCount(); ++c) {
        // Width 0 is used instead of hiding, because the user cannot drag a hidden column open.
        lsw->setColumnHidden(c, false);
        lsw->setColumnWidth(c, std::max(0, modello->larghezzaColonna(c)));
    }
    // The sort mark where the list is sorted, none before the first sort.
    lsw->horizontalHeader()->setSortIndicator(modello->colonnaOrdinamento(), modello->ordineCorrente());
}

// Call once for a view and its model: a second call would connect the header again, and one click
// would then sort twice and reverse the direction twice. The paging callbacks hold the bare model
// pointer, so the model must live as long as the view uses them.
void legaElenco(QTableView* lsw, cElencoRicerca* modello)
{
    if (!lsw || !modello)
        return;
    lsw->setModel(modello);
    // Ctrl+End and the scroll bar reach the end of the whole result.
    if (auto* v = dynamic_cast<cVistaPaginata*>(lsw))
        v->setPaginazione([modello] { return modello->totale(); }, [modello](qint64 r) { modello->leggiFino(r); });
    // Comes after setModel, since the header has no columns to size before it.
    applicaLarghezze(lsw, modello);
    QHeaderView* h = lsw->horizontalHeader();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(true);
    // The click is handled here rather than by the view's own sorting, so that the model alone
    // decides the direction. The model as context ends the connection when it is destroyed.
    QObject::connect(h, &QHeaderView::sectionClicked, modello, [lsw, modello](int c) {
        cClessidraElenco clessidra;
        const Qt::SortOrder o = modello->ordina(c);
        // Set after the sort, from the direction the model returned, so the mark shows the order
        // in force.
        lsw->horizontalHeader()->setSortIndicator(c, o);
    });
}

void esportaElenco(QTableView* lsw, cElencoRicerca* modello)
{
    // The rows are supplied by the model, so pages the user has not scrolled to are exported too.
    esportaListView(lsw, QStringLiteral("File CSV standard (*.csv)|*.csv"),
                    [modello](const QList<int>& colonne, const std::function<bool(const QStringList&)>& riga) {
                        return modello->perOgniRiga(colonne, riga);
                    });
}

int rigaCorrente(const QTableView* lsw)
{
    if (!lsw || !lsw->model() || lsw->model()->rowCount() == 0)
        return -1;
    // A list with rows may still have no current one, for which the answer is also -1.
    const QModelIndex i = lsw->currentIndex();
    return i.isValid() ? i.row() : -1;
}

cClessidraElenco::cClessidraElenco()
{
    // Qt stacks override cursors, so hourglasses may nest as long as each is undone once; the
    // destructor does so on an exception too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

cClessidraElenco::~cClessidraElenco()
{
    QApplication::restoreOverrideCursor();
}

void apriRigaCorrente(const QTableView* lsw, const QString& sModulo, const std::function<void(int)>& apri)
{
    try {
        const int r = rigaCorrente(lsw);
        if (r >= 0)
            apri(r);
    } catch (...) {
        segnalaEccezione(sModulo, QStringLiteral("lswElenco_DblClick"));
    }
}

QMdiSubWindow* mostraFinestraElenco(QWidget* finestra, QMdiArea* mdi, int larghezza, int altezza, QWidget* primo)
{
    // The window is placed in the main area first; centring and focus act on it once it is there.
    QMdiSubWindow* sub = mostraInMdi(finestra, QSize(twips(larghezza), twips(altezza)), mdi);
    int lOffset = -1;
    CenterForm(finestra, lOffset);
    setFocusSafe(primo);
    return sub;
}
