#pragma once
// A grid of text cells over QTableWidget, with what the windows need of it:
// cells addressed by row and column (the first fixedRows() rows are fixed
// heading rows, drawn grey and never sorted), a rectangular block filled at
// once from tab/CR text, column widths that can be kept and put back
// (width 0 hides a column), and sorting on one column with the
// comparison the column asks for and the direction shown in the header.

#include <QColor>
#include <QStringList>
#include <QVariant>
#include <QTableWidget>

class cGrid : public QTableWidget
{
    Q_OBJECT
public:
    // How a column's cells compare when sorting: as text (with or without
    // regard to case), as Italian numbers ("1.234,50"), or as dates
    // DD/MM/YYYY [HH:MM:SS]. A cell that is not a number or date sorts
    // before those that are.
    enum class SortType { Testo, TestoNoCase, Numero, Data };
    enum class SortState { Nessuno, Crescente, Decrescente };

    explicit cGrid(QWidget* parent = nullptr);

    void setRows(int rows) { setRowCount(rows); }
    int rows() const { return rowCount(); }
    void setCols(int cols);
    int cols() const { return columnCount(); }
    void setFixedRows(int n);
    int fixedRows() const { return m_fixedRows; }

    QString textMatrix(int row, int column) const;
    void setTextMatrix(int row, int column, const QString& text);

    // Fills the rectangle from (row1, col1) to (row2, col2), both included,
    // with the block text: cells separated by tabs, rows by CR (CR LF and LF
    // are taken too). Text beyond the rectangle is ignored and cells the
    // text does not reach keep their content. False, with nothing changed,
    // when the rectangle is not inside the grid.
    bool fillBlock(const QString& block, int row1, int col1, int row2, int col2);

    // Column widths; 0 hides the column and colWidth gives 0 for it.
    int colWidth(int column) const;
    void setColWidth(int column, int width);

    // A key and a value of the program's own per row, kept with the row
    // when the grid sorts (the first cell carries them).
    void setRowKey(int row, const QString& key);
    QString rowKey(int row) const;
    // The row with that key, -1 when none.
    int rowByKey(const QString& key) const;
    void setRowData(int row, const QVariant& value);
    QVariant rowData(int row) const;

    // The colours of one cell (an invalid colour: the grid's own).
    void setCellColors(int row, int column, const QColor& back, const QColor& fore);
    QColor cellBackColor(int row, int column) const;
    QColor cellForeColor(int row, int column) const;
    // The text alignment of one cell.
    void setCellAlignment(int row, int column, Qt::Alignment a);

    // Sorting: the column becomes the only sort key.
    void setColumnSortType(int column, SortType type);
    SortType columnSortType(int column) const;
    SortState columnSortState(int column) const;
    void sortOnColumn(int column, Qt::SortOrder order);
    void clearSort();

private:
    QTableWidgetItem* cell(int row, int column);
    void paintFixedRow(int row);

    int m_fixedRows = 0;
    QList<SortType> m_sortTypes;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
