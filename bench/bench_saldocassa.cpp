// The till's daily takings on an SQLite file with a journal of 1,000,000
// lines (by default): the cash lines of one payment causal on one day, one
// row per line with its sale mark, against the bare SELECT of the same
// lines (no sale mark, no rows built). The two run in turns; the medians
// are compared (goal: within 2x). Prints the query plan of the takings.
//
//   build/bench/bench_saldocassa [lines]

#include "client/windows/bSaldoCassa.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace {

// Loads a synthetic journal in one transaction, gathers the planner's statistics, then times the
// takings of 15 June 2023 through client::righeSaldoCassa and through a bare SELECT, turn by turn.
// Both sides share this FROM and WHERE text, so they must select the same journal lines, and main
// ends by comparing their counts. The rows found depend on the arithmetic of the load loop: the
// date, causal and account chosen there must keep matching the values queried later.
const QString kDove = QStringLiteral(
    "FROM (PrimaNota PN INNER JOIN Anagrafiche A ON PN.FK_ANAGRAFE = A.RID) "
    "INNER JOIN PrimaNotaDettagli DPN ON PN.RID = DPN.FK_PRIMANOTA "
    "WHERE PN.FK_CAUSALE = ? AND PN.DATA >= ? AND PN.DATA < ? AND DPN.FK_CONTO = ? ");


} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and so becomes 10000 lines. That minimum still holds
    // entry 530, the first collection on the day queried.
    const int linee = argc > 1 ? std::max(10000, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    cTestEnv env;
    env.useSqlite();

    QElapsedTimer tCarica;
    tCarica.start();
    // Each entry carries two lines, so an odd request is rounded down: 10001 lines give 5000
    // entries.
    const int entrate = linee / 2;
    {
        // One transaction spans the whole load; otherwise SQLite would commit after each insert.
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        q.exec(QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (1, '05', 'Clienti')"));
        q.exec(QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (3, '10', 'Cassa')"));
        q.exec(QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE) VALUES (1, 'INC', 'Incasso')"));
        q.exec(QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE) VALUES (2, 'FT', 'Fattura')"));
        q.exec(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'VB', 'Vendita')"));
        q.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (?, 'C', ?, ?)"));
        for (int i = 1; i <= 5000; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i);
            q.bindValue(2, QStringLiteral("Ditta %1").arg(i));
            q.exec();
        }
        QSqlQuery pn(ado().currentDatabase());
        pn.prepare(QStringLiteral("INSERT INTO PrimaNota (RID, Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, "
                                  "FK_Causale) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery d(ado().currentDatabase());
        d.prepare(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"));
        QSqlQuery m(ado().currentDatabase());
        m.prepare(QStringLiteral("INSERT INTO Movimenti (PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_PNPAGAMENTO) "
                                 "VALUES (?, ?, ?, 1, ?)"));
        for (int e = 1; e <= entrate; ++e) {
            // Four years of entries, a time of day on each; one in four is a
            // collection of the till, half of those paid a sale.
            const QDate data = QDate(2022, 1, 1).addDays(e % 1460);
            // The hour runs from 08 to 17 and is zero-padded, so the stored text sorts by time.
            // Entry 530 becomes 2023-06-15 08:00:00.
            const QString sd = data.toString(QStringLiteral("yyyy-MM-dd ")) + QStringLiteral("%1:00:00").arg(8 + e % 10, 2, 10, QLatin1Char('0'));
            // The division counts whole passes over the 1460 days, so a date gets collections in
            // every fourth pass. A test on e % 4 would not do: 1460 is a multiple of 4, so a date
            // would have either all collections or none.
            const bool incasso = (e / 1460) % 4 == 0;
            pn.bindValue(0, e);
            pn.bindValue(1, e);
            pn.bindValue(2, data.year());
            pn.bindValue(3, sd);
            pn.bindValue(4, sd);
            // Stays within 1 to 5000, the customers inserted above, so the inner join on
            // Anagrafiche drops no entry.
            pn.bindValue(5, 1 + e % 5000);
            pn.bindValue(6, incasso ? 1 : 2);
            if (!pn.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
            const double importo = (e % 1000) + 0.5;
            d.bindValue(0, e);
            // A collection debits cash (3) and credits customers (1); other entries do the
            // reverse. Either way one line falls on account 3, so the query yields one row per
            // matching entry.
            d.bindValue(1, incasso ? 3 : 1);
            d.bindValue(2, importo);
            d.bindValue(3, 0);
            d.exec();
            d.bindValue(0, e);
            d.bindValue(1, incasso ? 1 : 3);
            d.bindValue(2, 0);
            d.bindValue(3, importo);
            d.exec();
            // Passes 0, 8, 16 and so on also get a document pointing back at the entry, which is
            // what the EXISTS test looks for.
            if (incasso && (e / 1460) % 8 == 0) {
                m.bindValue(0, e);
                m.bindValue(1, data.year());
                m.bindValue(2, sd);
                m.bindValue(3, e);
                m.exec();
            }
        }
        t.commit();
    }
    ado().disconnect();
    // Runs after the load so that the statistics describe the filled tables.
    QSqlQuery(ado().currentDatabase()).exec(QStringLiteral("ANALYZE"));
    std::printf("giornale: %d righe, caricato in %.1f s\n", entrate * 2, double(tCarica.elapsed()) / 1000.0);
    ado().Connect();
    QSqlDatabase db = ado().currentDatabase();

    const QDate giorno(2023, 6, 15);
    // Values in the order of the placeholders in kDove: causal, first instant, excluded end,
    // account. Neither SELECT list has a placeholder, so one list serves both.
    const QVariantList p{1, QStringLiteral("2023-06-15 00:00:00"), QStringLiteral("2023-06-16 00:00:00"), 3};
    // Used just to print the plan; the timed side calls righeSaldoCassa, so a change to the query
    // there has to be repeated here.
    const QString sqlRoutine = QStringLiteral(
        "SELECT DPN.RID, PN.PROGRESSIVO, A.NUMERO, A.DENOMINAZIONE, COALESCE(DPN.DARE, 0), COALESCE(DPN.AVERE, 0), "
        "CASE WHEN EXISTS (SELECT 1 FROM Movimenti M WHERE M.FK_PNPAGAMENTO = PN.RID) THEN 1 ELSE 0 END ")
        + kDove + QStringLiteral("ORDER BY DPN.RID");
    const QString sqlNudo =
        QStringLiteral("SELECT DPN.RID, PN.PROGRESSIVO, A.NUMERO, A.DENOMINAZIONE, DPN.DARE, DPN.AVERE ") + kDove
        + QStringLiteral("ORDER BY DPN.RID");
    std::printf("piano dell'incasso:\n");
    banco::piano(db, sqlRoutine, p);

    banco::Lato routine, pavimento;
    // Overwritten at each turn, so the last turn's counts are printed. With the default size they
    // should be 86 rows, 43 of them with a sale.
    int nRoutine = 0, nNudo = 0, nVendite = 0;
    for (int turno = 0; turno < 21; ++turno) {
        banco::misura(routine, nullptr, [&] {
            const auto r = client::righeSaldoCassa(1, giorno, 3, QStringLiteral("bench"));
            if (!r)
                return false;
            nRoutine = int(r->size());
            // Captured by reference, so without this reset the sales would add up over the 21
            // turns.
            nVendite = 0;
            for (const auto& x : *r)
                nVendite += x.bVendita ? 1 : 0;
            return true;
        });
        banco::misura(pavimento, nullptr, [&] {
            // Created and prepared inside the timed block, so preparation is part of the floor's
            // cost.
            QSqlQuery q(db);
            q.prepare(sqlNudo);
            for (int i = 0; i < p.size(); ++i)
                q.bindValue(i, p[i]);
            if (!q.exec())
                return false;
            nNudo = 0;
            // Reads the six columns of each row, so the floor includes fetching the values but not
            // building rows.
            while (q.next()) {
                for (int i = 0; i < 6; ++i)
                    (void)q.value(i);
                ++nNudo;
            }
            return true;
        });
    }
    std::printf("righe: incasso %d (con vendita %d), nudo %d\n", nRoutine, nVendite, nNudo);
    banco::confronta("incasso di un giorno", "takings_day", routine, pavimento, 2.0);
    banco::stampaRatio();
    // The exit code reflects matching, non-empty results, not the time ratio.
    return nRoutine == nNudo && nRoutine > 0 ? 0 : 1;
}
