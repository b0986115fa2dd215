// The input-field wrappers driven like a user: keys typed into a window
// shown offscreen, focus moved with Enter and the arrows, colours read back
// from the fields, and contentValidate per kind.

#include "common/bErrori.h"
#include "common/bOpzioni.h"
#include "common/ui/cCheckBox.h"
#include "common/ui/cComboBox.h"
#include "common/ui/cOptionButton.h"
#include "common/ui/cTextBox.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Background of a focused field. The tests expect kGrigio instead when the focused field is
// read-only, and kBianco when the focus is elsewhere.
const QColor kGiallo(255, 255, 192);
const QColor kGrigio(192, 192, 192);
const QColor kBianco(255, 255, 255);

// Base is the palette role a line edit or combo box paints behind its text, so this reads the
// colour a wrapper set without grabbing pixels.
QColor sfondo(const QWidget* w) { return w->palette().color(QPalette::Base); }

// A window with three text boxes, a combo box, a check box and two option
// buttons, in this tab order.
struct Finestra {
    // Held by value: the fields become its children through the layout and are deleted with it.
    // The tests declare a Finestra before their wrappers, so the wrappers are destroyed first,
    // while their fields still exist.
    QWidget w;
    QLineEdit* t1;
    QLineEdit* t2;
    QLineEdit* t3;
    QComboBox* cmb;
    QCheckBox* chk;
    QRadioButton* opt1;
    QRadioButton* opt2;
    // No test binds a wrapper to this field. It is a neutral place to send the focus so that
    // another field is really left.
    QLineEdit* ultimo;

    Finestra()
    {
        // addWidget makes each field a child of w, and the order of these calls sets the tab
        // order. Moving a line changes where Enter and the arrows are expected to land.
        auto* l = new QVBoxLayout(&w);
        l->addWidget(t1 = new QLineEdit);
        l->addWidget(t2 = new QLineEdit);
        l->addWidget(t3 = new QLineEdit);
        l->addWidget(cmb = new QComboBox);
        cmb->addItems({QStringLiteral("uno"), QStringLiteral("due")});
        l->addWidget(chk = new QCheckBox(QStringLiteral("scelta")));
        l->addWidget(opt1 = new QRadioButton(QStringLiteral("a")));
        l->addWidget(opt2 = new QRadioButton(QStringLiteral("b")));
        l->addWidget(ultimo = new QLineEdit);
        // Radio buttons with the same parent exclude each other. Starting with a choice made lets
        // a test see whether an arrow key changed it.
        opt1->setChecked(true);
    }

    // The application has a focus widget only while one of its windows is active, so tests that
    // type or check focus must call this first. It returns false if the window does not become
    // active before the wait times out.
    bool mostra()
    {
        w.show();
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    }

    // Returns whether x really got the focus, so that a QVERIFY around it stops the test before
    // any key is sent. OtherFocusReason matters too: it is not the Tab reason, on which QLineEdit
    // selects its text by itself.
    static bool fuoco(QWidget* x)
    {
        x->setFocus(Qt::OtherFocusReason);
        return QApplication::focusWidget() == x;
    }
};
}

// Each test binds wrappers to plain Qt fields, acts on the fields and then reads the fields back,
// not the wrappers' inner state. Functions ending in _data fill the rows for the test of the same
// name. Tests that need focus build a Finestra and call mostra() before any key is sent.
class TestCampi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row. grassetto() leaves the global flag at
    // -1, and this reset keeps bold type out of the tests that follow.
    void init() { gUsaGrassetto = 0; }

    void contentValidate_data()
    {
        // The kind is passed as its plain number, and the row names tell which kind is meant.
        // decimali and migliaia matter to the number rows only; the others carry 2 and true as
        // fillers.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<bool>("migliaia");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        // Six digits are cut in pairs and the year is completed: 010113 becomes 01/01/13, then
        // 01/01/2013.
        QTest::newRow("data senza barre") << 1 << 2 << true << "010113" << "01/01/2013";
        QTest::newRow("data otto cifre") << 1 << 2 << true << "01012013" << "01/01/2013";
        QTest::newRow("data anno corto") << 1 << 2 << true << "01/01/13" << "01/01/2013";
        // A valid date with one-digit day and month stays as typed, short year included, while
        // 01/01/13 above gets its century.
        QTest::newRow("data breve valida") << 1 << 2 << true << "1/1/13" << "1/1/13";
        // The century depends on the two digits: 13 gives 2013 but 45 gives 1945.
        QTest::newRow("data anno novecento") << 1 << 2 << true << "010145" << "01/01/1945";
        // A date that does not exist, or digits that cannot be cut into one, empties the box
        // rather than leaving the wrong text there.
        QTest::newRow("data inesistente") << 1 << 2 << true << "31/02/2013" << "";
        QTest::newRow("data non valida") << 1 << 2 << true << "12345" << "";
        QTest::newRow("data vuota") << 1 << 2 << true << "" << "";
        // Missing seconds are filled with 00. The dots in 9.05.00 turn into colons and the hour
        // gets its leading zero.
        QTest::newRow("ora quattro cifre") << 4 << 2 << true << "1230" << "12:30:00";
        QTest::newRow("ora sei cifre") << 4 << 2 << true << "123045" << "12:30:45";
        QTest::newRow("ora con punti") << 4 << 2 << true << "9.05.00" << "09:05:00";
        QTest::newRow("ora non valida") << 4 << 2 << true << "25.00" << "";
        QTest::newRow("ora vuota") << 4 << 2 << true << "" << "";
        QTest::newRow("importo") << 3 << 2 << true << "1234,5" << "1.234,50";
        QTest::newRow("importo senza gruppi") << 3 << 2 << false << "1234,5" << "1234,50";
        // With 0 decimals an amount still ends in its comma, unlike the whole-number kind, which
        // gives 1.234 without one.
        QTest::newRow("importo zero decimali") << 3 << 0 << true << "12" << "12,";
        // Digits beyond the precision are rounded, not cut: 567 thousandths become 57 hundredths.
        // The sign stays in front of the grouped number.
        QTest::newRow("importo negativo") << 3 << 2 << true << "-1234,567" << "-1.234,57";
        QTest::newRow("importo vuoto resta vuoto") << 3 << 2 << true << "" << "";
        // A precision of -1 turns the formatting off, so neither the grouping dot nor the second
        // decimal is added.
        QTest::newRow("importo non formattato") << 3 << -1 << true << "1234,5" << "1234,5";
        // Text that is not a number is left as it is, while a wrong date or time is erased.
        QTest::newRow("importo non numero") << 3 << 2 << true << "abc" << "abc";
        // The obligatory kinds 9 and 8 turn an empty or blank box into a zero; their plain
        // counterparts 3 and 2 leave an empty box empty.
        QTest::newRow("importo obbligatorio vuoto") << 9 << 2 << true << "" << "0,00";
        QTest::newRow("importo obbligatorio spazi") << 9 << 2 << true << "  " << "0,00";
        QTest::newRow("intero") << 2 << 2 << true << "1234" << "1.234";
        QTest::newRow("intero arrotonda") << 2 << 2 << true << "12,7" << "13";
        QTest::newRow("intero vuoto") << 2 << 2 << true << "" << "";
        QTest::newRow("intero obbligatorio vuoto") << 8 << 2 << true << " " << "0";
        QTest::newRow("testo libero") << 0 << 2 << true << "1234,5" << "1234,5";
        // The space survives here because the text is set by code. Typed by hand, the same
        // character is refused, as tastiPerTipo shows.
        QTest::newRow("telefono") << 5 << 2 << true << "+39 0123/45" << "+39 0123/45";
    }
    void contentValidate()
    {
        QFETCH(int, tipo);
        QFETCH(int, decimali);
        QFETCH(bool, migliaia);
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        cTestEnv env;
        QLineEdit box;
        cTextBox t;
        t.setTextBoxRef(&box);
        t.setTypeFormat(tipo);
        t.setDecimalPrecision(qint16(decimali));
        t.setSeparatoreMigliaia(migliaia);
        // The text goes in after the kind and its options, so the call below works on raw text
        // under the final settings.
        box.setText(testo);
        // Created after the setup, so the spy counts only what the single contentValidate call
        // emits.
        QSignalSpy fatto(&t, &cTextBox::evtContentValidate);
        t.contentValidate();
        QCOMPARE(box.text(), atteso);
        // The signal comes once for every row, also when the text was refused or needed no change.
        QCOMPARE(fatto.count(), 1);
        // contentValidate corrects or erases in silence. The message for a wrong date belongs to
        // leaving the field, tested in dataLasciata.
        QCOMPARE(env.msg().calls().size(), 0);
    }

    void impostazioneDelTipo()
    {
        QLineEdit box;
        cTextBox t;
        t.setTextBoxRef(&box);
        t.setTypeFormat(cTextBox::Data);
        // Room for DD/MM/YYYY, 10 characters. The shorter format set next must bring the bound box
        // down to 8 without the kind being set again.
        QCOMPARE(box.maxLength(), 10);
        t.setDateFormat(QStringLiteral("DD/MM/YY"));
        QCOMPARE(box.maxLength(), 8);
        t.setTypeFormat(cTextBox::Ora);
        QCOMPARE(box.maxLength(), 8);
        // Changing the kind has to update the alignment as well: a time is not right-aligned, an
        // amount is.
        QVERIFY(!(box.alignment() & Qt::AlignRight));
        t.setTypeFormat(cTextBox::Importo);
        QVERIFY(box.alignment() & Qt::AlignRight);
        QCOMPARE(t.TypeFormat(), 3);

        // Without a bound box a kind that changes the box is an error for
        // the caller; free text is not.
        cTextBox libero;
        QVERIFY_THROWS_EXCEPTION(cErrore, libero.setTypeFormat(cTextBox::Importo));
        libero.setTypeFormat(cTextBox::Telefono);
        // 70000 does not fit in 16 bits, where it would wrap to 4464. The caller must get an
        // exception, not some other kind.
        QVERIFY_THROWS_EXCEPTION(cErrore, libero.setTypeFormat(70000));
    }

    void tastiPerTipo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        // Typed characters are changed or refused one by one, so atteso is the text before the
        // field is left and formatted.
        QTest::newRow("punto diventa virgola") << 3 << "1.5" << "1,5";
        // Only the second comma is dropped. The 2 after it still goes in, which joins it to the 5.
        QTest::newRow("seconda virgola rifiutata") << 3 << "1,5,2" << "1,52";
        QTest::newRow("lettere rifiutate nell'importo") << 9 << "1a2" << "12";
        QTest::newRow("data") << 1 << "01a/b01" << "01/01";
        // For a time the colon is refused and the dot accepted; contentValidate later turns dots
        // into colons.
        QTest::newRow("ora") << 4 << "12:30.5" << "1230.5";
        QTest::newRow("telefono") << 5 << "+39 06/1" << "+3906/1";
        QTest::newRow("intero") << 2 << "1,2" << "12";
        QTest::newRow("testo libero") << 0 << "a.b,c" << "a.b,c";
        QTest::newRow("meno in testa") << 2 << "-12" << "-12";
        // A minus is taken only where it can start the number. Once 12 is there, with the cursor
        // after it, the key does nothing.
        QTest::newRow("meno dopo") << 3 << "12-" << "12";
    }
    void tastiPerTipo()
    {
        QFETCH(int, tipo);
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        Finestra f;
        cTextBox t;
        t.setTextBoxRef(f.t1);
        t.setTypeFormat(tipo);
        QVERIFY(f.mostra());
        QVERIFY(Finestra::fuoco(f.t1));
        // The keys go through the widget's event handling, where the wrapper can act on them.
        // setText would bypass that.
        QTest::keyClicks(f.t1, digitato);
        QCOMPARE(f.t1->text(), atteso);
    }

    void menoSoloSuTestoSelezionato()
    {
        Finestra f;
        cTextBox t;
        t.setTextBoxRef(f.t1);
        t.setTypeFormat(cTextBox::Importo);
        QVERIFY(f.mostra());
        QVERIFY(Finestra::fuoco(f.t1));
        f.t1->setText(QStringLiteral("12"));
        // Moves the cursor to the end without selecting, so the minus would land after the digits
        // and is refused.
        f.t1->end(false);
        QTest::keyClick(f.t1, Qt::Key_Minus);
        QCOMPARE(f.t1->text(), QStringLiteral("12"));
        // With everything selected the minus replaces the whole text, so it becomes the first
        // character and is accepted.
        f.t1->selectAll();
        QTest::keyClick(f.t1, Qt::Key_Minus);
        QCOMPARE(f.t1->text(), QStringLiteral("-"));
        // Editing keys are never refused.
        QTest::keyClicks(f.t1, QStringLiteral("45"));
        QTest::keyClick(f.t1, Qt::Key_Backspace);
        QCOMPARE(f.t1->text(), QStringLiteral("-4"));
        // Puts the cursor before the minus, so that Delete takes the sign and leaves the 4.
        QTest::keyClick(f.t1, Qt::Key_Home);
        // The desktop's Delete key carries the character 127.
        QTest::sendKeyEvent(QTest::Click, f.t1, Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
        QCOMPARE(f.t1->text(), QStringLiteral("4"));
    }

    void maiuscoleEMinuscole()
    {
        Finestra f;
        cTextBox su, giu;
        su.setTextBoxRef(f.t1);
        // State 1 turns letters into capitals as they are typed and state 2 into small ones. The
        // digit in ab1C passes unchanged.
        su.setCaseState(1);
        giu.setTextBoxRef(f.t2);
        giu.setCaseState(2);
        QVERIFY(f.mostra());
        QVERIFY(Finestra::fuoco(f.t1));
        QTest::keyClicks(f.t1, QStringLiteral("ab1C"));
        QCOMPARE(f.t1->text(), QStringLiteral("AB1C"));
        QVERIFY(Finestra::fuoco(f.t2));
        QTest::keyClicks(f.t2, QStringLiteral("AbC"));
        QCOMPARE(f.t2->text(), QStringLiteral("abc"));
    }

    // Enter and the arrows follow the tab order; leaving a box puts its
    // content into form.
    // A date field left by the user: an impossible date is said so and the
    // focus comes back; a good or an empty one lets the focus go on.
    void dataLasciata_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("testo");
        // Chooses the outcome: true expects one message and the focus back on the date, false no
        // message and the focus on the next field.
        QTest::addColumn<bool>("errata");
        QTest::newRow("31 febbraio") << "31/02/2026" << "" << true;
        QTest::newRow("31 febbraio senza barre") << "31022026" << "" << true;
        QTest::newRow("mese 13") << "01/13/2026" << "" << true;
        // Five digits fit neither DDMMYY nor DDMMYYYY, so this is handled like an impossible date.
        QTest::newRow("cifre a caso") << "12345" << "" << true;
        QTest::newRow("valida") << "28022026" << "28/02/2026" << false;
        // 2028 is divisible by 4 and is not a century year, so 29 February exists and the text
        // stays as typed.
        QTest::newRow("29 febbraio bisestile") << "29/02/2028" << "29/02/2028" << false;
        QTest::newRow("vuota") << "" << "" << false;
    }
    void dataLasciata()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, testo);
        QFETCH(bool, errata);
        cTestEnv env;
        Finestra f;
        // altro puts a wrapper on the field that Tab reaches, so an impossible date has to win the
        // focus back from another wrapped field.
        cTextBox d, altro;
        d.setTextBoxRef(f.t1);
        d.setTypeFormat(cTextBox::Data);
        altro.setTextBoxRef(f.t2);
        QVERIFY(f.mostra());
        QVERIFY(Finestra::fuoco(f.t1));
        QTest::keyClicks(f.t1, digitato);
        QTest::keyClick(f.t1, Qt::Key_Tab);
        // The text is already corrected or erased when the Tab key returns, before the event loop
        // runs again.
        QCOMPARE(f.t1->text(), testo);
        // Gives the event loop time to run what leaving the field may have queued. Message and
        // focus are compared only after that, when they have settled.
        QTest::qWait(20);
        QCoreApplication::processEvents();
        if (errata) {
            // Comparing the whole list also catches a message shown twice, for instance if the
            // returning focus set off a second check.
            QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Data non valida")});
            QCOMPARE(QApplication::focusWidget(), f.t1);
        } else {
            QCOMPARE(env.msg().calls().size(), 0);
            QCOMPARE(QApplication::focusWidget(), f.t2);
        }
    }

    void invioEFrecce()
    {
        Finestra f;
        cTextBox a, b;
        a.setTextBoxRef(f.t1);
        a.setTypeFormat(cTextBox::ImportoObbligatorio);
        b.setTextBoxRef(f.t2);
        QVERIFY(f.mostra());
        QVERIFY(Finestra::fuoco(f.t1));
        QTest::keyClicks(f.t1, QStringLiteral("1234.5"));
        QTest::keyClick(f.t1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.t2);
        // Two steps lead here: the typed dot becomes a comma, giving 1234,5, and leaving the field
        // with Enter formats that as 1.234,50.
        QCOMPARE(f.t1->text(), QStringLiteral("1.234,50"));
        QTest::keyClick(f.t2, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f.t1);
        QTest::keyClick(f.t1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.t2);
        QTest::keyClick(f.t2, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.t3);
    }

    void invioConCodiceAzioneEBloccoTab()
    {
        Finestra f;
        cTextBox codice, azione, fermo;
        codice.setTextBoxRef(f.t1);
        codice.setIsCodice(true);
        azione.setTextBoxRef(f.t2);
        azione.setActionKeyReturn(true);
        fermo.setTextBoxRef(f.t3);
        fermo.setNoTabSend(true);
        QSignalSpy codiceSpy(&codice, &cTextBox::evtCodiceKeyRetunr);
        QSignalSpy azioneSpy(&azione, &cTextBox::evtActionKeyRetunr);
        // Watches the line edit itself, to tell whether Enter still reaches it after the wrapper
        // has seen it.
        QSignalSpy boxSpy(f.t1, &QLineEdit::returnPressed);
        QVERIFY(f.mostra());

        QVERIFY(Finestra::fuoco(f.t1));
        QTest::keyClick(f.t1, Qt::Key_Return);
        // With setIsCodice, Enter raises the wrapper's signal and the focus stays, so the window
        // can act on the code before moving on.
        QCOMPARE(codiceSpy.count(), 1);
        QCOMPARE(boxSpy.count(), 1); // the key goes on to the box
        QCOMPARE(QApplication::focusWidget(), f.t1);

        QVERIFY(Finestra::fuoco(f.t2));
        QTest::keyClick(f.t2, Qt::Key_Return);
        // setActionKeyReturn also keeps the focus in place but has its own signal.
        QCOMPARE(azioneSpy.count(), 1);
        QCOMPARE(QApplication::focusWidget(), f.t2);

        QVERIFY(Finestra::fuoco(f.t3));
        // setNoTabSend stops both Enter and Down from moving the focus.
        QTest::keyClick(f.t3, Qt::Key_Return);
        QTest::keyClick(f.t3, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.t3);
    }

    void coloriESelezione()
    {
        Finestra f;
        cTextBox a, b, c;
        a.setTextBoxRef(f.t1);
        b.setTextBoxRef(f.t2);
        c.setTextBoxRef(f.t3);
        c.setNoStartSelection(true);
        // Set after binding, so the wrapper has to look at the read-only state when the focus
        // arrives.
        f.t2->setReadOnly(true);
        QCOMPARE(sfondo(f.t1), kBianco);
        QVERIFY(f.mostra());
        // The box was empty when it first got the focus, so the selection is checked only after
        // the focus has gone away and come back.
        f.t1->setText(QStringLiteral("abc"));
        f.t3->setText(QStringLiteral("def"));
        // The first field has the focus since the window was shown: yellow.
        QCOMPARE(QApplication::focusWidget(), f.t1);
        QCOMPARE(sfondo(f.t1), kGiallo);
        QVERIFY(Finestra::fuoco(f.ultimo));
        QCOMPARE(sfondo(f.t1), kBianco);
        QVERIFY(Finestra::fuoco(f.t1));
        QCOMPARE(sfondo(f.t1), kGiallo);
        // The focus came with OtherFocusReason, on which QLineEdit does not select by itself, so
        // this selection is the wrapper's work.
        QCOMPARE(f.t1->selectedText(), QStringLiteral("abc"));
        QTest::keyClick(f.t1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.t2);
        QCOMPARE(sfondo(f.t1), kBianco);
        QCOMPARE(sfondo(f.t2), kGrigio);
        QTest::keyClick(f.t2, Qt::Key_Tab);
        QCOMPARE(sfondo(f.t2), kBianco);
        QCOMPARE(sfondo(f.t3), kGiallo);
        // QLineEdit selects its whole text when entered by Tab. With setNoStartSelection the
        // wrapper has to undo that.
        QCOMPARE(f.t3->selectedText(), QString());
    }

    void grassetto()
    {
        QLineEdit box;
        QComboBox cmb;
        cTextBox t;
        cComboBox c;
        t.setTextBoxRef(&box);
        c.setComboBoxRef(&cmb);
        QVERIFY(!box.font().bold());
        // The flag changes before the second pair of fields is created and bound, and only those
        // fields are expected to be bold.
        gUsaGrassetto = -1;
        QLineEdit box2;
        QComboBox cmb2;
        cTextBox t2;
        cComboBox c2;
        t2.setTextBoxRef(&box2);
        c2.setComboBoxRef(&cmb2);
        QVERIFY(box2.font().bold());
        QVERIFY(cmb2.font().bold());
        // Check boxes and option buttons keep the window's font.
        QCheckBox chk;
        cCheckBox w;
        w.setCheckBoxRef(&chk);
        QVERIFY(!chk.font().bold());
    }

    void comboBox()
    {
        Finestra f;
        cComboBox c;
        c.setComboBoxRef(f.cmb);
        QCOMPARE(sfondo(f.cmb), kBianco);
        QVERIFY(f.mostra());
        QVERIFY(Finestra::fuoco(f.cmb));
        QCOMPARE(sfondo(f.cmb), kGiallo);
        // The arrows keep their meaning in the list.
        f.cmb->setCurrentIndex(0);
        QTest::keyClick(f.cmb, Qt::Key_Down);
        QCOMPARE(f.cmb->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), f.cmb);
        QTest::keyClick(f.cmb, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.chk);
        QCOMPARE(sfondo(f.cmb), kBianco);

        // Set on a wrapper already bound and used, and it must hold from the next Enter on.
        c.setNoTabSend(true);
        QVERIFY(Finestra::fuoco(f.cmb));
        QTest::keyClick(f.cmb, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.cmb);
    }

    void checkBoxEOptionButton()
    {
        Finestra f;
        cCheckBox c;
        cOptionButton o1, o2;
        c.setCheckBoxRef(f.chk);
        o1.setOptionButtonRef(f.opt1);
        o2.setOptionButtonRef(f.opt2);
        QVERIFY(f.mostra());

        QVERIFY(Finestra::fuoco(f.chk));
        QTest::keyClick(f.chk, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f.cmb);
        QVERIFY(Finestra::fuoco(f.chk));
        QTest::keyClick(f.chk, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.opt1);
        // Enter only moves the focus on; it must not tick the box on the way.
        QVERIFY(!f.chk->isChecked());

        // Down moves on without changing the group's choice.
        QTest::keyClick(f.opt1, Qt::Key_Down);
        // By default an arrow key in a radio group selects the neighbouring button, so the wrapper
        // must catch the key before the button does.
        QVERIFY(f.opt1->isChecked());
        QVERIFY(!f.opt2->isChecked());
        // Checks only that the focus left the button, not which field received it.
        QVERIFY(QApplication::focusWidget() != f.opt1);
        QVERIFY(Finestra::fuoco(f.opt2));
        QTest::keyClick(f.opt2, Qt::Key_Up);
        QVERIFY(f.opt1->isChecked());
        QVERIFY(QApplication::focusWidget() != f.opt2);
    }

    void sganciatoAllaDistruzione()
    {
        Finestra f;
        {
            cTextBox t;
            t.setTextBoxRef(f.t1);
            // The wrapper ends here but its box lives on with the window, so the wrapper must not
            // own the box and must stop handling its keys.
            t.setTypeFormat(cTextBox::Intero);
        }
        QVERIFY(f.mostra());
        QVERIFY(Finestra::fuoco(f.t1));
        QTest::keyClicks(f.t1, QStringLiteral("ab"));
        // The comma test for whole numbers shows that this kind filters typing; letters getting
        // through mean that no filter is left on the box.
        QCOMPARE(f.t1->text(), QStringLiteral("ab"));
        // A box destroyed before its wrapper leaves the wrapper harmless.
        auto* box = new QLineEdit;
        cTextBox t;
        t.setTextBoxRef(box);
        delete box;
        // The wrapper must notice the deletion and clear its reference. Its own destructor runs
        // after this line and would otherwise meet a dangling pointer.
        QCOMPARE(t.TextBoxRef(), nullptr);
    }
};

// Supplies main() with the QApplication that widgets need. The moc file has to be included because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCampi)
#include "tst_campi.moc"
