// Scrolling a list sideways by keyboard steps: forwards, backwards, held
// within the bar's range at both ends, other directions ignored.

#include "client/startup/ui/bScorrimento.h"

#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

// Each row of scroll_data puts the horizontal bar of a shown 40-column table at a start value,
// lets client::scrollOrizzontale move it by a step in a direction, and compares where the bar
// ends.
class TestScorrimento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scroll_data()
    {
        QTest::addColumn<int>("partenza");
        QTest::addColumn<int>("passo");
        QTest::addColumn<int>("direzione");
        QTest::addColumn<int>("attesa"); // -1: the bar's maximum
        QTest::newRow("avanti") << 0 << 1 << 0 << 1;
        QTest::newRow("indietro") << 3 << 1 << 1 << 2;
        QTest::newRow("indietro da 0") << 0 << 1 << 1 << 0;
        // The maximum depends on the layout, so the row passes -1 and scroll() reads the bar's own
        // maximum for the comparison.
        QTest::newRow("oltre la fine") << 0 << 1000 << 0 << -1;
        QTest::newRow("direzione sconosciuta") << 3 << 1 << 2 << 3;
    }

    void scroll()
    {
        QFETCH(int, partenza);
        QFETCH(int, passo);
        QFETCH(int, direzione);
        QFETCH(int, attesa);
        QTableWidget t(3, 40);
        t.resize(300, 200);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QScrollBar* barra = t.horizontalScrollBar();
        // The rows start as high as 3, and setValue clamps to the range; a maximum above 5 keeps
        // the start values exact.
        QVERIFY(barra->maximum() > 5);
        barra->setValue(partenza);
        client::scrollOrizzontale(&t, passo, quint8(direzione));
        QCOMPARE(barra->value(), attesa < 0 ? barra->maximum() : attesa);
    }
};

QTEST_MAIN(TestScorrimento)

#include "tst_scorrimento.moc"
