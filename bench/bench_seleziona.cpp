// Document finder benchmark on an SQLite file of 200,000 documents (by
// default) over five years: the finder's search over the five years (the
// statement it builds run through the access object, rows read into the
// list's values with their totals, the list filled and the totals written
// as the window shows them) against the bare SELECT of the same rows
// prepared once and read with QSqlQuery plus a bare SUM of the three
// totals. Prints the times and the ratio (goal: within 2x).
//
//   build/bench/bench_seleziona [documents]

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "docgen/bSelezionaDocumento.h"
#include "docgen/cModelloDocumenti.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int documenti = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 200000;
    cTestEnv env;
    env.useSqlite();

    // Two counters, three types, 2,000 parties; documents spread over five
    // years, one in ten without counterpart, one in three printed.
    QElapsedTimer tCarica;
    tCarica.start();
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        q.exec(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, 'Vendite'), (2, 'Acquisti')"));
        q.exec(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, NCONTATORE, REPORT) VALUES "
                              "(1, 'FT', 'Fattura', 1, 'Documento.rpt'), (2, 'DDT', 'Bolla', 1, 'Documento.rpt'), "
                              "(3, 'FA', 'Fattura acquisto', 2, 'Documento.rpt')"));
        q.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= 2000; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i % 4 == 0 ? QStringLiteral("F") : QStringLiteral("C"));
            q.bindValue(2, i);
            q.bindValue(3, QStringLiteral("Ditta %1").arg(i));
            q.exec();
        }
        QSqlQuery m(ado().currentDatabase());
        m.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                 "FK_CONTROPARTITA, TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO, DATASTAMPA, "
                                 "NUMEROORIGINALE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDate inizio(2021, 1, 1);
        const int giorni = int(inizio.daysTo(QDate(2025, 12, 31))) + 1;
        for (int d = 1; d <= documenti; ++d) {
            const QDate data = inizio.addDays(qint64(d) * giorni / (documenti + 1));
            const QString sd = data.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            const int tipo = 1 + d % 3;
            m.bindValue(0, d);
            m.bindValue(1, d);
            m.bindValue(2, data.year());
            m.bindValue(3, sd);
            m.bindValue(4, tipo);
            m.bindValue(5, d % 10 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1 + d % 2000));
            m.bindValue(6, 100.1234 + d % 97);
            m.bindValue(7, 22.0271 + d % 13);
            m.bindValue(8, 122.1505 + d % 97 + d % 13);
            m.bindValue(9, d % 3 == 0 ? QVariant(sd) : QVariant(QMetaType(QMetaType::QString)));
            m.bindValue(10, tipo == 3 ? QVariant(QStringLiteral("F%1").arg(d)) : QVariant(QMetaType(QMetaType::QString)));
            if (!m.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 1;
            }
        }
        t.commit();
    }
    std::printf("%d documenti caricati in %.1f s\n", documenti, tCarica.elapsed() / 1000.0);

    FiltroDocumenti f;
    f.sDataDa = QStringLiteral("01/01/2021");
    f.sDataA = QStringLiteral("31/12/2025");
    f.sNumeratore = f.sTipoDocumento = f.sContropartita = QStringLiteral("-1");
    const QueryDocumenti qd = queryDocumenti(f);

    std::vector<double> tRicerca, tNudo, tLettura;
    qsizetype righe = 0;
    cModelloDocumenti modello;
    for (int giro = 0; giro < 5; ++giro) {
        QElapsedTimer t;
        t.start();
        auto e = cercaDocumenti(f);
        QStringList totali;
        if (e) {
            totali << formattaImporto(QVariant::fromValue(e->totImponibile), 2)
                   << formattaImporto(QVariant::fromValue(e->totImposta), 2)
                   << formattaImporto(QVariant::fromValue(e->totDocumento), 2);
            modello.imposta(std::move(e->righe));
        }
        tRicerca.push_back(t.nsecsElapsed() / 1e6);
        righe = modello.rowCount();

        // The access object's read alone: the materialised recordset.
        t.restart();
        {
            RecordsetPtr rs = ado().getNewRecordset(qd.sSql, qd.parametri, QStringLiteral("bench"));
            chiudiRecordset(rs);
            ado().disconnect();
        }
        tLettura.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        QSqlQuery q(ado().currentDatabase());
        q.setForwardOnly(true);
        q.prepare(ado().prepareSQL(qd.sSql));
        q.addBindValue(QStringLiteral("2021-01-01"));
        q.addBindValue(QStringLiteral("2026-01-01"));
        q.exec();
        qsizetype n = 0;
        while (q.next()) {
            for (int c = 0; c < 12; ++c)
                static_cast<void>(q.value(c));
            ++n;
        }
        QSqlQuery s(ado().currentDatabase());
        s.exec(QStringLiteral("SELECT SUM(TOTIMPONIBILE), SUM(TOTIMPOSTA), SUM(TOTDOCUMENTO) FROM Movimenti "
                              "WHERE DATA >= '2021-01-01' AND DATA < '2026-01-01'"));
        if (s.next())
            static_cast<void>(s.value(0));
        tNudo.push_back(t.nsecsElapsed() / 1e6);
        if (n != righe)
            std::fprintf(stderr, "righe diverse: %lld / %lld\n", qlonglong(righe), qlonglong(n));
    }
    const double a = mediana(tRicerca), b = mediana(tNudo);
    std::printf("Cinque anni: %lld documenti\n", qlonglong(righe));
    std::printf("  ricerca          %9.1f ms\n  SELECT + SUM     %9.1f ms\n  rapporto         %9.2fx (obiettivo 2x)\n",
                a, b, a / b);
    std::printf("  (lettura del solo recordset %9.1f ms)\n", mediana(tLettura));
    return 0;
}
