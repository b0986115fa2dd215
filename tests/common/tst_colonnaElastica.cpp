// A list's description column takes the width the other columns leave: it
// widens with the list, never narrows below the width the window gave it,
// follows the other columns' changes, leaves a hidden column alone and
// lets a stretching last column keep only what is left.

#include "common/ui/cColonnaElastica.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

class TestColonnaElastica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void larghezze_data()
    {
        QTest::addColumn<int>("larghezza"); // of the list's viewport
        QTest::addColumn<int>("attesa");    // of the description
        QTest::newRow("lista larga") << 600 << 400;
        QTest::newRow("lista stretta: la larghezza data") << 200 << 150;
        QTest::newRow("lista giusta") << 350 << 150;
    }
    void larghezze()
    {
        QFETCH(int, larghezza);
        QFETCH(int, attesa);
        QStandardItemModel m(3, 4);
        QTableView v;
        v.setModel(&m);
        v.horizontalHeader()->setStretchLastSection(false);
        v.verticalHeader()->hide();
        v.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v.setFrameShape(QFrame::NoFrame);
        for (int c = 0; c < 4; ++c)
            v.setColumnWidth(c, c == 1 ? 150 : 100);
        v.setColumnHidden(3, true);
        allargaColonna(&v, 1);
        v.resize(larghezza, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.viewport()->width(), larghezza);
        QCOMPARE(v.columnWidth(1), attesa);
        // Another column widened by the user: the description gives way,
        // down to its own width.
        v.setColumnWidth(0, 150);
        QCOMPARE(v.columnWidth(1), std::max(150, larghezza - 250));
        // The window lays its columns out again: that width is the least.
        v.setColumnWidth(1, 300);
        QCOMPARE(v.columnWidth(1), std::max(300, larghezza - 250));
    }

    void ultimaElastica()
    {
        QTreeWidget v;
        v.setColumnCount(3);
        v.header()->setStretchLastSection(true);
        v.setColumnWidth(0, 80);
        v.setColumnWidth(1, 120);
        allargaColonna(&v, 1);
        v.resize(600, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.columnWidth(1), v.viewport()->width() - 80 - v.header()->minimumSectionSize());
    }

    void colonnaNascostaPerLarghezza()
    {
        QStandardItemModel m(1, 3);
        QTableView v;
        v.setModel(&m);
        v.setColumnWidth(1, 0);
        allargaColonna(&v, 1);
        v.resize(600, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.columnWidth(1), 0);
    }
};

QTEST_MAIN(TestColonnaElastica)

#include "tst_colonnaElastica.moc"
