#pragma once
// A table view over a model that reads its rows a page at a time
// (canFetchMore/fetchMore): Ctrl+End and the vertical scroll bar reach the
// end of the whole list, not only the end of the rows read so far.
//
// Without a count the view behaves as QTableView, except that Ctrl+End
// reads every page first.
//
// Columns start at the widths the window gives them and grow to their
// contents (the rows on screen) and their headers while the list has room
// to spare, shared out by what each lacks; a column the user has resized
// keeps the user's width. A header or a cell too narrow for its text shows
// the text's start. Told the list's size (setPaginazione), the
// scroll bar spans every row of the list from the start, and moving it, or
// Ctrl+End, makes the model read forward up to the rows shown.

#include <QTableView>
#include <QVector>
#include <functional>

class cVistaPaginata : public QTableView
{
public:
    explicit cVistaPaginata(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* modello) override;
    // totale: the rows of the whole list (a count the model keeps; asked
    // once the first page is on screen, again after a reset);
    // leggiFino(r): makes the model hold row r, or its last row when there
    // are fewer. Either empty: pages are read one at a time.
    void setPaginazione(std::function<qint64()> totale, std::function<void(qint64)> leggiFino);

    // Widths again from the contents (after new rows or columns, a resize:
    // the view does it by itself a moment later).
    void adattaColonne();

protected:
    void resizeEvent(QResizeEvent* e) override;
    QModelIndex moveCursor(CursorAction azione, Qt::KeyboardModifiers modificatori) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool haAltrePagine() const;
    // The rows the list has beyond those the model holds (0 when it has
    // read them all, or while the count is not known yet).
    qint64 righeMancanti();
    // Makes the model hold row r (an hourglass while it reads).
    void leggiFino(qint64 r);

    void adattaPiuTardi();
    int larghezzaTitolo(int colonna) const;
    void sezioneRidimensionata(int colonna, int larghezza);

    // Per column: the width the window gave it, and whether the user set it.
    QVector<int> m_base;
    QVector<bool> m_utente;
    bool m_bAdattaInCorso = false;
    bool m_bAdattaChiesto = false;
    std::function<qint64()> m_totale;
    std::function<void(qint64)> m_leggiFino;
    qint64 m_righeTotali = -1; // -1: not asked since the last reset
    bool m_bConteggioChiesto = false;
    bool m_bLettura = false;
};
