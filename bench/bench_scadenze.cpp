// Due-dates summary benchmark on an SQLite file of 500,000 instalments (by
// default): "Tutti i clienti" over six months through the summary's search
// (the statement it builds, run through the access object, rows read into
// the list's values and totalled) against the bare SELECT of the same rows
// prepared once and read with QSqlQuery. Prints the times and the ratio
// (goal: within 2x).
//
//   build/bench/bench_scadenze [instalments]

#include "accounting/bRiepilogoScadenze.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The vector comes in by value, so sorting leaves the caller's order alone. It needs at least one
// element: with the five turns timed below, index 5 / 2 = 2 picks the third smallest time.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1,000; only a missing argument gives
    // the default of 500,000.
    const int rate = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 500000;
    cTestEnv env;
    env.useSqlite();

    // 2,000 parties (three customers in four), one payment term, entries
    // of three instalments a month apart over four years.
    QElapsedTimer tCarica;
    tCarica.start();
    // Integer division drops the remainder: 500,000 gives 166,666 entries and so 499,998
    // instalments, which is why the count printed later is entrate * 3.
    const int entrate = rate / 3;
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        q.exec(QStringLiteral("INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'RB', 'Ri.Ba.')"));
        q.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= 2000; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i % 4 == 0 ? QStringLiteral("F") : QStringLiteral("C"));
            q.bindValue(2, i);
            q.bindValue(3, QStringLiteral("Ditta %1").arg(i));
            q.exec();
        }
        // Entries and instalments alternate, so each has its own query object and both statements
        // stay prepared through the loop.
        QSqlQuery pn(ado().currentDatabase());
        pn.prepare(QStringLiteral("INSERT INTO PrimaNota (RID, Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, "
                                  "FK_Pagamento, Descrizione, Importo, CodicePartita) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"));
        QSqlQuery sc(ado().currentDatabase());
        sc.prepare(QStringLiteral("INSERT INTO Scadenze (FK_PrimaNota, DATA, IMPORTO) VALUES (?, ?, ?)"));
        const QDate inizio(2023, 1, 1);
        for (int e = 1; e <= entrate; ++e) {
            // Offsets run from 0 to 1459 and then start again: entry 1 falls on 2 January 2023,
            // entry 1460 back on 1 January.
            const QDate d = inizio.addDays(e % 1460);
            const QString sd = d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            pn.bindValue(0, e);
            pn.bindValue(1, e);
            pn.bindValue(2, d.year());
            pn.bindValue(3, sd);
            pn.bindValue(4, sd);
            // Gives keys 1 to 2000, the ones inserted above: entry 1 belongs to party 2, entry
            // 2000 to party 1.
            pn.bindValue(5, 1 + e % 2000);
            pn.bindValue(6, QStringLiteral("Fattura %1").arg(e));
            pn.bindValue(7, 300.0);
            pn.bindValue(8, QStringLiteral("FT%1").arg(e));
            if (!pn.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
            for (int k = 1; k <= 3; ++k) {
                sc.bindValue(0, e);
                // Each date is counted from the entry's own, not from the previous instalment, so
                // a short month does not shift the later ones: 31 January gives 28 February, 31
                // March and 30 April in 2023.
                sc.bindValue(1, d.addMonths(k).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
                sc.bindValue(2, 100.0);
                sc.exec();
            }
        }
        t.commit();
    }
    std::printf("%d rate caricate in %.1f s\n", entrate * 3, tCarica.elapsed() / 1000.0);

    FiltroScadenze f;
    f.tipo = TipoContropartita::Clienti;
    f.sDataDa = QStringLiteral("01/01/2025");
    f.sDataA = QStringLiteral("30/06/2025");
    // Taken once, outside the timers, so that the bare SELECT below runs the text built from this
    // same filter.
    const QueryScadenze qs = queryScadenze(f);

    std::vector<double> tSommario, tNudo;
    qsizetype righe = 0;
    for (int giro = 0; giro < 5; ++giro) {
        QElapsedTimer t;
        t.start();
        const auto r = cercaScadenze(f);
        const Currency tot = r ? totaleScadenze(*r) : Currency();
        tSommario.push_back(t.nsecsElapsed() / 1e6);
        // A failed search is stored as -1, which no row count can equal, so the comparison at the
        // end of the turn reports it.
        righe = r ? r->size() : -1;
        static_cast<void>(tot);

        t.restart();
        QSqlQuery q(ado().currentDatabase());
        q.setForwardOnly(true);
        q.prepare(ado().prepareSQL(qs.sSql));
        // The values follow the order of the statement's placeholders and repeat the filter by
        // hand: customers, first day, and the day after the last one. A change to f must be made
        // here too.
        q.addBindValue(QStringLiteral("C"));
        q.addBindValue(QStringLiteral("2025-01-01 00:00:00"));
        q.addBindValue(QStringLiteral("2025-07-01 00:00:00"));
        q.exec();
        qsizetype n = 0;
        while (q.next()) {
            // Reading the columns charges the bare side with fetching the values, not just with
            // stepping over rows.
            for (int c = 0; c < 15; ++c)
                static_cast<void>(q.value(c));
            ++n;
        }
        tNudo.push_back(t.nsecsElapsed() / 1e6);
        if (n != righe)
            std::fprintf(stderr, "righe diverse: %lld / %lld\n", qlonglong(righe), qlonglong(n));
    }
    const double a = mediana(tSommario), b = mediana(tNudo);
    std::printf("Tutti i clienti, sei mesi: %lld righe\n", qlonglong(righe));
    std::printf("  riepilogo  %9.1f ms\n  SELECT     %9.1f ms\n  rapporto   %9.2fx (obiettivo 2x)\n", a, b, a / b);
    return 0;
}
