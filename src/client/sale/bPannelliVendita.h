#pragma once
// The window-free half of the bill window's touch panels and field
// searches: the favourites kept in the till's settings, the places of the
// panel buttons, the mapping between a panel and its slider, the category
// list and the statements of the product searches. Positions are in twips;
// the window only moves its widgets to them.

#include <QList>
#include <QPoint>
#include <QString>
#include <QVariantList>
#include <optional>

namespace client {

// ---- Favourites ---------------------------------------------------------------

// One favourite button as stored: the product key (0 for an empty slot)
// and its caption.
struct cPreferito {
    qint32 lProdotto = 0;
    QString sCaption;
};

// A stored value "key¤caption" read back. It is split at the first "¤"
// only: a product description may itself hold "¤" and must come back
// whole. A value without "¤" is a key with an empty caption; a key that is
// not a number is an empty slot.
cPreferito leggiValorePreferito(const QString& sValore);
// The stored value of an assigned button; the empty slot is "¤" alone.
QString valorePreferito(const cPreferito& p);

// The number of favourite buttons (Client/TotPreferiti, default 59; never
// written). A value that is not a positive number counts as the default.
int totPreferiti();
// Favourite n (1 to totPreferiti) of the till's user, and writing it.
cPreferito getPreferito(int n);
void setPreferito(int n, const cPreferito& p);

// The designed favourite element: element 0 at (30, 30), 1095 x 885.
inline constexpr int kLarghezzaPreferito = 1095;
inline constexpr int kAltezzaPreferito = 885;
// The top-left corners of elements 0 to nTot in rows of three cells with
// 30 twips of margin and gap; element 0 ("CATEGORIE") takes the first cell.
QList<QPoint> celleFavoriti(int nTot);

// ---- Categories ---------------------------------------------------------------

struct cCategoriaPannello {
    qint32 lRid = 0;
    QString sCaption;   // the first 16 characters of the description
};
// The categories by description; none when the read failed (reported).
std::optional<QList<cCategoriaPannello>> leggiCategorie();

// The designed category element: left 60, top -720, 3435 x 705; each loaded
// element 60 twips below the one before.
inline constexpr int kLeftCategoria = 60;
inline constexpr int kTopCategoria = -720;
inline constexpr int kLarghezzaCategoria = 3435;
inline constexpr int kAltezzaCategoria = 705;
// The top of loaded element i (1 is "PREFERITI").
inline int topCategoria(int i)
{
    return kTopCategoria + i * (kAltezzaCategoria + 60);
}

// ---- Panel and slider ---------------------------------------------------------

// The height of the visible part of a panel, and the slider's design.
inline constexpr int kAltezzaVisibile = 6945;
inline constexpr int kTopSladeMinimo = 100;
inline constexpr int kAltezzaSlade = 195;
inline constexpr int kPassoFrecce = 555;

struct cGeometriaSlade {
    int altezzaTraccia = 0;   // fraSlade
    int altezzaSlade = kAltezzaSlade;
    int altezzaPannello = 0;  // the panel on top

    int corsa() const { return altezzaTraccia - altezzaSlade - 140; }
    int intervallo() const { return altezzaPannello - kAltezzaVisibile; }
    // The highest top the slider may be dragged to.
    int limiteSuperiore() const { return altezzaTraccia - altezzaSlade - 30; }
    // A panel no taller than its visible part, or a track without room,
    // does not scroll.
    bool scorrevole() const { return intervallo() > 0 && corsa() > 0; }
};

// The panel's top for the slider's top: -(S - 100) x range / travel,
// to the nearest whole number (halves to the even neighbour).
int topPannelloDaSlade(int topSlade, const cGeometriaSlade& g);
// The slider's top for the panel's top: -P x travel / range, to the
// nearest whole number, + 100.
int topSladeDaPannello(int topPannello, const cGeometriaSlade& g);
// The slider's top after a drag to the wanted top (its top + the mouse
// position inside it); none when it does not move (exactly 100 or exactly
// the upper limit, or a panel that does not scroll).
std::optional<int> topSladeTrascinato(int topSlade, int y, const cGeometriaSlade& g);
// One tick of the arrows: the panel's top moved 555 twips up (iDirezione 1)
// while it is below 0, or down (2) while its end is not yet in view; the
// last step is not clamped. None when it does not move.
std::optional<int> topPannelloFrecce(int topPannello, int iDirezione, const cGeometriaSlade& g);

// ---- Searches -----------------------------------------------------------------

// The base statement and its bound values of a search list.
struct cSqlRicerca {
    QString sql;
    QVariantList parametri;
};
// The product search of "&PROD.": the simple one, or the extended one with
// the stock (per warehouse when lMagazzino is above 0: one row per product
// with its layers there summed; products without a layer there left out).
cSqlRicerca sqlRicercaProdotti(bool bEstesa, qint32 lMagazzino);
// The products of a category.
cSqlRicerca sqlRicercaCategoria(qint32 lCategoria);

// The keys of a search's answer ("12|15|") as numbers above 0.
QList<qint32> chiaviRicerca(const QString& sRid);

} // namespace client
