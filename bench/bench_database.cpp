// The access object against bare Qt SQL on one SQLite file:
// 100,000 look-ups of one row by an indexed code, and one transaction of
// 100,000 inserts, each through cAdoSqlServer and through a bare QSqlQuery.
// Prints both times and their ratio.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "common/cSqliteFunzioni.h"
#include "platform/cConnectionString.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const int N = 100000;

const schema::Schema& benchSchema()
{
    static const schema::Schema s = [] {
        schema::Schema t(QStringLiteral("bench"));
        t.table(QStringLiteral("A"), QStringLiteral("through the access object"))
            .key().text(QStringLiteral("CODICE"), 20).unique().text(QStringLiteral("DESCRIZIONE"), 100)
            .money(QStringLiteral("PREZZO"));
        t.table(QStringLiteral("B"), QStringLiteral("through bare queries"))
            .key().text(QStringLiteral("CODICE"), 20).unique().text(QStringLiteral("DESCRIZIONE"), 100)
            .money(QStringLiteral("PREZZO"));
        return t;
    }();
    return s;
}

QString code(int i) { return QStringLiteral("P%1").arg(i * 7919 % N, 6, 10, QLatin1Char('0')); }

void line(const char* what, qint64 adoMs, qint64 bareMs)
{
    std::printf("%-38s access object %7lld ms   bare %7lld ms   ratio %.2f\n", what, (long long)adoMs, (long long)bareMs,
                bareMs > 0 ? double(adoMs) / double(bareMs) : 0.0);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cTestEnv env;
    const QString file = env.programFolder() + QStringLiteral("/bench.db");
    QString err;
    if (!schema::creaFileSQLite(file, benchSchema(), &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    gStrConnection = QStringLiteral("Data Source=") + file;
    ado().setTipoServer(1);

    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(file);
    bare.open();
    // The same file needs the collation its code columns use.
    cSqliteFunzioni::prepara(bare, &err);

    QElapsedTimer t;
    // --- 100,000 inserts in one transaction --------------------------------
    t.start();
    {
        cTransazione tx(ado(), QStringLiteral("bench"));
        for (int i = 0; i < N; ++i)
            ado().executeSQL(QStringLiteral("INSERT INTO A (CODICE, DESCRIZIONE, PREZZO) VALUES (?, ?, ?)"),
                             {code(i), QStringLiteral("Prodotto %1").arg(i), QVariant::fromValue(Currency::fromRaw(i * 125))});
        tx.commit();
    }
    const qint64 adoInsert = t.elapsed();
    t.start();
    {
        QSqlQuery q(bare);
        q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        q.prepare(QStringLiteral("INSERT INTO B (CODICE, DESCRIZIONE, PREZZO) VALUES (?, ?, ?)"));
        for (int i = 0; i < N; ++i) {
            q.bindValue(0, code(i));
            q.bindValue(1, QStringLiteral("Prodotto %1").arg(i));
            q.bindValue(2, Currency::fromRaw(i * 125).toString());
            q.exec();
        }
        q.finish();
        q.exec(QStringLiteral("COMMIT"));
    }
    const qint64 bareInsert = t.elapsed();

    // --- 100,000 look-ups with a bound code ---------------------------------
    qint64 found = 0;
    t.start();
    for (int i = 0; i < N; ++i)
        found += ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM A WHERE CODICE = ?"), {code(N - 1 - i)}).isValid();
    const qint64 adoBound = t.elapsed();
    t.start();
    {
        QSqlQuery q(bare);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT DESCRIZIONE FROM B WHERE CODICE = ?"));
        for (int i = 0; i < N; ++i) {
            q.bindValue(0, code(N - 1 - i));
            q.exec();
            if (q.next())
                found += q.value(0).isValid();
            q.finish();
        }
    }
    const qint64 bareBound = t.elapsed();

    // --- 100,000 look-ups with the code in the statement text ------------------
    t.start();
    for (int i = 0; i < N; ++i)
        found += ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM A WHERE CODICE = ") + cAdoSqlServer::quoteText(code(i)))
                     .isValid();
    const qint64 adoText = t.elapsed();
    t.start();
    {
        QSqlQuery q(bare);
        q.setForwardOnly(true);
        for (int i = 0; i < N; ++i) {
            q.exec(QStringLiteral("SELECT DESCRIZIONE FROM B WHERE CODICE = '") + code(i) + QStringLiteral("'"));
            if (q.next())
                found += q.value(0).isValid();
            q.finish();
        }
    }
    const qint64 bareText = t.elapsed();

    std::printf("SQLite file, %d rows; %lld look-ups found\n", N, (long long)found);
    line("insert transaction (100,000 rows)", adoInsert, bareInsert);
    line("look-up by code, bound (100,000)", adoBound, bareBound);
    line("look-up by code, in the text (100,000)", adoText, bareText);
    bare = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return 0;
}
