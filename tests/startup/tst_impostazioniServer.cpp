// The server settings and what is derived from them.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"
#include "startup/bImpostazioniServer.h"
#include "support/cTestEnv.h"

#include <QtTest>

// Checks how saved server settings turn into a connection text, a description fit for display and
// the kind of server, and how connection failures are reported. Most cases save settings through
// the small helper, let leggiImpostazioniServer read them, then compare the globals and ado() with
// the expected values. Those results are shared global state, so each test that reads settings or
// connects builds its cTestEnv first. The masking test needs no environment, because
// mascheraPassword works only on the two texts it is given.
class TestImpostazioniServer : public QObject
{
    Q_OBJECT
    static void set(const char* key, const QString& v)
    {
        // A failed QVERIFY returns only from this helper, not from the test that called it.
        // Callers therefore check currentTestFailed() after saving and stop there, rather than go
        // on with a setting that was not stored.
        QVERIFY(cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QString::fromLatin1(key), v));
    }

private Q_SLOTS:
    // A failure text that repeats the connection, or the password alone,
    // never shows the password.
    void failureTextMasked_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // One asterisk stands for each character: Segreto99 has nine, so nine appear. The rest of
        // the provider's text stays as it was.
        QTest::newRow("text repeated") << "DSN=ditta;UID=sa;PWD=Segreto99"
                                       << "[unixODBC] DSN=ditta;UID=sa;PWD=Segreto99 not found"
                                       << "[unixODBC] DSN=ditta;UID=sa;PWD=********* not found";
        QTest::newRow("password alone") << "Server=x;Uid=u;Password=Segreto99" << "bad password 'Segreto99'"
                                        << "bad password '*********'";
        // The braces are quoting, not part of the password. The text to look for is Se;greto,
        // eight characters with the semicolon included, so the mask has eight asterisks.
        QTest::newRow("braces") << "Server=x;pwd={Se;greto}" << "login Se;greto refused" << "login ******** refused";
        QTest::newRow("no password") << "Data Source=/tmp/a.db" << "File del database inesistente: /tmp/a.db"
                                     << "File del database inesistente: /tmp/a.db";
    }
    void failureTextMasked()
    {
        QFETCH(QString, connection);
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(mascheraPassword(text, connection), masked);
    }

    // The text of a failed connection is the provider's, and nothing once a
    // connection succeeded.
    void lastFailure()
    {
        cTestEnv env;
        env.useSqlite();
        QVERIFY(ado().Connect());
        QCOMPARE(testoErroreConnessione(), QString());
        ado().disconnect();
        // The file does not exist in the test folder, so the next connection must fail.
        gStrConnection = QStringLiteral("Data Source=") + env.dir() + QStringLiteral("/manca.db");
        QVERIFY(!ado().Connect(QStringLiteral("N/D"), 60, false, true));
        QCOMPARE(testoErroreConnessione(),
                 QStringLiteral("File del database inesistente: ") + env.dir() + QStringLiteral("/manca.db"));
        // With the arguments used above, the failure is told only by the return value and the
        // stored text; no message is shown.
        QCOMPARE(env.msg().calls().size(), 0);
    }

    void freshUserGetsEmbeddedFile()
    {
        cTestEnv env;
        // Nothing was saved beforehand, so every value compared below is a default built from the
        // program folder.
        leggiImpostazioniServer(cPaths::programFolder());
        const QString prog = env.programFolder();
        QCOMPARE(gDBType, 1);
        QCOMPARE(ado().TipoServer(), short(1));
        QCOMPARE(gPath, prog + QStringLiteral("/Quarnelo.db"));
        QCOMPARE(gModelPath, prog + QStringLiteral("/QModel.db"));
        QCOMPARE(gReportPath, prog + QStringLiteral("/AccessReports/"));
        QCOMPARE(gReportPathMySql, prog + QStringLiteral("/ODBCReports/"));
        QCOMPARE(gStrConnection, QStringLiteral("Data Source=") + prog + QStringLiteral("/Quarnelo.db"));
        QCOMPARE(gStrConnectionModel, QStringLiteral("Data Source=") + prog + QStringLiteral("/QModel.db"));
        QCOMPARE(gDescrizioneServer, QStringLiteral("SQLite: ") + prog + QStringLiteral("/Quarnelo.db"));
        // Without a saved text these two globals hold a prompt for the user, so a value that is
        // not empty does not mean a connection was configured.
        QCOMPARE(gMySql, QStringLiteral("digitare una stringa di connessione MySQL (solo per esperti)"));
        QCOMPARE(gRptConnectionSqlSrv, QStringLiteral("digitare una stringa di connessione per Crystal Report (solo per esperti)"));
    }

    void descriptions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::newRow("sql server masks password") << 0 << "DSN=Ditta;UID=sa;PWD=segreto" << "SQL Server: DSN=Ditta;UID=sa;PWD=*******";
        // Line breaks vanish from the description. The mask is not always as long as the password:
        // x1 has two characters but gives three asterisks.
        QTest::newRow("sql server on one line") << 0 << "DSN=Ditta;\r\nUID=sa;\nPwd=x1" << "SQL Server: DSN=Ditta;UID=sa;Pwd=***";
        // For kind 2 only the first attribute is described, so user and password normally never
        // reach the text.
        QTest::newRow("mysql first attribute") << 2 << "DSN=Ditta;UID=root;PWD=segreto" << "MySql: DSN=Ditta";
        QTest::newRow("mysql no separator") << 2 << "Ditta" << "MySql: Ditta";
        QTest::newRow("mysql password first") << 2 << "PWD=segreto;Server=x" << "MySql: PWD=*******";
        // A ";" inside a braced value belongs to the value: the description
        // stops at the end of the first attribute, never inside it.
        QTest::newRow("mysql braced data source") << 2 << "DSN={Ditta;Nord};UID=root;PWD=segreto" << "MySql: DSN={Ditta;Nord}";
        // Here the braces are masked with the value: {seg;reto} is ten characters and gives ten
        // asterisks.
        QTest::newRow("mysql braced password first") << 2 << "PWD={seg;reto};Server=x" << "MySql: PWD=**********";
    }

    void descriptions()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, description);
        cTestEnv env;
        set("DBType", QString::number(kind));
        set(kind == 0 ? "SqlSrv" : "MySql", text);
        if (QTest::currentTestFailed())
            return;
        leggiImpostazioniServer(cPaths::programFolder());
        QCOMPARE(gDescrizioneServer, description);
        // Only the description is masked and joined; the connection keeps the saved text
        // unchanged, password and line breaks included.
        QCOMPARE(gStrConnection, text);
        QCOMPARE(ado().TipoServer(), short(kind));
    }

    void unknownKindDerivesNothing()
    {
        cTestEnv env;
        set("DBType", QStringLiteral("5"));
        if (QTest::currentTestFailed())
            return;
        leggiImpostazioniServer(cPaths::programFolder());
        // The unknown number is still stored and passed on to ado(), although no connection or
        // description comes from it.
        QCOMPARE(gDBType, 5);
        QCOMPARE(ado().TipoServer(), short(5));
        QVERIFY(gStrConnection.isEmpty());
        QVERIFY(gDescrizioneServer.isEmpty());
        QVERIFY(!ado().Connect());
        // Called without arguments, Connect reports the failure in exactly one error window.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
    }

    void kindNotANumberKeepsThePrevious()
    {
        cTestEnv env;
        set("DBType", QStringLiteral("2"));
        if (QTest::currentTestFailed())
            return;
        leggiImpostazioniServer(cPaths::programFolder());
        set("DBType", QStringLiteral("due"));
        if (QTest::currentTestFailed())
            return;
        leggiImpostazioniServer(cPaths::programFolder());
        // The first read set 2, while the default is 1, so a fallback to the default at the second
        // read would show here.
        QCOMPARE(gDBType, 2);
    }
};

QTEST_GUILESS_MAIN(TestImpostazioniServer)
#include "tst_impostazioniServer.moc"
