// Price-list benchmark on an SQLite file of 100,000 products (by default):
// selecting a customer in the per-customer price list until the first
// screen of rows shows, against the bare left join of every ordinary
// product with the customer's prices (run with QSqlQuery and read to the
// end). Prints the times and their ratio (goal: within 2x).
//
//   build/bench/bench_listini [products]

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "parties/ui/frmListini.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Indexed with i % 8, so the divisor must follow the number of words. With i % 997 appended there
// are 7,976 different descriptions, which leaves ties in the order by DESCRIZIONE.
const char* kParole[] = {"Vite", "Dado", "Rondella", "Bullone", "Tassello", "Chiodo", "Staffa", "Cerniera"};

// Takes the vector by value, so sorting leaves the caller's times in order. The vector must not be
// empty; nine times give the element at index 4.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A
    // platform already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and so runs with the minimum of 1000 products.
    const int prodotti = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    cTestEnv env;
    env.useSqlite();
    gDecimaliDopo = 2;

    qint32 clienti[2] = {0, 0};
    {
        // One transaction for the whole load, since SQLite would otherwise commit after each
        // insert.
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery ins(ado().currentDatabase());
        ins.prepare(QStringLiteral("INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, LISTINO1, LISTINO2, DISTINTABASE) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= prodotti; ++i) {
            // Product i gets RID i + 1; the price rows below rely on the same shift.
            ins.bindValue(0, i + 1);
            // Product 1000 becomes "/P001000", a code the bare query leaves out with NOT LIKE
            // '/%'.
            ins.bindValue(1, QString((i % 1000 == 0 ? QStringLiteral("/") : QString()) + QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'))));
            ins.bindValue(2, QString(QString::fromLatin1(kParole[i % 8]) + QStringLiteral(" %1").arg(i % 997)));
            ins.bindValue(3, double(i % 100));
            ins.bindValue(4, double(i % 90));
            // Products 500, 1000 and so on fail DISTINTABASE = 0. They include the codes with a
            // slash, so of 100,000 products the bare query returns 99,800.
            ins.bindValue(5, i % 500 == 0 ? -1 : 0);
            if (!ins.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
        }
        for (int c = 0; c < 2; ++c) {
            clienti[c] = ado().getIDByInsert(QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE, LISTINO) VALUES (?, 'C', ?, 2)"),
                                             {c + 1, QStringLiteral("Cliente %1").arg(c + 1)}, QStringLiteral("bench"),
                                             QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
        }
        QSqlQuery l(ado().currentDatabase());
        l.prepare(QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (?, ?, ?)"));
        // The step of 7 is odd, so i alternates between odd and even (1, 8, 15) and the special
        // prices go to the two customers in turn, about 7,143 each for 100,000 products.
        for (int i = 1; i <= prodotti; i += 7) {
            l.bindValue(0, clienti[i % 2]);
            l.bindValue(1, i + 1);
            l.bindValue(2, 3.5);
            l.exec();
        }
        t.commit();
    }
    // Runs after the load so that the planner's statistics describe the filled tables.
    ado().executeSQL(QStringLiteral("ANALYZE"), QStringLiteral("bench"));

    const int giri = 9;
    // The bare query of the list, every row read.
    std::vector<double> nudo;
    for (int g = 0; g < giri; ++g) {
        // Started before the query is built, so preparing the statement counts in the time.
        QElapsedTimer t;
        t.start();
        QSqlQuery q(ado().currentDatabase());
        q.setForwardOnly(true);
        // The customer is tested in the ON clause: in WHERE it would drop the products without a
        // price of that customer, which must stay with a null PREZZOLISTINO.
        q.prepare(QStringLiteral("SELECT P.RID, P.CODICE AS CODPRODOTTO, P.DESCRIZIONE AS DESCPRODOTTO, P.LISTINO2, "
                                 "L.PREZZO AS PREZZOLISTINO FROM Prodotti P LEFT JOIN Listini L "
                                 "ON P.RID = L.FK_PRODOTTO AND L.FK_ANAGRAFE = ? "
                                 "WHERE P.DISTINTABASE = 0 AND P.CODICE NOT LIKE '/%' ORDER BY P.DESCRIZIONE"));
        q.addBindValue(clienti[g % 2]);
        q.exec();
        int n = 0;
        while (q.next()) {
            (void)q.value(0);
            (void)q.value(1);
            (void)q.value(2);
            (void)q.value(3);
            (void)q.value(4);
            ++n;
        }
        nudo.push_back(t.nsecsElapsed() / 1e6);
        if (g == 0)
            std::printf("righe della query nuda: %d\n", n);
    }

    // The window: a customer chosen until its first screen shows.
    auto* f = apriListini();
    f->resize(900, 700);
    // Handles the events of opening and resizing now, so they don't fall into the first measured
    // round.
    QApplication::processEvents();
    std::vector<double> finestra;
    for (int g = 0; g < giri; ++g) {
        QElapsedTimer t;
        t.start();
        // Goes 1, 0, 1 and so on: the combo box signals a change only when the index really
        // differs, so repeating one would measure nothing.
        f->cmbClienti->setCurrentIndex((g + 1) % 2);
        // Inside the timed span, so that pending events such as repaints count towards the first
        // screen.
        QApplication::processEvents();
        finestra.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("righe caricate per la prima schermata: %d\n", f->modello->rowCount());
    const double a = mediana(nudo), b = mediana(finestra);
    std::printf("query nuda (tutte le righe): %.1f ms\n", a);
    std::printf("scelta del cliente fino alla prima schermata: %.1f ms\n", b);
    std::printf("rapporto: %.2fx (obiettivo: entro 2x)\n", b / a);
    f->close();
    return 0;
}
