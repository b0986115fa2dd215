// Bulk price variation benchmark on an SQLite file of 100,000 products (by
// default): the search that lists every product in the window, against the
// bare row query read to the end; and the definitive write of every row
// changed by a preview, against the bare updates of the same rows in one
// transaction. Prints the times, their ratios (goal: within 3x) and how
// many times the progress bar moved while the list loaded.
//
//   build/bench/bench_variazione [products]

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "pricing/ui/frmDataProdotti.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdio>

// Builds a product table in a scratch SQLite file, then times four steps on it in one fixed order:
// bare query, window search, bare updates, window write. Each window step is divided by the bare
// step before it, so both sides of a ratio must cover the same rows. The row counts are checked on
// the way, and a mismatch ends the run with 1 before a ratio is printed. The window loaded by the
// search is the one that later makes the preview and the write.
int main(int argc, char** argv)
{
    // Has to come before QApplication, whose constructor picks the platform plugin. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is no number converts to 0 and is raised to 1000, as is any smaller count: "50"
    // gives 1000, "5000" stays 5000.
    const int prodotti = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    cTestEnv env;
    env.useSqlite();
    gDecimaliDopo = 2;

    {
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        // The timed query joins Marche with an INNER JOIN, so without brand 2 no product would be
        // read and the row count check would fail.
        q.exec(QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (2, 'M1', 'Marca')"));
        QSqlQuery ins(ado().currentDatabase());
        ins.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA, DISABILITATO, PREZZOACQUISTO, "
                                   "LISTINO1, LISTINO2, LISTINO3, LISTINO4, PLISTINO, DATAULTIMAMODIFICA) "
                                   "VALUES (?, ?, ?, 2, 0, ?, ?, ?, ?, ?, ?, '2025-01-01 10:00:00')"));
        // RIDs run from 2 to prodotti + 1, one above the number in the code: i = 1 gives RID 2 and
        // code P000001. The updates further down rely on the same shift.
        for (int i = 1; i <= prodotti; ++i) {
            ins.bindValue(0, i + 1);
            ins.bindValue(1, QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
            ins.bindValue(2, QStringLiteral("Articolo %1").arg(i % 997));
            // Placeholders 3 to 8 are the six prices, all equal within a row: i = 14 gives 2.0, i
            // = 1000 gives 0.
            for (int k = 3; k <= 8; ++k)
                ins.bindValue(k, double(i % 1000) / 7.0);
            if (!ins.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
        }
        t.commit();
    }

    // The bare row query, read to the end.
    QElapsedTimer tm;
    tm.start();
    {
        QSqlQuery q(ado().currentDatabase());
        // Has to be set before exec(); it lets Qt drop the rows already passed instead of caching
        // them all.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT P.RID, P.CODICE, P.DESCRIZIONE, P.DISABILITATO, P.FK_MARCA, M.CODICE AS CODMARCA, "
                              "M.DESCRIZIONE AS DESCMARCA, P.PREZZOACQUISTO, P.LISTINO1, P.LISTINO2, P.LISTINO3, "
                              "P.LISTINO4, P.PLISTINO, P.DATALISTINO, P.GIACENZA, P.FK_CatScoAcq, P.FK_CatScoVen, "
                              "CSA.CODICE AS CATSCA, CSV.CODICE AS CATSCV, P.DATAULTIMAMODIFICA "
                              "FROM ((Prodotti P INNER JOIN Marche M ON P.FK_MARCA = M.RID) "
                              "LEFT JOIN CategorieSconti CSA ON P.FK_CatScoAcq = CSA.RID) "
                              "LEFT JOIN CategorieSconti CSV ON P.FK_CatScoVen = CSV.RID "
                              "WHERE P.DISABILITATO = 0 AND (P.CODICE LIKE '%P%' OR P.BARCODE LIKE '%P%' OR "
                              "P.EXTRACODICE LIKE '%P%') ORDER BY P.RID"));
        int n = 0;
        while (q.next()) {
            // 20 is the number of columns in the SELECT above; the two must change together for
            // the floor to read whole rows.
            for (int c = 0; c < 20; ++c)
                (void)q.value(c);
            ++n;
        }
        // Every code starts with P and every product is enabled, so the filter must return them
        // all.
        if (n != prodotti) {
            std::fprintf(stderr, "righe lette %d\n", n);
            return 1;
        }
    }
    const double tQuery = double(tm.nsecsElapsed()) / 1e6;

    frmDataProdotti f;
    f.show();
    int mosse = 0;
    // valueChanged is emitted only when the value differs, so repeated calls with the same value
    // are not counted.
    QObject::connect(f.pgBar, &QProgressBar::valueChanged, [&mosse](int) { ++mosse; });
    f.txtCodice->setText(QStringLiteral("P"));
    // Restarted after the filter text is set, so only the search itself is timed.
    tm.restart();
    f.eseguiRicerca();
    const double tRicerca = double(tm.nsecsElapsed()) / 1e6;
    if (f.modello()->rowCount() != prodotti) {
        std::fprintf(stderr, "righe elencate %d\n", f.modello()->rowCount());
        return 1;
    }

    // The bare updates of every row, in one transaction.
    tm.restart();
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery up(ado().currentDatabase());
        up.prepare(QStringLiteral("UPDATE Prodotti SET PREZZOACQUISTO = ?, LISTINO1 = ?, LISTINO2 = ?, LISTINO3 = ?, "
                                  "LISTINO4 = ?, PLISTINO = ?, DATALISTINO = ?, DATAULTIMAMODIFICA = ? WHERE RID = ?"));
        // Writes back the prices of the insert, by the same formula, so the amounts stay as they
        // were while every row is still updated.
        for (int i = 1; i <= prodotti; ++i) {
            for (int k = 0; k < 6; ++k)
                up.bindValue(k, double(i % 1000) / 7.0);
            // An invalid QVariant is bound as NULL, which clears DATALISTINO.
            up.bindValue(6, QVariant());
            up.bindValue(7, QStringLiteral("2025-01-02 00:00:00"));
            up.bindValue(8, i + 1);
            up.exec();
        }
        t.commit();
    }
    const double tUpdate = double(tm.nsecsElapsed()) / 1e6;

    f.chkPVendita->setChecked(true);
    f.txtValore->setText(QStringLiteral("10"));
    f.eseguiAnteprima();
    // The answer is set before the clock starts, since nobody can reply to a question in an
    // offscreen run.
    env.msg().answer(MsgResult::Yes);
    tm.restart();
    f.eseguiDefinitivo();
    const double tScrittura = double(tm.nsecsElapsed()) / 1e6;
    // A row still marked as changed was not written. The first and the last row stand for the
    // whole list.
    if (f.rowChanged(0) || f.rowChanged(prodotti - 1)) {
        std::fprintf(stderr, "scrittura incompleta\n");
        return 1;
    }

    std::printf("prodotti: %d\n", prodotti);
    std::printf("query righe (nuda):        %9.1f ms\n", tQuery);
    std::printf("ricerca nella finestra:    %9.1f ms  rapporto %.2f  (avanzamento mosso %d volte)\n", tRicerca,
                tRicerca / tQuery, mosse);
    std::printf("aggiornamenti (nudi):      %9.1f ms\n", tUpdate);
    std::printf("scrittura definitiva:      %9.1f ms  rapporto %.2f\n", tScrittura, tScrittura / tUpdate);
    // Only the write's ratio becomes a closing RATIO line; the search's appears in the readable
    // text alone.
    banco::ratio("price_variation_write", tScrittura / tUpdate, 1.5);
    banco::stampaRatio();
    return 0;
}
