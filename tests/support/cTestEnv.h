#pragma once
// A test's own world: temporary program, settings and data folders, the
// scripted message facade, the program-wide values reset, and databases
// created from the schema (an SQLite file, or a fresh database on the
// private MariaDB server that the test script starts).

#include "cScriptedMessages.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class cTestEnv
{
public:
    cTestEnv();
    ~cTestEnv();

    QString dir() const { return m_dir.path(); }
    QString programFolder() const;
    // Copies the named report definitions of reports/ into the program
    // folder's AccessReports and points gReportPath there. False (with the
    // missing file in *error) when one cannot be copied.
    bool copiaReport(const QStringList& nomi, QString* error = nullptr) const;
    cScriptedMessages& msg() { return *m_msg; }

    // A new SQLite file from the main schema, the access object pointed at
    // it (kind 1). Returns the file name.
    QString useSqlite(const QString& fileName = QStringLiteral("Quarnelo.db"));
    // A new database on the private MariaDB server, the access object
    // pointed at it (kind 2). Fails the test when no server is reachable.
    bool useMySql(QString* error = nullptr, bool withSchema = true);
    // The connection text of the private MariaDB server's admin user,
    // without a database.
    static QString mySqlServerText(bool* configured = nullptr);

    // For a helper that prepares a row (a fixture method, a lambda): a new
    // database on the private MariaDB server, as QUARNELO_REQUIRE_MYSQL.
    // False when the row cannot run: no server given (the row is skipped)
    // or the one given cannot be reached (the row fails). A skip or a
    // failure inside a helper ends the helper only and Qt 6.4 cannot be
    // asked afterwards whether the row was skipped, so the helper returns
    // the answer and the test function returns on false.
    bool richiediMySql();
    // The same for a row of either kind: MariaDB when mysql, else a new
    // SQLite file (which never fails).
    bool usaDatabase(bool mysql);

private:
    QTemporaryDir m_dir;
    cScriptedMessages* m_msg = nullptr;
    QString m_mysqlDb;
};

// QVERIFY for the MariaDB tests: fail (never skip) when the server given by
// the test script is unreachable; skip only when no server was given at all
// (a developer running one test by hand). In the test function itself: in a
// helper its skip would end the helper and let the row go on (use
// richiediMySql there).
#define QUARNELO_REQUIRE_MYSQL(env)                                                                      \
    do {                                                                                                 \
        bool configured_ = false;                                                                        \
        cTestEnv::mySqlServerText(&configured_);                                                         \
        if (!configured_)                                                                                \
            QSKIP("QUARNELO_TEST_MYSQL non impostata: avviare i test con scripts/test");               \
        QString e_;                                                                                      \
        QVERIFY2((env).useMySql(&e_), qPrintable(e_));                                                   \
    } while (0)
