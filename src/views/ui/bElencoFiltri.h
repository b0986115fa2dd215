#pragma once
// The pieces of the filter-and-list windows besides the lookup field
// (cCampoRicerca.h): the like-search box and its per-user state, the
// scanner prefix of a code box, the row of picture buttons, and the result
// list over a cElencoRicerca with its sort and its export. Window keys go
// through the window-level filter of common/ui/cFiltroTasti.h.

#include <QList>
#include <QObject>
#include <QString>
#include <QStyle>
#include <QVector>
#include <functional>

class QCheckBox;
class QLineEdit;
class QTableView;
class QToolButton;
class QWidget;
class cElencoRicerca;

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

// The hourglass for the life of the object.
class cClessidraElenco
{
public:
    cClessidraElenco();
    ~cClessidraElenco();
    cClessidraElenco(const cClessidraElenco&) = delete;
    cClessidraElenco& operator=(const cClessidraElenco&) = delete;
};
