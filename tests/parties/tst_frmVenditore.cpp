// The salesman editor: the card code generated from the prefix and the key
// for new and stored rows, a typed code kept as typed, names kept as typed
// from the menu, the protected salesman, and the card printed through its
// own report definition: in the preview, then to a printer that writes a
// PDF file.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "printing/ui/bStampa.h"
#include "printing/ui/frmPreview.h"
#include "parties/ui/frmVenditore.h"
#include "platform/ui/cReportPrinter.h"
#include "platform/ui/cReportRenderer.h"
#include "support/cTestEnv.h"

#include "support/cStampantiPdf.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Reads the card code straight from the table, so a test can compare the saved row with what the
// window shows. A Null column comes back as empty text. The key is an integer, so joining it into
// the SQL needs no quoting.
QString storedCard(qint32 lRid)
{
    return ado().getValueBySQL(QStringLiteral("SELECT CODICEEXTRA FROM Venditori WHERE RID = ") + QString::number(lRid),
                               QStringLiteral("test")).toString();
}

} // namespace

// Each test, and each row of a data table, runs between init() and cleanup(), with its own
// database, printers and program folder. A test opens its window through open() or hands it to
// m_f, so that cleanup() can delete it.
class TestFrmVenditore : public QObject
{
    Q_OBJECT

private:
    // Made first and released last: the windows and the checks work on its database, its folders
    // and its scripted messages.
    std::unique_ptr<cTestEnv> m_env;
    // Not owned. It points into the printers handed to setReportPrinters() and is valid until
    // cleanup() puts the earlier ones back.
    cStampantiPdf* m_printers = nullptr;
    std::unique_ptr<cReportPrinters> m_saved;
    // Becomes null by itself if the window is destroyed during a test, so cleanup() does not
    // delete it twice.
    QPointer<frmVenditore> m_f;

    QPushButton* print4() const { return m_f->findChild<QPushButton*>(QStringLiteral("cmdCommand4")); }

    int errorWindows() const { return m_env->msg().count(cScriptedCall::ErrorWindow); }

    // With the defaults the window starts on a new record; a stored row needs false and its key.
    // Call it once per test, because m_f remembers a single window.
    frmVenditore* open(bool bNuovo = true, qint32 lRid = -1)
    {
        m_f = new frmVenditore;
        m_f->startMe(true, bNuovo, lRid);
        return m_f;
    }

    // Needs open() first. Returns the key of the saved row, or 0 when the window refuses to save,
    // so callers must check the result before using it as a key.
    qint32 save(const QString& code, const QString& name, const QString& card)
    {
        m_f->newRecord();
        // Typed, so that the fields' letter case applies.
        QTest::keyClicks(m_f->findChild<QLineEdit*>(QStringLiteral("txtCodice")), code);
        QTest::keyClicks(m_f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione")), name);
        QTest::keyClicks(m_f->txtCodiceExtra, card);
        if (!m_f->saveRecord())
            return 0;
        return m_f->chiave();
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        auto p = std::make_unique<cStampantiPdf>();
        p->folder = m_env->dir();
        // Taken before the move below, which leaves p empty.
        m_printers = p.get();
        m_saved = setReportPrinters(std::move(p));
        setStampante(QStringLiteral("Ufficio"));
        // The definition the program ships.
        const QString reports = m_env->programFolder() + QStringLiteral("/AccessReports");
        QDir().mkpath(reports);
        gReportPath = reports + u'/';
        // The shipped definition is found two levels above the test data: /src/tests/data gives
        // /src/reports/SchedaVenditore.qrp.
        const QString source = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA")
                                               + QStringLiteral("/../../reports/SchedaVenditore.qrp"));
        // QFile::copy() does not overwrite and returns false when the source is missing; the
        // message then names the path that was tried.
        QVERIFY2(QFile::copy(source, reports + QStringLiteral("/SchedaVenditore.qrp")), qPrintable(source));
        // A global that some tests change, so it is set again before each one.
        gVenditoreChar = QStringLiteral("%");
    }

    void cleanup()
    {
        // Windows and previews go first, while the database and the printers they were opened with
        // still exist.
        if (m_f)
            delete m_f;
        const auto previews = QApplication::topLevelWidgets();
        // The list is a copy, so deleting a widget does not disturb the loop.
        for (QWidget* w : previews)
            if (qobject_cast<frmPreview*>(w))
                delete w;
        // The returned PDF printers are dropped here, which leaves m_printers dangling until the
        // next init().
        setReportPrinters(std::move(m_saved));
        m_env.reset();
    }

    // The key is padded to at least three digits and is not cut when longer: 7 gives 007, 1234
    // stays 1234.
    void cardCodeOf_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("code");
        QTest::newRow("one digit") << "%" << 7 << "%007";
        QTest::newRow("three digits") << "%" << 123 << "%123";
        QTest::newRow("four digits, no padding") << "%" << 1234 << "%1234";
        QTest::newRow("another prefix") << "#" << 42 << "#042";
    }

    void cardCodeOf()
    {
        QFETCH(QString, prefix);
        QFETCH(int, key);
        QFETCH(QString, code);
        QCOMPARE(codiceSchedaVenditore(prefix, key), code);
    }

    // Blanks count as an empty field, and a prefix may have more than one character. A typed code
    // has to keep its small letters, unlike the salesman's code, which is saved in capitals.
    void newSalesmanCard_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // %K stands for the new key
        QTest::newRow("empty: generated") << "%" << "" << "%00K";
        QTest::newRow("blanks: generated") << "%" << "   " << "%00K";
        QTest::newRow("other prefix") << "V-" << "" << "V-00K";
        QTest::newRow("typed: kept in its case") << "%" << "Tessera-a1" << "Tessera-a1";
    }

    void newSalesmanCard()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // Replaces the prefix set by init(), before the window is opened and the code generated.
        gVenditoreChar = prefix;
        open();
        const qint32 key = save(QStringLiteral("mr"), QStringLiteral("Mario Rossi"), typed);
        // The expected text has two zeros written in it, so the key must have one digit: 4 gives
        // %004, while 12 would make %0012 instead of %012. Key 1 is already taken by the protected
        // salesman.
        QVERIFY(key > 1 && key < 10);
        // Case-sensitive, so the typed row, which has no capital K, passes through unchanged.
        expected.replace(u'K', QString::number(key));
        // The generated code has to appear in the window as well as in the row, without reloading.
        QCOMPARE(m_f->txtCodiceExtra->text(), expected);
        QCOMPARE(storedCard(key), expected);
        // Code in capitals, the name as typed (opened as from the menu).
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CODICE FROM Venditori WHERE RID = ") + QString::number(key),
                                     QStringLiteral("test")).toString(),
                 QStringLiteral("MR"));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM Venditori WHERE RID = ")
                                         + QString::number(key),
                                     QStringLiteral("test")).toString(),
                 QStringLiteral("Mario Rossi"));
        QCOMPARE(errorWindows(), 0);
    }

    void storedSalesmanCard()
    {
        // Inserted directly, because the test needs a four-digit key and an old code that does not
        // follow the prefix.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE, CODICEEXTRA) VALUES "
                                                "(1234, 'LB', 'Luca Bianchi', 'VECCHIO')"),
                                 QStringLiteral("test")));
        open(false, 1234);
        QCOMPARE(m_f->txtCodiceExtra->text(), QStringLiteral("VECCHIO"));
        // Cleared: generated again, four digits without padding.
        m_f->txtCodiceExtra->clear();
        QVERIFY(m_f->saveRecord());
        QCOMPARE(m_f->txtCodiceExtra->text(), QStringLiteral("%1234"));
        QCOMPARE(storedCard(1234), QStringLiteral("%1234"));
        // A prefix changed afterwards only reaches codes generated later.
        gVenditoreChar = QStringLiteral("#");
        // Only the name changes, so the field still holds %1234 when the row is saved and nothing
        // is generated.
        m_f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Luca Bianchi jr"));
        QVERIFY(m_f->saveRecord());
        QCOMPARE(storedCard(1234), QStringLiteral("%1234"));
        m_f->txtCodiceExtra->clear();
        QVERIFY(m_f->saveRecord());
        QCOMPARE(storedCard(1234), QStringLiteral("#1234"));
        // Reloaded, the stored code shows; a Null one as empty text.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Venditori SET CODICEEXTRA = NULL WHERE RID = 1234"),
                                 QStringLiteral("test")));
        m_f->refreshRecord();
        QCOMPARE(m_f->txtCodiceExtra->text(), QString());
        QCOMPARE(errorWindows(), 0);
    }

    void protectedSalesman()
    {
        open(false, 1);
        QCOMPARE(m_f->chiave(), 1);
        // Queued before the call, since the question is asked and answered inside deleteRecord().
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(!m_f->deleteRecord());
        // Both texts in this order show that the refusal comes after the confirmation, so
        // answering Yes is not enough to delete the row.
        QCOMPARE(m_env->msg().texts(),
                 (QStringList{QStringLiteral("Eliminare il record 001?"), QStringLiteral("Impossibile eliminare questo record")}));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Venditori WHERE RID = 1"), QStringLiteral("test"))
                     .toInt(),
                 1);
    }

    // On a new record that was not saved, the print button opens no preview and shows no error
    // window.
    void printWithoutStoredRow()
    {
        open();
        print4()->click();
        QVERIFY(!m_f->anteprima());
        QCOMPARE(errorWindows(), 0);
    }

    void cardPrints()
    {
        open();
        // The card field is left empty, so the printed code is the generated one.
        QVERIFY(save(QStringLiteral("AV"), QStringLiteral("Anna Verdi"), QString()) > 0);
        const qint32 key = m_f->chiave();
        // isVisible() is true only if the window itself is shown too.
        QVERIFY(print4()->isVisible());
        // An edit not saved does not print: the card shows the stored row.
        m_f->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Non salvato"));
        print4()->click();
        QCOMPARE(errorWindows(), 0);
        frmPreview* p = m_f->anteprima();
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Stampa Scheda Venditore"));
        QCOMPARE(p->lblPages->text(), QStringLiteral("Pag.1 di 1"));
        // This button sends the previewed card to the printer, which adds one file to pdfs.
        QTest::mouseClick(p->cmdAction[6], Qt::LeftButton);
        QCOMPARE(errorWindows(), 0);
        QCOMPARE(m_printers->pdfs.size(), 1);
        const QString text = testoPdf(m_printers->pdfs.first());
        // Holds for a one-digit key, as in a fresh database: 4 gives %004.
        const QString card = QStringLiteral("%00") + QString::number(key);
        for (const QString& s : {QStringLiteral("Scheda Venditore"), QStringLiteral("AV"), QStringLiteral("Anna Verdi"), card})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" manca in:\n") + text));
        // Only the salesman chosen: not the counter's own, not the edit.
        QVERIFY(!text.contains(QStringLiteral("Banco")));
        QVERIFY(!text.contains(QStringLiteral("Non salvato")));
    }

    // The window comes from apriVenditori() instead of open(), and a second call must return the
    // same pointer.
    void menuOpensOneWindow()
    {
        frmVenditore* a = apriVenditori();
        QVERIFY(a);
        QCOMPARE(a->windowTitle(), QStringLiteral("Venditori"));
        QCOMPARE(a->findChild<QLabel*>(QStringLiteral("lblRID"))->text(), QString());
        a->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("in corso"));
        // Chosen again: the same window, its content unchanged.
        QCOMPARE(apriVenditori(), a);
        QCOMPARE(a->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->text(), QStringLiteral("in corso"));
        // Handed over so that cleanup() deletes the window before the database goes.
        m_f = a;
    }
};

// The test class is declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(TestFrmVenditore)
#include "tst_frmVenditore.moc"
