// The list view and grid wrappers: row keys that follow their rows, hidden
// columns, and the grid's block fill and per-column sorting.

#include "platform/ui/cGrid.h"
#include "platform/ui/cListView.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

// Checks the list view and grid wrappers on small widgets that are filled in code and never shown.
// The list tests cover keys, column widths and the header click signal; the grid tests cover
// writing a block of text into cells and sorting a column by its declared type. Each test builds
// its own widget on the stack, so no state passes between them. Sorting is driven by a data table,
// with one row for each sort type.
class TestListeGriglie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chiaviDelleRighe()
    {
        cListView l;
        l.addColumn(QStringLiteral("Codice"));
        // A key must be unique, so the second "P_1" is refused and adds no row. An empty key means
        // no key and may repeat, which gives three rows from four calls.
        QVERIFY(l.addRow(QStringLiteral("P_1"), {QStringLiteral("uno")}));
        QVERIFY(!l.addRow(QStringLiteral("P_1"), {QStringLiteral("doppione")}));
        QVERIFY(l.addRow(QString(), {QStringLiteral("senza chiave")}));
        QVERIFY(l.addRow(QString(), {QStringLiteral("senza chiave 2")}));
        QCOMPARE(l.rowCount(), 3);
        QCOMPARE(l.findKey(QStringLiteral("P_1"))->text(0), QStringLiteral("uno"));
        QVERIFY(!l.hasKey(QString()));

        // A row removed frees its key.
        delete l.takeTopLevelItem(0);
        // takeTopLevelItem hands the item over to the caller, hence the delete above; the key must
        // go with it, or "P_1" could not be added again.
        QVERIFY(!l.hasKey(QStringLiteral("P_1")));
        QVERIFY(l.addRow(QStringLiteral("P_1"), {QStringLiteral("di nuovo")}));
        l.clearRows();
        QCOMPARE(l.rowCount(), 0);
        QVERIFY(!l.hasKey(QStringLiteral("P_1")));
        // clearRows drops rows and keys but keeps the columns.
        QCOMPARE(l.columnCount(), 1);
    }

    void colonneNascoste()
    {
        cListView l;
        l.addColumn(QStringLiteral("A"), 50);
        // A width of 0 hides the column; the caption is kept, and a later nonzero width reads back
        // as set.
        l.addColumn(QStringLiteral("B"), 0);
        QCOMPARE(l.columnWidth(0), 50);
        QCOMPARE(l.columnWidth(1), 0);
        QVERIFY(l.isColumnHidden(1));
        l.setColumnWidth(1, 70);
        QCOMPARE(l.columnWidth(1), 70);
        QCOMPARE(l.columnCaption(1), QStringLiteral("B"));
    }

    void clicSullIntestazione()
    {
        cListView l;
        l.addColumn(QStringLiteral("A"));
        l.addColumn(QStringLiteral("B"));
        l.addRow(QStringLiteral("k"), {QStringLiteral("2"), QStringLiteral("x")});
        l.addRow(QStringLiteral("j"), {QStringLiteral("1"), QStringLiteral("y")});
        QSignalSpy clic(&l, &cListView::columnClick);
        // Emitting the header's own signal stands in for a mouse click; the wrapper must pass it
        // on as columnClick with the same column number.
        emit l.header()->sectionClicked(1);
        QCOMPARE(clic.count(), 1);
        QCOMPARE(clic.first().first().toInt(), 1);
        // A click is only announced: the rows keep their order.
        QCOMPARE(l.text(0, 0), QStringLiteral("2"));
    }

    void bloccoParziale()
    {
        cGrid g;
        g.setCols(3);
        g.setRows(3);
        // This cell lies inside the block and gets a text from it, so "resta" is replaced by "c".
        g.setTextMatrix(1, 2, QStringLiteral("resta"));
        // Fewer cells than the block: the rest keep their content.
        QVERIFY(g.fillBlock(QStringLiteral("a\r\nb\tc"), 0, 1, 1, 2));
        // The block spans rows 0 to 1 and columns 1 to 2. The line break separates rows and the
        // tab separates cells, so "a" fills only the first cell of its row.
        QCOMPARE(g.textMatrix(0, 1), QStringLiteral("a"));
        QCOMPARE(g.textMatrix(0, 2), QString());
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("b"));
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("c"));
        // Refused because the first row, 2, comes after the last row, 1; the next call is refused
        // because column 3 does not exist in a grid of three.
        QVERIFY(!g.fillBlock(QStringLiteral("x"), 2, 2, 1, 2));
        QVERIFY(!g.fillBlock(QStringLiteral("x"), 0, 0, 0, 3));
    }

    void ordinamentoPerTipo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("celle");
        QTest::addColumn<QStringList>("ordinate");
        // Plain text sorts by character code, so capital "B" comes before "a"; the next row
        // ignores case.
        QTest::newRow("testo") << int(cGrid::SortType::Testo) << QStringList{"b", "B", "a"}
                               << QStringList{"B", "a", "b"};
        QTest::newRow("testo senza maiuscole") << int(cGrid::SortType::TestoNoCase) << QStringList{"b", "C", "a"}
                                               << QStringList{"a", "b", "C"};
        // Numbers are read in Italian form: "9,5" is nine and a half and "1.000" is a thousand.
        // The empty cell sorts first.
        QTest::newRow("numeri") << int(cGrid::SortType::Numero) << QStringList{"10", "9,5", "", "1.000"}
                                << QStringList{"", "9,5", "10", "1.000"};
        // Dates compare by year, month and day, not as text, and a date without a time comes
        // before the same day at 10:00.
        QTest::newRow("date") << int(cGrid::SortType::Data)
                              << QStringList{"02/01/2013", "31/12/2012", "01/01/2013 10:00:00", "01/01/2013"}
                              << QStringList{"31/12/2012", "01/01/2013", "01/01/2013 10:00:00", "02/01/2013"};
    }
    void ordinamentoPerTipo()
    {
        QFETCH(int, tipo);
        QFETCH(QStringList, celle);
        QFETCH(QStringList, ordinate);
        cGrid g;
        g.setCols(1);
        // One row more than the cells, because row 0 is the fixed heading that sorting must leave
        // in place.
        g.setRows(int(celle.size()) + 1);
        g.setFixedRows(1);
        g.setTextMatrix(0, 0, QStringLiteral("Intestazione"));
        for (int i = 0; i < celle.size(); ++i)
            g.setTextMatrix(i + 1, 0, celle[i]);
        g.setColumnSortType(0, cGrid::SortType(tipo));
        g.sortOnColumn(0, Qt::AscendingOrder);
        QStringList r;
        for (int i = 1; i < g.rows(); ++i)
            r << g.textMatrix(i, 0);
        QCOMPARE(r, ordinate);
        QCOMPARE(g.textMatrix(0, 0), QStringLiteral("Intestazione"));
        // The sort must also move the header's indicator to the sorted column.
        QCOMPARE(g.horizontalHeader()->sortIndicatorSection(), 0);
    }
};

QTEST_MAIN(TestListeGriglie)
#include "tst_listeGriglie.moc"
