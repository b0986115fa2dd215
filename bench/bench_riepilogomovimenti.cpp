// Stock-movement summary benchmark: a year of document lines (10 lines a
// document; 20,000 products with three stock lots in each of 4 warehouses;
// sales, returns, transfers and purchases), 1,000,000 and 100,000 lines on
// SQLite, 300,000 and 30,000 on MariaDB (the full statement, with the stock
// of the origin and destination warehouses; needs QUARNELO_TEST_MYSQL).
// A one-year search with no other filter:
//   - the first page: the list model's search (the lines' keys in the
//     list's order, then the first page of rows) against a bare QSqlQuery
//     stepping the same statement, in the same order, to the end of the
//     first page, every selected value read;
//   - the totals: the one pass of the totals against a bare QSqlQuery
//     stepping the same statement to its end, every selected value read.
// Routine and floor in turns, medians of 25 turns (the first page on
// SQLite), nine (the totals on MariaDB) or five. Also prints the memory the
// list model holds per row (after a full scroll at the smaller size).
//
//   build/bench/bench_riepilogomovimenti [lines [mariadb]]   (one size only)
// QUARNELO_BENCH_PIANO=1 prints the query plans.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"
#include "views/bRiepilogoMovimenti.h"
#include "views/cElencoRicerca.h"
#include "cBanco.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProdotti = 20000;
constexpr int kRighePerDocumento = 10;
constexpr int kPrimaPagina = 200;

void esegui(QSqlQuery& q)
{
    if (!q.exec()) {
        std::fprintf(stderr, "inserimento non riuscito: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

void carica(int righe)
{
    QElapsedTimer t;
    t.start();
    const int documenti = righe / kRighePerDocumento;
    cTransazione tr(ado(), QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    q.prepare(QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"));
    for (int i = 1; i <= 4; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("M%1").arg(i));
        q.addBindValue(QStringLiteral("Magazzino %1").arg(i));
        esegui(q);
    }
    // Sale, return, transfer, purchase.
    const int lati[4][2] = {{3, 1}, {1, 3}, {3, 3}, {2, 3}};
    const char* nomi[4] = {"Vendita", "Reso", "Trasferimento", "Acquisto"};
    for (int i = 0; i < 4; ++i) {
        q.prepare(QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE, ORIGINE, DESTINAZIONE) VALUES (?, ?, ?, ?, ?)"));
        q.addBindValue(i + 1);
        q.addBindValue(QStringLiteral("C%1").arg(i + 1));
        q.addBindValue(QString::fromLatin1(nomi[i]));
        q.addBindValue(lati[i][0]);
        q.addBindValue(lati[i][1]);
        esegui(q);
        q.prepare(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (?, ?, ?, ?)"));
        q.addBindValue(i + 1);
        q.addBindValue(QStringLiteral("T%1").arg(i + 1));
        q.addBindValue(QString::fromLatin1(nomi[i]));
        q.addBindValue(i + 1);
        esegui(q);
    }
    q.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES (?, ?, ?, ?)"));
    for (int i = 1; i <= 1100; ++i) {
        q.addBindValue(i);
        q.addBindValue(i);
        q.addBindValue(i <= 1000 ? QStringLiteral("C") : QStringLiteral("F"));
        q.addBindValue(QStringLiteral("Anagrafica %1").arg(i));
        esegui(q);
    }
    q.prepare(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (?, ?, ?)"));
    for (int i = 1; i <= 100; ++i) {
        q.addBindValue(1000 + i);
        q.addBindValue(QStringLiteral("MA%1").arg(i));
        q.addBindValue(QStringLiteral("Marca %1").arg(i));
        esegui(q);
    }
    q.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_CATEGORIA, FK_MARCA, DISABILITATO) "
                             "VALUES (?, ?, ?, 1, ?, 0)"));
    for (int i = 1; i <= kProdotti; ++i) {
        q.addBindValue(1000 + i);
        q.addBindValue(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Articolo %1").arg(i));
        q.addBindValue(1001 + i % 100);
        esegui(q);
    }
    q.prepare(QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (?, ?, ?, ?)"));
    for (int i = 1; i <= kProdotti; ++i)
        for (int m = 1; m <= 4; ++m)
            for (int l = 1; l <= 3; ++l) {
                q.addBindValue(1000 + i);
                q.addBindValue(m);
                q.addBindValue(double(l) + double(i % 100) / 10.0);
                q.addBindValue(double(l * m));
                esegui(q);
            }
    QSqlQuery d(ado().currentDatabase());
    d.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, "
                             "FK_DESTINAZIONE, FK_CONTROPARTITA) VALUES (?, ?, 2024, ?, ?, ?, ?, ?)"));
    QSqlQuery r(ado().currentDatabase());
    r.prepare(QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, DescProdotto, Quantita, "
                             "Prezzo, PrezzoNetto, TotaleRiga, Taglio, Sconto, Sconto2, Sconto3, ValoreIva, Ora) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 22, ?)"));
    const QDate inizio(2024, 1, 1);
    int riga = 0;
    for (int k = 1; k <= documenti; ++k) {
        const int tipo = k % 4;
        const QDate giorno = inizio.addDays(qint64(k) * 366 / (documenti + 1));
        const QString data = giorno.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        const int magazzino = 1 + k % 4;
        const int altro = 1 + (k + 1) % 4;
        const QVariant nessuno(QMetaType(QMetaType::Int));
        d.addBindValue(k);
        d.addBindValue(k);
        d.addBindValue(data);
        d.addBindValue(tipo + 1);
        d.addBindValue(lati[tipo][0] == 3 ? QVariant(magazzino) : nessuno);
        d.addBindValue(lati[tipo][1] == 3 ? QVariant(tipo == 2 ? altro : magazzino) : nessuno);
        d.addBindValue(tipo == 2 ? nessuno : QVariant(tipo == 3 ? 1001 + k % 100 : 1 + k % 1000));
        esegui(d);
        for (int l = 0; l < kRighePerDocumento; ++l) {
            ++riga;
            const int p = 1 + (riga * 7) % kProdotti;
            const double netto = double(riga % 5000) / 100.0 + 0.005;
            const double quantita = 1 + riga % 5;
            r.addBindValue(riga);
            r.addBindValue(k);
            r.addBindValue(riga % 97 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1000 + p));
            r.addBindValue(QStringLiteral("Articolo %1").arg(p));
            r.addBindValue(quantita);
            r.addBindValue(netto);
            r.addBindValue(netto);
            r.addBindValue(netto * quantita * 1.22);
            r.addBindValue(double(p % 100) / 10.0 + 1);
            r.addBindValue(double(riga % 3) * 5);
            r.addBindValue(QString(data.left(11) + QStringLiteral("%1:%2:00").arg(8 + l, 2, 10, QLatin1Char('0')).arg(riga % 60, 2, 10, QLatin1Char('0'))));
            esegui(r);
        }
    }
    tr.commit();
    if (ado().TipoServer() == cAdoSqlServer::MySql) {
        // The statistics a database in use has.
        QSqlQuery a(ado().currentDatabase());
        a.exec(QStringLiteral("ANALYZE TABLE Movimenti, DettagliMovimento, DettagliProdotto, TipoDocumenti, Causali"));
        while (a.next()) {
        }
    }
    std::printf("%d righe (%d documenti) caricate in %.1f s\n", riga, documenti, t.elapsed() / 1000.0);
    std::fflush(stdout);
}

FiltriRiepilogoMovimenti anno()
{
    FiltriRiepilogoMovimenti f;
    f.dataDa = QStringLiteral("01/01/2024");
    f.dataA = QStringLiteral("31/12/2024");
    return f;
}

// The floor: the statement prepared on the same connection, every value
// of every row read up to the end of the first page (iFino) or the end.
double pavimento(const QString& sql, qint64 iFino, qint64* righe)
{
    QElapsedTimer t;
    t.start();
    ado().Connect(QStringLiteral("bench"));
    {
        QSqlQuery q(ado().currentDatabase());
        q.setForwardOnly(true);
        q.prepare(ado().prepareSQL(sql));
        q.exec();
        const int n = q.record().count();
        qint64 k = 0;
        QVariant v;
        while ((iFino <= 0 || k < iFino) && q.next()) {
            for (int c = 0; c < n; ++c)
                v = q.value(c);
            ++k;
        }
        q.finish();
        *righe = k;
    }
    ado().disconnect();
    return t.nsecsElapsed() / 1e6;
}

struct Figure {
    double primaPagina = 0, totali = 0, byteRiga = 0;
};

Figure misura(int righe, bool bScorri)
{
    carica(righe);
    const short tipo = ado().TipoServer();
    const FiltriRiepilogoMovimenti f = anno();
    const RicercaElenco r = ricercaRiepilogoMovimenti(f, tipo, QStringLiteral("bench"));
    const QString sql = r.sql();
    if (qgetenv("QUARNELO_BENCH_PIANO") == "1" && tipo == cAdoSqlServer::Access) {
        ado().Connect(QStringLiteral("bench"));
        std::printf("  plan of the statement:\n");
        banco::piano(ado().currentDatabase(), ado().prepareSQL(sql), {});
        std::printf("  plan of the first page:\n");
        banco::piano(ado().currentDatabase(),
                     ado().prepareSQL(QStringLiteral("SELECT TOP 200 ") + r.selectList() + u' ' + r.from + u' ' + r.where
                                      + QStringLiteral(" ORDER BY ") + r.ordine),
                     {});
        ado().disconnect();
    }
    if (qgetenv("QUARNELO_BENCH_PIANO") == "1" && tipo == cAdoSqlServer::MySql) {
        ado().Connect(QStringLiteral("bench"));
        for (const QString& s : QStringList{sql, QStringLiteral("SELECT TOP 200 ") + r.campi.value(0).testoSelect() + u' '
                                          + r.from + u' ' + r.where + u' ' + r.orderBy(),
                                          QStringLiteral("SELECT C.ORIGINE, C.DESTINAZIONE, DM.QUANTITA, DM.PREZZONETTO, "
                                                         "DM.TOTALERIGA, DM.TAGLIO ") + r.from + u' ' + r.where}) {
            std::printf("  plan:\n");
            QSqlQuery q(ado().currentDatabase());
            q.exec(QStringLiteral("EXPLAIN ") + ado().prepareSQL(s));
            while (q.next())
                std::printf("    %s %s key=%s rows=%s %s\n", qPrintable(q.value(2).toString()),
                            qPrintable(q.value(3).toString()), qPrintable(q.value(5).toString()),
                            qPrintable(q.value(8).toString()), qPrintable(q.value(9).toString()));
        }
        ado().disconnect();
    }
    std::vector<double> prima, primaFloor, totali, totaliFloor;
    Figure fig;
    // The first page takes a few milliseconds on the SQLite file, where the
    // machine's noise weighs more: more turns there.
    const int giri = tipo == cAdoSqlServer::Access ? 25 : 5;
    for (int giro = 0; giro < giri; ++giro) {
        cElencoRicerca m;
        m.setColonne(colonneRiepilogoMovimenti(conGiacenzeMovimenti(tipo), {}, {}, 2));
        QElapsedTimer t;
        t.start();
        m.cerca(r);
        prima.push_back(t.nsecsElapsed() / 1e6);
        qint64 letti = 0;
        primaFloor.push_back(pavimento(sql, m.rowCount(), &letti));
        if (letti != m.rowCount())
            std::fprintf(stderr, "prima pagina diversa: %d / %lld\n", m.rowCount(), qlonglong(letti));
    }
    // The server's floors vary most from turn to turn: more turns there.
    const int giriTotali = tipo == cAdoSqlServer::MySql ? 9 : 5;
    for (int giro = 0; giro < giriTotali; ++giro) {
        cElencoRicerca m;
        m.setColonne(colonneRiepilogoMovimenti(conGiacenzeMovimenti(tipo), {}, {}, 2));
        QElapsedTimer t;
        qint64 letti = 0;
        if (giro == 0)
            m.cerca(r);
        TotaliRiepilogoMovimenti tot;
        t.restart();
        totaliRiepilogoMovimenti(f, tipo, &tot, QStringLiteral("bench"));
        totali.push_back(t.nsecsElapsed() / 1e6);
        totaliFloor.push_back(pavimento(sql, 0, &letti));
        if (letti != tot.righe)
            std::fprintf(stderr, "righe diverse: %d / %lld\n", tot.righe, qlonglong(letti));
        if (giro == 0 && bScorri) {
            while (m.canFetchMore({}))
                m.fetchMore({});
            fig.byteRiga = m.bytePerRiga();
        }
    }
    fig.primaPagina = banco::mediana(prima) / banco::mediana(primaFloor);
    fig.totali = banco::mediana(totali) / banco::mediana(totaliFloor);
    std::printf("%d righe: first page %.1f ms against %.1f ms (%.2f); totals %.1f ms against %.1f ms (%.2f)",
                righe, banco::mediana(prima), banco::mediana(primaFloor), fig.primaPagina, banco::mediana(totali),
                banco::mediana(totaliFloor), fig.totali);
    if (bScorri)
        std::printf("; %.0f bytes per row held by the list after a full scroll", fig.byteRiga);
    std::printf("\n");
    std::fflush(stdout);
    return fig;
}

Figure sqlite(int righe, bool bScorri)
{
    cTestEnv env;
    env.useSqlite();
    gDecimaliDopo = 2;
    return misura(righe, bScorri);
}

// The test script starts its MariaDB with a 64 MB buffer pool: at 300,000
// lines the tables no longer fit, the server reads them from disk at every
// turn, and the totals (a few rows over every line) grow faster than the
// floor that sends every row. A shop's server holds its working set; the
// pool is raised to 512 MB for the run (what the server allows) so that
// both sizes measure the same work.
void poolMariaDb()
{
    ado().Connect(QStringLiteral("bench"));
    {
        QSqlQuery q(ado().currentDatabase());
        const qint64 voluta = 512LL * 1024 * 1024;
        if (q.exec(QStringLiteral("SELECT @@innodb_buffer_pool_size")) && q.next()) {
            const qint64 attuale = q.value(0).toLongLong();
            q.finish();
            if (attuale < voluta && !q.exec(QStringLiteral("SET GLOBAL innodb_buffer_pool_size = %1").arg(voluta)))
                std::printf("MariaDB: buffer pool left at %lld MB\n", attuale / (1024 * 1024));
            else if (attuale < voluta)
                std::printf("MariaDB: buffer pool raised from %lld to %lld MB\n", attuale / (1024 * 1024),
                            voluta / (1024 * 1024));
        }
    }
    ado().disconnect();
}

void figure(const QByteArray& n, const Figure& piccolo, const Figure& grande)
{
    banco::ratio("movimenti_totali_" + n, grande.totali, 1.5);
    banco::ratio("movimenti_prima_pagina_" + n, grande.primaPagina, 1.0);
    banco::ratio("movimenti_crescita_totali_" + n, grande.totali / piccolo.totali, 1.1);
    banco::ratio("movimenti_crescita_prima_pagina_" + n, grande.primaPagina / piccolo.primaPagina, 1.1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[2], "mariadb") == 0) {
        const int n = std::max(1000, QString::fromLocal8Bit(argv[1]).toInt());
        cTestEnv env;
        QString e;
        if (!env.useMySql(&e)) {
            std::fprintf(stderr, "MariaDB: %s\n", qPrintable(e));
            return 1;
        }
        gDecimaliDopo = 2;
        poolMariaDb();
        const Figure f = misura(n, true);
        banco::ratio("movimenti_totali_mariadb_" + QByteArray::number(n), f.totali, 1.5);
        banco::ratio("movimenti_prima_pagina_mariadb_" + QByteArray::number(n), f.primaPagina, 1.0);
        banco::stampaRatio();
        return 0;
    }
    if (argc > 1) {
        const int n = std::max(1000, QString::fromLocal8Bit(argv[1]).toInt());
        const Figure f = sqlite(n, true);
        banco::ratio("movimenti_totali_sqlite_" + QByteArray::number(n), f.totali, 1.5);
        banco::ratio("movimenti_prima_pagina_sqlite_" + QByteArray::number(n), f.primaPagina, 1.0);
        banco::stampaRatio();
        return 0;
    }
    const Figure piccolo = sqlite(100000, true);
    const Figure grande = sqlite(1000000, false);
    figure("sqlite", piccolo, grande);
    bool configurato = false;
    cTestEnv::mySqlServerText(&configurato);
    if (configurato) {
        Figure p, g;
        {
            cTestEnv env;
            QString e;
            if (!env.useMySql(&e)) {
                std::fprintf(stderr, "MariaDB: %s\n", qPrintable(e));
                return 1;
            }
            gDecimaliDopo = 2;
            poolMariaDb();
            p = misura(30000, true);
        }
        {
            cTestEnv env;
            QString e;
            if (!env.useMySql(&e)) {
                std::fprintf(stderr, "MariaDB: %s\n", qPrintable(e));
                return 1;
            }
            gDecimaliDopo = 2;
            g = misura(300000, false);
        }
        figure("mariadb", p, g);
    } else {
        std::printf("MariaDB: QUARNELO_TEST_MYSQL non impostata, misure su MariaDB saltate\n");
    }
    banco::stampaRatio();
    return 0;
}
