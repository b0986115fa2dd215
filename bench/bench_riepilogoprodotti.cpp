// Product summary benchmark on SQLite files of 100,000 and 1,000,000
// products with categories, brands, groups and VAT rates. For a search with
// no filter and one with a description filter it times the list model's
// first page (count and first page), the scroll to the end (every page
// read), the sort by the purchase price and the export of the whole list
// through the window's export (after the scroll, so over the rows the list
// holds), then the same sort and a sorted export on a second list that
// shows its first page only (the rows read again from the file), each
// against the floor: the same statement
// prepared once on the same connection, every column's value of every row
// read by a bare QSqlQuery. Routine and floor run in turns; medians of five.
// Also prints the memory the model holds per row after the full scroll.
//
//   build/bench/bench_riepilogoprodotti [products]   (one size only)

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"
#include "views/bRiepilogoProdotti.h"
#include "views/cElencoRicerca.h"
#include "views/ui/bElencoFiltri.h"
#include "cBanco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <cstdio>
#include <vector>

namespace {

struct Figure {
    double primaPagina = 0, scorri = 0, ordina = 0, esporta = 0, byteRiga = 0;
    // The sort and the export of a list showing its first page only (the
    // rows read again from the file rather than sorted where they are).
    double ordinaSubito = 0, esportaSubito = 0;
};

void carica(int prodotti)
{
    QElapsedTimer t;
    t.start();
    cTransazione tr(ado(), QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    q.prepare(QStringLiteral("INSERT INTO CategorieMerceologiche (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"));
    for (int i = 1; i <= 50; ++i) {
        q.addBindValue(1000 + i);
        q.addBindValue(QStringLiteral("C%1").arg(i));
        q.addBindValue(QStringLiteral("Categoria %1").arg(i));
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"));
    for (int i = 1; i <= 200; ++i) {
        q.addBindValue(1000 + i);
        q.addBindValue(QStringLiteral("M%1").arg(i));
        q.addBindValue(QStringLiteral("Marca %1").arg(i));
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO Gruppi (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"));
    for (int i = 1; i <= 20; ++i) {
        q.addBindValue(1000 + i);
        q.addBindValue(QStringLiteral("G%1").arg(i));
        q.addBindValue(QStringLiteral("Gruppo %1").arg(i));
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (?, ?, ?, ?)"));
    const int aliquote[] = {4, 5, 10, 22};
    for (int i = 0; i < 4; ++i) {
        q.addBindValue(1000 + i);
        q.addBindValue(QStringLiteral("B%1").arg(aliquote[i]));
        q.addBindValue(QStringLiteral("Iva %1%").arg(aliquote[i]));
        q.addBindValue(aliquote[i]);
        q.exec();
    }
    q.prepare(QStringLiteral(
        "INSERT INTO Prodotti (CODICE, BARCODE, EXTRACODICE, DESCRIZIONE, DISABILITATO, FK_CATEGORIA, FK_MARCA, "
        "FK_GRUPPO, FK_IVA, PREZZOACQUISTO, LISTINO1, LISTINO2, LISTINO3, LISTINO4, GIACENZA, SCORTAMINIMA, UBICAZIONE) "
        "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QStringList parole{QStringLiteral("vite"), QStringLiteral("dado"), QStringLiteral("bullone"),
                             QStringLiteral("rondella"), QStringLiteral("chiodo"), QStringLiteral("tassello"),
                             QStringLiteral("gancio"), QStringLiteral("molla"), QStringLiteral("perno"),
                             QStringLiteral("staffa")};
    for (int i = 1; i <= prodotti; ++i) {
        q.addBindValue(QStringLiteral("P%1").arg(i, 7, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("80%1").arg(i, 11, 10, QLatin1Char('0')));
        q.addBindValue(i % 3 == 0 ? QVariant(QStringLiteral("X%1").arg(i)) : QVariant(QMetaType(QMetaType::QString)));
        q.addBindValue(QString(parole.at(i % 10) + QStringLiteral(" articolo %1 zincato").arg(i)));
        q.addBindValue(1001 + i % 50);
        q.addBindValue(i % 7 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1001 + i % 200));
        q.addBindValue(1001 + i % 20);
        q.addBindValue(1000 + i % 4);
        q.addBindValue(double(i % 10000) / 100.0 + 0.5);
        for (int l = 1; l <= 4; ++l)
            q.addBindValue(double(i % 10000) / 50.0 + l);
        q.addBindValue(double(i % 300));
        q.addBindValue(double(i % 11));
        q.addBindValue(QStringLiteral("S%1").arg(i % 400));
        if (!q.exec()) {
            std::fprintf(stderr, "inserimento non riuscito\n");
            std::exit(1);
        }
    }
    tr.commit();
    std::printf("%d prodotti caricati in %.1f s\n", prodotti, t.elapsed() / 1000.0);
}

// The floor: the statement prepared once, every value of every row read.
double pavimento(const RicercaElenco& r, qint64* righe)
{
    QElapsedTimer t;
    t.start();
    ado().Connect(QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    q.setForwardOnly(true);
    q.prepare(ado().prepareSQL(r.sql()));
    q.exec();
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
    return t.nsecsElapsed() / 1e6;
}

Figure misura(cTestEnv& env, const char* nome, const RicercaElenco& r)
{
    std::vector<double> prima, scorri, ordina, esporta, ordinaSubito, esportaSubito, floor;
    Figure f;
    const QString file = env.dir() + QStringLiteral("/export.csv");
    for (int giro = 0; giro < 5; ++giro) {
        cElencoRicerca m;
        m.setColonne(colonneRiepilogoProdotti(gDecimaliDopo));
        QTableView vista;
        legaElenco(&vista, &m);

        QElapsedTimer t;
        t.start();
        m.cerca(r);
        prima.push_back(t.nsecsElapsed() / 1e6);
        while (m.canFetchMore({}))
            m.fetchMore({});
        scorri.push_back(t.nsecsElapsed() / 1e6);
        const qint64 letti = m.rowCount();
        f.byteRiga = m.bytePerRiga();

        qint64 righe = 0;
        floor.push_back(pavimento(r, &righe));
        if (righe != letti)
            std::fprintf(stderr, "righe diverse: %lld / %lld\n", qlonglong(letti), qlonglong(righe));

        t.restart();
        m.ordina(m.colonnaDaChiave(QStringLiteral("N")));
        ordina.push_back(t.nsecsElapsed() / 1e6);

        QFile::remove(file);
        env.msg().answerFiles({file});
        t.restart();
        esportaElenco(&vista, &m);
        esporta.push_back(t.nsecsElapsed() / 1e6);

        cElencoRicerca m2;
        m2.setColonne(colonneRiepilogoProdotti(gDecimaliDopo));
        QTableView vista2;
        legaElenco(&vista2, &m2);
        m2.cerca(r);
        t.restart();
        m2.ordina(m2.colonnaDaChiave(QStringLiteral("N")));
        ordinaSubito.push_back(t.nsecsElapsed() / 1e6);
        QFile::remove(file);
        env.msg().answerFiles({file});
        t.restart();
        esportaElenco(&vista2, &m2);
        esportaSubito.push_back(t.nsecsElapsed() / 1e6);
    }
    const double p = banco::mediana(floor);
    f.primaPagina = banco::mediana(prima) / p;
    f.scorri = banco::mediana(scorri) / p;
    f.ordina = banco::mediana(ordina) / p;
    f.esporta = banco::mediana(esporta) / p;
    f.ordinaSubito = banco::mediana(ordinaSubito) / p;
    f.esportaSubito = banco::mediana(esportaSubito) / p;
    std::printf("%s: floor %.1f ms; first page %.1f ms (%.3f), scroll %.1f ms (%.2f), sort %.1f ms (%.2f), "
                "export %.1f ms (%.2f), %.0f bytes per row\n",
                nome, p, banco::mediana(prima), f.primaPagina, banco::mediana(scorri), f.scorri, banco::mediana(ordina),
                f.ordina, banco::mediana(esporta), f.esporta, f.byteRiga);
    std::printf("%s, first page only: sort %.1f ms (%.2f), sorted export %.1f ms (%.2f)\n", nome,
                banco::mediana(ordinaSubito), f.ordinaSubito, banco::mediana(esportaSubito), f.esportaSubito);
    std::fflush(stdout);
    return f;
}

struct Esito {
    Figure tutti, descrizione;
};

Esito misura(int prodotti)
{
    cTestEnv env;
    env.useSqlite();
    gDecimaliDopo = 2;
    carica(prodotti);
    Esito e;
    e.tutti = misura(env, "nessun filtro", ricercaRiepilogoProdotti({}));
    FiltriRiepilogoProdotti f;
    f.descrizione = QStringLiteral("vite");
    e.descrizione = misura(env, "descrizione", ricercaRiepilogoProdotti(f));
    return e;
}

void figure(const QByteArray& n, const Figure& f)
{
    banco::ratio("riepilogo_prima_pagina_" + n, f.primaPagina, 0.05);
    banco::ratio("riepilogo_scorri_" + n, f.scorri, 1.5);
    banco::ratio("riepilogo_ordina_" + n, f.ordina, 2.0);
    banco::ratio("riepilogo_esporta_" + n, f.esporta, 1.5);
    banco::ratio("riepilogo_ordina_subito_" + n, f.ordinaSubito, 2.0);
    banco::ratio("riepilogo_esporta_subito_" + n, f.esportaSubito, 1.5);
}

void crescita(const QByteArray& n, const Figure& a, const Figure& b)
{
    banco::ratio("riepilogo_crescita_prima_pagina_" + n, b.primaPagina / a.primaPagina, 1.1);
    banco::ratio("riepilogo_crescita_scorri_" + n, b.scorri / a.scorri, 1.1);
    banco::ratio("riepilogo_crescita_ordina_" + n, b.ordina / a.ordina, 1.1);
    banco::ratio("riepilogo_crescita_esporta_" + n, b.esporta / a.esporta, 1.1);
    banco::ratio("riepilogo_crescita_ordina_subito_" + n, b.ordinaSubito / a.ordinaSubito, 1.1);
    banco::ratio("riepilogo_crescita_esporta_subito_" + n, b.esportaSubito / a.esportaSubito, 1.1);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1) {
        const int n = std::max(1000, QString::fromLocal8Bit(argv[1]).toInt());
        const Esito e = misura(n);
        figure("tutti_" + QByteArray::number(n), e.tutti);
        figure("descrizione_" + QByteArray::number(n), e.descrizione);
    } else {
        const Esito piccolo = misura(100000);
        const Esito grande = misura(1000000);
        figure("tutti_1000000", grande.tutti);
        figure("descrizione_1000000", grande.descrizione);
        crescita("tutti", piccolo.tutti, grande.tutti);
        crescita("descrizione", piccolo.descrizione, grande.descrizione);
    }
    banco::stampaRatio();
    return 0;
}
