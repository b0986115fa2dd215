#pragma once
// A list view: a flat list of rows with columns, over QTreeWidget, with what
// the windows need of it: a text key per row (such as "P_" and a product
// key) to find the row again, columns hidden by giving them width 0, and
// sorting on a column whose direction reverses at every request. A click on
// a column header is only announced (columnClick); the window decides what
// it means.

#include <QHash>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeWidget>

class cListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit cListView(QWidget* parent = nullptr);

    // Columns. A width of 0 hides the column; columnWidth then gives 0.
    int addColumn(const QString& caption, int width = 100);
    QString columnCaption(int column) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;

    // Rows. addRow gives nullptr when the key is already taken (an empty
    // key is allowed any number of times and cannot be looked up).
    QTreeWidgetItem* addRow(const QString& key, const QStringList& texts);
    QTreeWidgetItem* row(int index) const { return topLevelItem(index); }
    int rowCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* findKey(const QString& key) const;
    bool hasKey(const QString& key) const { return findKey(key) != nullptr; }
    static QString rowKey(const QTreeWidgetItem* item);
    QString text(int row, int column) const;
    // Removes every row (the columns stay).
    void clearRows();

    // Sorts the rows on the column as text; every call reverses the
    // direction, whichever column it names. The header shows it.
    void toggleSort(int column);
    int sortColumnIndex() const { return m_sortColumn; }
    Qt::SortOrder sortDirection() const { return m_sortOrder; }

Q_SIGNALS:
    void columnClick(int column);

private:
    QHash<QString, QPersistentModelIndex> m_keys;
    QList<int> m_widths; // widths asked for, hidden columns included
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder; // the first toggle sorts ascending
};
