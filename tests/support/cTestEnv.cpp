/*
 * Gives a test its own temporary folders and database and points the program's global state at
 * them. The constructor redirects paths, settings and messages; useSqlite or useMySql then makes a
 * database and sets the global connection; the destructor drops a MySQL database and undoes the
 * redirections. As all this state is global, two environments must not be alive at once.
 */
#include "cTestEnv.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "platform/cConnectionString.h"
#include "platform/cPaths.h"
#include "platform/cSettings.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

cTestEnv::cTestEnv()
{
    QDir d(m_dir.path());
    d.mkpath(QStringLiteral("prog"));
    d.mkpath(QStringLiteral("settings"));
    d.mkpath(QStringLiteral("data"));
    resetGlobali();
    cPaths::setProgramFolder(programFolder());
    cPaths::setUserDataFolder(m_dir.path() + QStringLiteral("/data"));
    cSettings::setRoot(m_dir.path() + QStringLiteral("/settings"));
    auto m = std::make_unique<cScriptedMessages>();
    // The plain pointer is taken before ownership moves into setMessages, so the test can still
    // plan answers and read calls.
    m_msg = m.get();
    setMessages(std::move(m));
    setTerminaProgramma([] {});
}

cTestEnv::~cTestEnv()
{
    resetGlobali();
    // Empty unless useMySql created a database, so SQLite tests do not contact the server here.
    if (!m_mysqlDb.isEmpty()) {
        const QString name = QStringLiteral("testenv_drop");
        {
            // The inner block destroys the query and the connection handle before removeDatabase,
            // which otherwise warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            const QString t = mySqlServerText();
            db.setHostName(cConnectionString::value(t, QStringLiteral("Server")));
            db.setPort(cConnectionString::value(t, QStringLiteral("Port")).toInt());
            db.setUserName(cConnectionString::value(t, QStringLiteral("Uid")));
            db.setPassword(cConnectionString::value(t, QStringLiteral("Pwd")));
            if (db.open()) {
                QSqlQuery q(db);
                // DROP DATABASE waits for metadata locks held by other connections; the limit of 5
                // seconds keeps a transaction left open from holding up the end of the test.
                q.exec(QStringLiteral("SET SESSION lock_wait_timeout = 5"));
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_mysqlDb));
            }
        }
        QSqlDatabase::removeDatabase(name);
    }
    setMessages(nullptr);
    setTerminaProgramma(nullptr);
    cPaths::setProgramFolder(QString());
    cPaths::setUserDataFolder(QString());
    cSettings::setRoot(QString());
}

QString cTestEnv::programFolder() const
{
    return m_dir.path() + QStringLiteral("/prog");
}

bool cTestEnv::copiaReport(const QStringList& nomi, QString* error) const
{
    const QString reports = programFolder() + QStringLiteral("/AccessReports");
    QDir().mkpath(reports);
    gReportPath = reports + u'/';
    for (const QString& n : nomi) {
        const QString sorgente = QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports/")
                                                 + n + QStringLiteral(".qrp"));
        // QFile::copy does not overwrite, so a name already copied into this environment makes the
        // call fail. Copying stops at the first failure and error receives the source path.
        if (!QFile::copy(sorgente, reports + u'/' + n + QStringLiteral(".qrp"))) {
            if (error)
                *error = sorgente;
            return false;
        }
    }
    return true;
}

QString cTestEnv::useSqlite(const QString& fileName)
{
    const QString f = programFolder() + u'/' + fileName;
    QString e;
    // An existing file is kept with its data, so a second call with the same name reopens the same
    // database. Failure to create one ends the test program.
    if (!QFileInfo::exists(f) && !schema::creaFileSQLite(f, schema::principale(), &e))
        qFatal("creazione database di prova fallita: %s", qPrintable(e));
    gDBType = 1;
    gPath = f;
    gStrConnection = QStringLiteral("Data Source=") + cConnectionString::quoteValue(f);
    ado().setTipoServer(1);
    return f;
}

QString cTestEnv::mySqlServerText(bool* configured)
{
    const QByteArray v = qgetenv("QUARNELO_TEST_MYSQL");
    if (configured)
        *configured = !v.isEmpty();
    return QString::fromUtf8(v);
}

// qSkip and qVerify only record the outcome and do not leave the test function, so the caller must
// return when this gives false.
bool cTestEnv::richiediMySql()
{
    bool configured = false;
    mySqlServerText(&configured);
    if (!configured) {
        QTest::qSkip("QUARNELO_TEST_MYSQL non impostata: avviare i test con scripts/test", __FILE__, __LINE__);
        return false;
    }
    QString e;
    return QTest::qVerify(useMySql(&e), "useMySql()", qPrintable(e), __FILE__, __LINE__);
}

bool cTestEnv::usaDatabase(bool mysql)
{
    if (mysql)
        return richiediMySql();
    useSqlite();
    return true;
}

bool cTestEnv::useMySql(QString* error, bool withSchema)
{
    bool configured = false;
    const QString server = mySqlServerText(&configured);
    if (!configured) {
        if (error) *error = QStringLiteral("QUARNELO_TEST_MYSQL non impostata");
        return false;
    }
    // Sixteen hex digits of a fresh UUID give each call its own name of 22 characters, so tests
    // sharing a server do not collide.
    m_mysqlDb = QStringLiteral("qtest_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    const QString name = QStringLiteral("testenv_create");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(cConnectionString::value(server, QStringLiteral("Server")));
        db.setPort(cConnectionString::value(server, QStringLiteral("Port")).toInt());
        db.setUserName(cConnectionString::value(server, QStringLiteral("Uid")));
        db.setPassword(cConnectionString::value(server, QStringLiteral("Pwd")));
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
        if (!db.open()) {
            if (error) *error = QStringLiteral("MariaDB non raggiungibile: ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(m_mysqlDb));
            if (!ok && error)
                *error = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        // Clearing the name tells the destructor there is nothing to drop. If the tables fail
        // later the name is kept, so the half-built database is still removed.
        m_mysqlDb.clear();
        return false;
    }
    gDBType = 2;
    gMySql = server + QStringLiteral(";Database=") + m_mysqlDb;
    gStrConnection = gMySql;
    ado().setTipoServer(2);
    if (withSchema && !schema::creaTabelle(ado(), schema::principale())) {
        // The reason is read from the scripted messages, so the text holds every message recorded
        // so far, joined by bars.
        if (error) *error = QStringLiteral("creazione tabelle su MariaDB fallita: ") + msg().texts().join(QStringLiteral(" | "));
        return false;
    }
    return true;
}
