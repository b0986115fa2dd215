#pragma once
// The pieces of the filter-and-list windows besides the lookup field
// (cCampoRicerca.h): the like-search box and its per-user state, the
// scanner prefix of a code box, the row of picture buttons, and the result
// list over a cElencoRicerca with its sort and its export. Window keys go
// through the window-level filter of common/ui/cFiltroTasti.h.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QVector>
#include <QWidget>
#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QScrollArea;
class QTableView;
class QToolButton;
class cElencoRicerca;

// --- The frame ------------------------------------------------------------------
// A new window of the frame: deleted when closed, its size (twips), name
// and caption, and the type its layouts were drawn for, an 8-point font.
void preparaFinestraElenco(QWidget* finestra, const QString& sModulo, const QString& sTitolo, int larghezza,
                           int altezza);
// A filter box of the frame (its maximum length; the width in twips when
// above 0), and a caption that hands the focus to its box (when given).
QLineEdit* creaBoxFiltro(QWidget* parent, const QString& sNome, int lunghezza, int larghezza = 0);
QLabel* creaDidascalia(QWidget* parent, const QString& sTesto, QWidget* per = nullptr);
// The scroll container "TXPanelContainer1" over the panel "picCont", the
// filter frame "fraMain" ("Filtro") at the top of it, and the frame's grid.
// A window of the frame is one of these too, under the names the windows
// have always used.
struct TelaioElenco {
    QScrollArea* TXPanelContainer1 = nullptr;
    QWidget* picCont = nullptr;
    QGroupBox* fraMain = nullptr;
    QGridLayout* griglia = nullptr;
};
TelaioElenco creaTelaio(QWidget* finestra);
// The filter frame "fraMain" ("Filtro") alone, as wide as it is let, as
// high as its rows; and its grid, with the frame's margins and spacing.
QGroupBox* creaFraMain(QWidget* parent);
QGridLayout* grigliaFiltro(QGroupBox* fraMain);
// A window of the frame, as its base: the container, the panel and the
// filter frame, and the loading the windows share.
class cFinestraElenco : public QWidget, public TelaioElenco
{
public:
    virtual void initReport() {}
    virtual void clearFields() = 0;
    virtual void formattaLista() {}

protected:
    using QWidget::QWidget;
    // The loading: the controls built, their wrappers bound, the report
    // list filled, the filters cleared, the list's columns drawn.
    void carica();
    virtual void costruisci() = 0;
    virtual void setClassReferences() = 0;
};

// The frame across the top, the list below it, both as wide as the window
// less the borders; the list takes the rest of the height.
void disponiTelaio(QWidget* finestra, const TelaioElenco& t, QWidget* lista);
// A lookup row of the frame's grid, at row r (which moves on): caption,
// browse button, box, and the description over the last two columns.
void rigaRicerca(QGridLayout* g, int& r, const QString& sTesto, QToolButton* sfoglia, QLineEdit* box, QLabel* etichetta);
// The frame's last row, at row r (which moves on): the report list (its
// alignment in its cell given) and the buttons of the layout given on the
// right; the description column and the buttons' take the width left.
void rigaReport(QGridLayout* g, int& r, QComboBox* cmbReport, QHBoxLayout* pulsanti, Qt::Alignment a = {});
// The tab order, in the order given.
void ordineTab(QWidget* finestra, const QList<QWidget*>& ordine);
// Before a print through the report list: rows to print and a report
// chosen; false after saying which is missing.
bool stampaPossibile(int righe, const QComboBox* cmbReport);
// The report list of a print function (fillCmbReport), the defaults given
// when it finds none, the first one chosen; a failure is logged as the
// window's initReport.
void caricaReportElenco(QComboBox* cmbReport, short iFunzionalita, const QString& sModulo,
                        const QStringList& predefiniti = {});
// The action of the frame's button index, from the window's actions by
// index (search, new search, print, ...); a failure is logged as the
// window's cmdAction_Click.
void eseguiAzioneElenco(int index, const QList<std::function<void()>>& azioni, const QString& sModulo);

// A new window of the frame in the main area at its size (twips), centred,
// the focus on its first box; its frame in the main area, when it has one.
QMdiSubWindow* mostraFinestraElenco(QWidget* finestra, QMdiArea* mdi, int larghezza, int altezza, QWidget* primo);

// --- What a window opens -----------------------------------------------------
// A window's replaceable opener (a card, a preview: a test puts its own to
// see what the window opened), one per window and kind of opener, empty
// until set; setApertura gives back the one it replaces.
template <class Finestra, class Apri>
Apri& apertura()
{
    static Apri f;
    return f;
}
template <class Finestra, class Apri>
Apri setApertura(Apri f)
{
    return std::exchange(apertura<Finestra, Apri>(), std::move(f));
}
// The opener set, or the program's own.
template <class Finestra, class Apri>
Apri aperturaCorrente(Apri predefinita)
{
    const Apri& f = apertura<Finestra, Apri>();
    return f ? f : predefinita;
}

// --- The like-search box ---------------------------------------------------
// The box "..." (345 x 315 twips): ticked, a product code typed is looked
// up as the beginning of a code.
QCheckBox* creaChkLike(QWidget* parent, const QString& sNome = QStringLiteral("chkLike"));
// Its state per user: section "Options", key "ChkLike_" + the window's
// name (or the key given whole, for a second box), "1" or "0", default "0".
// Read once at load, written once at unload.
bool leggiStatoLike(const QString& sChiave);
void salvaStatoLike(const QString& sChiave, bool bSpuntato);
// F4: a ticked box becomes unticked, any other state ticked.
void invertiLike(QCheckBox* chk);
// Ticks the box from its stored state now (the window's load) and stores
// its state when the window closes (its unload).
void legaStatoLike(QWidget* finestra, QCheckBox* chk, const QString& sChiave);

// --- The window keys ---------------------------------------------------------
// The keys of a window of the frame, through its window-level filter: Esc
// closes the window; F5 runs cerca when given; F4 flips the like box when
// given. Each key is consumed.
class cFiltroTasti;
cFiltroTasti* legaTastiElenco(QWidget* finestra, std::function<void()> cerca = {}, QCheckBox* chkF4 = nullptr);

// --- The scanner prefix --------------------------------------------------------
// In a code box a barcode reader types into, a typed character equal to the
// first character of the option LaserChar is dropped; while the option is
// empty nothing is. Installed after the box's wrapper, so it sees the key
// first; it belongs to the box.
void scartaPrefissoScanner(QLineEdit* box);

// --- The picture buttons -----------------------------------------------------
// One button of the row (525 x 495 twips); the index decides the action.
struct PulsanteAzione {
    int indice;
    QString tooltip;
    QStyle::StandardPixmap icona;
};
// The usual ones.
PulsanteAzione pulsanteCerca(int indice);       // "Esegui ricerca"
PulsanteAzione pulsanteNuovaRicerca(int indice); // "Nuova ricerca"
PulsanteAzione pulsanteStampa(int indice);       // "Stampa"
PulsanteAzione pulsanteEsporta(int indice);      // "Esporta in formato CSV standard"
// Makes the buttons, named "cmdAction_<index>", in the order given (left to
// right); a click calls azione with the index. The result is indexed by
// the buttons' indices (missing ones null).
QVector<QToolButton*> creaPulsantiAzione(QWidget* parent, const QList<PulsanteAzione>& pulsanti,
                                         std::function<void(int)> azione);

// --- The result list ------------------------------------------------------------
// The list view of the frame: whole rows, one selected at a time, no
// editing, bold when the option UsaGrassetto is set; Ctrl+End and the
// scroll bar reach the end of the whole result (legaElenco).
QTableView* creaElenco(QWidget* parent, const QString& sNome = QStringLiteral("lswElenco"));
// Puts the model in the view: each column at its width (0: a column of no
// width, which the user can still widen), a header click sorting by that
// column (the direction reversed at every click), the sort mark shown.
void legaElenco(QTableView* lsw, cElencoRicerca* modello);
// After new columns (formattaLista): the widths again, the sort mark kept.
void applicaLarghezze(QTableView* lsw, cElencoRicerca* modello);
// The export of the list: every row of the result in the list's order,
// the columns wider than 0 at that moment.
void esportaElenco(QTableView* lsw, cElencoRicerca* modello);
// The row under the cursor, -1 when the list has none.
int rigaCorrente(const QTableView* lsw);
// A double-click on the list: apri with the row under the cursor, when
// there is one; a failure is logged as the window's lswElenco_DblClick.
void apriRigaCorrente(const QTableView* lsw, const QString& sModulo, const std::function<void(int)>& apri);

// The hourglass for the life of the object.
class cClessidraElenco
{
public:
    cClessidraElenco();
    ~cClessidraElenco();
    cClessidraElenco(const cClessidraElenco&) = delete;
    cClessidraElenco& operator=(const cClessidraElenco&) = delete;
};
