// Journal entry list benchmark on an SQLite file of 200,000 entries over two
// years (by default): the statement the search dialog runs for the entry
// list of one year, up to its row limit, with no text typed and with a
// number typed, read forward through the access object's cursor as the
// dialog reads it, against
// the bare equivalent query (same joins, order and limit, the number as
// SQLite writes it natively) read with QSqlQuery on the same file.
// Prints the times and the ratios (goal: within 1.5x of the bare query).
//
//   build/bench/bench_primanota [entries]

#include "accounting/ui/frmPrimaNota.h"
#include "common/bGlobali.h"
#include "common/bLookupSql.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/cRecordset.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Takes its own copy, so the caller's samples keep their order. The list must hold at least one
// value; with the 7 rounds used below it returns index 3 of the sorted samples, the exact middle.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Returns the mean time of one call in microseconds: 5 calls taking 2,000,000 ns together give
// 2,000 us / 5 = 400.
double misura(int volte, const std::function<void()>& f)
{
    QElapsedTimer e;
    e.start();
    for (int k = 0; k < volte; ++k)
        f();
    return double(e.nsecsElapsed()) / 1000.0 / volte;
}

// Times are microseconds per run. rapporto is not routine / nudo: it is a median taken on its own.
struct cConfronto {
    double nudo;
    double routine;
    double rapporto;
};

// The two measured in alternating rounds: the median of each and of the
// rounds' ratios.
cConfronto confronta(int giri, int volte, const std::function<void()>& nudo, const std::function<void()>& routine)
{
    std::vector<double> tn, tr, rr;
    for (int g = 0; g < giri; ++g) {
        const double a = misura(volte, nudo);
        const double b = misura(volte, routine);
        tn.push_back(a);
        tr.push_back(b);
        // Dividing within the round pairs two times taken next to each other, so a slow spell of
        // the machine weighs on both. Bare times 100, 200, 300 against 110, 260, 300 give ratios
        // 1.1, 1.3, 1.0 and a median of 1.1, while the two medians alone would give 260 / 200 =
        // 1.3.
        rr.push_back(b / a);
    }
    return {mediana(tn), mediana(tr), mediana(rr)};
}

int leggiTutto(QSqlQuery& q)
{
    int n = 0;
    while (q.next()) {
        // Fetches the 7 columns of the bare SELECT, so that converting the values is part of the
        // time, as in the cursor loop it is compared with.
        for (int c = 0; c < 7; ++c)
            (void)q.value(c);
        ++n;
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which loads the platform plugin while it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is no number converts to 0 and so ends up as 1000 entries.
    const int voci = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 200000;
    cTestEnv env;
    env.useSqlite();

    QElapsedTimer tCarica;
    tCarica.start();
    {
        // One transaction for the whole load, closed with this block before anything is measured.
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        for (int c = 1; c <= 20; ++c)
            q.exec(QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE, GENERAPN) VALUES (%1, 'C%1', 'Causale %1', -1)")
                       .arg(c));
        for (int a = 1; a <= 2000; ++a)
            q.exec(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (%1, 'C', %1, 'Cliente %1')")
                       .arg(a));
        QSqlQuery ins(ado().currentDatabase());
        ins.prepare(QStringLiteral("INSERT INTO PrimaNota (Progressivo, ANNO, Data, DataValuta, FK_Causale, FK_Anagrafe, "
                                   "Descrizione, Importo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const int perAnno = voci / 2;
        for (int i = 0; i < voci; ++i) {
            const int anno = i < perAnno ? 2024 : 2025;
            const int numero = (i % perAnno) + 1;
            // Spreads the numbers evenly over 365 days, in rising order. With 100,000 per year,
            // number 1 falls on 1 January and number 100,000 on day offset 99,999 * 365 / 100,000
            // = 364.
            const QDate d = QDate(anno, 1, 1).addDays((numero - 1) * 365 / perAnno);
            const QString data = d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            ins.bindValue(0, numero);
            ins.bindValue(1, anno);
            ins.bindValue(2, data);
            ins.bindValue(3, data);
            // Stays within the 20 causals inserted above; the bare query joins them with INNER
            // JOIN and would drop an entry without one.
            ins.bindValue(4, i % 20 + 1);
            // Every seventh entry has no party, which gives the LEFT JOIN unmatched rows too.
            ins.bindValue(5, i % 7 == 0 ? QVariant() : QVariant(i % 2000 + 1));
            ins.bindValue(6, QStringLiteral("Voce %1").arg(i));
            ins.bindValue(7, double(i % 1000) + 0.5);
            if (!ins.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
        }
        ins.finish();
        t.commit();
    }
    std::printf("voci di prima nota                      %8d (caricate in %.1f s)\n", voci,
                double(tCarica.elapsed()) / 1000.0);

    const QString base = frmPrimaNota::sqlElencoPrimaNote(2025);
    const QString campo = lookupSql::nomeCampo(base, 1, ado().TipoServer());
    const QString nudoBase = QStringLiteral(
        "SELECT P.RID, printf('%05d', P.Progressivo) || '/' || substr(P.Data, 1, 4) AS Numero, A.Denominazione, P.Data, "
        "C.Descrizione, P.Importo, P.DataValuta FROM PrimaNota P LEFT JOIN Anagrafiche A ON P.FK_Anagrafe = A.RID "
        "INNER JOIN Causali C ON P.FK_Causale = C.RID WHERE P.Data >= '2025-01-01 00:00:00' AND P.Data < '2026-01-01 00:00:00' ");
    const QString nudoOrdine = QStringLiteral(" ORDER BY P.Data DESC, P.Progressivo DESC LIMIT 500");

    ado().Connect();
    // "0123" is matched as a prefix of the five-digit number: 1230 to 1239 are written 01230 to
    // 01239 and match, while 123 is written 00123 and does not.
    for (const QString& testo : {QString(), QStringLiteral("0123")}) {
        QSqlQuery nudo(ado().currentDatabase());
        nudo.setForwardOnly(true);
        nudo.prepare(nudoBase
                     + (testo.isEmpty() ? QString()
                                        : QStringLiteral("AND (printf('%05d', P.Progressivo) || '/' || substr(P.Data, 1, 4)) LIKE ? "))
                     + nudoOrdine);
        int righeNudo = 0;
        int righe = 0;
        // Seven rounds of five runs each. The bare statement is prepared once outside the timing;
        // the other side also pays for composing its SQL and opening a cursor at each run.
        const cConfronto c = confronta(
            7, 5,
            [&] {
                if (!testo.isEmpty())
                    nudo.bindValue(0, QString(testo + u'%'));
                nudo.exec();
                righeNudo = leggiTutto(nudo);
            },
            [&] {
                QVariantList parametri;
                const QString sql =
                    lookupSql::sqlRicerca(base, campo, testo, false, 500, ado().TipoServer(), false, &parametri);
                // As the search dialog reads it: forward, through a cursor.
                CursorePtr c = ado().apriCursore(sql, parametri, QStringLiteral("bench"));
                // Reset at each run, so after the rounds it holds the count of the last one.
                righe = 0;
                // A null cursor leaves the count at 0, which the comparison after the rounds
                // reports if the bare query found rows.
                while (c && c->next()) {
                    for (int k = 0; k < 7; ++k)
                        (void)c->valore(k);
                    ++righe;
                }
            });
        nudo.finish();
        // Times are comparable only if both sides read the same number of rows; a difference ends
        // the benchmark with an error before a ratio is printed.
        if (righe != righeNudo) {
            std::fprintf(stderr, "righe diverse: %d contro %d\n", righe, righeNudo);
            return 1;
        }
        std::printf("\nElenco dell'anno %s (%d righe)\n",
                    testo.isEmpty() ? "senza testo" : qPrintable(QStringLiteral("con il numero ") + testo), righe);
        std::printf("  query nuda                            %8.1f us\n", c.nudo);
        std::printf("  ricerca della finestra                %8.1f us   rapporto %5.2fx (obiettivo <= 1.2x)\n",
                    c.routine, c.rapporto);
        banco::ratio(testo.isEmpty() ? "journal_list" : "journal_list_number", c.rapporto, 1.2);
    }
    ado().disconnect();
    banco::stampaRatio();
    return 0;
}
