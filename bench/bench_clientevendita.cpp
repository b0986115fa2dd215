// The default customer of the till collects a journal entry for every
// counter sale, and every new sale loads that customer with its balance.
// On an SQLite file with 300,000 such entries (by default), the customer
// read of the sale (its record and its balance) against the bare balance
// query on the same file. The two run in turns; the medians are compared
// (goal: within 1.5x). Prints the query plan of the balance.
//
//   build/bench/bench_clientevendita [entries]
#include "client/sale/cVendita.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"

#include "cBanco.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

namespace {

const QString kSaldo = QStringLiteral(
    "SELECT COALESCE(SUM(D.Dare), 0) - COALESCE(SUM(D.Avere), 0) AS SALDO "
    "FROM (PrimaNotaDettagli D INNER JOIN PrimaNota P ON D.FK_PrimaNota = P.RID) "
    "INNER JOIN PianoConti C ON D.FK_Conto = C.RID "
    "WHERE P.FK_Anagrafe = ? AND C.RID = ?");


} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int entrate = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 300000;
    cTestEnv env;
    env.useSqlite();
    gContoClienti = 1;
    gFidoAllaData = 0;

    QElapsedTimer tCarica;
    tCarica.start();
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        q.exec(QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (1, '05', 'Clienti')"));
        q.exec(QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (2, '40', 'Ricavi')"));
        q.exec(QStringLiteral("INSERT INTO PianoConti (RID, CODICE, DESCRIZIONE) VALUES (3, '10', 'Cassa')"));
        q.exec(QStringLiteral("INSERT INTO Causali (RID, CODICE, DESCRIZIONE) VALUES (1, 'VB', 'Vendita')"));
        q.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, FIDO, CTRLFIDO) "
                                 "VALUES (?, 'C', ?, ?, 0, 0)"));
        for (int i = 1; i <= 2000; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i);
            q.bindValue(2, i == 1 ? QStringLiteral("CLIENTE GENERICO") : QStringLiteral("Ditta %1").arg(i));
            q.exec();
        }
        QSqlQuery pn(ado().currentDatabase());
        pn.prepare(QStringLiteral("INSERT INTO PrimaNota (RID, Progressivo, ANNO, Data, DataValuta, FK_Anagrafe, "
                                  "FK_Causale) VALUES (?, ?, ?, ?, ?, ?, 1)"));
        QSqlQuery d(ado().currentDatabase());
        d.prepare(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"));
        // Every sale of the default customer is an entry with the customer's
        // debit and the revenue; one in ten other customers' entries between.
        const int totale = entrate + entrate / 10;
        for (int e = 1; e <= totale; ++e) {
            const QDate data = QDate(2022, 1, 1).addDays(e % 1460);
            const QString sd = data.toString(QStringLiteral("yyyy-MM-dd 10:00:00"));
            const qint32 anagrafe = e % 11 == 0 ? 2 + e % 1999 : 1;
            pn.bindValue(0, e);
            pn.bindValue(1, e);
            pn.bindValue(2, data.year());
            pn.bindValue(3, sd);
            pn.bindValue(4, sd);
            pn.bindValue(5, anagrafe);
            if (!pn.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
            const double importo = (e % 1000) + 0.25;
            d.bindValue(0, e);
            d.bindValue(1, 1);
            d.bindValue(2, importo);
            d.bindValue(3, 0);
            d.exec();
            d.bindValue(0, e);
            d.bindValue(1, 2);
            d.bindValue(2, 0);
            d.bindValue(3, importo);
            d.exec();
        }
        t.commit();
    }
    ado().disconnect();
    QSqlQuery(ado().currentDatabase()).exec(QStringLiteral("ANALYZE"));
    std::printf("giornale: %d registrazioni del cliente generico, caricato in %.1f s\n", entrate,
                double(tCarica.elapsed()) / 1000.0);
    ado().Connect();
    QSqlDatabase db = ado().currentDatabase();
    const QVariantList p{1, 1};
    std::printf("piano del saldo:\n");
    banco::piano(db, kSaldo, p);

    banco::Lato routine, pavimento;
    QString sRoutine, sNudo;
    for (int turno = 0; turno < 15; ++turno) {
        banco::misura(routine, nullptr, [&] {
            bool bErrore = false;
            const auto c = client::leggiClienteVendita(1, QString(), &bErrore);
            if (!c || bErrore)
                return false;
            sRoutine = c->cSaldo.toString();
            return true;
        });
        banco::misura(pavimento, nullptr, [&] {
            QSqlQuery q(db);
            q.prepare(kSaldo);
            for (int i = 0; i < p.size(); ++i)
                q.bindValue(i, p[i]);
            if (!q.exec() || !q.next())
                return false;
            sNudo = q.value(0).toString();
            return true;
        });
    }
    std::printf("saldo: cliente %s, nudo %s\n", qPrintable(sRoutine), qPrintable(sNudo));
    banco::confronta("cliente generico con il saldo", "cliente_generico", routine, pavimento, 1.5);
    banco::stampaRatio();
    return sRoutine.isEmpty() ? 1 : 0;
}
