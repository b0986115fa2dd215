// Statement and balances benchmark on an SQLite file with a journal of
// 1,000,000 lines (by default) and 5,000 counterparts:
//   (a) the statement of one customer (2,000 lines over a year): opening
//       balance, period balance and lines through the statement engine,
//       against the bare SUMs and SELECT of the same lines, each prepared
//       once on the same connection;
//   (b) "&Tutti" with no filter: the first page of rows the grid shows,
//       against the bare query's first 100 rows, prepared once (the period
//       balance over the whole journal is timed apart);
// (a) and (b) run in alternating turns, routine then floor.
//   (c) the balances of all customers against the bare GROUP BY;
//   (d) a print buffer of 50,000 rows against a bare prepared insert of the
//       same rows in one transaction.
// Prints the times and each ratio (goals: 1.2x for a, b and c, 1.5x for d).
//
//   build/bench/bench_estratto [lines]

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bEstrattoConto.h"
#include "rules/bStampaEstratto.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double mediana(const std::function<void()>& f, int volte = 5)
{
    std::vector<double> v;
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        v.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void riga(const char* nome, double motore, double nudo)
{
    std::printf("%-40s %10.2f ms  nudo %10.2f ms  rapporto %.2f\n", nome, motore, nudo, motore / nudo);
    // "(a) ..." becomes statement_a.
    banco::ratio(QByteArray("statement_") + nome[1], motore / nudo, nome[1] == 'd' ? 1.5 : 1.2);
}

// The same lines the engine reads, with the same columns and order.
const QString kSelect = QStringLiteral(
    "SELECT pn.RID, pn.PROGRESSIVO, pn.DATA, pn.DATAVALUTA, pn.CODICEPARTITA, pc.DESCRIZIONE, ca.CODICE, "
    "ca.DESCRIZIONE, co.NUMERO, co.DENOMINAZIONE, cc.DESCRIZIONE, pn.DESCRIZIONE, pn.RIFERIMENTI, "
    "ROUND(dpn.DARE, 2), ROUND(dpn.AVERE, 2), dpn.RID "
    "FROM (((((PrimaNota pn INNER JOIN PrimaNotaDettagli dpn ON dpn.FK_PrimaNota = pn.RID) "
    "INNER JOIN PianoConti pc ON dpn.FK_CONTO = pc.RID) LEFT JOIN Causali ca ON pn.FK_CAUSALE = ca.RID) "
    "LEFT JOIN Anagrafiche co ON pn.FK_ANAGRAFE = co.RID) LEFT JOIN CentriCosto cc ON pn.FK_CENTROCOSTO = cc.RID) ");

int leggi(QSqlQuery& q)
{
    int n = 0;
    const int c = q.record().count();
    while (q.next()) {
        for (int i = 0; i < c; ++i)
            (void)q.value(i);
        ++n;
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int linee = argc > 1 ? std::max(10000, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    cTestEnv env;
    env.useSqlite();

    QElapsedTimer tCarica;
    tCarica.start();
    const int entrate = linee / 2;
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        q.exec(QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (1, '05', 'Clienti')"));
        q.exec(QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (2, '06', 'Fornitori')"));
        q.exec(QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (3, '10', 'Cassa')"));
        q.exec(QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE) VALUES (1, 'FT', 'Fattura')"));
        q.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= 5000; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i % 5 == 0 ? QStringLiteral("F") : QStringLiteral("C"));
            q.bindValue(2, i);
            q.bindValue(3, QStringLiteral("Ditta %1").arg(i));
            q.exec();
        }
        QSqlQuery pn(ado().currentDatabase());
        pn.prepare(QStringLiteral("INSERT INTO PrimaNota (RID, Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, "
                                  "FK_Causale, Descrizione) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"));
        QSqlQuery d(ado().currentDatabase());
        d.prepare(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"));
        for (int e = 1; e <= entrate; ++e) {
            // The first 2,000 entries are customer 1's, over 2025; the rest
            // are spread over four years and the other counterparts.
            const int ana = e <= 2000 ? 1 : 2 + e % 4999;
            const QDate data = e <= 2000 ? QDate(2025, 1, 1).addDays(e % 365) : QDate(2022, 1, 1).addDays(e % 1460);
            const QString sd = data.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            pn.bindValue(0, e);
            pn.bindValue(1, e);
            pn.bindValue(2, data.year());
            pn.bindValue(3, sd);
            pn.bindValue(4, sd);
            pn.bindValue(5, ana);
            pn.bindValue(6, QStringLiteral("Fattura %1").arg(e));
            if (!pn.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
            const double importo = (e % 1000) + 0.125;
            d.bindValue(0, e);
            d.bindValue(1, ana % 5 == 0 ? 2 : 1);
            d.bindValue(2, importo);
            d.bindValue(3, 0);
            d.exec();
            d.bindValue(0, e);
            d.bindValue(1, 3);
            d.bindValue(2, 0);
            d.bindValue(3, importo);
            d.exec();
        }
        t.commit();
    }
    ado().disconnect();
    QSqlQuery(ado().currentDatabase()).exec(QStringLiteral("ANALYZE"));
    std::printf("giornale: %d righe, 5000 contropartite, caricato in %.1f s\n", entrate * 2,
                double(tCarica.elapsed()) / 1000.0);
    ado().Connect();
    QSqlDatabase db = ado().currentDatabase();

    // (a) One customer's statement over 2025.
    FiltroEstratto f;
    f.lConto = 1;
    f.sCodiceConto = QStringLiteral("05");
    f.lContropartita = 1;
    f.inizio = QDate(2025, 1, 1);
    f.fine = QDate(2025, 12, 31);
    // The routine and its floor in alternating turns.
    const auto aTurni = [](int volte, const std::function<void()>& routine, const std::function<void()>& pavimento,
                           double* tr, double* tp) {
        banco::Lato r, p;
        for (int i = 0; i < volte; ++i) {
            banco::misura(r, nullptr, [&] { routine(); return true; });
            banco::misura(p, nullptr, [&] { pavimento(); return true; });
        }
        *tr = r.mediana() / 1000.0;
        *tp = p.mediana() / 1000.0;
    };
    int nMotore = 0;
    int nNudo = 0;
    // The floor: the opening balance, the period balance and the lines,
    // each prepared once.
    const QString kSomma = QStringLiteral(
        "SELECT SUM(ROUND(dpn.DARE, 2)) - SUM(ROUND(dpn.AVERE, 2)) FROM (PrimaNota pn INNER JOIN PrimaNotaDettagli dpn "
        "ON dpn.FK_PrimaNota = pn.RID) INNER JOIN PianoConti pc ON dpn.FK_Conto = pc.RID ");
    QSqlQuery aIniziale(db), aPeriodo(db), aRighe(db);
    for (QSqlQuery* q : {&aIniziale, &aPeriodo, &aRighe})
        q->setForwardOnly(true);
    aIniziale.prepare(kSomma + QStringLiteral("WHERE pn.DataValuta < ? AND pc.CODICE LIKE ? AND pn.FK_ANAGRAFE = ?"));
    aPeriodo.prepare(kSomma + QStringLiteral("WHERE pc.CODICE LIKE ? AND pn.FK_ANAGRAFE = ? AND pn.DataValuta >= ? "
                                             "AND pn.DataValuta < ?"));
    aRighe.prepare(kSelect + QStringLiteral("WHERE pc.CODICE LIKE ? AND pn.FK_ANAGRAFE = ? AND pn.DataValuta >= ? AND "
                                            "pn.DataValuta < ? ORDER BY pn.DataValuta, pn.RID, dpn.RID"));
    double aMotore = 0, aNudo = 0;
    aTurni(7, [&] {
        const SaldiEstratto s = saldiEstratto(f);
        const auto r = righeEstratto(f);
        nMotore = r ? int(r->size()) : -1;
        (void)s;
    }, [&] {
        const QVariantList p{QStringLiteral("05%"), 1, QStringLiteral("2025-01-01 00:00:00"),
                             QStringLiteral("2026-01-01 00:00:00")};
        aIniziale.bindValue(0, p[2]);
        aIniziale.bindValue(1, p[0]);
        aIniziale.bindValue(2, p[1]);
        aIniziale.exec();
        aIniziale.next();
        (void)aIniziale.value(0);
        aIniziale.finish();
        for (int i = 0; i < p.size(); ++i)
            aPeriodo.bindValue(i, p[i]);
        aPeriodo.exec();
        aPeriodo.next();
        (void)aPeriodo.value(0);
        aPeriodo.finish();
        for (int i = 0; i < p.size(); ++i)
            aRighe.bindValue(i, p[i]);
        aRighe.exec();
        nNudo = leggi(aRighe);
        aRighe.finish();
    }, &aMotore, &aNudo);
    std::printf("(a) righe: motore %d, nudo %d\n", nMotore, nNudo);
    riga("(a) estratto di un cliente", aMotore, aNudo);

    // (b) "&Tutti" with no filter: the first page, and the bare first 100.
    FiltroEstratto t;
    t.bTutti = true;
    QSqlQuery bRighe(db);
    bRighe.setForwardOnly(true);
    bRighe.prepare(kSelect + QStringLiteral("ORDER BY pn.DataValuta, pn.RID, dpn.RID LIMIT 100"));
    double bMotore = 0, bNudo = 0;
    aTurni(21, [&] {
        const auto r = righeEstratto(t, 100);
        nMotore = r ? int(r->size()) : -1;
    }, [&] {
        bRighe.exec();
        nNudo = leggi(bRighe);
        bRighe.finish();
    }, &bMotore, &bNudo);
    riga("(b) tutto il giornale, prima schermata", bMotore, bNudo);
    const double bSaldo = mediana([&] { (void)saldiEstratto(t); }, 3);
    std::printf("    saldo del periodo su tutto il giornale: %.2f ms\n", bSaldo);
    // The grid's next pages follow the last row read: a page deep in the
    // journal costs no more than the first.
    std::optional<RigaEstratto> ultima;
    {
        const auto r = righeEstratto(t, 400000);
        if (r && !r->isEmpty())
            ultima = r->last();
    }
    const double bProfonda = mediana([&] { (void)righeEstratto(t, 100, ultima ? &*ultima : nullptr); });
    std::printf("    una pagina dopo 400.000 righe: %.2f ms\n", bProfonda);

    // (c) The balances of all customers.
    FiltroSaldi s{1, QStringLiteral("C"), QDate(2026, 12, 31), false};
    const double cMotore = mediana([&] {
        const auto r = saldiContropartite(s);
        nMotore = r ? int(r->size()) : -1;
    });
    const double cNudo = mediana([&] {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "SELECT A.RID, A.Numero, pn.FK_Anagrafe, A.DENOMINAZIONE, (SUM(ROUND(dpn.DARE, 2)) - SUM(ROUND(dpn.AVERE, "
            "2))) AS SALDO FROM (PrimaNota pn INNER JOIN PrimaNotaDettagli dpn ON dpn.FK_PrimaNota = pn.RID) INNER "
            "JOIN Anagrafiche A ON pn.FK_Anagrafe = A.RID WHERE dpn.FK_Conto = ? AND A.Tipo = ? AND pn.DataValuta < "
            "? GROUP BY A.RID, A.Numero, pn.FK_Anagrafe, A.DENOMINAZIONE ORDER BY A.Denominazione"));
        q.bindValue(0, 1);
        q.bindValue(1, QStringLiteral("C"));
        q.bindValue(2, QStringLiteral("2027-01-01 00:00:00"));
        q.exec();
        nNudo = leggi(q);
    }, 3);
    std::printf("(c) contropartite: motore %d, nudo %d\n", nMotore, nNudo);
    riga("(c) saldi di tutti i clienti", cMotore, cNudo);

    // (d) A buffer of 50,000 rows.
    QVector<RigaEstratto> righe;
    {
        FiltroEstratto g;
        g.bTutti = true;
        const auto r = righeEstratto(g, 50000);
        if (r)
            righe = *r;
    }
    const double dMotore = mediana([&] {
        const auto b = scriviBufferEstratto(righe, QStringLiteral("bench"), QStringLiteral("PC1"));
        if (b)
            cancellaBufferEstratto(*b, QStringLiteral("bench"));
    }, 3);
    const double dNudo = mediana([&] {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QDateTime adesso = QDateTime::currentDateTime();
        ado().currentDatabase().transaction();
        QSqlQuery q(ado().currentDatabase());
        q.prepare(QStringLiteral(
            "INSERT INTO TMP_ESTRATTO (COMPUTER, Prog, Data, DataValuta, CodCausale, Causale, NumContropartita, "
            "Contropartita, Conto, Importo, Descrizione, Riferimento, CentroCosto, CodicePartita, IDSTAMPA, DATAORA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const RigaEstratto& r : righe) {
            q.bindValue(0, QStringLiteral("PC1"));
            q.bindValue(1, r.lProgressivo);
            q.bindValue(2, r.data.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
            q.bindValue(3, r.dataValuta.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
            q.bindValue(4, r.sCodCausale);
            q.bindValue(5, r.sCausale);
            q.bindValue(6, r.lNumContropartita);
            q.bindValue(7, r.sContropartita);
            q.bindValue(8, r.sConto);
            q.bindValue(9, r.importo.toDouble());
            q.bindValue(10, r.sDescrizione);
            q.bindValue(11, r.sRiferimento);
            q.bindValue(12, r.sCentroCosto);
            q.bindValue(13, r.sCodicePartita);
            q.bindValue(14, id);
            q.bindValue(15, adesso.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            q.exec();
        }
        ado().currentDatabase().commit();
        QSqlQuery(ado().currentDatabase()).exec(QStringLiteral("DELETE FROM TMP_ESTRATTO"));
    }, 3);
    std::printf("(d) righe scritte: %d\n", int(righe.size()));
    riga("(d) buffer di 50.000 righe", dMotore, dNudo);
    ado().disconnect();
    banco::stampaRatio();
    return 0;
}
