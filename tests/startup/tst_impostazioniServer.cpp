// The server settings and what is derived from them.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cSettings.h"
#include "startup/bImpostazioniServer.h"
#include "support/cTestEnv.h"

#include <QtTest>

class TestImpostazioniServer : public QObject
{
    Q_OBJECT
    static void set(const char* key, const QString& v)
    {
        QVERIFY(cSettings::SaveSetting(kAppBackOffice, kSezioneServer, QString::fromLatin1(key), v));
    }

private Q_SLOTS:
    void freshUserGetsEmbeddedFile()
    {
        cTestEnv env;
        leggiImpostazioniServer();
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
        QCOMPARE(gMySql, QStringLiteral("digitare una stringa di connessione MySQL (solo per esperti)"));
        QCOMPARE(gRptConnectionSqlSrv, QStringLiteral("digitare una stringa di connessione per Crystal Report (solo per esperti)"));
    }

    void descriptions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::newRow("sql server masks password") << 0 << "DSN=Ditta;UID=sa;PWD=segreto" << "SQL Server: DSN=Ditta;UID=sa;PWD=*******";
        QTest::newRow("sql server on one line") << 0 << "DSN=Ditta;\r\nUID=sa;\nPwd=x1" << "SQL Server: DSN=Ditta;UID=sa;Pwd=***";
        QTest::newRow("mysql first attribute") << 2 << "DSN=Ditta;UID=root;PWD=segreto" << "MySql: DSN=Ditta";
        QTest::newRow("mysql no separator") << 2 << "Ditta" << "MySql: Ditta";
        QTest::newRow("mysql password first") << 2 << "PWD=segreto;Server=x" << "MySql: PWD=*******";
        // A ";" inside a braced value belongs to the value: the description
        // stops at the end of the first attribute, never inside it.
        QTest::newRow("mysql braced data source") << 2 << "DSN={Ditta;Nord};UID=root;PWD=segreto" << "MySql: DSN={Ditta;Nord}";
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
        leggiImpostazioniServer();
        QCOMPARE(gDescrizioneServer, description);
        QCOMPARE(gStrConnection, text);
        QCOMPARE(ado().TipoServer(), short(kind));
    }

    void unknownKindDerivesNothing()
    {
        cTestEnv env;
        set("DBType", QStringLiteral("5"));
        leggiImpostazioniServer();
        QCOMPARE(gDBType, 5);
        QCOMPARE(ado().TipoServer(), short(5));
        QVERIFY(gStrConnection.isEmpty());
        QVERIFY(gDescrizioneServer.isEmpty());
        QVERIFY(!ado().Connect());
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
    }

    void kindNotANumberKeepsThePrevious()
    {
        cTestEnv env;
        set("DBType", QStringLiteral("2"));
        leggiImpostazioniServer();
        set("DBType", QStringLiteral("due"));
        leggiImpostazioniServer();
        QCOMPARE(gDBType, 2);
    }
};

QTEST_GUILESS_MAIN(TestImpostazioniServer)
#include "tst_impostazioniServer.moc"
