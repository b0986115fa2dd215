// The go-to-sale dialog worked by keyboard and by its on-screen keypad.

#include "client/startup/ui/CTextBox.h"
#include "client/startup/ui/frmVaiVendita.h"
#include "common/bGlobali.h"
#include "common/bGlobali.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace client;

namespace {
// Drives a real frmVaiVendita with key presses and mouse clicks, then compares the texts of its
// boxes, the focus and the dialog result. Each test builds its own cTestEnv and dialog and has to
// get through mostra() first, because focus and key handling depend on an active window. The
// helpers find buttons by object name or caption and read all four boxes at once. This function
// gives the current year as text, which is what the year box is expected to show whenever it falls
// back to its default.
QString anno()
{
    return QString::number(QDate::currentDate().year());
}

// The order is number, sub-number, date, year; the expected lists in the tests rely on it.
QStringList testi(const frmVaiVendita& d)
{
    return {d.txtProg->text(), d.txtSottoProg->text(), d.txtData->text(), d.txtAnno->text()};
}

// Looks the button up by object name; the result is null if the dialog has no button of that name.
QPushButton* pulsante(const frmVaiVendita& d, const char* nome)
{
    return d.findChild<QPushButton*>(QString::fromLatin1(nome));
}

// The caption's keypad button.
QPushButton* tasto(const frmVaiVendita& d, const QString& caption)
{
    // The name prefix keeps out other buttons that might carry the same caption; the first match
    // wins.
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->objectName().startsWith(QStringLiteral("tasto")) && b->text() == caption)
            return b;
    return nullptr;
}

// Gives false if the window does not become active in time, so callers wrap it in QVERIFY before
// they touch the focus.
bool mostra(frmVaiVendita& d)
{
    d.show();
    d.activateWindow();
    return QTest::qWaitForWindowActive(&d);
}
}

class tst_VaiVendita : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so global state
    // set by one row does not reach the next.
    void init() { resetGlobali(); }

    void apertura();
    void uscitaCampo_data();
    void uscitaCampo();
    void ceRipristina();
    void esciSvuotaTutto_data();
    void esciSvuotaTutto();
    void confermaFormatta();
    void tastierino();
};

void tst_VaiVendita::apertura()
{
    cTestEnv env;
    frmVaiVendita d;
    QVERIFY(mostra(d));
    QCOMPARE(d.windowTitle(), QStringLiteral("Vai alla vendita..."));
    // A fresh dialog has only the year filled in.
    QCOMPARE(testi(d), (QStringList{"", "", "", anno()}));
    QCOMPARE(d.txtProg->font().family(), QStringLiteral("Courier New"));
    // The keypad never takes the focus from the box it types into.
    for (int i = 0; i <= 10; ++i)
        QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("tasto%1").arg(i))->focusPolicy(), Qt::NoFocus);
    // Tab order: number, sub-number, date, year.
    d.txtProg->setFocus();
    // Three Tab presses from the number box give a list of four widgets. Each key goes to
    // whichever widget has the focus at that moment, so a wrong stop shows up in the list.
    QList<QWidget*> ordine{d.txtProg};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ordine << QApplication::focusWidget();
    }
    QCOMPARE(ordine, (QList<QWidget*>{d.txtProg, d.txtSottoProg, d.txtData, d.txtAnno}));
}

void tst_VaiVendita::uscitaCampo_data()
{
    // Holds the object name of the box, which uscitaCampo passes to findChild.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("digitato"); // replaces the box's text
    QTest::addColumn<QString>("atteso");
    QTest::newRow("numero resta") << "txtProg" << "12" << "12";
    QTest::newRow("numero zero svuotato") << "txtProg" << "0" << "";
    QTest::newRow("numero senza migliaia") << "txtProg" << "12345" << "12345";
    // Zero is judged by value and not by text: "00" empties the box just as "0" does.
    QTest::newRow("sottonumero zero svuotato") << "txtSottoProg" << "00" << "";
    QTest::newRow("sottonumero resta") << "txtSottoProg" << "3" << "3";
    // The year cannot be left blank: an empty text and a 0 both bring back the current year, while
    // another number such as 2013 stays.
    QTest::newRow("anno svuotato torna") << "txtAnno" << "" << anno();
    QTest::newRow("anno zero torna") << "txtAnno" << "0" << anno();
    QTest::newRow("anno resta") << "txtAnno" << "2013" << "2013";
    // Six digits are read as day, month and two-digit year: 010213 becomes 01/02/2013.
    QTest::newRow("data sei cifre") << "txtData" << "010213" << "01/02/2013";
    QTest::newRow("data sette cifre svuotata") << "txtData" << "0102201" << "";
}

void tst_VaiVendita::uscitaCampo()
{
    QFETCH(QString, box);
    QFETCH(QString, digitato);
    QFETCH(QString, atteso);
    cTestEnv env;
    frmVaiVendita d;
    QVERIFY(mostra(d));
    auto* b = d.findChild<QLineEdit*>(box);
    b->setFocus();
    // Select and Backspace clear a prefilled text such as the year. An empty "digitato" then types
    // nothing, which leaves the box blank for the case of the emptied year.
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClicks(b, digitato);
    QTest::keyClick(b, Qt::Key_Return); // moves on like Tab
    // The formatting is tied to leaving the box, so the loss of focus is checked before the text.
    QVERIFY(!b->hasFocus());
    QCOMPARE(b->text(), atteso);
}

void tst_VaiVendita::ceRipristina()
{
    cTestEnv env;
    frmVaiVendita d;
    QVERIFY(mostra(d));
    d.txtProg->setFocus();
    QTest::keyClicks(d.txtProg, "12");
    QTest::keyClick(d.txtProg, Qt::Key_Tab);
    QTest::keyClicks(d.txtSottoProg, "2");
    QTest::keyClick(d.txtSottoProg, Qt::Key_Tab);
    QTest::keyClicks(d.txtData, "010213");
    QTest::keyClick(d.txtData, Qt::Key_Tab);
    // Typing replaces the prefilled year because QLineEdit selects its whole text when it is
    // entered by Tab.
    QTest::keyClicks(d.txtAnno, "2013");
    QCOMPARE(testi(d), (QStringList{"12", "2", "01/02/2013", "2013"}));
    QTest::mouseClick(pulsante(d, "cmdCE"), Qt::LeftButton);
    QCOMPARE(testi(d), (QStringList{"", "", "", anno()}));
    // Clearing also moves the focus to the year box, whichever box had it before.
    QVERIFY(d.txtAnno->hasFocus());
}

// The rows vary the focused box because leaving the year box normally restores the current year;
// on the way out of the dialog it must stay empty.
void tst_VaiVendita::esciSvuotaTutto_data()
{
    QTest::addColumn<QString>("box"); // where the focus is
    QTest::addColumn<bool>("conEsc"); // else the leave button
    QTest::newRow("Esc dal numero") << "txtProg" << true;
    QTest::newRow("Esc dall'anno") << "txtAnno" << true;
    QTest::newRow("Esc dalla data") << "txtData" << true;
    QTest::newRow("pulsante esci dall'anno") << "txtAnno" << false;
}

void tst_VaiVendita::esciSvuotaTutto()
{
    QFETCH(QString, box);
    QFETCH(bool, conEsc);
    cTestEnv env;
    frmVaiVendita d;
    QVERIFY(mostra(d));
    d.txtProg->setText("12");
    d.txtData->setText("01/02/2013");
    auto* b = d.findChild<QLineEdit*>(box);
    b->setFocus();
    if (conEsc)
        QTest::keyClick(b, Qt::Key_Escape);
    else
        QTest::mouseClick(pulsante(d, "cmdEsci"), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    // The year is emptied too, unlike after cmdCE, so a caller finds four empty texts after a
    // cancelled dialog.
    QCOMPARE(testi(d), (QStringList{"", "", "", ""}));
    QVERIFY(env.msg().texts().isEmpty());
}

void tst_VaiVendita::confermaFormatta()
{
    cTestEnv env;
    frmVaiVendita d;
    QVERIFY(mostra(d));
    d.txtSottoProg->setText("3");
    d.txtData->setFocus();
    QTest::keyClicks(d.txtData, "010213");
    // The confirm button does not take the focus: the box is still being
    // entered when it is pressed.
    QTest::mouseClick(pulsante(d, "cmdFiltro"), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Confirming formats the date still being typed. The number may stay empty and the year keeps
    // its default.
    QCOMPARE(testi(d), (QStringList{"", "3", "01/02/2013", anno()}));
}

void tst_VaiVendita::tastierino()
{
    cTestEnv env;
    frmVaiVendita d;
    QVERIFY(mostra(d));
    d.txtAnno->setFocus();
    // The dialog's current box and the shared gCTextBoxCorrente must be the same object once a box
    // has the focus, since the keypad needs a target.
    QCOMPARE(d.mCurTxt, client::gCTextBoxCorrente);
    // The keypad's keys go at the end, also over the selected text, and
    // unfiltered: "/" into a number box.
    QTest::mouseClick(tasto(d, "/"), Qt::LeftButton);
    QTest::mouseClick(tasto(d, "7"), Qt::LeftButton);
    // With the year 2026 the text is now 2026/7, and the two deletes below take off one character
    // each from the end.
    QCOMPARE(d.txtAnno->text(), anno() + "/7");
    QVERIFY(d.txtAnno->hasFocus());
    QTest::mouseClick(pulsante(d, "cmdDel"), Qt::LeftButton);
    QTest::mouseClick(pulsante(d, "cmdDel"), Qt::LeftButton);
    QCOMPARE(d.txtAnno->text(), anno());

    // Next field from the number box: formatted, ruled and left.
    d.txtProg->setFocus();
    QTest::mouseClick(tasto(d, "0"), Qt::LeftButton);
    QTest::mouseClick(pulsante(d, "cmdInvio"), Qt::LeftButton);
    // A zero entered by keypad is emptied on leaving, by the same rule as one typed on the
    // keyboard.
    QCOMPARE(d.txtProg->text(), QString());
    QVERIFY(d.txtSottoProg->hasFocus());
    // The current box has to follow the focus; otherwise the 4 and 2 pressed next would not land
    // in the sub-number.
    QCOMPARE(d.mCurTxt->box(), d.txtSottoProg);
    for (const char* c : {"4", "2"})
        QTest::mouseClick(tasto(d, c), Qt::LeftButton);
    QCOMPARE(d.txtSottoProg->text(), QStringLiteral("42"));

    // Delete on an empty box changes nothing.
    d.txtData->setFocus();
    QTest::mouseClick(pulsante(d, "cmdDel"), Qt::LeftButton);
    QCOMPARE(d.txtData->text(), QString());
}

QTEST_MAIN(tst_VaiVendita)
#include "tst_vaiVendita.moc"
