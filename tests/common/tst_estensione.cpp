// The loadable extension beside the programs: the sqlite3 shell opens a
// company file with it, checks it (the collation of the text columns is
// there) and searches a code ignoring case, as the programs do.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class tst_estensione : public QObject
{
    Q_OBJECT

    static QString estensione()
    {
        return QString::fromLocal8Bit(qgetenv("QUARNELO_BIN")) + QStringLiteral("/quarnelo");
    }

    static QString shell(const QString& db, const QStringList& comandi, bool conEstensione, int* codice)
    {
        QProcess p;
        QStringList arg{QStringLiteral("-batch"), QStringLiteral("-bail"), db};
        if (conEstensione)
            arg << QStringLiteral(".load ") + estensione();
        arg << comandi;
        p.start(QStringLiteral("sqlite3"), arg);
        p.waitForFinished(30000);
        *codice = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    }

private Q_SLOTS:
    void shellConEstensione()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(), "sqlite3 mancante");
        QVERIFY2(QFileInfo::exists(estensione() + QStringLiteral(".so")), qPrintable(estensione()));
        cTestEnv env;
        const QString db = env.useSqlite();
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                 {QStringLiteral("ÀRTE"), QStringLiteral("Arte")}));
        QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                                 {QStringLiteral("Bosco"), QStringLiteral("Bosco")}));
        ado().TerminateConnection();
        int rc = 0;
        // Without it the shell cannot even check the file.
        const QString senza = shell(db, {QStringLiteral("PRAGMA integrity_check;")}, false, &rc);
        QVERIFY2(senza.contains(QStringLiteral("no such collation sequence: UNOCASE")), qPrintable(senza));
        const QString con = shell(db,
                                  {QStringLiteral("PRAGMA integrity_check;"),
                                   QStringLiteral("SELECT DESCRIZIONE FROM Marche WHERE CODICE = 'àrte';"),
                                   QStringLiteral("SELECT COUNT(*) FROM Marche WHERE CODICE LIKE 'bos%';"),
                                   QStringLiteral("SELECT YEAR('2024-05-02 00:00:00'), NZ(NULL, 7);")},
                                  true, &rc);
        QCOMPARE(rc, 0);
        QCOMPARE(con.split(u'\n'), QStringList({QStringLiteral("ok"), QStringLiteral("Arte"), QStringLiteral("1"),
                                                QStringLiteral("2024|7")}));
    }

    // The functions at the edges of their range: what cannot be held gives
    // Null, never a wrapped number or infinity. The same answers through the
    // sqlite3 shell with the extension and through the program's access
    // object (the same source, registered in the process).
    void estremi_data()
    {
        QTest::addColumn<QString>("espressione");
        QTest::addColumn<QString>("atteso"); // empty: Null
        QTest::newRow("CLNG 1e308") << "CLNG(1e308)" << "";
        QTest::newRow("CINT -1e308") << "CINT(-1e308)" << "";
        QTest::newRow("INT 1e308") << "INT(1e308)" << "";
        QTest::newRow("FIX -1e308") << "FIX(-1e308)" << "";
        QTest::newRow("CLNG infinito") << "CLNG(9e999)" << "";
        QTest::newRow("INT appena oltre") << "INT(9223372036854775808.0)" << "";
        QTest::newRow("FIX ultimo intero doppio") << "FIX(-9223372036854775808.0)" << "-9223372036854775808";
        QTest::newRow("CLNG meta pari") << "CLNG(2.5)" << "2";
        QTest::newRow("INT negativo") << "INT(-2.5)" << "-3";
        QTest::newRow("FIX negativo") << "FIX(-2.5)" << "-2";
        QTest::newRow("CCUR 1e308") << "CCUR(1e308)" << "";
        QTest::newRow("CCUR oltre il limite") << "CCUR(922337203685478)" << "";
        QTest::newRow("CCUR quattro decimali") << "CCUR(1.23456)" << "1.2346";
        QTest::newRow("DATESERIAL anno enorme") << "DATESERIAL(2147483647, 1, 1)" << "";
        QTest::newRow("DATESERIAL anno oltre 64 bit") << "DATESERIAL(9223372036854775807, 1, 1)" << "";
        QTest::newRow("DATESERIAL oltre 9999") << "DATESERIAL(9999, 13, 1)" << "";
        QTest::newRow("DATESERIAL mesi enormi") << "DATESERIAL(2024, 2147483647, 1)" << "";
        QTest::newRow("DATESERIAL anno zero") << "DATESERIAL(0, 1, 1)" << "";
        QTest::newRow("DATESERIAL mese oltre") << "DATESERIAL(2024, 14, 1)" << "2025-02-01 00:00:00";
        QTest::newRow("DATESERIAL giorno zero") << "DATESERIAL(2024, 3, 0)" << "2024-02-29 00:00:00";
        QTest::newRow("DATESERIAL ultimo giorno") << "DATESERIAL(9999, 12, 31)" << "9999-12-31 00:00:00";
        // Numbers between text and value: the point of a stored text and the
        // comma of a typed one are read, and FORMAT writes Italian, whatever
        // the C library's locale (the tests run in it_IT.UTF-8, whose
        // strtod would stop at the point).
        QTest::newRow("VAL testo con punto") << "VAL('10.1')" << "10.1";
        QTest::newRow("CDBL testo con virgola") << "CDBL('0,3')" << "0.3";
        QTest::newRow("CDBL testo con punto") << "CDBL('10.1')" << "10.1";
        QTest::newRow("CCUR testo con punto") << "CCUR('10.1')" << "10.1";
        QTest::newRow("CSTR decimale") << "CSTR(10.1)" << "10.1";
        QTest::newRow("FORMAT migliaia e decimali") << "FORMAT(1234.5, '#,##0.00')" << "1.234,50";
        QTest::newRow("FORMAT tre decimali") << "FORMAT(0.3, '0.000')" << "0,300";
    }

    void estremi()
    {
        QFETCH(QString, espressione);
        QFETCH(QString, atteso);
        cTestEnv env;
        const QString db = env.useSqlite();
        const QString sql = QStringLiteral("SELECT ") + espressione;
        const QVariant v = ado().getValueBySQL(sql);
        QCOMPARE(env.msg().calls().size(), 0);
        QCOMPARE(v.isNull(), atteso.isEmpty());
        if (!atteso.isEmpty())
            QCOMPARE(v.toString(), atteso);
        ado().TerminateConnection();
        int rc = 0;
        const QString out = shell(db, {QStringLiteral(".nullvalue NULL"), sql + u';'}, true, &rc);
        QCOMPARE(rc, 0);
        QCOMPARE(out, atteso.isEmpty() ? QStringLiteral("NULL") : atteso);
    }
};

QTEST_GUILESS_MAIN(tst_estensione)
#include "tst_estensione.moc"
