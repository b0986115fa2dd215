#pragma once
// Window helpers shared by both programs: list export, web pages, window
// centring, safe focus, combo boxes (fill from a query, select by item
// data, type-ahead), list and grid sorting, grid block fill and column
// widths.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QTableView;
class QTreeView;
class QWidget;
class cGrid;
class cListView;

// Exports the list to a ";"-separated text file chosen in the save dialog
// (sFilter as "File CSV standard (*.csv)|*.csv"): a header line with the
// captions of the columns whose width is above 0, then one line per row
// with those columns' texts; every field is followed by ";", lines end
// with CR LF, the text is Windows-1252. A field holding ";", a double quote
// or a line break is written between double quotes with its quotes doubled.
// An existing file is replaced only after the user agrees.
void esportaListView(cListView* lsw, const QString& sFilter);
// The same for a list shown through a model: the shown columns (not hidden,
// width above 0) in model order, the rows in the model's order.
void esportaListView(QTreeView* lsw, const QString& sFilter);
// The same for a table view. A model that holds more rows than it has read
// (a list read a page at a time) gives every row through tutteLeRighe: it
// calls the row function with the texts of the columns asked, in the list's
// order, and returns false when a read failed (already reported; the
// completion message is then not shown).
using cTutteLeRighe = std::function<bool(const QList<int>& colonne,
                                         const std::function<bool(const QStringList&)>& riga)>;
void esportaListView(QTableView* lsw, const QString& sFilter, const cTutteLeRighe& tutteLeRighe = {});
// A field of an exported ";"-separated line: between double quotes, its
// quotes doubled, when it holds ";", a double quote or a line break; any
// other text exactly as it is.
QString campoEsportato(const QString& testo);

// Opens a web or mail address (http, https, mailto) in the user's browser
// or mail program; anything else is ignored.
void apriPaginaWeb(const QString& sIndirizzo);

// Places the window inside the main window: left edge at half the
// difference of the widths less 8 pixels, top edge at half the difference
// of the heights less the offset less 26 pixels, neither below 0. An offset
// of -1 becomes (also in the caller's variable) the heights of the main
// window's status bar and toolbar less 20 pixels. A window inside the MDI
// area is placed in it; another window relative to the main window. The
// main window is frmMain unless one is given. Errors are ignored.
void CenterForm(QWidget* frm, int& lOffset, QWidget* mainWindow = nullptr);

// Gives the focus to the control when it can take it; never fails.
void setFocusSafe(QWidget* ctl);

// Moves the focus to the next (or previous) field of the window's tab
// order, as Tab (Shift+Tab) would.
void spostaFocus(QWidget* from, bool bAvanti);

// True when the list holds a row with that key.
bool existsInCollection(const QString& sKey, const cListView* lsw);

// Fills the combo box from a query: the second column is the entry's text,
// a first column above 0 its item data, and a true third column marks the
// entry to select (the last such row wins).
void fillComboBox(const QString& sSql, QComboBox* cmb);
// Selects the first entry whose item data is lValue; no match changes
// nothing.
void setListindexByItemData(QComboBox* cmb, qint32 lValue);
// Type-ahead for an editable combo box, called from its key handler with
// the typed character (consumed: set to 0) and the caller's remembered
// caret position (reset to 0). Backspace (8) and Enter (13) are left to
// the box.
void autoCompletaCombo(QComboBox* cmb, short& KeyAscii, int& lPosizione);

// Sorts the list on the column, reversing the direction at every call.
void orderListView(cListView* lsw, int iColonna);
// Sorts the grid on the column alone: ascending when it is unsorted or
// sorted descending, descending otherwise.
void orderVbaList(cGrid* grd, int lColonna);

// Fills a block of the grid from tab/CR text; false (reported) when the
// block is not inside the grid.
bool clipFlexGrid(cGrid* grd, const QString& sClip, int lRow1, int lCol1, int lRow2, int lCol2);
// The widths of all columns, each followed by "|" ("1200|800|800|").
QString listaToStringa(const cGrid* grd);
// Puts back widths written by listaToStringa. More widths than columns, or
// a part that is not a number, is the caller's error (cErrore).
void stringaToLista(cGrid* grd, const QString& sLista);
