// The address book: numbering, the filter by prefix and by contains (F4
// taking effect at the next keystroke), apostrophes and the search's own
// special characters, the number field, delete, the keys and the export.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "parties/ui/frmRubrica.h"
#include "platform/ui/cListView.h"
#include "platform/ui/cReportPrinter.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include "support/cStampantiPdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QToolButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Drives the address book window through its own fields, buttons and signals, and compares list
// rows, messages and written files with fixed expected values. Each test first sets up its own
// cTestEnv on SQLite, because the window opens on that database. Answers to dialogs are queued in
// env.msg() before the step that asks for them. The helpers create entries, simulate leaving a
// field, and flatten the list to "number name" strings, so one comparison covers both content and
// order.
QStringList nomi(frmRubrica* f)
{
    QStringList r;
    for (int i = 0; i < f->lswMain->rowCount(); ++i)
        r << f->lswMain->text(i, 0) + u' ' + f->lswMain->text(i, 1);
    return r;
}

// Saves a new entry and leaves it on display, so the caller can read its number or edit it
// further. QVERIFY returns only from this helper when it fails, so callers must test
// QTest::currentTestFailed() before going on.
void nuova(frmRubrica* f, const QString& nome)
{
    f->newRecord();
    f->txtDenominazione->setText(nome);
    QVERIFY(f->saveRecord());
}

// Sends the focus event straight to the field, so no window needs the real keyboard focus.
// sendEvent is synchronous: whatever the form does on leaving the field is done on return.
void lascia(QLineEdit* e)
{
    QFocusEvent fo(QEvent::FocusOut);
    QApplication::sendEvent(e, &fo);
}

} // namespace

class tst_rubrica : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numeriEFiltro()
    {
        cTestEnv env;
        env.useSqlite();
        auto* f = apriRubrica();
        QCOMPARE(f->windowTitle(), QStringLiteral("Rubrica"));
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->cmdCommand[0]->toolTip(), QStringLiteral("Nuovo [F2]"));
        nuova(f, QStringLiteral("Rossi Mario"));
        if (QTest::currentTestFailed())
            return;
        // Saving replaces "(Auto)" with the number given, here in four digits.
        QCOMPARE(f->txtNumero->text(), QStringLiteral("0001"));
        QVERIFY(f->chiave() > 0);
        // F5 again updates the row just inserted.
        f->txtCitta->setText(QStringLiteral("Asti"));
        QVERIFY(f->saveRecord());
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Rubrica"), QStringLiteral("t")).toInt(), 1);
        nuova(f, QStringLiteral("Bar dell'Angolo"));
        nuova(f, QStringLiteral("Carrosello"));
        nuova(f, QStringLiteral("100% ¤ a\\b"));
        if (QTest::currentTestFailed())
            return;
        // The list is ordered by name and not by number: 0004 comes first because "1" sorts before
        // the letters.
        QCOMPARE(nomi(f), (QStringList{QStringLiteral("0004 100% ¤ a\\b"), QStringLiteral("0002 Bar dell'Angolo"),
                                       QStringLiteral("0003 Carrosello"), QStringLiteral("0001 Rossi Mario")}));

        // Lower case finds "Rossi", so case is ignored. "Carrosello" also holds "ros", but not at
        // its start, so the prefix filter leaves it out.
        f->txtFiltro->setText(QStringLiteral("ros"));
        QCOMPARE(nomi(f), QStringList{QStringLiteral("0001 Rossi Mario")});
        // F4 flips the toggle without refilling; the next keystroke applies it.
        QTest::keyRelease(f->txtFiltro, Qt::Key_F4);
        QVERIFY(f->chkLike->isChecked());
        // By contains, "ros" would list Carrosello too; the single row shows that the list has not
        // been refilled yet.
        QCOMPARE(nomi(f), QStringList{QStringLiteral("0001 Rossi Mario")});
        // setText signals a change only when the text differs, so the filter needs another text
        // for the new mode to apply.
        f->txtFiltro->setText(QStringLiteral("ro"));
        QCOMPARE(nomi(f), (QStringList{QStringLiteral("0003 Carrosello"), QStringLiteral("0001 Rossi Mario")}));
        // The search's special characters are themselves.
        for (const auto& [testo, atteso] : {std::pair{QStringLiteral("l'A"), QStringLiteral("0002 Bar dell'Angolo")},
                                            std::pair{QStringLiteral("0%"), QStringLiteral("0004 100% ¤ a\\b")},
                                            std::pair{QStringLiteral("¤"), QStringLiteral("0004 100% ¤ a\\b")},
                                            std::pair{QStringLiteral("a\\b"), QStringLiteral("0004 100% ¤ a\\b")}}) {
            // Still in contains mode: "l'A" lies inside "Bar dell'Angolo" and "0%" inside "100%".
            // In the source, "a\\b" stands for the three characters a\b.
            f->txtFiltro->setText(testo);
            QCOMPARE(nomi(f), QStringList{atteso});
        }
        // Back to prefix mode, again from the next change of text on. "bar dell'" starts a name
        // and is found, while "angolo" only sits inside one and finds nothing.
        QTest::keyRelease(f->txtFiltro, Qt::Key_F4);
        f->txtFiltro->setText(QStringLiteral("bar dell'"));
        QCOMPARE(nomi(f), QStringList{QStringLiteral("0002 Bar dell'Angolo")});
        f->txtFiltro->setText(QStringLiteral("angolo"));
        QCOMPARE(nomi(f), QStringList{});

        // Export writes the rows listed.
        f->txtFiltro->setText(QStringLiteral("C"));
        const QString csv = env.dir() + QStringLiteral("/rubrica.csv");
        // The file name must be queued before the click, since the export asks for it while the
        // click is being handled.
        env.msg().answerFiles({csv});
        f->cmdAction->click();
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Latin-1 turns every byte into one character, so startsWith below also proves that no
        // byte order mark comes before the header.
        const QString testo = QString::fromLatin1(file.readAll());
        QVERIFY2(testo.startsWith(QStringLiteral("Prog.;Nominativo;")), qPrintable(testo));
        QVERIFY(testo.contains(QStringLiteral("0003;Carrosello;")));
        QVERIFY(!testo.contains(QStringLiteral("Rossi")));

        // A header click sorts, and the sort stays through refills.
        f->txtFiltro->clear();
        // Two clicks on the name column leave it descending: Rossi Mario comes first, where
        // ascending order would begin with the "100%" entry.
        Q_EMIT f->lswMain->columnClick(1);
        Q_EMIT f->lswMain->columnClick(1);
        QCOMPARE(nomi(f).first(), QStringLiteral("0001 Rossi Mario"));
        // Narrowing to "C" and clearing again refills the list twice; the descending order has to
        // survive both.
        f->txtFiltro->setText(QStringLiteral("C"));
        f->txtFiltro->clear();
        QCOMPARE(nomi(f).first(), QStringLiteral("0001 Rossi Mario"));
        f->close();
    }

    // The number field loads only another entry; a number of nothing or the
    // entry shown keeps what was typed.
    void campoNumero()
    {
        cTestEnv env;
        env.useSqlite();
        // This is a global, so it is cleared again at the end of the test to keep it from reaching
        // the tests that follow.
        gLaserChar = QStringLiteral("%");
        auto* f = apriRubrica();
        nuova(f, QStringLiteral("Primo"));
        nuova(f, QStringLiteral("Secondo"));
        if (QTest::currentTestFailed())
            return;
        f->newRecord();
        f->txtDenominazione->setText(QStringLiteral("Bozza"));
        // No entry has number 77, so leaving the field loads nothing, and both the draft name and
        // the typed number stay.
        f->txtNumero->setText(QStringLiteral("77"));
        lascia(f->txtNumero);
        QCOMPARE(f->txtDenominazione->text(), QStringLiteral("Bozza"));
        QCOMPARE(f->txtNumero->text(), QStringLiteral("77"));
        // Number 1 exists and is not the entry shown, so leaving the field replaces the draft
        // "Bozza" with it.
        f->txtNumero->setText(QStringLiteral("1"));
        lascia(f->txtNumero);
        QCOMPARE(f->txtDenominazione->text(), QStringLiteral("Primo"));
        // An entry loaded by number shows five digits, whereas one just saved shows four, as in
        // numeriEFiltro.
        QCOMPARE(f->txtNumero->text(), QStringLiteral("00001"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Rubrica: Primo"));
        f->txtDenominazione->setText(QStringLiteral("Primo modificato"));
        // The field still holds the number of the entry shown. Reloading it here would overwrite
        // the unsaved name.
        lascia(f->txtNumero);
        QCOMPARE(f->txtDenominazione->text(), QStringLiteral("Primo modificato"));
        // The barcode reader's header never reaches the field.
        f->txtNumero->clear();
        // The characters must arrive as key events, as a reader sends them; setText would bypass
        // the key handling that drops the "%".
        QTest::keyClicks(f->txtNumero, QStringLiteral("%2"));
        QCOMPARE(f->txtNumero->text(), QStringLiteral("2"));
        gLaserChar.clear();
        f->close();
    }

    void eliminaETasti()
    {
        cTestEnv env;
        env.useSqlite();
        auto* f = apriRubrica();
        nuova(f, QStringLiteral("Uno"));
        nuova(f, QStringLiteral("Due"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->lswMain->rowCount(), 2);
        // Delete on a new entry asks nothing.
        f->newRecord();
        QVERIFY(!f->deleteRecord());
        QCOMPARE(env.msg().calls().size(), 0);
        // A name made only of blanks counts as missing: F5 shows the message and the list stays at
        // two rows.
        f->txtDenominazione->setText(QStringLiteral("   "));
        QTest::keyClick(f->txtDenominazione, Qt::Key_F5);
        // The whole list of messages is compared, so this also proves that nothing else was shown
        // up to here.
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Attenzione:\r - Campo [Denominazione] Obbligatorio.\r")});
        QCOMPARE(f->lswMain->rowCount(), 2);
        // Open "Due" from the list, answer No, then Yes: the list loses it
        // although the search field was already empty.
        f->lswMain->setCurrentItem(f->lswMain->row(0));
        // Row 0 is "Due" although it was saved second, because the list is ordered by name. The
        // signal is emitted directly, without a mouse.
        Q_EMIT f->lswMain->itemDoubleClicked(f->lswMain->row(0), 0);
        QCOMPARE(f->txtDenominazione->text(), QStringLiteral("Due"));
        // After No, F7 must leave both rows in place. deleteRecord below takes the same path with
        // Yes and returns true.
        env.msg().answer(MsgResult::No);
        QTest::keyClick(f->txtDenominazione, Qt::Key_F7);
        QCOMPARE(f->lswMain->rowCount(), 2);
        env.msg().answer(MsgResult::Yes);
        QVERIFY(f->deleteRecord());
        QCOMPARE(env.msg().texts().last(), QStringLiteral("Eliminare il record con progressivo 00002?"));
        QCOMPARE(nomi(f), QStringList{QStringLiteral("0001 Uno")});
        // After a delete the form is back to a new entry and no longer shows the deleted one.
        QCOMPARE(f->txtNumero->text(), QStringLiteral("(Auto)"));
        f->close();
    }

    // The print lists every entry, whatever the search field holds.
    void stampa()
    {
        cTestEnv env;
        env.useSqlite();
        // setReportPrinters takes ownership; the raw pointer is kept only to read the PDFs, and is
        // valid until the saved printers are put back at the end.
        auto* stampanti = new cStampantiPdf;
        stampanti->folder = env.dir();
        auto salvate = setReportPrinters(std::unique_ptr<cReportPrinters>(stampanti));
        setStampante(QStringLiteral("Ufficio"));
        const QString reports = env.programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        // The report lies two levels above the test data: with QUARNELO_TEST_DATA at
        // /src/tests/data, cleanPath gives /src/reports/Rubrica.qrp.
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/Rubrica.qrp"));
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/Rubrica.qrp")), qPrintable(source));
        auto* f = apriRubrica();
        nuova(f, QStringLiteral("Bar dell'Angolo"));
        if (QTest::currentTestFailed())
            return;
        // nuova left this entry on display, so the second save adds the phone number to the same
        // row.
        f->txtTelefono->setText(QStringLiteral("0141/22"));
        QVERIFY(f->saveRecord());
        nuova(f, QStringLiteral("Rossi Mario"));
        if (QTest::currentTestFailed())
            return;
        // The filter hides Rossi Mario from the list, yet his name and number 0002 are expected in
        // the PDF below.
        f->txtFiltro->setText(QStringLiteral("Bar"));
        f->cmdCommand[7]->click();
        frmPreview* p = nullptr;
        // The click does not hand back the preview, so it is looked up by type among the open
        // top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<frmPreview*>(w))
                p = x;
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Stampa Rubrica"));
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(stampanti->pdfs.size(), 1);
        const QString text = testoPdf(stampanti->pdfs.first());
        for (const QString& s : {QStringLiteral("Bar dell'Angolo"), QStringLiteral("0141/22"), QStringLiteral("Rossi Mario"),
                                 QStringLiteral("0002")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + text));
        delete p;
        f->close();
        setReportPrinters(std::move(salvate));
    }

    void aperturaPerNuovo()
    {
        cTestEnv env;
        env.useSqlite();
        auto* f = new frmRubrica;
        // The spy must be connected before the form can emit, since it records only later signals.
        QSignalSpy spy(f, &frmRubrica::evtUnloadWithRecord);
        f->startMe(-1, true, -1, QStringLiteral("Elemento"));
        f->txtDenominazione->setText(QStringLiteral("Nuova"));
        QVERIFY(f->saveRecord());
        // The key is read before Escape, so the checks after it need only the spy and not the
        // form.
        const qint32 k = f->chiave();
        QTest::keyClick(f->txtDenominazione, Qt::Key_Escape);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Elemento"));
        // The signal carries back the tag passed to startMe and the key of the entry just saved,
        // which is how an opener learns what was created.
        QCOMPARE(spy.at(0).at(1).toInt(), k);
    }
};

QTEST_MAIN(tst_rubrica)
#include "tst_rubrica.moc"
