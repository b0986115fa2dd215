/*
 * Shows rows of text in columns and finds them by an optional key. Each row carries its key in its
 * first cell, while m_keys maps the key to a persistent index that follows the row when the list
 * is sorted. A header click does not sort by itself: it is passed on to columnClick, and the order
 * changes when toggleSort is called.
 */
#include "cListView.h"

#include <QHeaderView>

namespace {
// A row of the list: sorts on the cell text without regard to case (then
// with it, so that the order is stable between "a" and "A").
class cListViewItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // An item outside a tree has no sort column to ask for and compares on the first.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = text(column);
        const QString b = other.text(column);
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    }
};

constexpr int kKeyRole = Qt::UserRole + 1;
}

cListView::cListView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(0);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &cListView::columnClick);
}

int cListView::addColumn(const QString& caption, int width)
{
    const int c = columnCount();
    setColumnCount(c + 1);
    headerItem()->setText(c, caption);
    m_widths << width;
    setColumnWidth(c, width);
    return c;
}

QString cListView::columnCaption(int column) const
{
    return headerItem()->text(column);
}

void cListView::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount())
        return;
    // Fills up the list when columns were added by other means than addColumn, so that the index
    // below exists.
    while (m_widths.size() < columnCount())
        m_widths << 100;
    m_widths[column] = std::max(0, width);
    if (width <= 0) {
        setColumnHidden(column, true);
    } else {
        setColumnHidden(column, false);
        // The class name is needed: a plain call would find this method again and recurse without
        // end.
        QTreeWidget::setColumnWidth(column, width);
    }
}

int cListView::columnWidth(int column) const
{
    if (column < 0 || column >= columnCount() || isColumnHidden(column))
        return 0;
    return QTreeWidget::columnWidth(column);
}

QTreeWidgetItem* cListView::addRow(const QString& key, const QStringList& texts)
{
    if (!key.isEmpty()) {
        auto it = m_keys.constFind(key);
        // The index turns invalid once its row is removed, which frees the key; a key still in use
        // is refused with nullptr. Rows with an empty key are not checked or entered in m_keys.
        if (it != m_keys.constEnd() && it->isValid())
            return nullptr;
    }
    auto* item = new cListViewItem(texts);
    item->setData(0, kKeyRole, key);
    addTopLevelItem(item);
    // The item has a valid index only after it has joined the tree.
    if (!key.isEmpty())
        m_keys.insert(key, QPersistentModelIndex(indexFromItem(item)));
    return item;
}

QTreeWidgetItem* cListView::findKey(const QString& key) const
{
    if (key.isEmpty())
        return nullptr;
    const auto it = m_keys.constFind(key);
    if (it == m_keys.constEnd() || !it->isValid())
        return nullptr;
    return itemFromIndex(QModelIndex(*it));
}

QString cListView::rowKey(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QString cListView::text(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void cListView::clearRows()
{
    clear();
    m_keys.clear();
}

void cListView::toggleSort(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    // Must come before sortItems: the rows compare on sortColumn(), which gives the column only
    // while the indicator is shown.
    header()->setSortIndicatorShown(true);
    sortItems(column, m_sortOrder);
}
