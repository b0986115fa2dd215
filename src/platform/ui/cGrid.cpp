/*
 * Stores texts, colours, keys and row values in the table's items, which cell() creates on first
 * write, so an untouched cell has no item and reads as empty. The setters that take a row and
 * column ignore positions outside the grid. Sorting is done here and not by Qt: sortOnColumn lifts
 * out the rows below the fixed ones, orders them with confronta and puts the same items back, so
 * all that an item carries moves with its row. The sort column and order are remembered for
 * columnSortState until clearSort.
 */
#include "cGrid.h"

#include <QDateTime>
#include <QHeaderView>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

const QColor kFixedBack(0xE0, 0xE0, 0xE0);

// Dots are dropped as thousands separators and the comma becomes the decimal point: "1.234,50"
// gives 1234.5, and "12.5" gives 125. Empty or unreadable text gives no value, which confronta
// tells apart from zero.
std::optional<double> numero(const QString& testo)
{
    QString s = testo.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    s.remove(u'.');
    s.replace(u',', u'.');
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<QDateTime> data(const QString& testo)
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2}))?)?$"));
    const auto m = re.match(testo.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // Time parts that are missing are captured as empty text, which toInt turns into 0, so a date
    // alone counts as midnight.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only the number of digits; "31/02/2024" passes it and is refused here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}

// Negative, zero or positive as a is before, with or after b.
int confronta(const QString& a, const QString& b, cGrid::SortType tipo)
{
    switch (tipo) {
    case cGrid::SortType::Numero: {
        const auto x = numero(a), y = numero(b);
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
        // Just one side could be read, and it counts as the greater: "x", "3", "1" sort upwards as
        // "x", "1", "3". When neither can be read, the text comparison at the end decides.
        if (x || y)
            return x ? 1 : -1;
        break;
    }
    case cGrid::SortType::Data: {
        const auto x = data(a), y = data(b);
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
        if (x || y)
            return x ? 1 : -1;
        break;
    }
    case cGrid::SortType::TestoNoCase:
        return QString::compare(a, b, Qt::CaseInsensitive);
    case cGrid::SortType::Testo:
        break;
    }
    return QString::compare(a, b, Qt::CaseSensitive);
}

} // namespace

cGrid::cGrid(QWidget* parent) : QTableWidget(parent)
{
    verticalHeader()->hide();
    // Qt's own sorting would move the fixed rows too, and would sort again whenever the header's
    // indicator changes.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
}

void cGrid::setCols(int cols)
{
    setColumnCount(cols);
    // The list only grows, so a column that is taken away and added again keeps its sort type.
    while (m_sortTypes.size() < cols)
        m_sortTypes << SortType::Testo;
}

void cGrid::setFixedRows(int n)
{
    m_fixedRows = std::max(0, n);
    for (int r = 0; r < std::min(m_fixedRows, rowCount()); ++r)
        paintFixedRow(r);
}

void cGrid::paintFixedRow(int row)
{
    for (int c = 0; c < columnCount(); ++c)
        cell(row, c);
}

// Gives the item at a position inside the grid, creating it if needed; callers check the range
// first. The look of a fixed row is applied on each call, so heading cells created after
// setFixedRows get it too.
QTableWidgetItem* cGrid::cell(int row, int column)
{
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    if (row < m_fixedRows) {
        // Enabled alone leaves out the selectable and editable flags.
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(kFixedBack);
    }
    return it;
}

namespace {
// Roles of their own keep the key and the value apart from the cell's text and from each other.
constexpr int kRuoloChiave = Qt::UserRole + 1;
constexpr int kRuoloDato = Qt::UserRole + 2;
} // namespace

void cGrid::setRowKey(int row, const QString& key)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    cell(row, 0)->setData(kRuoloChiave, key);
}

QString cGrid::rowKey(int row) const
{
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->data(kRuoloChiave).toString() : QString();
}

// Searches from the top, fixed rows included, so the first of several equal keys wins. An empty
// key finds the first row that has none.
int cGrid::rowByKey(const QString& key) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (rowKey(r) == key)
            return r;
    return -1;
}

void cGrid::setRowData(int row, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    cell(row, 0)->setData(kRuoloDato, value);
}

QVariant cGrid::rowData(int row) const
{
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->data(kRuoloDato) : QVariant();
}

void cGrid::setCellColors(int row, int column, const QColor& back, const QColor& fore)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem* it = cell(row, column);
    // An empty brush has the style NoBrush, which cellBackColor and cellForeColor report as an
    // invalid colour.
    it->setBackground(back.isValid() ? QBrush(back) : QBrush());
    it->setForeground(fore.isValid() ? QBrush(fore) : QBrush());
}

QColor cGrid::cellBackColor(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it && it->background().style() != Qt::NoBrush ? it->background().color() : QColor();
}

QColor cGrid::cellForeColor(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it && it->foreground().style() != Qt::NoBrush ? it->foreground().color() : QColor();
}

void cGrid::setCellAlignment(int row, int column, Qt::Alignment a)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    cell(row, column)->setTextAlignment(a);
}

QString cGrid::textMatrix(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void cGrid::setTextMatrix(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    cell(row, column)->setText(text);
}

bool cGrid::fillBlock(const QString& block, int row1, int col1, int row2, int col2)
{
    if (row1 < 0 || col1 < 0 || row2 < row1 || col2 < col1 || row2 >= rowCount() || col2 >= columnCount())
        return false;
    // CR LF stands first in the pattern so that it counts as one row break, not two.
    static const QRegularExpression righeRe(QStringLiteral("\r\n|\r|\n"));
    const QStringList righe = block.split(righeRe);
    // Over a 2 by 2 rectangle, "A", tab, "B", CR, "C" fills three cells and leaves the fourth
    // alone. An empty piece does clear its cell, so a block ending in CR empties the first cell of
    // the next row in the rectangle.
    for (int r = row1; r <= row2 && r - row1 < righe.size(); ++r) {
        const QStringList celle = righe[r - row1].split(u'\t');
        for (int c = col1; c <= col2 && c - col1 < celle.size(); ++c)
            cell(r, c)->setText(celle[c - col1]);
    }
    return true;
}

int cGrid::colWidth(int column) const
{
    if (column < 0 || column >= columnCount() || isColumnHidden(column))
        return 0;
    return columnWidth(column);
}

void cGrid::setColWidth(int column, int width)
{
    if (column < 0 || column >= columnCount())
        return;
    if (width <= 0) {
        setColumnHidden(column, true);
    } else {
        setColumnHidden(column, false);
        setColumnWidth(column, width);
    }
}

void cGrid::setColumnSortType(int column, SortType type)
{
    if (column < 0)
        return;
    // The type may be set before the column exists; columns skipped on the way get Testo.
    while (m_sortTypes.size() <= column)
        m_sortTypes << SortType::Testo;
    m_sortTypes[column] = type;
}

cGrid::SortType cGrid::columnSortType(int column) const
{
    return m_sortTypes.value(column, SortType::Testo);
}

cGrid::SortState cGrid::columnSortState(int column) const
{
    if (column != m_sortColumn || column < 0)
        return SortState::Nessuno;
    return m_sortOrder == Qt::AscendingOrder ? SortState::Crescente : SortState::Decrescente;
}

void cGrid::clearSort()
{
    m_sortColumn = -1;
    horizontalHeader()->setSortIndicatorShown(false);
}

void cGrid::sortOnColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    clearSort();
    // With one fixed row out of five, primo is 1 and n is 4; a grid with no more rows than the
    // fixed ones gives n = 0 and nothing moves.
    const int primo = std::min(m_fixedRows, rowCount());
    const int n = rowCount() - primo;
    const int nc = columnCount();
    QList<QList<QTableWidgetItem*>> righe(n);
    for (int r = 0; r < n; ++r) {
        righe[r].resize(nc);
        // takeItem hands the item over without deleting it; it belongs to no table until setItem
        // gives it back below.
        for (int c = 0; c < nc; ++c)
            righe[r][c] = takeItem(primo + r, c);
    }
    const SortType tipo = columnSortType(column);
    auto testo = [column](const QList<QTableWidgetItem*>& riga) {
        return riga[column] ? riga[column]->text() : QString();
    };
    // Descending order tests c > 0 and does not reverse the result, so rows that compare equal
    // keep their earlier order in both directions.
    std::stable_sort(righe.begin(), righe.end(), [&](const auto& a, const auto& b) {
        const int c = confronta(testo(a), testo(b), tipo);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < nc; ++c)
            if (righe[r][c])
                setItem(primo + r, c, righe[r][c]);
    m_sortColumn = column;
    m_sortOrder = order;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);
}
