// Detailed stock view benchmark on SQLite files of 100,000 and 1,000,000
// stock lots (a quarter as many products, each with one lot in each of four
// warehouses). For a search with no filter and one on a warehouse it times
// what the window does: the list model's first page in the list's order,
// then the totals from one pass over the same lots; against the floor: the
// same statement prepared once on the same connection, stepped to its end
// by a bare QSqlQuery reading every selected value. Routine and floor run
// in turns; medians of five. Also shown, without a goal: the first scroll
// past the first page.
//
//   build/bench/bench_giacenze [lots]   (one size only)

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"
#include "views/bGiacenzaSemplificata.h"
#include "views/cElencoRicerca.h"
#include "cBanco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <vector>

namespace {

struct Figure {
    double primaPagina = 0, totali = 0;
};

constexpr int kMagazzini = 4;

void carica(int lotti)
{
    QElapsedTimer t;
    t.start();
    const int prodotti = lotti / kMagazzini;
    cTransazione tr(ado(), QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    q.prepare(QStringLiteral("INSERT INTO CategorieMerceologiche (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"));
    for (int i = 1; i <= 50; ++i) {
        q.addBindValue(1000 + i);
        q.addBindValue(QStringLiteral("C%1").arg(i));
        q.addBindValue(QStringLiteral("Categoria %1").arg(i));
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"));
    for (int i = 1; i <= kMagazzini; ++i) {
        q.addBindValue(1000 + i);
        q.addBindValue(QStringLiteral("M%1").arg(i));
        q.addBindValue(QStringLiteral("Magazzino %1").arg(kMagazzini + 1 - i));
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, DISABILITATO, FK_CATEGORIA) "
                             "VALUES (?, ?, ?, 0, ?)"));
    QSqlQuery l(ado().currentDatabase());
    l.prepare(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) "
                             "VALUES (?, ?, ?, ?)"));
    for (int i = 1; i <= prodotti; ++i) {
        const int rid = 100000 + i;
        // Codes not in key order, so that the list's order is not the keys'.
        q.addBindValue(rid);
        q.addBindValue(QStringLiteral("P%1").arg((i * 7919) % prodotti, 7, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("articolo %1 zincato").arg(i));
        q.addBindValue(i % 9 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1001 + i % 50));
        if (!q.exec()) {
            std::fprintf(stderr, "inserimento non riuscito\n");
            std::exit(1);
        }
        for (int m = 1; m <= kMagazzini; ++m) {
            l.addBindValue(rid);
            l.addBindValue(1000 + m);
            l.addBindValue(double(i % 5000) / 100.0 + m * 0.0123);
            l.addBindValue(double((i + m) % 200) - 20.0 + 0.004 * m);
            if (!l.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                std::exit(1);
            }
        }
    }
    // No ANALYZE: a company file has no statistics either.
    tr.commit();
    std::printf("%d lotti (%d prodotti) caricati in %.1f s\n", prodotti * kMagazzini, prodotti, t.elapsed() / 1000.0);
}

// The floor: the statement prepared once, every value of every row read.
bool pavimento(const RicercaElenco& r, qint64* righe)
{
    ado().Connect(QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    q.setForwardOnly(true);
    q.prepare(ado().prepareSQL(r.sql()));
    const bool ok = q.exec();
    const int n = q.record().count();
    qint64 k = 0;
    QVariant v;
    while (q.next()) {
        for (int c = 0; c < n; ++c)
            v = q.value(c);
        ++k;
    }
    q.finish();
    ado().disconnect();
    *righe = k;
    return ok;
}

Figure misura(const char* nome, const QByteArray& sigla, const RicercaElenco& r)
{
    ado().Connect(QStringLiteral("bench"));
    std::printf("%s, query plan of the list:\n", nome);
    banco::piano(ado().currentDatabase(), ado().prepareSQL(r.sql()), {});
    std::printf("  of the totals:\n");
    banco::piano(ado().currentDatabase(),
                 ado().prepareSQL(QStringLiteral("SELECT DP.QUANTITA, DP.TAGLIO ") + r.from + u' ' + r.where), {});
    ado().disconnect();

    banco::Lato prima, totali, scorri, floor;
    qint64 righeTotali = 0, righePavimento = 0;
    for (int giro = 0; giro < 5; ++giro) {
        // What the search does: the first page, then the totals.
        cElencoRicerca m;
        QElapsedTimer t;
        t.start();
        const bool ok = m.cerca(r, colonneGiacenza());
        prima.totale.push_back(t.nsecsElapsed() / 1000.0);
        prima.commit.push_back(0);
        const TotaliGiacenza tot = totaliGiacenza(r);
        totali.totale.push_back(t.nsecsElapsed() / 1000.0);
        totali.commit.push_back(0);
        if (!ok || !tot.ok)
            std::fprintf(stderr, "ricerca non riuscita\n");
        righeTotali = tot.righe;
        // The first scroll past the first page reads the keys of the whole
        // result in the list's order (shown, no goal).
        t.restart();
        if (m.canFetchMore({}))
            m.fetchMore({});
        scorri.totale.push_back(t.nsecsElapsed() / 1000.0);
        scorri.commit.push_back(0);
        banco::misura(floor, nullptr, [&] { return pavimento(r, &righePavimento); });
    }
    if (righeTotali != righePavimento)
        std::fprintf(stderr, "righe diverse: %lld / %lld\n", qlonglong(righeTotali), qlonglong(righePavimento));
    std::printf("%s: %lld lots\n", nome, qlonglong(righeTotali));
    Figure f;
    f.primaPagina = banco::confronta("  first page", "giacenze_prima_pagina_" + sigla, prima, floor, 1.0);
    f.totali = banco::confronta("  totals", "giacenze_totali_" + sigla, totali, floor, 1.5);
    std::printf("  first scroll: %.2f ms (%.2f of the floor)\n", scorri.mediana() / 1000,
                scorri.mediana() / std::max(1.0, floor.mediana()));
    std::fflush(stdout);
    return f;
}

struct Esito {
    Figure tutti, magazzino;
};

Esito misura(int lotti)
{
    cTestEnv env;
    env.useSqlite();
    carica(lotti);
    const QByteArray n = QByteArray::number(lotti);
    Esito e;
    e.tutti = misura("nessun filtro", "tutti_" + n, ricercaGiacenza({}, QStringLiteral("bench")));
    FiltriGiacenza f;
    f.magazzino.chiave = 1002;
    e.magazzino = misura("un magazzino", "magazzino_" + n, ricercaGiacenza(f, QStringLiteral("bench")));
    return e;
}

void crescita(const QByteArray& n, const Figure& a, const Figure& b)
{
    banco::ratio("giacenze_crescita_prima_pagina_" + n, b.primaPagina / a.primaPagina, 1.1);
    banco::ratio("giacenze_crescita_totali_" + n, b.totali / a.totali, 1.1);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1) {
        misura(std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()));
    } else {
        const Esito piccolo = misura(100000);
        const Esito grande = misura(1000000);
        crescita("tutti", piccolo.tutti, grande.tutti);
        crescita("magazzino", piccolo.magazzino, grande.magazzino);
    }
    banco::stampaRatio();
    return 0;
}
