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
};

QTEST_GUILESS_MAIN(tst_estensione)
#include "tst_estensione.moc"
