// The till's history on an SQLite file of 1,000,000 document lines (by
// default): the sales summary of a period holding 100,000 of them, until
// its rows and totals are ready, against the bare statement reading the
// same rows (goal: within 2x); and the product information's two reads
// (the latest loads and unloads of one product), timed, with their plans.
// Routine and floor run in turns; medians are compared.
//
//   build/bench/bench_riepilogovb [lines]

#include "client/windows/bRiepilogoMovimenti.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"
#include "cBancoDati.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

// Builds a synthetic archive in SQLite, then times two groups of reads on it and checks the row
// counts. Parent rows and documents are inserted with fixed RIDs, so the lines can refer to them
// without reading keys back. The load is committed and analysed before the search is built, and
// that one search then drives the printed plan, the summary and the bare read. Row counts leave
// the timing lambdas through captured variables, because they decide the exit code at the end.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is no number converts to 0 and is raised to 20000. That minimum gives 4000
    // documents, more than the 3650 days they are spread over, so each day has at least one
    // document and the searched period is not empty.
    const int linee = argc > 1 ? std::max(20000, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    cTestEnv env;
    env.useSqlite(QStringLiteral("bench_riepilogovb.db"));
    constexpr int kRighe = 5, kProdotti = 20000, kGiorni = 3650;
    QElapsedTimer tCarica;
    tCarica.start();
    {
        // The block ends the transaction and its queries before the connection is closed below. A
        // single commit also spares SQLite a disk sync for every insert.
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        q.exec(QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (1, 'M1', 'Sede')"));
        q.exec(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'VB', 'Vendita'), "
                              "(2, 'CAR', 'Carico')"));
        q.exec(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (1, 'C', 1, 'Banco'), "
                              "(2, 'F', 2, 'Grossista')"));
        q.exec(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE) VALUES (1, '01', 'Anna')"));
        banco::inserisciProdotti(q, kProdotti);
        QSqlQuery m(ado().currentDatabase());
        m.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                                 "FK_ORIGINE, FK_DESTINAZIONE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery d(ado().currentDatabase());
        d.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, "
                                 "EXTRAPROG, QUANTITA, PREZZO, PREZZONETTO, VALOREIVA, TOTALERIGA, ORA, FK_VENDITORE) "
                                 "VALUES (?, ?, 'X', 'Riga', ?, ?, 10, 10, 22, 12.2, ?, 1)"));
        // A typed null binds as SQL NULL, which the IS NULL test in the loads query further down
        // depends on.
        const QVariant nullo(QMetaType(QMetaType::Int));
        for (int k = 1; k <= linee / kRighe; ++k) {
            // One document in ten is a load, with a destination and no origin; the others are
            // sales with the two swapped.
            const bool carico = k % 10 == 0;
            // Stored as the access object writes dates.
            const QString data = QDateTime(QDate(2016, 1, 1).addDays(k % kGiorni), QTime(8 + k % 10, k % 60))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            m.bindValue(0, k);
            m.bindValue(1, k);
            m.bindValue(2, data.left(4).toInt());
            m.bindValue(3, data);
            m.bindValue(4, carico ? 2 : 1);
            m.bindValue(5, carico ? 2 : 1);
            m.bindValue(6, carico ? nullo : QVariant(1));
            m.bindValue(7, carico ? QVariant(1) : nullo);
            if (!m.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
            for (int r = 0; r < kRighe; ++r) {
                d.bindValue(0, k);
                // Spreads the lines over products 101 to 20100: document 1 gets 108, 121, 134, 147
                // and 160.
                d.bindValue(1, 101 + (k * 7 + r * 13) % kProdotti);
                d.bindValue(2, 1 + r % 3);
                d.bindValue(3, 1 + r);
                d.bindValue(4, data);
                d.exec();
            }
        }
        t.commit();
    }
    ado().disconnect();
    // Gathers statistics once the tables are full, so SQLite's planner chooses indexes from the
    // real row counts.
    QSqlQuery(ado().currentDatabase()).exec(QStringLiteral("ANALYZE"));
    std::printf("%d lines loaded in %.1f s\n", linee, double(tCarica.elapsed()) / 1000.0);
    ado().Connect();
    QSqlDatabase db = ado().currentDatabase();

    // A period holding a tenth of the lines.
    client::FiltriRiepilogoVB f;
    f.dataDa = QStringLiteral("01/01/2016");
    // Both ends count: adding 364 days gives 30/12/2016, so the period spans 365 of the 3650 days.
    f.dataA = QDate(2016, 1, 1).addDays(kGiorni / 10 - 1).toString(QStringLiteral("dd/MM/yyyy"));
    const client::RicercaRiepilogoVB r = client::ricercaRiepilogoVB(f);
    std::printf("plan of the summary:\n");
    banco::piano(db, r.sql, r.valori);
    banco::Lato routine, pavimento;
    int nRoutine = 0, nNudo = 0;
    for (int turno = 0; turno < 7; ++turno) {
        banco::misura(routine, nullptr, [&] {
            QVector<client::RigaRiepilogoVB> righe;
            client::TotaliRiepilogoVB t;
            if (!client::leggiRiepilogoVB(r, 2, righe, t, QStringLiteral("bench")))
                return false;
            // Overwritten at each turn, so the final comparison uses the count of the last
            // successful run.
            nRoutine = int(righe.size());
            return true;
        });
        banco::misura(pavimento, nullptr, [&] {
            nNudo = banco::leggiNudo(db, r.sql, r.valori, 21);
            // A negative count means the read failed; zero rows pass here but are caught by the
            // exit code.
            return nNudo >= 0;
        });
    }
    std::printf("rows: summary %d, bare %d\n", nRoutine, nNudo);
    banco::confronta("sales summary of a period", "riepilogo_vb", routine, pavimento, 2.0);

    // The product information.
    std::vector<double> tempi;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        client::InfoArticolo info;
        // The step of 997 reaches 19940 at most, below the 20000 products, so the remainder never
        // wraps and the 21 reads ask for 21 different products, from 101 to 20041.
        client::leggiInfoArticolo(101 + (i * 997) % kProdotti, info, QStringLiteral("bench"));
        // Kept in microseconds, hence the division by 1000 when the median is printed in
        // milliseconds.
        tempi.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::printf("product information (two reads): median %.2f ms\n", banco::mediana(tempi) / 1000);
    std::printf("plan of the loads:\n");
    banco::piano(db,
                 QStringLiteral("SELECT DM.CODPRODOTTO, M.DATA FROM DettagliMovimento DM INNER JOIN Movimenti M ON "
                                "DM.FK_MOVIMENTO = M.RID WHERE DM.FK_PRODOTTO = ? AND M.FK_ORIGINE IS NULL AND "
                                "M.FK_DESTINAZIONE IS NOT NULL ORDER BY M.DATA DESC, DM.RID DESC LIMIT 3"),
                 {150});
    banco::stampaRatio();
    // Success requires equal, non-zero row counts; the measured times do not affect this result.
    return nRoutine == nNudo && nRoutine > 0 ? 0 : 1;
}
