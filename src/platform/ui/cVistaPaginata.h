#pragma once
// Views over a model that reads its rows a page at a time
// (canFetchMore/fetchMore): the end key and the vertical scroll bar reach
// the end of the whole list, not only the end of the rows read so far.
//
// cPaginazioneVista<V> gives that to a table (cTabellaPaginata) or to a
// tree used as a list (cAlberoPaginato). The end key is Ctrl+End in a
// table (End alone keeps moving along the row) and End or Ctrl+End in a
// tree: it reads on to the list's last row and lands there.
//
// Told the list's size (setPaginazione with a count), the scroll bar spans
// every row of the list from the start, and moving it makes the model read
// forward up to the rows shown. Without a count it spans the rows read, as
// a plain view's does: scrolling reads the next page when it reaches their
// end, and the handle dragged to the bottom (or the bar's own "bottom")
// reads every page and shows the last row. Reading waits with an
// hourglass; a long read goes through the model's own leggiFino when
// given, else page after page.
//
// cVistaPaginata is the table of the filter-and-list windows: columns start
// at the widths the window gives them and grow to their contents (the rows
// on screen) and their headers while the list has room to spare, shared
// out by what each lacks; a column the user has resized keeps the user's
// width. A header or a cell too narrow for its text shows the text's start.

#include <QTableView>
#include <QTreeView>
#include <QVector>
#include <functional>

template <class Vista>
class cPaginazioneVista : public Vista
{
public:
    explicit cPaginazioneVista(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* modello) override;
    // totale: the rows of the whole list (a count the model keeps; asked
    // once the first page is on screen, again after a reset); empty when
    // the model does not know it.
    // leggiFino(r): makes the model hold row r, or its last row when there
    // are fewer (r may be the largest qint64: every row); empty: pages are
    // read one at a time.
    void setPaginazione(std::function<qint64()> totale, std::function<void(qint64)> leggiFino);

protected:
    QModelIndex moveCursor(QAbstractItemView::CursorAction azione, Qt::KeyboardModifiers modificatori) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool haAltrePagine() const;
    // The rows the list has beyond those the model holds (0 when it has
    // read them all, or while the count is not known yet).
    qint64 righeMancanti();
    // Makes the model hold row r (an hourglass while it reads).
    void leggiFino(qint64 r);
    int altezzaRiga() const;
    // The scroll bar's range: what the view gave it for the rows read,
    // plus the rows not read yet.
    void estendiBarra();
    void azioneBarra(int azione);

    std::function<qint64()> m_totale;
    std::function<void(qint64)> m_leggiFino;
    qint64 m_righeTotali = -1; // -1: not asked since the last reset
    int m_iMassimoLette = 0;   // the scroll bar's maximum for the rows read
    bool m_bEstendo = false;
    bool m_bConteggioChiesto = false;
    bool m_bLettura = false;
};

extern template class cPaginazioneVista<QTableView>;
extern template class cPaginazioneVista<QTreeView>;
using cTabellaPaginata = cPaginazioneVista<QTableView>;
using cAlberoPaginato = cPaginazioneVista<QTreeView>;

class cVistaPaginata : public cTabellaPaginata
{
public:
    explicit cVistaPaginata(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* modello) override;

    // Widths again from the contents (after new rows or columns, a resize:
    // the view does it by itself a moment later).
    void adattaColonne();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void adattaPiuTardi();
    int larghezzaTitolo(int colonna) const;
    void sezioneRidimensionata(int colonna, int larghezza);

    // Per column: the width the window gave it, and whether the user set it.
    QVector<int> m_base;
    QVector<bool> m_utente;
    bool m_bAdattaInCorso = false;
    bool m_bAdattaChiesto = false;
};
