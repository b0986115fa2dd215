// The standard stock recomputation of every product over 1,000,000 document
// lines on one SQLite file, in layer mode, against the floor: one grouped
// query that reads the same lines (per product, origin, destination and
// cost, over the documents whose causal moves stock). The layers exist
// before each measured run, as in an archive in use. Prints both times,
// best of three runs each, and their ratio. The goal is a ratio within 3.
//
// The archive: 10,000 products, 4 warehouses, 100,000 documents of 10 lines
// (loads from suppliers 30 %, sales 45 %, transfers 15 %, orders that move
// no stock 10 %), costs from 8 values; written in one prepared insert
// transaction.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/cSqliteFunzioni.h"
#include "rules/bRicalcolo.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// These sizes fix the archive: 100,000 documents of 10 lines give the 1,000,000 lines, and about
// 100 lines fall on each of the 10,000 products.
const int kProdotti = 10000;
const int kMagazzini = 4;
const int kDocumenti = 100000;
const int kRighePerDocumento = 10;
const int kCosti = 8;

// Prints the statement with the database's error on failure, so callers only have to pass the
// false on.
bool esegui(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Writes the archive through a bare connection, one transaction, prepared
// inserts.
bool creaArchivio(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!esegui(q, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    for (int m = 1; m <= kMagazzini; ++m)
        if (!esegui(q, QStringLiteral("INSERT INTO Magazzini (RID, CODICE) VALUES (%1, 'M%1')").arg(m)))
            return false;
    // Causals and types: 1 load, 2 sale, 3 transfer, 4 order.
    const char* causali[] = {
        "(1, 'CAR', -1, 2, 3, -1)", "(2, 'VEN', -1, 3, 1, 0)", "(3, 'TRA', -1, 3, 3, 0)", "(4, 'ORD', 0, 3, 1, 0)"};
    for (const char* c : causali)
        if (!esegui(q, QStringLiteral("INSERT INTO Causali (RID, CODICE, Operazione, Origine, Destinazione, Taglio) VALUES ")
                           + QLatin1String(c)))
            return false;
    // Type t points to causal t, which lets the number drawn for a document below stand for both.
    for (int t = 1; t <= 4; ++t)
        if (!esegui(q, QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) "
                                      "VALUES (%1, 'T%1', 'Tipo %1', %1)")
                           .arg(t)))
            return false;
    q.prepare(QStringLiteral("INSERT INTO Prodotti (CODICE, DESCRIZIONE, SETGIACENZA, DISTINTABASE, GIACENZA) "
                             "VALUES (?, ?, 1, 0, 0)"));
    QList<qint64> prodotti;
    for (int i = 0; i < kProdotti; ++i) {
        q.bindValue(0, QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0')));
        q.bindValue(1, QStringLiteral("Prodotto %1").arg(i));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
        // The key is generated by the database, so it is collected here for the document lines to
        // refer to.
        prodotti << q.lastInsertId().toLongLong();
    }
    // The fixed seed makes each run write the same archive. The order of the draws is part of
    // that: one more or one fewer rng() call changes all that follows.
    std::mt19937 rng(12345);
    QSqlQuery qm(db);
    qm.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                              "FK_DESTINAZIONE) VALUES (?, ?, 2024, ?, ?, ?, ?)"));
    QSqlQuery qr(db);
    qr.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, FK_Prodotto, Quantita, PrezzoNetto, Taglio) "
                              "VALUES (?, ?, ?, ?, ?)"));
    const QDate inizio(2024, 1, 1);
    for (int d = 1; d <= kDocumenti; ++d) {
        const int r = int(rng() % 100);
        // r runs from 0 to 99: 0-29 is a load (30 %), 30-74 a sale (45 %), 75-89 a transfer (15 %)
        // and 90-99 an order (10 %).
        const int tipo = r < 30 ? 1 : r < 75 ? 2 : r < 90 ? 3 : 4;
        const int m1 = int(rng() % kMagazzini) + 1;
        // The next warehouse, wrapping round: 1 gives 2 and 4 gives 4 % 4 + 1 = 1. A transfer
        // therefore never has the same origin and destination.
        const int m2 = m1 % kMagazzini + 1;
        // Both start as typed nulls and are bound as NULL unless set: a load has only a
        // destination, a sale or an order only an origin, a transfer both.
        QVariant origine(QMetaType::fromType<int>());
        QVariant destinazione(QMetaType::fromType<int>());
        if (tipo == 1)
            destinazione = m1;
        else if (tipo == 3) {
            origine = m1;
            destinazione = m2;
        } else
            origine = m1;
        qm.bindValue(0, d);
        qm.bindValue(1, d);
        // The dates cycle through 365 days, so document 365 is back on 1 January and the keys do
        // not follow date order throughout.
        qm.bindValue(2, QString(inizio.addDays(d % 365).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")));
        qm.bindValue(3, tipo);
        qm.bindValue(4, origine);
        qm.bindValue(5, destinazione);
        if (!qm.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(qm.lastError().text()));
            return false;
        }
        for (int k = 0; k < kRighePerDocumento; ++k) {
            // One of 8 raw values, 12500 to 47500 in steps of 5000. So few costs make lines of one
            // product share a cost, which gives the grouping something to merge.
            const Currency costo = Currency::fromRaw(12500 + int(rng() % kCosti) * 5000);
            qr.bindValue(0, d);
            qr.bindValue(1, prodotti.at(int(rng() % kProdotti)));
            qr.bindValue(2, double(int(rng() % 10) + 1));
            // The same text goes into PrezzoNetto and Taglio, so grouping by Taglio in the floor
            // query is grouping by cost.
            qr.bindValue(3, costo.toString());
            qr.bindValue(4, costo.toString());
            if (!qr.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(qr.lastError().text()));
                return false;
            }
        }
    }
    // Resets the three statements so that none is still active on this connection when COMMIT
    // runs.
    q.finish();
    qm.finish();
    qr.finish();
    // ANALYZE runs only once the commit has succeeded; it gathers the statistics SQLite's planner
    // uses to choose indexes and join order.
    return esegui(q, QStringLiteral("COMMIT")) && esegui(q, QStringLiteral("ANALYZE"));
}

// The floor: the lines that move stock, read once, grouped.
qint64 pavimento(QSqlDatabase& db, qint64* gruppi)
{
    // Started before the query is prepared, so parsing, execution and reading all count, in whole
    // milliseconds.
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Operazione <> 0 leaves out the orders, whose causal has 0. The lines of the other three
    // types each have an origin or a destination and are summed.
    esegui(q, QStringLiteral("SELECT D.FK_Prodotto, M.FK_ORIGINE, M.FK_DESTINAZIONE, D.Taglio, SUM(D.Quantita) "
                             "FROM DettagliMovimento D INNER JOIN Movimenti M ON D.FK_Movimento = M.RID "
                             "INNER JOIN TipoDocumenti T ON M.FK_TIPODOCUMENTO = T.RID "
                             "INNER JOIN Causali C ON T.FK_CAUSALE = C.RID "
                             "WHERE C.Operazione <> 0 AND (M.FK_ORIGINE IS NOT NULL OR M.FK_DESTINAZIONE IS NOT NULL) "
                             "GROUP BY D.FK_Prodotto, M.FK_ORIGINE, M.FK_DESTINAZIONE, D.Taglio"));
    qint64 n = 0;
    while (q.next()) {
        // Every value is read, as the recomputation reads them.
        for (int i = 0; i < 5; ++i)
            n += q.value(i).isNull() ? 0 : 0;
        // The loop above adds 0 for a null and for a value alike, so n grows by one per row and
        // ends as the number of groups.
        ++n;
    }
    q.finish();
    *gruppi = n;
    return t.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cTestEnv env;
    const QString file = env.useSqlite(QStringLiteral("bench_ricalcolo.db"));
    gPrezzoMedio = 0;

    // A second, named connection to the same file: it writes the archive and runs the floor query,
    // while the recomputation goes through ado().
    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(file);
    QString err;
    if (!bare.open() || !cSqliteFunzioni::prepara(bare, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    if (!creaArchivio(bare))
        return 1;
    std::printf("archive: %d products, %d documents, %d lines, written in %lld ms\n", kProdotti, kDocumenti,
                kDocumenti * kRighePerDocumento, (long long)t.elapsed());

    // A first recomputation writes the layers, as an archive in use has
    // them: every measured run deletes them and writes them again.
    {
        // The checks stop at the first failure: nothing is recomputed without an open transaction,
        // and nothing is committed after a failed recomputation.
        cTransazione tx(ado(), QStringLiteral("bench_ricalcolo"));
        if (!tx.ok() || !ricalcoloGiacenzeStandard(-1) || !tx.commit()) {
            std::fprintf(stderr, "ricalcolo fallito\n");
            return 1;
        }
    }
    qint64 gruppi = 0;
    // -1 means no run yet. Zero could not serve, since a quick query may really take 0 ms.
    qint64 migliorPavimento = -1;
    qint64 migliorRicalcolo = -1;
    // Both sides are measured in each round, so a change in the machine's load is less likely to
    // favour one of them.
    for (int giro = 0; giro < 3; ++giro) {
        const qint64 p = pavimento(bare, &gruppi);
        migliorPavimento = migliorPavimento < 0 ? p : std::min(migliorPavimento, p);

        // Restarts the timer that measured the writing of the archive.
        t.start();
        {
            cTransazione tx(ado(), QStringLiteral("bench_ricalcolo"));
            if (!tx.ok() || !ricalcoloGiacenzeStandard(-1) || !tx.commit()) {
                std::fprintf(stderr, "ricalcolo fallito\n");
                return 1;
            }
        }
        // Read after the block has closed, so the commit and the end of the transaction object
        // belong to the measured time.
        const qint64 r = t.elapsed();
        migliorRicalcolo = migliorRicalcolo < 0 ? r : std::min(migliorRicalcolo, r);
        std::printf("run %d: grouped query %lld ms, standard recomputation %lld ms\n", giro + 1, (long long)p,
                    (long long)r);
    }
    // These totals are read outside the timing and only printed, to let the reader compare the
    // stock on the products with the sum of their layers.
    const int strati = ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM DettagliProdotto")).toInt();
    const double totale = ado().getValueBySQL(QStringLiteral("SELECT SUM(GIACENZA) FROM Prodotti")).toDouble();
    const double somma = ado().getValueBySQL(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto")).toDouble();
    std::printf("groups %lld, layers %d, sum of GIACENZA %.0f, sum of layers %.0f\n", (long long)gruppi, strati, totale,
                somma);
    // The ratio divides the two best times, which may come from different rounds: 400 ms and 1000
    // ms give 2.50. A floor of 0 ms prints 0.00 instead of dividing by zero.
    std::printf("best: grouped query (floor) %lld ms, standard recomputation %lld ms, ratio %.2f\n",
                (long long)migliorPavimento, (long long)migliorRicalcolo,
                migliorPavimento > 0 ? double(migliorRicalcolo) / double(migliorPavimento) : 0.0);
    // Drops the last handle first; Qt warns that a connection is still in use if removeDatabase()
    // finds one alive.
    bare = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return 0;
}
