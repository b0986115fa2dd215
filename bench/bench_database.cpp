// The access object against bare Qt SQL on one SQLite file: inserts in one
// transaction, look-ups of one row by an indexed code bound as a value, and
// look-ups with the code written in the text; each through cAdoSqlServer
// and through a bare QSqlQuery prepared once, in turns of 20,000, the
// median of five turns each.

#include "cBanco.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSchema.h"
#include "common/cSqliteFunzioni.h"
#include "platform/cConnectionString.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

namespace {
// Rows inserted, and look-ups made, by each timed callback; code() also uses it as modulus, so N
// must share no factor with 7919 or codes would repeat within a turn.
const int N = 20000;
const int kGiri = 5;

// Tables A and B have the same columns and the same unique CODICE, so a difference in time comes
// from the access path and not from the layout. The schema is built on the first call and kept for
// the whole run.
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

// Multiplying by 7919 modulo 20,000 visits every number once in scattered order, so the unique
// index is not filled in ascending order. Turn 0 gives P0000000, P0007919, P0015838, then 23757 %
// 20000 = P0003757. The turn digit keeps later turns from colliding with rows already stored.
QString code(int giro, int i) { return QStringLiteral("P%1%2").arg(giro).arg(i * 7919 % N, 6, 10, QLatin1Char('0')); }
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
    // Connect() below receives only a name, so the file and the server type are set before it.
    gStrConnection = QStringLiteral("Data Source=") + file;
    ado().setTipoServer(1);
    // The floor runs on the access object's own connection.
    ado().Connect(QStringLiteral("bench"));
    QSqlDatabase bare = ado().currentDatabase();
    banco::cOrologioCommit orologio(bare);

    banco::Lato adoIns, bareIns, adoBound, bareBound, adoText, bareText;
    // Counts the hits of all four look-up series: 4 x 20,000 x 5 = 400,000 when each code is
    // found. A lower printed total means that some look-ups missed and the times do not compare
    // equal work.
    qint64 found = 0;
    // Both tables grow by 20,000 rows a turn, up to 100,000, so the two sides meet tables of equal
    // size within each turn.
    for (int giro = 0; giro < kGiri; ++giro) {
        banco::misura(adoIns, &orologio, [&] {
            cTransazione tx(ado(), QStringLiteral("bench"));
            for (int i = 0; i < N; ++i)
                ado().executeSQL(QStringLiteral("INSERT INTO A (CODICE, DESCRIZIONE, PREZZO) VALUES (?, ?, ?)"),
                                 {code(giro, i), QStringLiteral("Prodotto %1").arg(i),
                                  QVariant::fromValue(Currency::fromRaw(i * 125))});
            return tx.commit();
        });
        banco::misura(bareIns, &orologio, [&] {
            // The query is created and prepared inside the timed callback, so each turn pays for
            // one prepare and then only rebinds.
            QSqlQuery q(bare);
            q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            q.prepare(QStringLiteral("INSERT INTO B (CODICE, DESCRIZIONE, PREZZO) VALUES (?, ?, ?)"));
            for (int i = 0; i < N; ++i) {
                q.bindValue(0, code(giro, i));
                q.bindValue(1, QStringLiteral("Prodotto %1").arg(i));
                // The bare side converts the amount to text itself, while the access object is
                // handed the Currency value.
                q.bindValue(2, Currency::fromRaw(i * 125).toString());
                q.exec();
            }
            // Resets the insert statement before the same query object runs COMMIT.
            q.finish();
            return q.exec(QStringLiteral("COMMIT"));
        });
        banco::misura(adoBound, nullptr, [&] {
            for (int i = 0; i < N; ++i)
                found += ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM A WHERE CODICE = ?"),
                                             {code(giro, N - 1 - i)}).isValid();
            return true;
        });
        banco::misura(bareBound, nullptr, [&] {
            QSqlQuery q(bare);
            // Forward-only reading spares Qt from caching rows for backward moves.
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT DESCRIZIONE FROM B WHERE CODICE = ?"));
            for (int i = 0; i < N; ++i) {
                q.bindValue(0, code(giro, N - 1 - i));
                q.exec();
                if (q.next())
                    found += q.value(0).isValid();
                // Ends the read after its single row, so the prepared statement can be bound
                // again.
                q.finish();
            }
            return true;
        });
        banco::misura(adoText, nullptr, [&] {
            for (int i = 0; i < N; ++i)
                found += ado().getValueBySQL(QStringLiteral("SELECT DESCRIZIONE FROM A WHERE CODICE = ")
                                             + cAdoSqlServer::quoteText(code(giro, i))).isValid();
            return true;
        });
        banco::misura(bareText, nullptr, [&] {
            QSqlQuery q(bare);
            q.setForwardOnly(true);
            for (int i = 0; i < N; ++i) {
                // Plain quotes are enough here because code() yields only the letter P and digits.
                q.exec(QStringLiteral("SELECT DESCRIZIONE FROM B WHERE CODICE = '") + code(giro, i) + QStringLiteral("'"));
                if (q.next())
                    found += q.value(0).isValid();
                q.finish();
            }
            return true;
        });
    }
    ado().disconnect();

    std::printf("SQLite file, %d rows a turn; %lld look-ups found\n", N, (long long)found);
    banco::confronta("insert transaction (20,000 rows)", "gateway_insert_sqlite", adoIns, bareIns, 1.1);
    banco::confronta("look-up by code, bound (20,000)", "gateway_lookup_bound_sqlite", adoBound, bareBound, 1.2);
    // The floor of 1.0 prevents a division by zero. The medians are in microseconds, hence the
    // division by 1000 for the printed milliseconds.
    const double rt = adoText.mediana() / std::max(1.0, bareText.mediana());
    std::printf("look-up by code, in the text (20,000): %.2f ms against %.2f ms: ratio %.2f\n", adoText.mediana() / 1000,
                bareText.mediana() / 1000, rt);
    banco::stampaRatio();
    return 0;
}
