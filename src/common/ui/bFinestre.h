#pragma once
// Small window helpers shared by both programs.

#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// True puts the window above every window that is not top-most; False puts
// it back among them. Position and size do not change.
void setTopMost(QWidget* w, bool topMost);
// Twips (the original unit of the window layouts) to pixels: 15 twips a pixel.
constexpr int twips(int t) { return t / 15; }

#include <functional>

// Rebuilds the document menus of the main window ("&Documenti" and the
// "Movimenti" drop-down). The back office's main window installs the
// routine; editors that change document types call aggiornaMenuDocumenti
// after every save and delete. Without a main window it does nothing.
void impostaAggiornaMenuDocumenti(std::function<void()> f);
void aggiornaMenuDocumenti();

// Opens a child window in the main window's area (or in `area`): its
// content at `voluta` (the window's own size when not given), the frame
// added, kept within the area and centred in it. The size and place are set
// before the window shows, never after: in an area whose active window is
// maximised the new window opens maximised as well, and keeps that size and
// place for when it is restored; the other windows stay as they were.
// With bMostra false the window is put in the area, sized and placed, and
// shows later (its frame's show()). Without an area the window shows on its
// own at that size, centred over the main window. Returns the frame, nullptr
// without an area.
QMdiSubWindow* mostraInMdi(QWidget* w, QSize voluta = QSize(), QMdiArea* area = nullptr, bool bMostra = true);

class QTableView;
class cModelloTabellaBase;
// Puts a table model into a view as the lists show it: the model set, each
// column at its width, the columns of width 0 hidden, sorting by header
// clicks when the model sorts.
void impostaColonne(QTableView* vista, cModelloTabellaBase* modello);

// Keeps each shown column of the view as wide as its caption needs, as the
// header draws it, and as the texts of its rows need, each measured in its
// own font: whatever width was set for it (impostaColonne's included) and
// however the rows change, a column only widens. A stretched column (and a
// stretched last one) takes the room the others leave and is not looked at.
// The widths of the drawings were measured for other fonts, so a number, a
// date or a caption never ends in "..." on the screen it is read on.
void colonneLeggibili(QTableView* vista);
