// The till's entry-field wrapper and its keypad, driven as the cashier does:
// typed keys, Enter, Tab and keypad presses on real boxes.

#include "client/startup/ui/CTextBox.h"
#include "common/bGlobali.h"
#include "common/bGlobali.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>
#include <memory>

using namespace client;
using client::gCTextBoxCorrente;

namespace {

// A window with two wrapped boxes and a button, shown and active, the focus
// on the button and no current wrapper yet.
struct cFinestra
{
    // The boxes, the button and the layout are children of this window and go with it; the
    // pointers below own nothing.
    QWidget w;
    QPushButton* altro;
    QLineEdit* a;
    QLineEdit* b;
    CTextBox* ta;
    CTextBox* tb;

    // tipo reaches only the first wrapper; the second keeps its default type and serves as the
    // place the focus moves on to. A check that fails here returns from the constructor alone, not
    // from the test that builds the window.
    explicit cFinestra(int tipo = 0)
    {
        auto* l = new QVBoxLayout(&w);
        a = new QLineEdit(&w);
        b = new QLineEdit(&w);
        l->addWidget(a);
        l->addWidget(b);
        altro = new QPushButton(QStringLiteral("altro"), &w);
        l->addWidget(altro);
        ta = new CTextBox(&w);
        ta->textBoxRef(a);
        // Background at rest, then with the focus: colori() compares the box's palette with these
        // two values.
        ta->txtBGColor(0xC0FFFF);
        ta->txtGotFocusColor(0xC0FFC0);
        ta->txtType(tipo);
        tb = new CTextBox(&w);
        tb->textBoxRef(b);
        altro->setFocus(); // before showing: no box is entered and left
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(altro->hasFocus());
        // Each test counts on this start: a current wrapper seen later was set by the test's own
        // steps.
        QCOMPARE(gCTextBoxCorrente, nullptr);
    }
};

} // namespace

// Apart from formatta(), which calls the formatting function directly, the tests build a cTestEnv
// and then a cFinestra, in that order, so the environment outlives the window and still receives
// any message the window causes.
class tst_CTextBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every data row, not once per function, so the globals are reset
    // between rows too.
    void init() { resetGlobali(); }

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void formatta_data();
    void formatta();
    void formattaQuando_data();
    void formattaQuando();
    void dataImpossibileSegnalata();
    void filtroTasti_data();
    void filtroTasti();
    void invioConCancelTabStep();
    void tastierino_data();
    void tastierino();
    void tastierinoPrimaCifraSostituisce();
    void tastierinoBloccatoDaIlFocus();
    void tastierinoSenzaCorrente();
    void tastierinoInvio();
    void correnteSoloAlPrimoFocus();
    void colori();
    void setFocusSoloSeAbilitato();
    void fineWrapperPulisceCorrente();
};

// The type is given as a number: 0 free text, 1 whole number, 2 decimal, 3 date. decimali matters
// only to the decimal rows, and migliaia only to the numeric ones.
void tst_CTextBox::formatta_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("migliaia");
    QTest::addColumn<int>("decimali");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("atteso");

    // Without separators the digits are read as day, month, year: 01, 02, 13 gives 1 February
    // 2013.
    QTest::newRow("data sei cifre") << 3 << true << 2 << "010213" << "01/02/2013";
    QTest::newRow("data otto cifre") << 3 << true << 2 << "01022013" << "01/02/2013";
    // Seven digits fit neither ddmmyy nor ddmmyyyy, so the text is emptied and no date is guessed.
    QTest::newRow("data sette cifre vuotata") << 3 << true << 2 << "0102201" << "";
    QTest::newRow("data quattro cifre vuotata") << 3 << true << 2 << "0102" << "";
    QTest::newRow("data impossibile vuotata") << 3 << true << 2 << "31/02/2013" << "";
    QTest::newRow("data corta completata") << 3 << true << 2 << "1/2/13" << "01/02/2013";
    // The century turns between 29 and 30: these two rows hold both sides of that boundary, 2029
    // and 1930.
    QTest::newRow("anno 29 nel 2000") << 3 << true << 2 << "010229" << "01/02/2029";
    QTest::newRow("anno 30 nel 1900") << 3 << true << 2 << "010230" << "01/02/1930";
    QTest::newRow("data vuota resta vuota") << 3 << true << 2 << "" << "";
    QTest::newRow("data lettere vuotata") << 3 << true << 2 << "ab/cd/ef" << "";

    QTest::newRow("intero con migliaia") << 1 << true << 2 << "12345" << "12.345";
    QTest::newRow("intero senza migliaia") << 1 << false << 2 << "12345" << "12345";
    // The point groups thousands, so the text means one thousand. Read as a decimal point it would
    // come back as 1.
    QTest::newRow("intero raggruppato letto in italiano") << 1 << true << 2 << "1.000" << "1.000";
    // "(auto)" is the one non-numeric text shown here to survive in a whole number; "abc" in the
    // next row becomes 0.
    QTest::newRow("intero (auto) resta") << 1 << true << 2 << "(auto)" << "(auto)";
    QTest::newRow("intero non numero") << 1 << true << 2 << "abc" << "0";
    QTest::newRow("intero vuoto") << 1 << false << 2 << "" << "0";

    QTest::newRow("decimale con migliaia") << 2 << true << 2 << "1234,5" << "1.234,50";
    QTest::newRow("decimale senza migliaia") << 2 << false << 2 << "1234,5" << "1234,50";
    QTest::newRow("decimale tre decimali") << 2 << true << 3 << "2,5" << "2,500";
    // The fallback for text that is not a number is fixed at two decimals, even when three are
    // asked for.
    QTest::newRow("decimale non numero con tre decimali") << 2 << true << 3 << "abc" << "0,00";
    QTest::newRow("decimale vuoto") << 2 << true << 2 << "" << "0,00";

    QTest::newRow("testo libero invariato") << 0 << true << 2 << "abc 1.2" << "abc 1.2";
    QTest::newRow("tipo sconosciuto invariato") << 7 << true << 2 << "010213" << "010213";
}

void tst_CTextBox::formatta()
{
    QFETCH(int, tipo);
    QFETCH(bool, migliaia);
    QFETCH(int, decimali);
    QFETCH(QString, testo);
    QFETCH(QString, atteso);
    QCOMPARE(CTextBox::formatta(testo, tipo, migliaia, decimali), atteso);
}

// dopoInvio is read only in the rows that press Enter; in the others it is left empty.
void tst_CTextBox::formattaQuando_data()
{
    QTest::addColumn<bool>("tastierino");
    QTest::addColumn<bool>("conInvio"); // else the focus leaves by a click elsewhere
    QTest::addColumn<QString>("dopoInvio");
    QTest::addColumn<QString>("dopoUscita");

    // Outside keypad mode Enter moves on, and leaving formats.
    QTest::newRow("normale, Invio") << false << true << "01/02/2013" << "01/02/2013";
    QTest::newRow("normale, uscita") << false << false << "" << "01/02/2013";
    // In keypad mode only Enter formats: leaving keeps the text as typed.
    QTest::newRow("tastierino, Invio") << true << true << "01/02/2013" << "01/02/2013";
    QTest::newRow("tastierino, uscita") << true << false << "" << "010213";
}

// With Enter the text is checked twice, right after the key and at the end, so formatting that has
// already been done must stay unchanged once the focus is on the second box.
void tst_CTextBox::formattaQuando()
{
    QFETCH(bool, tastierino);
    QFETCH(bool, conInvio);
    QFETCH(QString, dopoInvio);
    QFETCH(QString, dopoUscita);
    cTestEnv env;
    cFinestra f(CTextBox::Data);
    f.ta->usaTastierino(tastierino);
    f.ta->setFocus();
    QTest::keyClicks(f.a, "010213");
    if (conInvio) {
        QTest::keyClick(f.a, Qt::Key_Return);
        QCOMPARE(f.a->text(), dopoInvio);
        QVERIFY(f.b->hasFocus());
    } else {
        // Moves the focus without any key reaching the box, so only the handling of lost focus can
        // change the text.
        f.b->setFocus(Qt::MouseFocusReason);
    }
    QCOMPARE(f.a->text(), dopoUscita);
    QVERIFY(env.msg().texts().isEmpty());
}

// The full path of a date that cannot exist: Tab leaves the box, the text is emptied at once, the
// message is shown and the focus returns to the box for another try.
void tst_CTextBox::dataImpossibileSegnalata()
{
    cTestEnv env;
    cFinestra f(CTextBox::Data);
    f.ta->setFocus();
    QTest::keyClicks(f.a, "31/02/2013");
    QTest::keyClick(f.a, Qt::Key_Tab);
    QCOMPARE(f.a->text(), QString());
    // The message and the return of the focus are polled for, because they may come only after the
    // event loop has run.
    QTRY_COMPARE(env.msg().texts(), QStringList{QStringLiteral("Data non valida")});
    QTRY_VERIFY(f.a->hasFocus());
}

void tst_CTextBox::filtroTasti_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("iniziale"); // all of it selected on entering
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<bool>("selezioneFinale"); // select the whole text before the last key
    QTest::addColumn<QString>("atteso");

    QTest::newRow("intero solo cifre e punto") << 1 << "" << "a1b2.3,-" << false << "12.3";
    QTest::newRow("decimale punto diventa virgola") << 2 << "" << "12.5" << false << "12,5";
    // The second comma is refused, and so is the point, which would become a third: 1,2,3.4 leaves
    // 1,234.
    QTest::newRow("decimale seconda virgola rifiutata") << 2 << "" << "1,2,3.4" << false << "1,234";
    // The comma would replace the whole selected "1,5", yet it is refused because the text still
    // holds one when the key arrives.
    QTest::newRow("decimale virgola selezionata rifiutata") << 2 << "" << "1,5," << true << "1,5";
    QTest::newRow("decimale lettere rifiutate") << 2 << "" << "x1y" << false << "1";
    QTest::newRow("data cifre, barra e punto") << 3 << "" << "01.02/2013" << false << "01.02/2013";
    // The letter is dropped without using up a place; "01/02/2013" fills the ten characters and
    // the three 9s are refused.
    QTest::newRow("data lettere rifiutate, dieci caratteri") << 3 << "" << "01a/02/2013999" << false
                                                            << "01/02/2013";
    QTest::newRow("testo libero tutto") << 0 << "" << "a,.b/" << false << "a,.b/";
}

void tst_CTextBox::filtroTasti()
{
    QFETCH(int, tipo);
    QFETCH(QString, iniziale);
    QFETCH(QString, tasti);
    QFETCH(bool, selezioneFinale);
    QFETCH(QString, atteso);
    cTestEnv env;
    cFinestra f(tipo);
    f.a->setText(iniziale);
    f.ta->setFocus();
    // The last key is held back so that the selection can be made just before it.
    QTest::keyClicks(f.a, tasti.chopped(1));
    if (selezioneFinale)
        f.a->selectAll();
    QTest::keyClicks(f.a, tasti.right(1));
    QCOMPARE(f.a->text(), atteso);
    // Backspace is always the box's.
    QTest::keyClick(f.a, Qt::Key_End);
    // End was pressed first to drop any selection; otherwise Backspace would empty the box in the
    // selected row, not remove one character.
    QTest::keyClick(f.a, Qt::Key_Backspace);
    QCOMPARE(f.a->text(), atteso.chopped(1));
}

// cancelTabStep works for one Enter: the first keeps the focus and clears the switch, the second
// moves on.
void tst_CTextBox::invioConCancelTabStep()
{
    cTestEnv env;
    cFinestra f(CTextBox::Intero);
    f.ta->cancelTabStep(true);
    f.ta->setFocus();
    QTest::keyClicks(f.a, "5");
    QTest::keyClick(f.a, Qt::Key_Return);
    QVERIFY(f.a->hasFocus());
    QVERIFY(!f.ta->cancelTabStep());
    QTest::keyClick(f.a, Qt::Key_Return);
    QVERIFY(f.b->hasFocus());
}

void tst_CTextBox::tastierino_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("iniziale");
    QTest::addColumn<int>("cursore"); // caret position before the keys
    QTest::addColumn<QStringList>("tasti");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("cifre alla fine") << 1 << "1" << 1 << QStringList{"2", "3"} << "123";
    // The 9 goes in at the caret, giving 912, and the caret then jumps to the end, so the 8 gives
    // 9128.
    QTest::newRow("cifra al cursore, poi alla fine") << 1 << "12" << 0 << QStringList{"9", "8"} << "9128";
    QTest::newRow("D toglie l'ultimo ovunque il cursore") << 1 << "123" << 0 << QStringList{"D"} << "12";
    QTest::newRow("D su vuoto") << 1 << "" << 0 << QStringList{"D", "D"} << "";
    QTest::newRow("C svuota") << 2 << "12,5" << 2 << QStringList{"C"} << "";
    QTest::newRow("virgola una sola volta") << 2 << "1" << 1 << QStringList{",", "5", ","} << "1,5";
    QTest::newRow("virgola rifiutata in un intero") << 1 << "1" << 1 << QStringList{",", "2"} << "12";
    // Free text would accept these characters from the keyboard; the keypad ignores any code it
    // does not know, the empty one included.
    QTest::newRow("tasto sconosciuto") << 0 << "ab" << 2 << QStringList{"X", "CE", ""} << "ab";
    QTest::newRow("data, nessuna barra dal tastierino") << 3 << "01" << 2 << QStringList{"0", "/", "2"}
                                                            << "0102";
}

void tst_CTextBox::tastierino()
{
    QFETCH(int, tipo);
    QFETCH(QString, iniziale);
    QFETCH(int, cursore);
    QFETCH(QStringList, tasti);
    QFETCH(QString, atteso);
    cTestEnv env;
    cFinestra f(tipo);
    f.ta->setFocus();
    // Set after the focus on purpose: entering the box selects its text, and the first key would
    // then replace the initial value.
    f.a->setText(iniziale);
    f.a->setCursorPosition(cursore);
    CTastierino k;
    for (const QString& t : tasti)
        k.sendTasto(t);
    QCOMPARE(f.a->text(), atteso);
    QVERIFY(f.a->hasFocus());
}

void tst_CTextBox::tastierinoPrimaCifraSostituisce()
{
    cTestEnv env;
    cFinestra f(CTextBox::Intero);
    // Set before the focus, the reverse of tastierino(): entering selects "99", the 1 replaces it
    // and the 2 is added after it.
    f.a->setText("99");
    f.ta->setFocus();
    QCOMPARE(f.a->selectedText(), QStringLiteral("99"));
    CTastierino k;
    k.sendTasto("1");
    k.sendTasto("2");
    QCOMPARE(f.a->text(), QStringLiteral("12"));
}

// On a read-only box the keypad changes nothing, not even with C or D, but each key still brings
// the focus back to that box.
void tst_CTextBox::tastierinoBloccatoDaIlFocus()
{
    cTestEnv env;
    cFinestra f(CTextBox::Intero);
    f.a->setText("55");
    f.a->setReadOnly(true);
    QVERIFY(f.ta->isLocked());
    f.ta->setFocus();
    CTastierino k;
    // The keypad's own buttons never take the focus; another control may.
    for (const QString& t : {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("7")}) {
        f.altro->setFocus();
        // Moving to a control without a wrapper leaves the current one in place, which is how the
        // keypad still knows its box.
        QCOMPARE(gCTextBoxCorrente, f.ta);
        k.sendTasto(t);
        QCOMPARE(f.a->text(), QStringLiteral("55"));
        QVERIFY2(f.a->hasFocus(), qPrintable(t));
    }
}

// With no current wrapper each key is dropped: no text changes, the focus stays where it is, and
// "I" does not emit userPressReturn.
void tst_CTextBox::tastierinoSenzaCorrente()
{
    cTestEnv env;
    cFinestra f(CTextBox::Intero);
    f.ta->setFocus();
    f.a->setText("1");
    f.b->setFocus();
    // A grid took the focus.
    gCTextBoxCorrente = nullptr;
    CTastierino k;
    QSignalSpy invio(&k, &CTastierino::userPressReturn);
    for (const QString& t : {QStringLiteral("5"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("I")})
        k.sendTasto(t);
    QCOMPARE(f.a->text(), QStringLiteral("1"));
    QVERIFY(f.b->hasFocus());
    QCOMPARE(invio.count(), 0);
}

void tst_CTextBox::tastierinoInvio()
{
    cTestEnv env;
    cFinestra f(CTextBox::Data);
    f.ta->usaTastierino(true);
    f.ta->setFocus();
    CTastierino k;
    QSignalSpy invio(&k, &CTastierino::userPressReturn);
    for (const char* t : {"0", "1", "0", "2", "1", "3"})
        k.sendTasto(t);
    // Typing alone does not format; the six digits stay raw until "I".
    QCOMPARE(f.a->text(), QStringLiteral("010213"));
    k.sendTasto("I");
    QCOMPARE(f.a->text(), QStringLiteral("01/02/2013"));
    QVERIFY(f.b->hasFocus());
    // The current wrapper follows the focus, so the next keypad key would go to the second box.
    QCOMPARE(gCTextBoxCorrente, f.tb);
    QCOMPARE(invio.count(), 1);

    // With the switch set, "I" formats and stays.
    f.ta->setFocus();
    f.ta->cancelTabStep(true);
    f.a->setText("311213");
    k.sendTasto("I");
    QCOMPARE(f.a->text(), QStringLiteral("31/12/2013"));
    QVERIFY(f.a->hasFocus());
    // The count is the total for the test: the signal is emitted for this "I" too, although the
    // focus did not move.
    QCOMPARE(invio.count(), 2);
}

void tst_CTextBox::correnteSoloAlPrimoFocus()
{
    cTestEnv env;
    cFinestra f(CTextBox::Intero);
    f.a->setText("123");
    f.ta->setFocus();
    QCOMPARE(gCTextBoxCorrente, f.ta);
    QCOMPARE(f.a->selectedText(), QStringLiteral("123"));
    f.b->setFocus();
    QCOMPARE(gCTextBoxCorrente, f.tb);
    QCOMPARE(f.a->text(), QStringLiteral("123"));
}

void tst_CTextBox::colori()
{
    cTestEnv env;
    cFinestra f(CTextBox::Intero);
    // Colours come as 00BBGGRR: C0FFFF is light yellow, C0FFC0 light green.
    const QColor giallo(0xFF, 0xFF, 0xC0);
    const QColor verde(0xC0, 0xFF, 0xC0);
    QCOMPARE(f.a->palette().color(QPalette::Base), giallo);
    f.ta->setFocus();
    QCOMPARE(f.a->palette().color(QPalette::Base), verde);
    f.b->setFocus();
    QCOMPARE(f.a->palette().color(QPalette::Base), giallo);
    // The low byte is red, so 0x0000FF is red here, not blue as it would be in RRGGBB order.
    f.ta->txtForeColor(0x0000FF);
    QCOMPARE(f.a->palette().color(QPalette::Text), QColor(Qt::red));
}

// The wrapper's setFocus does nothing while its box is disabled or hidden. The box is enabled
// again before it is hidden, so each condition is tested alone.
void tst_CTextBox::setFocusSoloSeAbilitato()
{
    cTestEnv env;
    cFinestra f(CTextBox::Intero);
    f.b->setFocus();
    f.a->setEnabled(false);
    f.ta->setFocus();
    QVERIFY(f.b->hasFocus());
    f.a->setEnabled(true);
    f.a->hide();
    f.ta->setFocus();
    QVERIFY(f.b->hasFocus());
    f.a->show();
    // Runs the leaving step although the box never had the focus: the empty whole number becomes 0
    // and the focus stays on the second box.
    f.ta->setLostFocus();
    QVERIFY(f.b->hasFocus());
    QCOMPARE(f.a->text(), QStringLiteral("0"));
}

void tst_CTextBox::fineWrapperPulisceCorrente()
{
    cTestEnv env;
    cFinestra f(CTextBox::Intero);
    f.ta->setFocus();
    QCOMPARE(gCTextBoxCorrente, f.ta);
    // Still empty, not 0: a whole number is filled in only on leaving, so this text also shows
    // that the deletions below do not trigger the formatting.
    QCOMPARE(f.a->text(), QString());
    delete f.tb; // another wrapper ending leaves it
    QCOMPARE(f.a->text(), QString());
    QCOMPARE(gCTextBoxCorrente, f.ta);
    delete f.ta;
    // Were the pointer kept, the keypad key below would reach a deleted wrapper.
    QCOMPARE(gCTextBoxCorrente, nullptr);
    CTastierino().sendTasto("5"); // nothing to type into, nothing happens
    QCOMPARE(f.a->text(), QString());
}

// The test class is declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(tst_CTextBox)
#include "tst_ctextbox.moc"
