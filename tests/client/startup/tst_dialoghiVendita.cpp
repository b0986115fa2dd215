// The sale screen's small questions, answered by keyboard and scanner
// alone: the print request and the operator's code.

#include "client/startup/ui/frmCodiceVenditore.h"
#include "client/startup/ui/frmPrintDialog.h"
#include "common/bGlobali.h"
#include "common/bGlobali.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QtTest>

using namespace client;

namespace {
// Runs passo once the dialog is shown and active, from its event loop.
void quandoAttivo(QDialog* d, std::function<void()> passo)
{
    QTimer::singleShot(0, d, [d, passo] {
        if (!QTest::qWaitForWindowActive(d))
            qWarning("dialog not active");
        passo();
    });
}

QWidget* focoso()
{
    return QApplication::focusWidget();
}
}

class tst_DialoghiVendita : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { resetGlobali(); }

    void stampaTasti_data();
    void stampaTasti();
    void stampaVenditaSalvata();
    void codiceLettore_data();
    void codiceLettore();
    void codiceRisposte_data();
    void codiceRisposte();
    void codiceNonSiChiudeDallaCornice();
};

void tst_DialoghiVendita::stampaTasti_data()
{
    QTest::addColumn<int>("tasto");
    QTest::addColumn<int>("atteso");
    QTest::newRow("F12 stampa") << int(Qt::Key_F12) << 1;
    QTest::newRow("F5 simula") << int(Qt::Key_F5) << 2;
    QTest::newRow("F10 chiude") << int(Qt::Key_F10) << 0;
    QTest::newRow("Esc annulla") << int(Qt::Key_Escape) << 3;
}

void tst_DialoghiVendita::stampaTasti()
{
    QFETCH(int, tasto);
    QFETCH(int, atteso);
    cTestEnv env;
    frmPrintDialog d;
    d.iRetValue = -1;
    bool bDopoPressione = true;
    bool bAnnullaAttivo = false;
    quandoAttivo(&d, [&] {
        bAnnullaAttivo = d.findChild<QToolButton*>("cmdAnnulla")->isEnabled();
        // The key acts when it is released, whichever button has the focus.
        d.findChild<QToolButton*>("cmdPrint")->setFocus();
        QTest::keyPress(focoso(), Qt::Key(tasto));
        bDopoPressione = d.isVisible() && d.iRetValue == -1;
        QTest::keyRelease(focoso(), Qt::Key(tasto));
    });
    d.startMe(false);
    QVERIFY(bAnnullaAttivo);
    QVERIFY(bDopoPressione);
    QCOMPARE(d.iRetValue, atteso);
    QVERIFY(!d.isVisible());
}

void tst_DialoghiVendita::stampaVenditaSalvata()
{
    cTestEnv env;
    frmPrintDialog d;
    bool bAncoraAperta = false;
    bool bAnnullaGrigio = false;
    quandoAttivo(&d, [&] {
        bAnnullaGrigio = !d.findChild<QToolButton*>("cmdAnnulla")->isEnabled();
        // Neither Esc nor the frame cancels a saved sale.
        QTest::keyClick(focoso(), Qt::Key_Escape);
        d.close();
        QApplication::processEvents();
        bAncoraAperta = d.isVisible();
        QTest::keyClick(focoso(), Qt::Key_F10);
    });
    d.startMe(true);
    QVERIFY(bAnnullaGrigio);
    QVERIFY(bAncoraAperta);
    QCOMPARE(d.iRetValue, 0);
}

void tst_DialoghiVendita::codiceLettore_data()
{
    QTest::addColumn<QString>("laserChar");
    QTest::addColumn<QString>("letto");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("prefisso predefinito") << "$" << "$1234" << "1234";
    QTest::newRow("prefisso di altro carattere") << "#X" << "#12$" << "12$";
    QTest::newRow("nessun prefisso") << "" << "$1234" << "";
}

void tst_DialoghiVendita::codiceLettore()
{
    QFETCH(QString, laserChar);
    QFETCH(QString, letto);
    QFETCH(QString, atteso);
    cTestEnv env;
    client::gLaserChar = laserChar;
    frmCodiceVenditore d;
    QString nelBox;
    quandoAttivo(&d, [&] {
        // The reader fires while the cashier's focus is on "&Annulla".
        auto* annulla = d.findChild<QPushButton*>("cmdAnnulla");
        annulla->setFocus();
        // Every key goes where the focus is at that moment.
        for (QChar c : letto)
            QTest::keyClick(focoso(), c.toLatin1());
        nelBox = d.findChild<QLineEdit*>("txtCodice")->text();
        d.findChild<QPushButton*>("cmdOK")->click();
    });
    d.startMe();
    QCOMPARE(nelBox, atteso);
    QCOMPARE(d.sCodice, atteso);
}

void tst_DialoghiVendita::codiceRisposte_data()
{
    QTest::addColumn<QString>("iniziale");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<int>("risposta"); // a key, or 0 for a click on "&Annulla"
    QTest::addColumn<QString>("atteso");
    QTest::newRow("Invio conferma") << "" << "0042" << int(Qt::Key_Return) << "0042";
    QTest::newRow("testo iniziale, cursore in fondo") << "77" << "8" << int(Qt::Key_Return) << "778";
    QTest::newRow("Esc dopo aver digitato") << "" << "0042" << int(Qt::Key_Escape) << "";
    QTest::newRow("Annulla dopo aver digitato") << "12" << "34" << 0 << "";
}

void tst_DialoghiVendita::codiceRisposte()
{
    QFETCH(QString, iniziale);
    QFETCH(QString, digitato);
    QFETCH(int, risposta);
    QFETCH(QString, atteso);
    cTestEnv env;
    frmCodiceVenditore d;
    d.sCodice = QStringLiteral("prima");
    bool bFocusNelBox = false;
    quandoAttivo(&d, [&] {
        auto* box = d.findChild<QLineEdit*>("txtCodice");
        bFocusNelBox = focoso() == box;
        QTest::keyClicks(box, digitato);
        if (risposta)
            QTest::keyClick(box, Qt::Key(risposta));
        else
            QTest::mouseClick(d.findChild<QPushButton*>("cmdAnnulla"), Qt::LeftButton);
    });
    d.startMe(iniziale);
    QVERIFY(bFocusNelBox);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.sCodice, atteso);
}

void tst_DialoghiVendita::codiceNonSiChiudeDallaCornice()
{
    cTestEnv env;
    frmCodiceVenditore d;
    bool bAncoraAperta = false;
    quandoAttivo(&d, [&] {
        QTest::keyClicks(focoso(), "55");
        bAncoraAperta = !d.close() && d.isVisible();
        QTest::keyClick(focoso(), Qt::Key_Return);
    });
    d.startMe();
    QVERIFY(bAncoraAperta);
    QCOMPARE(d.sCodice, QStringLiteral("55"));
    // Once the caller allows it, the window goes.
    d.show();
    QVERIFY(!d.close());
    d.bCanUnload = true;
    QVERIFY(d.close());
}

QTEST_MAIN(tst_DialoghiVendita)
#include "tst_dialoghiVendita.moc"
