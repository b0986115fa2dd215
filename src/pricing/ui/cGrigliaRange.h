#pragma once
// The range grid of the rule windows: a column of blocks, three rows per
// party (supplier or customer band), each row a quantity range with its
// values. The grid shows a cModelloRange and writes every change into it;
// the model, not the grid, is what loading, the check and saving work on.
//
// Columns: 0 block number; 1 first row of the block (hidden); 2 the select
// picture; 3 the delete picture; 4 header key and 5 party key (hidden);
// 6 party code and 7 party name (hidden while the block has no party);
// 8 and 9 the bounds; from 10 the values (three discounts or one price).
// Columns 0, 2, 3, 6 and 7 are merged over the block. Block 1 is light
// yellow (the party document entry falls back on), the others alternate
// white and light grey.
//
// A click on the select picture or on the party chooses the block's party; a
// click on the delete picture empties the block after a question; a click on
// a bound or a value, or a key typed on it, edits it in a text box laid over
// the cell, which the arrow keys leave for the neighbouring cell.

#include "platform/ui/cGrid.h"

#include <QPointer>
#include <functional>

class QLineEdit;
class cModelloRange;
class cTextBox;

class cGrigliaRange : public cGrid
{
    Q_OBJECT
public:
    // bVendita: customer bands instead of suppliers; bPrezzo: one price
    // column instead of three discounts.
    cGrigliaRange(cModelloRange& modello, bool bVendita, bool bPrezzo, QWidget* parent = nullptr);

    // The search of a party: the chosen key, 0 when cancelled. Default: the
    // search dialog.
    std::function<qint32(const QString& sSql)> cercaParte;

    // Rebuilds the rows from the model.
    void mostraModello();
    // The block of a grid row (0-based).
    static int bloccoDiRiga(int row) { return row / 3; }

    // Acts on a cell as a click does (choose, remove, edit).
    void flexScontiRaise(int row, int col);
    // Chooses the party of the row's block.
    void EditOrAddFornitoreFascia(int row);
    // Empties the row's block after the question.
    void deleteFOrnitoreFascia(int row);
    // Opens the text box over the cell (bounds and values only).
    void flexEdit(int row, int col);
    // Writes the text box into its cell and hides it.
    void finisciModifica();
    // The text box over the cell being edited.
    QLineEdit* txtGrid() const { return m_txtGrid; }
    bool inModifica() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void scriviBlocco(int iBlocco);
    QString testoCella(int row, int col) const;

    cModelloRange& m_modello;
    bool m_bVendita;
    bool m_bPrezzo;
    QLineEdit* m_txtGrid;
    cTextBox* m_wGrid;
    int m_rigaModifica = -1;
    int m_colModifica = -1;
};
