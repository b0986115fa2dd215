// The access object on real databases: the same cases run on the embedded
// SQLite file (straight on the library, and through Qt's driver as the
// other kinds go), on MariaDB through QMYSQL and on MariaDB through its ODBC
// driver (a data source written to a private odbc.ini).

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "common/cSchema.h"
#include "common/cSqliteFunzioni.h"
#include "platform/cConnectionString.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "support/cTestEnv.h"
#include <QSet>

#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <QSet>

namespace {
enum class Kind { Sqlite, SqliteQt, MySql, Odbc };

// Two tables of our own: a parent and a child that refers to it.
const schema::Schema& testSchema()
{
    static const schema::Schema s = [] {
        schema::Schema t(QStringLiteral("test"));
        t.table(QStringLiteral("T_Padre"), QStringLiteral("parent"))
            .key()
            .text(QStringLiteral("CODICE"), 20).unique()
            .memo(QStringLiteral("TESTO"))
            .text(QStringLiteral("ESATTO"), 30).caseSensitive()
            .money(QStringLiteral("IMPORTO"))
            .date(QStringLiteral("GIORNO"));
        t.table(QStringLiteral("T_Figlio"), QStringLiteral("child"))
            .key()
            .integer(QStringLiteral("FK_PADRE"))
                .references(QStringLiteral("T_Padre"), QStringLiteral("test"))
            .text(QStringLiteral("NOTE"), 50);
        return t;
    }();
    return s;
}

QString M() { return QStringLiteral("\u00A4"); }

// Another program's write on the same file: a connection of its own that
// holds the write lock for the time given.
class cBloccoScrittura : public QThread
{
public:
    cBloccoScrittura(const QString& file, int ms) : m_file(file), m_ms(ms) {}
    QSemaphore pronto;

protected:
    void run() override
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blocco"));
            db.setDatabaseName(m_file);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            pronto.release();
            msleep(m_ms);
            q.exec(QStringLiteral("COMMIT"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("blocco"));
    }

private:
    QString m_file;
    int m_ms;
};
}

class TestAdo : public QObject
{
    Q_OBJECT
public:
    explicit TestAdo(Kind k) : m_kind(k) {}

private:
    Kind m_kind;
    bool isSqlite() const { return m_kind == Kind::Sqlite || m_kind == Kind::SqliteQt; }
    std::unique_ptr<cTestEnv> m_env;
    QString m_odbcIni;
    int m_dsnCounter = 0;

    bool setUp()
    {
        m_env = std::make_unique<cTestEnv>();
        cAdoSqlServer::setSqliteDiretto(m_kind != Kind::SqliteQt);
        if (isSqlite()) {
            m_env->useSqlite();
        } else {
            QString e;
            if (!m_env->useMySql(&e, false)) {
                qWarning("%s", qPrintable(e));
                return false;
            }
            if (m_kind == Kind::Odbc) {
                // A data source for the same database, through the ODBC driver.
                const QString server = cTestEnv::mySqlServerText();
                const QString db = cConnectionStringValue(gMySql, QStringLiteral("Database"));
                m_odbcIni = m_env->dir() + QStringLiteral("/odbc.ini");
                QFile f(m_odbcIni);
                if (!f.open(QIODevice::WriteOnly))
                    return false;
                // unixODBC keeps what it read of odbc.ini: a new name per case.
                const QString dsn = QStringLiteral("QuarneloTest%1").arg(++m_dsnCounter);
                f.write(QStringLiteral("[%5]\nDriver=%1\nSERVER=%2\nPORT=%3\nDATABASE=%4\nCHARSET=utf8mb4\n")
                            .arg(QString::fromLocal8Bit(qgetenv("QUARNELO_TEST_ODBC_DRIVER")),
                                 cConnectionStringValue(server, QStringLiteral("Server")),
                                 cConnectionStringValue(server, QStringLiteral("Port")), db, dsn)
                            .toUtf8());
                f.close();
                qputenv("ODBCINI", m_odbcIni.toLocal8Bit());
                gStrConnection = QStringLiteral("DSN=%3;UID=%1;PWD=%2")
                                     .arg(cConnectionStringValue(server, QStringLiteral("Uid")),
                                          cConnectionStringValue(server, QStringLiteral("Pwd")), dsn);
            }
        }
        const bool ok = schema::creaTabelle(ado(), testSchema());
        if (!ok)
            qWarning("%s", qPrintable(m_env->msg().texts().join(QStringLiteral(" | "))));
        return ok;
    }

    static QString cConnectionStringValue(const QString& text, const QString& key);

    int count(const QString& table)
    {
        return ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    int finestreErrore() { return m_env->msg().count(cScriptedCall::ErrorWindow); }

    // The server drops the access object's connection: killed from a second
    // connection, or closed after a short idle time (wait_timeout).
    void faiCadere(const QString& modo)
    {
        const qint64 id = ado().getValueBySQL(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        QVERIFY(id > 0);
        if (modo == QLatin1String("kill")) {
            cAdoSqlServer altra;
            altra.setTipoServer(ado().TipoServer());
            QVERIFY(altra.executeSQL(QStringLiteral("KILL %1").arg(id)));
        } else {
            QVERIFY(ado().executeSQL(QStringLiteral("SET SESSION wait_timeout = 1")));
        }
        // The server closes the session: wait until it is gone from the list.
        cAdoSqlServer altra;
        altra.setTipoServer(ado().TipoServer());
        for (int i = 0; i < 100; ++i) {
            if (altra.getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(id)).toInt() == 0)
                return;
            QThread::msleep(100);
        }
        QFAIL("la sessione non è stata chiusa dal server");
    }

    // The database read through the native MariaDB driver, whatever the
    // access object goes through.
    QSqlDatabase nativo()
    {
        const QString server = cTestEnv::mySqlServerText();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("tst_nativo"));
        db.setHostName(cConnectionStringValue(server, QStringLiteral("Server")));
        db.setPort(cConnectionStringValue(server, QStringLiteral("Port")).toInt());
        db.setUserName(cConnectionStringValue(server, QStringLiteral("Uid")));
        db.setPassword(cConnectionStringValue(server, QStringLiteral("Pwd")));
        db.setDatabaseName(cConnectionStringValue(gMySql, QStringLiteral("Database")));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
        return db;
    }

private Q_SLOTS:
    void init()
    {
        if (!isSqlite()) {
            bool configured = false;
            cTestEnv::mySqlServerText(&configured);
            if (!configured)
                QSKIP("QUARNELO_TEST_MYSQL non impostata: avviare i test con scripts/test");
            if (m_kind == Kind::Odbc && qgetenv("QUARNELO_TEST_ODBC_DRIVER").isEmpty())
                QFAIL("driver ODBC di MariaDB non trovato (QUARNELO_TEST_ODBC_DRIVER)");
        }
        QVERIFY2(setUp(), "database di prova non creato");
        m_env->msg().clear();
    }

    void cleanup()
    {
        m_env.reset();
        cAdoSqlServer::setSqliteDiretto(true);
    }

    void stackAndNesting()
    {
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(ado().ConnectionState(), short(cConnessione::adStateClosed));
        RecordsetPtr a = ado().getNewRecordset(QStringLiteral("SELECT 1 AS X"));
        QVERIFY(a);
        ConnessionePtr c1 = ado().getActiveConnection();
        RecordsetPtr b = ado().getNewRecordset(QStringLiteral("SELECT 2 AS X"));
        QVERIFY(b);
        ConnessionePtr c2 = ado().getActiveConnection();
        QCOMPARE(ado().getConnectionCount(), 2);
        QCOMPARE(c1->key(), QStringLiteral("C1"));
        QCOMPARE(c2->key(), QStringLiteral("C2"));
        QCOMPARE(a->integer(QStringLiteral("x")), 1);
        ado().disconnect();
        // The newest connection closes first.
        QCOMPARE(c2->state(), int(cConnessione::adStateClosed));
        QCOMPARE(c1->state(), int(cConnessione::adStateOpen));
        ado().disconnect();
        QCOMPARE(c1->state(), int(cConnessione::adStateClosed));
        QCOMPARE(ado().getConnectionCount(), 0);
        ado().disconnect(); // on an empty stack: nothing
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    void transactions()
    {
        QVERIFY(!ado().commitTrasaction());
        QVERIFY(!ado().rollbackTrasaction());
        QVERIFY(ado().beginTrasaction(QStringLiteral("test")));
        QCOMPARE(ado().getConnectionCount(), 1);
        const int padre = ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES (") + M() + "P1" + M() + ")",
                                              QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("T_Padre"));
        QVERIFY(padre > 0);
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Figlio (FK_PADRE, NOTE) VALUES (%1, 'n')").arg(padre)));
        ado().disconnect(); // inside a transaction: nothing
        QCOMPARE(ado().getConnectionCount(), 1);
        // A second begin fails at once instead of waiting on our own lock.
        QVERIFY(!ado().beginTrasaction(QStringLiteral("test")));
        // Its window waits for the end of the transaction, which it would
        // otherwise keep open while the user reads.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(count(QStringLiteral("T_Figlio")), 1); // visible inside the transaction
        QVERIFY(ado().rollbackTrasaction());
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(ado().getConnectionCount(), 0);
        // Rollback discards parent and child alike.
        QCOMPARE(count(QStringLiteral("T_Padre")), 0);
        QCOMPARE(count(QStringLiteral("T_Figlio")), 0);

        {
            cTransazione t(ado(), QStringLiteral("test"));
            QVERIFY(t.ok());
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('P2')")));
            QVERIFY(t.commit());
        }
        {
            cTransazione t(ado(), QStringLiteral("test"));
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('P3')")));
            // leaves without commit: rolled back
        }
        QCOMPARE(count(QStringLiteral("T_Padre")), 1);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    void keysOfTwoWorkstations()
    {
        // Two access objects (two programs) inserting alternately each get
        // the key of their own row.
        cAdoSqlServer other;
        other.setTipoServer(ado().TipoServer());
        QSet<int> seen;
        for (int i = 0; i < 6; ++i) {
            cAdoSqlServer& db = (i % 2) ? other : ado();
            const QString code = QStringLiteral("K%1").arg(i);
            const int id = db.getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES (") + cAdoSqlServer::quoteText(code) + ")",
                                             QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("T_Padre"));
            QVERIFY(id > 0);
            QVERIFY(!seen.contains(id));
            seen.insert(id);
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CODICE FROM T_Padre WHERE RID = %1").arg(id)).toString(), code);
        }
        // A row written with its own key below the greatest: its key is its
        // own, not the greatest in the table.
        QCOMPARE(other.getIDByInsert(QStringLiteral("INSERT INTO T_Padre (RID, CODICE) VALUES (1000, 'ALTO')"), QStringLiteral("test"),
                                     QStringLiteral("RID"), QStringLiteral("T_Padre")),
                 1000);
        QCOMPARE(ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (RID, CODICE) VALUES (900, 'BASSO')"), QStringLiteral("test"),
                                     QStringLiteral("RID"), QStringLiteral("T_Padre")),
                 900);
        if (isSqlite()) {
            // A second writer between the insert and the key read: a trigger
            // writes another row, with a higher key, right after ours.
            QVERIFY(ado().executeSQL(QStringLiteral("CREATE TRIGGER T_Secondo AFTER INSERT ON T_Padre WHEN NEW.CODICE = 'PRIMO' "
                                                    "BEGIN INSERT INTO T_Padre (CODICE) VALUES ('SECONDO'); END")));
            const int primo = ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('PRIMO')"), QStringLiteral("test"),
                                                  QStringLiteral("RID"), QStringLiteral("T_Padre"));
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CODICE FROM T_Padre WHERE RID = ?"), {primo}).toString(), QStringLiteral("PRIMO"));
            QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE = 'SECONDO'")), 1);
        }
        // Bound parameters give the key as well.
        const int id = ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES (?)"), {QStringLiteral("KB")},
                                           QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("T_Padre"));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CODICE FROM T_Padre WHERE RID = ?"), {id}).toString(), QStringLiteral("KB"));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    void emptyInsertRefused()
    {
        QCOMPARE(ado().getIDByInsert(QString()), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(m_env->msg().calls().first().error.numero, 9999);
        QCOMPARE(m_env->msg().calls().first().error.origine, QStringLiteral("TOLVX::cAdoSqlServer"));
    }

    void hostileValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophes") << QStringLiteral("L'Aquila ''quoted'' '");
        QTest::newRow("marker") << (QStringLiteral("prezzo ") + M() + QStringLiteral(" 10 ") + M() + M());
        QTest::newRow("backslash") << QStringLiteral("C:\\cartella\\ \\' \\\\");
        QTest::newRow("dialect marks") << QStringLiteral("\u2021 \u00BF ` \u2022M\u2022x\u2022/M\u2022 \u2022A\u2022");
        QTest::newRow("sql words") << QStringLiteral("SELECT TOP 5 FORMAT(a, b); DROP TABLE T_Padre; --");
        QTest::newRow("unicode") << QStringLiteral("perché città € ñ 漢字 😀");
    }

    void hostileValuesRoundTrip()
    {
        QFETCH(QString, value);
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE, TESTO) VALUES (") + M() + "H" + M() + ", "
                                 + cAdoSqlServer::quoteText(value) + ")"));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT TESTO FROM T_Padre WHERE CODICE = ") + M() + "H" + M()).toString(), value);
        // Found by its own value, too.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM T_Padre WHERE TESTO = ") + cAdoSqlServer::quoteText(value)).toInt(), 1);
        // And through bound parameters.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE T_Padre SET TESTO = ? WHERE CODICE = ?"), {QString(value + value), QStringLiteral("H")}));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT TESTO FROM T_Padre WHERE CODICE = 'H'")).toString(), value + value);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    void caseInsensitiveCodes()
    {
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('Città')")));
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE = 'CITTÀ'")), 1);
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE LIKE 'cit%'")), 1);
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE LIKE '%TÀ'")), 1);
        // Accents tell letters apart on every kind: "CAFÈ" is not "CAFE".
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('CAFE')")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('CAFÈ')")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('aeeiou')")));
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE = 'cafè'")), 1);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CODICE FROM T_Padre WHERE CODICE = ?"), {QStringLiteral("cafè")}).toString(),
                 QStringLiteral("CAFÈ"));
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE = 'ÀÈÉÌÒÙ'")), 0);
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE LIKE 'àèé%'")), 0);
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE LIKE 'caf%'")), 2);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        // The unique code refuses the same code in another case.
        QVERIFY(!ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('CITTÀ')")));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
    }

    void refusedDeleteIsInformation()
    {
        const int padre = ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('R1')"), QStringLiteral("test"),
                                              QStringLiteral("RID"), QStringLiteral("T_Padre"));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Figlio (FK_PADRE) VALUES (%1)").arg(padre)));
        m_env->msg().clear();
        QVERIFY(!ado().executeSQL(QStringLiteral("DELETE FROM T_Padre WHERE RID = %1").arg(padre), QStringLiteral("test.delete")));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(m_env->msg().count(cScriptedCall::Message), 1);
        const cScriptedCall c = m_env->msg().calls().first();
        QCOMPARE(c.icon, MsgIcon::Information);
        QVERIFY(c.text.startsWith(QStringLiteral("L'operazione non può essere completata nel rispetto dell'integrità dei dati.\n"
                                                 "E' probabile che si sta tentando di eliminare un record che risulta vincolato "
                                                 "ai dati di una o più tabelle.\n\n[Messaggio Originale]:\n")));
        QCOMPARE(ado().getConnectionCount(), 0);
        m_env->msg().clear();
        QCOMPARE(ado().executeSQLWithRA(QStringLiteral("DELETE FROM T_Padre WHERE RID = %1").arg(padre)), -1);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        QVERIFY(m_env->msg().calls().first().text.startsWith(
            QStringLiteral("L'operazione non può essere completata nel rispetto dell'integrità dei dati.\n\n[Messaggio Originale]:\n")));
        QCOMPARE(count(QStringLiteral("T_Padre")), 1);
        // Rows touched.
        QCOMPARE(ado().executeSQLWithRA(QStringLiteral("UPDATE T_Padre SET TESTO = 'x'")), 1);
    }

    void failedStatementReported()
    {
        QVERIFY(!ado().executeSQL(QStringLiteral("UPDATE Nessuna SET X = 1"), QStringLiteral("test.proc")));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        const ErrorWindowData e = m_env->msg().calls().first().error;
        QCOMPARE(e.modulo, QStringLiteral("cAdoSqlServer"));
        QCOMPARE(e.routine, QStringLiteral("executeSQL -> test.proc"));
        QCOMPARE(e.avanzate, QStringLiteral("SQL=UPDATE Nessuna SET X = 1"));
        QCOMPARE(ado().getConnectionCount(), 0);
        QVERIFY(!ado().getNewRecordset(QStringLiteral("SELECT * FROM Nessuna")));
        QCOMPARE(ado().getConnectionCount(), 1); // the caller's disconnect closes it
        ado().disconnect();
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT X FROM Nessuna")), QVariant());
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // A connection the server dropped is opened again: a statement outside
    // a transaction runs once more on the new one; inside a transaction it
    // fails with its real text, the transaction ends and nothing of it stays.
    void connessioneCaduta_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::newRow("killed") << QStringLiteral("kill");
        QTest::newRow("idle past wait_timeout") << QStringLiteral("wait_timeout");
    }

    void connessioneCaduta()
    {
        if (isSqlite())
            QSKIP("un file SQLite non ha connessioni che il server chiude");
        QFETCH(QString, modo);
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('A')")));

        // Inside a transaction.
        QVERIFY(ado().beginTrasaction(QStringLiteral("test")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('D')")));
        faiCadere(modo);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('E')"), QStringLiteral("test.caduta")));
        // A later statement of the same transaction does not run on its own
        // either, and its report still says what failed (over ODBC the
        // driver's own later errors have no number and no text).
        QVERIFY(!ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('F')"), QStringLiteral("test.caduta")));
        // The windows wait for the end of the transaction.
        QCOMPARE(finestreErrore(), 0);
        QVERIFY(!ado().commitTrasaction(QStringLiteral("test")));
        QCOMPARE(finestreErrore(), 2);
        for (const cScriptedCall& c : m_env->msg().calls()) {
            QVERIFY2(!c.error.descrizione.trimmed().isEmpty(), "report without a description");
            QVERIFY2(c.error.numero != 0, qPrintable(c.error.descrizione));
        }
        QVERIFY(!ado().inTransaction());
        QCOMPARE(ado().getConnectionCount(), 0);
        m_env->msg().clear();
        // The tables are as before the transaction, and work goes on.
        QCOMPARE(count(QStringLiteral("T_Padre")), 1);
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE IN ('D', 'E', 'F')")), 0);
        {
            cTransazione t(ado(), QStringLiteral("test"));
            QVERIFY(t.ok());
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('G')")));
            QVERIFY(t.commit());
        }
        QCOMPARE(count(QStringLiteral("T_Padre")), 2);
        QCOMPARE(finestreErrore(), 0);

        // Outside a transaction the statement runs again on a new connection.
        faiCadere(modo);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(count(QStringLiteral("T_Padre")), 2);
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('B')")));
        // Bound statements too (their prepared statement died with the session).
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE T_Padre SET TESTO = ? WHERE CODICE = ?"), {QStringLiteral("x"), QStringLiteral("A")}));
        faiCadere(modo);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE T_Padre SET TESTO = ? WHERE CODICE = ?"), {QStringLiteral("y"), QStringLiteral("B")}));
        faiCadere(modo);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('C')"), QStringLiteral("test"),
                                    QStringLiteral("RID"), QStringLiteral("T_Padre")) > 0);
        // A transaction begun on a dropped connection.
        faiCadere(modo);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(eseguiTransazione(ado(), QStringLiteral("test"), [] {
            return ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('H')"));
        }));
        QCOMPARE(count(QStringLiteral("T_Padre")), 5);
        QCOMPARE(count(QStringLiteral("T_Padre WHERE TESTO IS NOT NULL")), 2);
        QCOMPARE(finestreErrore(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // A rollback on a connection the server has already dropped says
    // nothing: there is nothing left to undo, and the error the user reads
    // is the one that came first.
    void rollbackSenzaConnessione_data() { connessioneCaduta_data(); }

    void rollbackSenzaConnessione()
    {
        if (isSqlite())
            QSKIP("un file SQLite non ha connessioni che il server chiude");
        QFETCH(QString, modo);
        // Dropped with nothing run after it: the rollback is the first to
        // meet the closed connection.
        QVERIFY(ado().beginTrasaction(QStringLiteral("test")));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('R1')")));
        faiCadere(modo);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ado().rollbackTrasaction(QStringLiteral("test.annulla")));
        QCOMPARE(finestreErrore(), 0);
        QVERIFY(!ado().inTransaction());
        QCOMPARE(ado().getConnectionCount(), 0);
        // A unit of work whose statement met the dropped connection: one
        // report, the statement's.
        QVERIFY(!eseguiTransazione(ado(), QStringLiteral("test"), [&] {
            if (!ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('R2')")))
                return false;
            faiCadere(modo);
            if (QTest::currentTestFailed())
                return false;
            return ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('R3')"), QStringLiteral("test.caduta"));
        }));
        QCOMPARE(finestreErrore(), 1);
        QCOMPARE(m_env->msg().calls().first().error.routine, QStringLiteral("executeSQL -> test.caduta"));
        m_env->msg().clear();
        // Nothing of either was kept, and work goes on.
        QCOMPARE(count(QStringLiteral("T_Padre")), 0);
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('R4')")));
        QCOMPARE(count(QStringLiteral("T_Padre")), 1);
        QCOMPARE(finestreErrore(), 0);
    }

    // A save on the embedded file waits for another program's write as long
    // as the setting says (a minute unless set), and tells the windows once
    // that it is waiting.
    void attesaScrittura()
    {
        if (m_kind != Kind::Sqlite)
            return; // only the embedded file waits on another program's lock
        const QString file = cConnectionString::value(gStrConnection, QStringLiteral("Data Source"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(cSqliteFunzioni::attesaOccupatoMs(), 60000);
        int avvisi = 0;
        cSqliteFunzioni::impostaAvvisoAttesa([&] { ++avvisi; });
        {
            cAdoSqlServer a;
            a.setTipoServer(1);
            QVERIFY(a.executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('W0')")));
            QCOMPARE(avvisi, 0);
            cBloccoScrittura b(file, 1500);
            b.start();
            b.pronto.acquire();
            QElapsedTimer t;
            t.start();
            QVERIFY(a.executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('W1')")));
            QVERIFY2(t.elapsed() >= 1000, qPrintable(QString::number(t.elapsed())));
            QVERIFY(avvisi >= 1);
            b.wait();
        }
        QCOMPARE(finestreErrore(), 0);
        // A wait of one second set: a lock held longer makes the save fail
        // after about that.
        for (const auto& [valore, atteso] : {std::pair{"1", 1000}, std::pair{" 0 ", 0}, std::pair{"-4", 60000},
                                             std::pair{"tanto", 60000}}) {
            QVERIFY(cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"),
                                           QStringLiteral("BusyTimeout"), QString::fromLatin1(valore)));
            QCOMPARE(cSqliteFunzioni::attesaOccupatoMs(), atteso);
        }
        QVERIFY(cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("BusyTimeout"),
                                       QStringLiteral("1")));
        {
            cAdoSqlServer a;
            a.setTipoServer(1);
            QVERIFY(a.executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('W2')")));
            cBloccoScrittura b(file, 4000);
            b.start();
            b.pronto.acquire();
            QElapsedTimer t;
            t.start();
            QVERIFY(!a.executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('W3')")));
            QVERIFY2(t.elapsed() >= 900 && t.elapsed() < 3500, qPrintable(QString::number(t.elapsed())));
            b.wait();
        }
        QCOMPARE(finestreErrore(), 1);
        m_env->msg().clear();
        cSqliteFunzioni::impostaAvvisoAttesa({});
        QVERIFY(cSettings::DeleteSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("BusyTimeout")));
        QCOMPARE(cSqliteFunzioni::attesaOccupatoMs(), 60000);
        QCOMPARE(count(QStringLiteral("T_Padre")), 3);
    }

    // getIDByInsert gives this insert's key or fails.
    void chiaveDellInserimento()
    {
        const int padre = ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('P')"), QStringLiteral("test"),
                                              QStringLiteral("RID"), QStringLiteral("T_Padre"));
        QVERIFY(padre > 0);
        const int figlio = ado().getIDByInsert(QStringLiteral("INSERT INTO T_Figlio (FK_PADRE) VALUES (%1)").arg(padre),
                                               QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("T_Figlio"));
        QVERIFY(figlio > 0);
        // No row written: no key (not the key of the earlier insert).
        QCOMPARE(ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE) SELECT CODICE FROM T_Padre WHERE 1 = 0"),
                                     QStringLiteral("test.vuoto"), QStringLiteral("RID"), QStringLiteral("T_Padre")),
                 -1);
        QCOMPARE(finestreErrore(), 1);
        QCOMPARE(m_env->msg().calls().first().error.routine, QStringLiteral("getIDByInsert -> test.vuoto"));
        QVERIFY(!m_env->msg().calls().first().error.descrizione.isEmpty());
        QCOMPARE(ado().getConnectionCount(), 0);
        m_env->msg().clear();
        // An insert that writes its own key gives that key, also below the
        // greatest and right after an automatic one (the session's automatic
        // key does not change then).
        QCOMPARE(ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (RID, CODICE) VALUES (1000, 'ALTO')"), QStringLiteral("test"),
                                     QStringLiteral("RID"), QStringLiteral("T_Padre")),
                 1000);
        const int automatica = ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('AUTO')"), QStringLiteral("test"),
                                                   QStringLiteral("RID"), QStringLiteral("T_Padre"));
        QCOMPARE(automatica, 1001);
        QCOMPARE(ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (RID, CODICE, TESTO) VALUES (500, 'BASSO', 'a, (b)')"),
                                     QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("T_Padre")),
                 500);
        QCOMPARE(ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (CODICE, `RID`) VALUES (?, ?)"), {QStringLiteral("?, 7"), 501},
                                     QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("T_Padre")),
                 501);
        {
            cTransazione t(ado(), QStringLiteral("test"));
            QCOMPARE(ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (RID, CODICE) VALUES (502, 'TX')"), QStringLiteral("test"),
                                         QStringLiteral("RID"), QStringLiteral("T_Padre")),
                     502);
            QVERIFY(t.commit());
        }
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CODICE FROM T_Padre WHERE RID = 501")).toString(), QStringLiteral("?, 7"));
        QCOMPARE(finestreErrore(), 0);
        // A key written as an expression: the row's key where the driver
        // tells it, a reported failure over ODBC, never an earlier insert's.
        const int espressa = ado().getIDByInsert(QStringLiteral("INSERT INTO T_Padre (RID, CODICE) VALUES (600 + 1, 'ESPR')"),
                                                 QStringLiteral("test"), QStringLiteral("RID"), QStringLiteral("T_Padre"));
        QCOMPARE(espressa, m_kind == Kind::Odbc ? -1 : 601);
        QCOMPARE(finestreErrore(), m_kind == Kind::Odbc ? 1 : 0);
    }

    // Texts are stored exactly as given, whatever the driver: a bound text
    // over ODBC used to reach MariaDB with a trailing U+0000.
    void testiScrittiEsatti()
    {
        const QString codice = QStringLiteral("ABCDEFGHIJKLMNOPQRST"); // the column's full width
        const QString testo = QStringLiteral("O'Brien perché");
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE, TESTO) VALUES (?, ?)"), {codice, testo}));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE, ESATTO) VALUES ('E1', ") + cAdoSqlServer::quoteText(QStringLiteral("Maiuscole")) + ")"));
        QCOMPARE(finestreErrore(), 0);
        // Read through the native driver (the ODBC driver hides the zero).
        QString lunghezza, esadecimale, codiceLetto;
        if (isSqlite()) {
            RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT length(CAST(TESTO AS BLOB)), hex(TESTO), CODICE FROM T_Padre WHERE TESTO IS NOT NULL"));
            QVERIFY(rs && !rs->isEmpty());
            lunghezza = rs->value(0).toString();
            esadecimale = rs->value(1).toString();
            codiceLetto = rs->value(2).toString();
            ado().disconnect();
        } else {
            {
                QSqlDatabase db = nativo();
                QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("SELECT LENGTH(TESTO), HEX(TESTO), CODICE FROM T_Padre WHERE TESTO IS NOT NULL")));
                QVERIFY(q.next());
                lunghezza = q.value(0).toString();
                esadecimale = q.value(1).toString();
                codiceLetto = q.value(2).toString();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("tst_nativo"));
        }
        QCOMPARE(lunghezza, QString::number(testo.toUtf8().size()));
        QCOMPARE(esadecimale, QString::fromLatin1(testo.toUtf8().toHex().toUpper()));
        QCOMPARE(codiceLetto, codice);
        // The equality search with a bound text on a case-sensitive column.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT CODICE FROM T_Padre WHERE ESATTO = ?"), {QStringLiteral("Maiuscole")}).toString(),
                 QStringLiteral("E1"));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM T_Padre WHERE ESATTO = ?"), {QStringLiteral("maiuscole")}).toInt(), 0);
        // A bound text with a question mark and an apostrophe among other values.
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE T_Padre SET TESTO = ?, ESATTO = ? WHERE RID = ? AND CODICE = 'E1'"),
                                 {QStringLiteral("Che? l'altro"), QVariant(QMetaType::fromType<QString>()), ado().getValueBySQL(QStringLiteral("SELECT RID FROM T_Padre WHERE CODICE = 'E1'")).toInt()}));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT TESTO FROM T_Padre WHERE CODICE = ?"), {QStringLiteral("E1")}).toString(),
                 QStringLiteral("Che? l'altro"));
        QVERIFY(ado().getValueBySQL(QStringLiteral("SELECT ESATTO FROM T_Padre WHERE CODICE = 'E1'")).isNull());
        QCOMPARE(finestreErrore(), 0);
    }

    // A unit of work run by eseguiTransazione: committed once, rolled back
    // when it fails, run again whole when the server ends it with a deadlock.
    void unitaDiLavoro()
    {
        int giri = 0;
        QVERIFY(eseguiTransazione(ado(), QStringLiteral("test"), [&] {
            ++giri;
            return ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('U1')"));
        }));
        QCOMPARE(giri, 1);
        giri = 0;
        QVERIFY(!eseguiTransazione(ado(), QStringLiteral("test"), [&] {
            ++giri;
            ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('U2')"));
            return false;
        }));
        QCOMPARE(giri, 1);
        // A failure that is not a deadlock is reported once and not retried.
        giri = 0;
        QVERIFY(!eseguiTransazione(ado(), QStringLiteral("test"), [&] {
            ++giri;
            return ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('u1')"));
        }));
        QCOMPARE(giri, 1);
        QCOMPARE(finestreErrore(), 1);
        QCOMPARE(count(QStringLiteral("T_Padre")), 1);
        QCOMPARE(ado().getConnectionCount(), 0);
        QVERIFY(!ado().inTransaction());
        if (isSqlite())
            return;
        m_env->msg().clear();
        // The server's deadlock error, raised on request.
        QVERIFY(ado().executeSQL(QStringLiteral("CREATE PROCEDURE T_Stallo() SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, "
                                                "MESSAGE_TEXT = 'Deadlock found when trying to get lock'")));
        giri = 0;
        QVERIFY(eseguiTransazione(ado(), QStringLiteral("test"), [&] {
            ++giri;
            if (!ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES (%1)").arg(cAdoSqlServer::quoteText(QStringLiteral("S%1").arg(giri)))))
                return false;
            if (giri < 3 && !ado().executeSQL(QStringLiteral("CALL T_Stallo()")))
                return false;
            return true;
        }));
        QCOMPARE(giri, 3);
        QCOMPARE(finestreErrore(), 0);
        // Only the run that committed left its row.
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE LIKE 'S%'")), 1);
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE = 'S3'")), 1);
        // A deadlock the work ignores still stops the commit.
        giri = 0;
        QVERIFY(eseguiTransazione(ado(), QStringLiteral("test"), [&] {
            ++giri;
            ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES (%1)").arg(cAdoSqlServer::quoteText(QStringLiteral("I%1").arg(giri))));
            if (giri == 1)
                ado().executeSQL(QStringLiteral("CALL T_Stallo()"));
            ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES (%1)").arg(cAdoSqlServer::quoteText(QStringLiteral("J%1").arg(giri))));
            return true;
        }));
        QCOMPARE(giri, 2);
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE LIKE 'I%' OR CODICE LIKE 'J%'")), 2);
        QCOMPARE(finestreErrore(), 0);
        // Always deadlocked: run again until the wait of "BusyTimeout" has
        // passed, then the last failure is reported once, in words first.
        cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("BusyTimeout"),
                               QStringLiteral("1"));
        giri = 0;
        QElapsedTimer tempo;
        tempo.start();
        QVERIFY(!eseguiTransazione(ado(), QStringLiteral("test.stallo"), [&] {
            ++giri;
            return ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('Z')"))
                && ado().executeSQL(QStringLiteral("CALL T_Stallo()"), QStringLiteral("test.stallo"));
        }));
        const qint64 durata = tempo.elapsed();
        cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("BusyTimeout"),
                               QString());
        QVERIFY2(giri > 4, qPrintable(QString::number(giri)));
        QVERIFY2(durata >= 1000, qPrintable(QString::number(durata)));
        QCOMPARE(finestreErrore(), 1);
        QCOMPARE(m_env->msg().calls().first().error.numero, 1213);
        const QString testo = m_env->msg().calls().first().error.descrizione;
        QVERIFY2(testo.startsWith(QStringLiteral("Un altro programma sta tenendo occupato il database")), qPrintable(testo));
        QVERIFY2(testo.indexOf(QStringLiteral("\n\n")) < testo.indexOf(QStringLiteral("Deadlock found")), qPrintable(testo));
        QCOMPARE(count(QStringLiteral("T_Padre WHERE CODICE = 'Z'")), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
        QVERIFY(!ado().inTransaction());
    }

    // A statement kept prepared still runs after the table it reads gains a
    // column (as the structure update adds them): it sees the new column.
    void statementoDopoNuovaColonna()
    {
        const QString leggi = QStringLiteral("SELECT * FROM T_Padre WHERE CODICE = ?");
        const QString scrivi = QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES (?)");
        QVERIFY(ado().executeSQL(scrivi, {QStringLiteral("A")}));
        RecordsetPtr rs = ado().getNewRecordset(leggi, {QStringLiteral("A")});
        ado().disconnect();
        QVERIFY(rs);
        const int prima = rs->fieldCount();
        QVERIFY(!rs->hasField(QStringLiteral("NUOVA")));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM T_Padre")).toInt(), 1);
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE T_Padre ADD COLUMN NUOVA INTEGER")));
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE T_Padre SET NUOVA = 7")));
        QVERIFY(ado().executeSQL(scrivi, {QStringLiteral("B")}));
        rs = ado().getNewRecordset(leggi, {QStringLiteral("A")});
        ado().disconnect();
        QVERIFY(rs);
        QCOMPARE(rs->fieldCount(), prima + 1);
        QCOMPARE(rs->integer(QStringLiteral("NUOVA")), 7);
        auto c = ado().apriCursore(leggi, {QStringLiteral("A")});
        QVERIFY(c && c->next());
        QCOMPARE(c->intero(QStringLiteral("NUOVA")), 7);
        c.reset();
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM T_Padre")).toInt(), 2);
        QCOMPARE(finestreErrore(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // One text, values of every type in turn and Null: each run binds its
    // own values, nothing stays from the run before.
    void stessoTestoAltriValori()
    {
        const QString scrivi = QStringLiteral("INSERT INTO T_Padre (CODICE, TESTO, IMPORTO) VALUES (?, ?, ?)");
        const QString leggi = QStringLiteral("SELECT TESTO FROM T_Padre WHERE CODICE = ?");
        struct Caso {
            const char* codice;
            QVariant valore;
            QString atteso; // null: a Null is stored
        };
        const QList<Caso> casi{
            {"int", 42, QStringLiteral("42")},
            {"testo", QStringLiteral("l'àncora ¤"), QStringLiteral("l'àncora ¤")},
            {"null", QVariant(), QString()},
            {"reale", 2.5, QStringLiteral("2.5")},
            {"denaro", QVariant::fromValue(Currency::fromString(QStringLiteral("12.5"))), Currency::fromString(QStringLiteral("12.5")).toString()},
            {"nullTipato", QVariant(QMetaType::fromType<QString>()), QString()},
            {"lungo", qint64(1) << 40, QStringLiteral("1099511627776")},
            {"vuoto", QStringLiteral(""), QStringLiteral("")},
        };
        for (const Caso& k : casi) {
            QVERIFY2(ado().executeSQL(scrivi, {QString::fromLatin1(k.codice), k.valore, k.valore.isNull() ? QVariant() : QVariant(1)}),
                     k.codice);
        }
        for (const Caso& k : casi) {
            const QVariant v = ado().getValueBySQL(leggi, {QString::fromLatin1(k.codice)});
            // (Over ODBC a Null comes back as no value at all.)
            if (k.atteso.isNull())
                QVERIFY2(v.isNull(), k.codice);
            else
                QCOMPARE(v.toString(), k.atteso);
        }
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM T_Padre WHERE IMPORTO IS NULL")).toInt(), 2);
        // Fewer values than marks: the missing ones are Null, not the last run's.
        QVERIFY(ado().executeSQL(scrivi, {QStringLiteral("corto"), QStringLiteral("x"), 5}));
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE T_Padre SET TESTO = ?, IMPORTO = ? WHERE CODICE = ?"),
                                 {QStringLiteral("y"), QVariant(), QStringLiteral("corto")}));
        QVERIFY(ado().getValueBySQL(QStringLiteral("SELECT IMPORTO FROM T_Padre WHERE CODICE = ?"), {QStringLiteral("corto")}).isNull());
        QCOMPARE(finestreErrore(), 0);
    }

    // A statement that failed is reported once and its text runs again
    // afterwards; the failure leaves no half-run statement behind.
    void fallitoNonGuastaIlTesto()
    {
        const QString scrivi = QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES (?)");
        QVERIFY(ado().executeSQL(scrivi, {QStringLiteral("A")}));
        QVERIFY(!ado().executeSQL(scrivi, {QStringLiteral("A")}, QStringLiteral("test.doppio")));
        QCOMPARE(finestreErrore(), 1);
        QVERIFY(!m_env->msg().calls().first().error.descrizione.trimmed().isEmpty());
        QVERIFY(ado().executeSQL(scrivi, {QStringLiteral("B")}));
        QCOMPARE(ado().getIDByInsert(scrivi, {QStringLiteral("A")}, QStringLiteral("test"), QStringLiteral("RID"),
                                     QStringLiteral("T_Padre")), -1);
        QVERIFY(ado().getIDByInsert(scrivi, {QStringLiteral("C")}, QStringLiteral("test"), QStringLiteral("RID"),
                                    QStringLiteral("T_Padre")) > 0);
        // Without values too, inside a transaction that goes on.
        const QString fisso = QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('D')");
        {
            cTransazione t(ado(), QStringLiteral("test"));
            QVERIFY(t.ok());
            QVERIFY(ado().executeSQL(fisso));
            QVERIFY(!ado().executeSQL(fisso));
            QVERIFY(ado().executeSQL(scrivi, {QStringLiteral("E")}));
            QVERIFY(t.commit());
        }
        QCOMPARE(count(QStringLiteral("T_Padre")), 5);
        QCOMPARE(finestreErrore(), 3);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // Streamed reads: rows one at a time in order, typed, Null as empty;
    // a read left half-way gives its connection back and leaves nothing
    // open on the table; inside a transaction it reads the transaction's rows.
    void letturaInAvanti()
    {
        for (int i = 0; i < 50; ++i)
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE, TESTO, IMPORTO, GIORNO) VALUES (?, ?, ?, ?)"),
                                     {QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')),
                                      i % 2 ? QVariant() : QVariant(QStringLiteral("t%1").arg(i)),
                                      QVariant::fromValue(Currency::fromRaw(i * 12345)), QDate(2026, 1, 1).addDays(i)}));
        const QString sql = QStringLiteral("SELECT CODICE, TESTO, IMPORTO, GIORNO, RID FROM T_Padre ORDER BY CODICE");
        int n = 0;
        // The stored values, for comparing rows: after the typed reads, the
        // texts' own bytes, and one value per amount.
        QSet<QByteArray> importiGrezzi;
        QVERIFY(ado().leggiRighe(sql, {}, [&](const cCursore& c) {
            const QString atteso = QStringLiteral("C%1").arg(n, 2, 10, QLatin1Char('0'));
            if (c.testo(0) != atteso || c.denaro(2) != Currency::fromRaw(n * 12345)
                || c.data(3) != QDate(2026, 1, 1).addDays(n) || c.intero(4) <= 0
                || c.isNull(1) != bool(n % 2) || (n % 2 == 0 && c.testo(QStringLiteral("testo")) != QStringLiteral("t%1").arg(n)))
                return false;
            char genere = 0;
            if (c.valoreGrezzo(0, &genere) != atteso.toUtf8() || genere != 't'
                || (n % 2 == 1 && !c.valoreGrezzo(1, &genere).isEmpty()))
                return false;
            const QByteArray importo = c.valoreGrezzo(2, &genere);
            if (importo.isEmpty())
                return false;
            importiGrezzi.insert(genere + QByteArray(importo.constData(), importo.size()));
            ++n;
            return true;
        }));
        QCOMPARE(n, 50);
        QCOMPARE(importiGrezzi.size(), 50);
        QCOMPARE(ado().getConnectionCount(), 0);

        // Abandoned half-way, with a statement of the same text run inside.
        {
            auto c = ado().apriCursore(sql);
            QVERIFY(c);
            QCOMPARE(ado().getConnectionCount(), 1);
            for (int i = 0; i < 10; ++i)
                QVERIFY(c->next());
            QCOMPARE(c->testo(0), QStringLiteral("C09"));
            RecordsetPtr rs = ado().getNewRecordset(sql);
            ado().disconnect();
            QVERIFY(rs);
            QCOMPARE(rs->RecordCount(), 50);
            QCOMPARE(ado().getConnectionCount(), 1);
        }
        QCOMPARE(ado().getConnectionCount(), 0);
        // Nothing holds the table: it can be dropped.
        QVERIFY(ado().executeSQL(QStringLiteral("DROP TABLE T_Figlio")));

        // Read to the end, the cursor lets its connection go by itself.
        {
            auto c = ado().apriCursore(QStringLiteral("SELECT CODICE FROM T_Padre WHERE CODICE >= ?"), {QStringLiteral("C48")});
            QVERIFY(c);
            QVERIFY(c->next());
            QVERIFY(c->next());
            QVERIFY(!c->next());
            QVERIFY(c->ok());
            QCOMPARE(ado().getConnectionCount(), 0);
        }

        // Inside a transaction: its own rows, on its connection.
        {
            cTransazione t(ado(), QStringLiteral("test"));
            QVERIFY(t.ok());
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM T_Padre WHERE CODICE < 'C40'")));
            const int profondita = ado().getConnectionCount();
            int righe = 0;
            QVERIFY(ado().leggiRighe(QStringLiteral("SELECT CODICE FROM T_Padre"), {}, [&](const cCursore&) {
                ++righe;
                return ado().getConnectionCount() == profondita;
            }));
            QCOMPARE(righe, 10);
            t.rollback();
        }
        QCOMPARE(count(QStringLiteral("T_Padre")), 50);

        // A query that fails is reported and gives no cursor.
        QVERIFY(!ado().apriCursore(QStringLiteral("SELECT X FROM Nessuna"), {}, QStringLiteral("test.cursore")));
        QCOMPARE(finestreErrore(), 1);
        QCOMPARE(m_env->msg().calls().first().error.routine, QStringLiteral("apriCursore -> test.cursore"));
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // Amounts beyond a double's exact range come back to the last unit.
    void importiGrandiEsatti()
    {
        QStringList importi{QStringLiteral("922337203685477"), QStringLiteral("-922337203685477"),
                            QStringLiteral("1000000000000.5"), QStringLiteral("99999999999.9999"),
                            QStringLiteral("1234567890123")};
        // The embedded file keeps decimals as reals (15 digits): the full
        // four decimals at the top of the range only on a server.
        if (!isSqlite())
            importi << QStringLiteral("922337203685477.5807") << QStringLiteral("-922337203685477.5807")
                    << QStringLiteral("1234567890123.4567");
        for (int i = 0; i < importi.size(); ++i)
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE, IMPORTO) VALUES (?, ?)"),
                                     {QStringLiteral("I%1").arg(i), QVariant::fromValue(Currency::fromString(importi[i]))}));
        int n = 0;
        QVERIFY(ado().leggiRighe(QStringLiteral("SELECT CODICE, IMPORTO FROM T_Padre ORDER BY RID"), {}, [&](const cCursore& c) {
            [&] { QCOMPARE(c.denaro(1), Currency::fromString(importi[n])); }();
            ++n;
            return !QTest::currentTestFailed();
        }));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(n, int(importi.size()));
        // The same through a recordset.
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT CODICE, IMPORTO FROM T_Padre ORDER BY RID"));
        QVERIFY(rs);
        n = 0;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext(), ++n)
            QCOMPARE(rs->money(QStringLiteral("IMPORTO")), Currency::fromString(importi[n]));
        QCOMPARE(n, int(importi.size()));
        chiudiRecordset(rs);
        ado().disconnect();
    }

    // Money kept as a real reads as the decimal the file itself prints of
    // it (15 digits): clean four-decimal values, values with more decimals,
    // values too small or too large for four decimals, and the edges of the
    // range where the shortcut stops.
    void denaroDaReale_data()
    {
        QTest::addColumn<double>("valore");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("three decimals") << 100.125;
        QTest::newRow("negative") << -100.125;
        QTest::newRow("one unit") << 0.0001;
        QTest::newRow("minus one unit") << -0.0001;
        QTest::newRow("half a unit") << 0.00005;
        QTest::newRow("below a unit") << 0.00004;
        QTest::newRow("sum of tenths") << 0.1 + 0.2;
        QTest::newRow("five decimals") << 123.45678;
        QTest::newRow("binary just below") << 2.675;
        QTest::newRow("halfway at five decimals") << 1.00005;
        QTest::newRow("eleven digits") << 99999999999.9999;
        QTest::newRow("at the edge") << 1e11;
        QTest::newRow("above the edge") << 100000000000.5;
        QTest::newRow("trillion") << 1234567890123.0;
        QTest::newRow("exponent") << 1e15;
        QTest::newRow("many digits") << 1234567.891234567;
    }

    void denaroDaReale()
    {
        if (!isSqlite())
            QSKIP("un server dà i decimali come testo: nessun reale da leggere");
        QFETCH(double, valore);
        auto c = ado().apriCursore(QStringLiteral("SELECT ?, CAST(? AS TEXT)"), {valore, valore});
        QVERIFY(c && c->next());
        // The text the file prints, read as money, as the cursor read it before.
        const Currency atteso = Currency::fromString(c->testo(1));
        QCOMPARE(c->denaro(0), atteso);
        QCOMPARE(finestreErrore(), 0);
    }

    // The day of a stored date, read alone, is the day of the same date
    // and time read whole, for every shape a stored date can have.
    void giornoDellaData_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QDate>("giorno");
        QTest::newRow("date and time") << QVariant(QStringLiteral("2025-06-30 00:00:00")) << QDate(2025, 6, 30);
        QTest::newRow("late in the day") << QVariant(QStringLiteral("2024-02-29 23:59:59")) << QDate(2024, 2, 29);
        QTest::newRow("date alone") << QVariant(QStringLiteral("2025-06-30")) << QDate(2025, 6, 30);
        QTest::newRow("with a T") << QVariant(QStringLiteral("2025-06-30T10:11:12")) << QDate(2025, 6, 30);
        QTest::newRow("with milliseconds") << QVariant(QStringLiteral("2025-06-30 10:11:12.345")) << QDate(2025, 6, 30);
        QTest::newRow("no such day") << QVariant(QStringLiteral("2025-02-30 00:00:00")) << QDate();
        QTest::newRow("short parts") << QVariant(QStringLiteral("2025-6-3")) << QDate();
        QTest::newRow("letters") << QVariant(QStringLiteral("2025-0a-30 00:00:00")) << QDate();
        QTest::newRow("empty") << QVariant(QStringLiteral("")) << QDate();
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << QDate();
    }

    void giornoDellaData()
    {
        QFETCH(QVariant, valore);
        QFETCH(QDate, giorno);
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE, TESTO) VALUES ('D', ?)"), {valore}));
        auto c = ado().apriCursore(QStringLiteral("SELECT TESTO FROM T_Padre WHERE CODICE = 'D'"));
        QVERIFY(c && c->next());
        QCOMPARE(c->data(0), c->dataOra(0).date());
        QCOMPARE(c->data(0), giorno);
        QCOMPARE(c->data(c->indice(QStringLiteral("testo"))), giorno);
        QCOMPARE(finestreErrore(), 0);
    }

    // Text comes back as stored, through a cursor and a recordset alike.
    void testoNonAscii()
    {
        const QString testo = QStringLiteral("perché città € ñ 漢字 😀");
        const QString conZero = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE, TESTO) VALUES ('U', ?)"), {testo}));
        auto c = ado().apriCursore(QStringLiteral("SELECT TESTO, CODICE FROM T_Padre WHERE CODICE = ?"), {QStringLiteral("U")});
        QVERIFY(c && c->next());
        QCOMPARE(c->testo(0), testo);
        QCOMPARE(c->valore(0).toString(), testo);
        QCOMPARE(c->testo(1), QStringLiteral("U"));
        c.reset();
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT TESTO FROM T_Padre WHERE CODICE = 'U'")).toString(), testo);
        if (isSqlite()) {
            // The length is the stored one, not up to the first zero.
            auto z = ado().apriCursore(QStringLiteral("SELECT ?"), {conZero});
            QVERIFY(z && z->next());
            QCOMPARE(z->testo(0), conZero);
        }
        QCOMPARE(finestreErrore(), 0);
    }

    // A session the server dropped: a streamed read runs on a connection
    // opened again, like the other statements.
    void cursoreDopoCaduta()
    {
        if (isSqlite())
            QSKIP("un file SQLite non ha connessioni che il server chiude");
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('A'), ('B')")));
        const QString sql = QStringLiteral("SELECT CODICE FROM T_Padre WHERE CODICE > ? ORDER BY CODICE");
        QCOMPARE(ado().getValueBySQL(sql, {QStringLiteral("0")}).toString(), QStringLiteral("A"));
        faiCadere(QStringLiteral("kill"));
        if (QTest::currentTestFailed())
            return;
        auto c = ado().apriCursore(sql, {QStringLiteral("0")});
        QVERIFY(c && c->next());
        QCOMPARE(c->testo(0), QStringLiteral("A"));
        c.reset();
        faiCadere(QStringLiteral("kill"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ado().getValueBySQL(sql, {QStringLiteral("A")}).toString(), QStringLiteral("B"));
        QCOMPARE(finestreErrore(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    void serverTimeAndRecordset()
    {
        const QDateTime now = ado().getDataOraServer();
        QVERIFY(now.isValid());
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120);
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO T_Padre (CODICE) VALUES ('A'), ('B'), ('C')")));
        RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT TOP 2 CODICE, TESTO FROM T_Padre ORDER BY CODICE"));
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), 2);
        QCOMPARE(rs->text(QStringLiteral("codice")), QStringLiteral("A"));
        QVERIFY(rs->isNull(QStringLiteral("TESTO")));
        rs->MoveNext();
        QCOMPARE(rs->text(QStringLiteral("CODICE")), QStringLiteral("B"));
        rs->MoveNext();
        QVERIFY(rs->isEOF());
        chiudiRecordset(rs);
        ado().disconnect();
        QCOMPARE(ado().getConnectionCount(), 0);
    }
};

QString TestAdo::cConnectionStringValue(const QString& text, const QString& key)
{
    for (const QString& part : text.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return QString();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        TestAdo t(Kind::Sqlite);
        rc |= QTest::qExec(&t, argc, argv);
    }
    {
        TestAdo t(Kind::SqliteQt);
        rc |= QTest::qExec(&t, argc, argv);
    }
    {
        TestAdo t(Kind::MySql);
        rc |= QTest::qExec(&t, argc, argv);
    }
    {
        TestAdo t(Kind::Odbc);
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}

#include "tst_cAdoSqlServer.moc"
