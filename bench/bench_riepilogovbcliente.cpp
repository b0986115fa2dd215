// A customer's sales summary at the till on an SQLite file of 2,000,000
// document lines (by default): one month of the default counter customer,
// about 50,000 lines, through the window's search (list model and totals
// filled, nothing painted), against the bare statement reading the same
// rows (goal: within 2x). The plan shows which indexes the search uses.
// Routine and floor run in turns; medians are compared.
//
//   build/bench/bench_riepilogovbcliente [lines]

#include "client/windows/bRiepilogoMovCliente.h"
#include "client/windows/ui/frmRiepilogoMovCliente.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"
#include "cBancoDati.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int linee = argc > 1 ? std::max(50000, QString::fromLocal8Bit(argv[1]).toInt()) : 2000000;
    cTestEnv env;
    env.useSqlite(QStringLiteral("bench_riepilogovbcliente.db"));
    // Five lines a document over a thousand days; four documents in five
    // are anonymous counter sales, the fifth an invoice of one of 500
    // customers.
    constexpr int kRighe = 5, kProdotti = 20000, kGiorni = 1000, kClienti = 500;
    QElapsedTimer tCarica;
    tCarica.start();
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        q.exec(QStringLiteral("INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (1, 'M1', 'Sede')"));
        q.exec(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'VB', 'Vendita'), "
                              "(2, 'FT', 'Fattura')"));
        q.exec(QStringLiteral("INSERT INTO Venditori (RID, CODICE, DESCRIZIONE) VALUES (1, '01', 'Anna')"));
        q.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (?, 'C', ?, ?)"));
        for (int c = 1; c <= kClienti + 1; ++c) {
            q.bindValue(0, c);
            q.bindValue(1, c);
            q.bindValue(2, c == 1 ? QStringLiteral("Banco") : QStringLiteral("Cliente %1").arg(c));
            q.exec();
        }
        banco::inserisciProdotti(q, kProdotti);
        QSqlQuery m(ado().currentDatabase());
        m.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                                 "FK_ORIGINE) VALUES (?, ?, ?, ?, ?, ?, 1)"));
        QSqlQuery d(ado().currentDatabase());
        d.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_MOVIMENTO, FK_PRODOTTO, CODPRODOTTO, DESCPRODOTTO, "
                                 "EXTRAPROG, QUANTITA, PREZZO, PREZZONETTO, VALOREIVA, TOTALERIGA, ORA, FK_VENDITORE) "
                                 "VALUES (?, ?, 'X', 'Riga', ?, ?, 10, 10.004, 22, 12.2049, ?, 1)"));
        for (int k = 1; k <= linee / kRighe; ++k) {
            const bool fattura = k % 5 == 0;
            // Stored as the access object writes dates.
            const QString data = QDateTime(QDate(2016, 1, 1).addDays(k % kGiorni), QTime(8 + k % 10, k % 60))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            m.bindValue(0, k);
            m.bindValue(1, k);
            m.bindValue(2, data.left(4).toInt());
            m.bindValue(3, data);
            m.bindValue(4, fattura ? 2 : 1);
            m.bindValue(5, fattura ? 2 + k % kClienti : 1);
            if (!m.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
            for (int r = 0; r < kRighe; ++r) {
                d.bindValue(0, k);
                d.bindValue(1, 101 + (k * 7 + r * 13) % kProdotti);
                d.bindValue(2, fattura ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1 + r % 3));
                d.bindValue(3, r == 4 ? -1 : 1 + r);
                d.bindValue(4, data);
                d.exec();
            }
        }
        t.commit();
    }
    ado().disconnect();
    QSqlQuery(ado().currentDatabase()).exec(QStringLiteral("ANALYZE"));
    std::printf("%d lines loaded in %.1f s\n", linee, double(tCarica.elapsed()) / 1000.0);
    ado().Connect();
    QSqlDatabase db = ado().currentDatabase();

    client::gDecimaliDopo = 2;
    gClientePredefinito = 1;
    gTipoDocVb = 1;
    client::frmRiepilogoMovCliente f;
    f.carica(1, nullptr);
    f.txtDataDa->setText(QStringLiteral("01/03/2016"));
    f.txtDataA->setText(QStringLiteral("31/03/2016"));
    const client::RicercaRiepilogoVB r = client::ricercaRiepilogoCliente(f.filtri());
    std::printf("plan of the summary:\n");
    banco::piano(db, r.sql, r.valori);
    // What the pair of customer and date saves: the bare statement stepped
    // through with it and without it (dropped inside a transaction rolled
    // back), in turns, medians of five runs each; and the plan without it.
    {
        const auto passo = [&](std::vector<double>& t) {
            QElapsedTimer c;
            c.start();
            const int n = std::max(0, banco::leggiNudo(db, r.sql, r.valori, 0));
            t.push_back(double(c.nsecsElapsed()) / 1e6);
            return n;
        };
        std::vector<double> con, senza;
        int nCon = 0, nSenza = 0;
        for (int i = 0; i < 5; ++i) {
            nCon = passo(con);
            QSqlQuery q(db);
            q.exec(QStringLiteral("BEGIN"));
            q.exec(QStringLiteral("DROP INDEX IX_Movimenti_FK_CONTROPARTITA_DATA"));
            if (i == 0) {
                std::printf("plan without the index on customer and date:\n");
                banco::piano(db, r.sql, r.valori);
            }
            nSenza = passo(senza);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        std::printf("bare statement stepped: with the index %d rows, median %.2f ms; without it %d rows, "
                    "median %.2f ms\n",
                    nCon, banco::mediana(con), nSenza, banco::mediana(senza));
    }
    banco::Lato routine, pavimento;
    int nRoutine = 0, nNudo = 0;
    for (int turno = 0; turno < 7; ++turno) {
        banco::misura(routine, nullptr, [&] {
            // The window lets go of the connection it searched on.
            ado().Connect();
            f.eseguiRicerca();
            nRoutine = f.modello->rowCount();
            return nRoutine > 0;
        });
        banco::misura(pavimento, nullptr, [&] {
            nNudo = banco::leggiNudo(db, r.sql, r.valori, 41);
            return nNudo >= 0;
        });
    }
    std::printf("rows: summary %d, bare %d; total %s\n", nRoutine, nNudo, qPrintable(f.lblTOtale->text()));
    banco::confronta("a month of the default counter customer", "riepilogo_vb_cliente", routine, pavimento, 2.0);
    banco::stampaRatio();
    return nRoutine == nNudo && nRoutine > 0 ? 0 : 1;
}
