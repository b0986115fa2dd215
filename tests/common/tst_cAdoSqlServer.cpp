// The access object on real databases: the same cases run on the embedded
// SQLite file, on MariaDB through QMYSQL and on MariaDB through its ODBC
// driver (a data source written to a private odbc.ini).

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "platform/cPaths.h"
#include "support/cTestEnv.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
enum class Kind { Sqlite, MySql, Odbc };

// Two tables of our own: a parent and a child that refers to it.
const schema::Schema& testSchema()
{
    static const schema::Schema s = [] {
        schema::Schema t(QStringLiteral("test"));
        t.table(QStringLiteral("T_Padre"), QStringLiteral("parent"))
            .key()
            .text(QStringLiteral("CODICE"), 20).unique()
            .memo(QStringLiteral("TESTO"));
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
}

class TestAdo : public QObject
{
    Q_OBJECT
public:
    explicit TestAdo(Kind k) : m_kind(k) {}

private:
    Kind m_kind;
    std::unique_ptr<cTestEnv> m_env;
    QString m_odbcIni;
    int m_dsnCounter = 0;

    bool setUp()
    {
        m_env = std::make_unique<cTestEnv>();
        if (m_kind == Kind::Sqlite) {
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

private Q_SLOTS:
    void init()
    {
        if (m_kind != Kind::Sqlite) {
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
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(count(QStringLiteral("T_Figlio")), 1); // visible inside the transaction
        QVERIFY(ado().rollbackTrasaction());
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
