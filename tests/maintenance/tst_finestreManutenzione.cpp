// The connected-computers list and the free SQL window as their user sees
// them, on the embedded file and on MariaDB.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "maintenance/ui/frmComputerList.h"
#include "maintenance/ui/frmQuery.h"
#include "support/cTestEnv.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Turns each top-level row into "column 0|column 1", so one comparison checks the texts, the order
// and the number of rows together. Child items are not visited.
QStringList righe(QTreeWidget* t)
{
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        out << t->topLevelItem(i)->text(0) + u'|' + t->topLevelItem(i)->text(1);
    return out;
}

} // namespace

// Each test declares its own cTestEnv before its window and picks the database there. The window
// therefore goes first at the end of the test, while the environment it worked on still exists.
class tst_finestreManutenzione : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void computerSqlite()
    {
        cTestEnv env;
        env.useSqlite();
        frmComputerList w;
        auto* l = w.findChild<QTreeWidget*>(QStringLiteral("lswComputer"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Connessioni di rete attive"));
        QCOMPARE(l->headerItem()->text(0), QStringLiteral("Computer"));
        QCOMPARE(l->headerItem()->text(1), QStringLiteral("Nr."));
        // The constructor alone has filled the list: the window is neither shown nor refreshed
        // before this check.
        QCOMPARE(righe(l), QStringList{QStringLiteral("Connessioni attuali:|0")});
        // "&Aggiorna" shows the count of that moment: here with one
        // connection of this program held open.
        QVERIFY(ado().Connect());
        w.findChild<QPushButton*>(QStringLiteral("cmdRefresh"))->click();
        QCOMPARE(righe(l), QStringList{QStringLiteral("Connessioni attuali:|1")});
        ado().disconnect();
    }

    // MariaDB: the server's sessions on this database, one line per
    // computer (this test's own connections come from 127.0.0.1).
    void computerMariaDB()
    {
        cTestEnv env;
        QUARNELO_REQUIRE_MYSQL(env);
        frmComputerList w;
        const QStringList r = righe(w.findChild<QTreeWidget*>(QStringLiteral("lswComputer")));
        // One row for this program's own connections and exactly one for a computer: sessions from
        // the same host must be gathered, not listed singly.
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.first(), QStringLiteral("Connessioni attuali:|0"));
        // The host may appear as an address or as a name, so both spellings pass. The closing bar
        // keeps a longer name with the same beginning from matching.
        QVERIFY2(r.last().startsWith(QStringLiteral("127.0.0.1|")) || r.last().startsWith(QStringLiteral("LOCALHOST|")),
                 qPrintable(r.last()));
        QVERIFY(r.last().section(u'|', 1).toInt() >= 1);
    }

    void query_data()
    {
        QTest::addColumn<bool>("mariadb");
        QTest::newRow("sqlite") << false;
        QTest::newRow("mariadb") << true;
    }
    void query()
    {
        QFETCH(bool, mariadb);
        cTestEnv env;
        if (mariadb)
            QUARNELO_REQUIRE_MYSQL(env);
        else
            env.useSqlite();
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('M1', 'Uno')"),
                                 QVariantList{}));
        auto* w = new frmQuery;
        auto* testo = w->findChild<QPlainTextEdit*>(QStringLiteral("txtMain"));
        auto* esegui = w->findChild<QPushButton*>(QStringLiteral("cmdExecute"));
        // The quote marker works in the typed text.
        testo->setPlainText(QStringLiteral("UPDATE Marche SET DESCRIZIONE = \u00A4L'altra\u00A4 WHERE CODICE = \u00A4m1\u00A4"));
        // For the row to change, the marked L'altra must arrive with its apostrophe intact, and m1
        // must match the stored M1 without regard to case, on both databases.
        esegui->click();
        QCOMPARE(env.msg().texts(), QStringList{QStringLiteral("Esecuzione della query terminata con successo.")});
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM Marche WHERE CODICE = 'M1'"),
                                     QVariantList{}).toString(),
                 QStringLiteral("L'altra"));
        // A statement against a reference: the integrity message, no
        // success, the text kept.
        env.msg().clear();
        const qint32 m = ado().getValueBySQL(QStringLiteral("SELECT RID FROM Marche WHERE CODICE = 'M1'"),
                                             QVariantList{}).toInt();
        // This product refers to the brand by its RID, and that reference is what makes the DELETE
        // below fail.
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, FK_MARCA) VALUES ('P', 'P', ?)"),
                                 {m}));
        const QString canc = QStringLiteral("DELETE FROM Marche WHERE CODICE = \u00A4M1\u00A4");
        testo->setPlainText(canc);
        esegui->click();
        // Exactly one message: a success text after the refusal would make it two.
        QCOMPARE(env.msg().count(cScriptedCall::Message), 1);
        QVERIFY(env.msg().texts().first().startsWith(QStringLiteral("L'operazione non può essere completata")));
        QCOMPARE(testo->toPlainText(), canc);
        // The window has no parent to delete it, so the test does, while env is still alive.
        delete w;
    }
};

// QTEST_MAIN creates a QApplication when the widgets module is in use, which these windows need
// before they are built.
QTEST_MAIN(tst_finestreManutenzione)
#include "tst_finestreManutenzione.moc"
