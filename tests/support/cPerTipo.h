#pragma once
// Test classes that run once per database kind: the same cases on a new
// SQLite file and on the private MariaDB server of the test script, each
// kind on one database of its own (a MariaDB schema takes seconds to
// create, so a class shares one). A test file names its classes in one
// line, QUARNELO_TEST_MAIN_PER_TIPO, instead of a main of its own.

#include "cTestEnv.h"

#include <QCoreApplication>
#include <QtTest>

enum class TipoDb { Sqlite, MySql };

inline const char* nomeTipoDb(TipoDb t)
{
    return t == TipoDb::Sqlite ? "SQLite" : "MariaDB";
}

// Points the access object at a new database of the kind, for a class's
// initTestCase; on MariaDB the test fails (never skips) when the server the
// test script gave cannot be reached.
#define QUARNELO_APRI_DB(env, tipo)                                                                      \
    do {                                                                                                 \
        if ((tipo) == TipoDb::MySql)                                                                     \
            QUARNELO_REQUIRE_MYSQL(env);                                                                 \
        else                                                                                             \
            (env).useSqlite();                                                                           \
    } while (0)

// Runs each class of Semplici once (they need no database), then PerTipo
// once per kind, SQLite first, each run with the command line's arguments.
// Nonzero when a run failed.
template <class Semplice>
int eseguiSenzaDb(int argc, char** argv)
{
    Semplice t;
    return QTest::qExec(&t, argc, argv);
}

template <class PerTipo, class... Semplici>
int eseguiPerTipo(int argc, char** argv)
{
    int rc = 0;
    ((rc |= eseguiSenzaDb<Semplici>(argc, argv)), ...);
    for (TipoDb tipo : {TipoDb::Sqlite, TipoDb::MySql}) {
        PerTipo t(tipo);
        rc |= QTest::qExec(&t, argc, argv);
    }
    return rc;
}

// The main of a test file: QUARNELO_TEST_MAIN_PER_TIPO(PerTipo) runs the
// class once per kind; QUARNELO_TEST_MAIN_PER_TIPO(PerTipo, A, B) runs the
// classes without a database A and B first.
#define QUARNELO_TEST_MAIN_PER_TIPO(PerTipo, ...)                                                       \
    int main(int argc, char** argv)                                                                      \
    {                                                                                                    \
        QCoreApplication app(argc, argv);                                                                \
        return eseguiPerTipo<PerTipo __VA_OPT__(, ) __VA_ARGS__>(argc, argv);                            \
    }
