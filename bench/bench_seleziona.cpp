// Document finder benchmark on SQLite files of 20,000 and 200,000
// documents over five years: the finder's search over the five years (the
// statement it builds run through the access object, rows read forward into
// the list's values with their totals, the list filled and the totals
// written as the window shows them) against the floor: the same SELECT
// prepared once on the same connection, its rows read into the same values
// with the same totals and the list filled. Turns alternate, medians are
// compared; the ratio at 200,000 should be no worse than at 20,000.
//
//   build/bench/bench_seleziona [documents]   (one size only)

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "docgen/bSelezionaDocumento.h"
#include "docgen/cModelloDocumenti.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The ratio of the finder to its floor on a file of so many documents.
double misura(int documenti)
{
    // Each call sets up its own environment, because the rows below carry fixed RIDs from 1
    // upwards and a second size loaded into the same database would collide with them.
    cTestEnv env;
    env.useSqlite();

    // Two counters, three types, 2,000 parties; documents spread over five
    // years, one in ten without counterpart, one in three printed.
    QElapsedTimer tCarica;
    tCarica.start();
    {
        // One transaction holds the whole load. Without it SQLite would commit, and sync the file,
        // after each single INSERT, and loading 200,000 documents would take far longer.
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
        // Both end days count, so this is 1826: 1825 days from the first date to the last, plus
        // one.
        const int giorni = int(inizio.daysTo(QDate(2025, 12, 31))) + 1;
        for (int d = 1; d <= documenti; ++d) {
            // Dividing by documenti + 1 keeps the offset below giorni. With 20,000 documents the
            // first gets offset 0 and the last 20000 * 1826 / 20001 = 1825, which is 31/12/2025.
            // The product is taken in 64 bits because a size of a few million given on the command
            // line would overflow an int.
            const QDate data = inizio.addDays(qint64(d) * giorni / (documenti + 1));
            const QString sd = data.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            const int tipo = 1 + d % 3;
            m.bindValue(0, d);
            m.bindValue(1, d);
            m.bindValue(2, data.year());
            m.bindValue(3, sd);
            m.bindValue(4, tipo);
            // Every tenth document gets a typed null, the others a party from 2 to 2000. Party 1
            // is never drawn, since d % 2000 is 0 only where d % 10 is 0 as well.
            m.bindValue(5, d % 10 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1 + d % 2000));
            m.bindValue(6, 100.1234 + d % 97);
            m.bindValue(7, 22.0271 + d % 13);
            // The total uses the same remainders as the two amounts above, so it stays their sum.
            // For d = 100 they are 3 and 9: 103.1234 + 31.0271 = 134.1505.
            m.bindValue(8, 122.1505 + d % 97 + d % 13);
            // d % 3 == 0 also gives type 1, so the printed documents are exactly those of type FT.
            m.bindValue(9, d % 3 == 0 ? QVariant(sd) : QVariant(QMetaType(QMetaType::QString)));
            m.bindValue(10, tipo == 3 ? QVariant(QStringLiteral("F%1").arg(d)) : QVariant(QMetaType(QMetaType::QString)));
            if (!m.exec()) {
                std::fprintf(stderr, "inserimento non riuscito\n");
                return 0;
            }
        }
        t.commit();
    }
    std::printf("%d documenti caricati in %.1f s\n", documenti, tCarica.elapsed() / 1000.0);

    FiltroDocumenti f;
    f.sDataDa = QStringLiteral("01/01/2021");
    f.sDataA = QStringLiteral("31/12/2025");
    f.sNumeratore = f.sTipoDocumento = f.sContropartita = QStringLiteral("-1");
    // The floor needs the statement itself, while cercaDocumenti gets only the filter. Both start
    // from the same f, which is what makes their rows comparable.
    const QueryDocumenti qd = queryDocumenti(f);

    std::vector<double> tRicerca, tNudo;
    qsizetype righe = 0;
    cModelloDocumenti modello;
    for (int giro = 0; giro < 5; ++giro) {
        QElapsedTimer t;
        // The clock covers the search, the formatting of the totals and the hand-over of the rows
        // to the model.
        t.start();
        auto e = cercaDocumenti(f);
        QStringList totali;
        // If the search gives no result, totali stays empty and the model keeps its earlier rows.
        // The comparison at the end of the round then reports a difference, because the floor
        // always has three totals.
        if (e) {
            totali << formattaImporto(QVariant::fromValue(e->totImponibile), 2)
                   << formattaImporto(QVariant::fromValue(e->totImposta), 2)
                   << formattaImporto(QVariant::fromValue(e->totDocumento), 2);
            modello.imposta(std::move(e->righe));
        }
        tRicerca.push_back(t.nsecsElapsed() / 1e6);
        // Counted from the model, because the rows were moved out of the result, and after the
        // clock was read.
        righe = modello.rowCount();

        // The floor: the same rows read into the same values, summed, shown.
        t.restart();
        // Connect and disconnect both fall inside the floor's time.
        ado().Connect(QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        // Must be set before the query runs. It lets the driver drop each row once it is read
        // instead of caching the whole result.
        q.setForwardOnly(true);
        q.prepare(ado().prepareSQL(qd.sSql));
        // The two dates of f written by hand in the form the rows are stored in. The upper one is
        // the start of the day after 31/12/2025, so whoever changes the dates of f must change
        // these too.
        q.addBindValue(QStringLiteral("2021-01-01 00:00:00"));
        q.addBindValue(QStringLiteral("2026-01-01 00:00:00"));
        q.exec();
        EsitoRicerca nudo;
        // Takes the date from fixed positions of the text: "2024-03-05 00:00:00" gives 2024, 03
        // and 05. A null becomes an empty text, shorter than ten characters, and so an invalid
        // QDate.
        const auto data = [](const QVariant& v) {
            const QString s = v.toString();
            return s.size() >= 10 ? QDate(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt()) : QDate();
        };
        const auto importo = [](const QVariant& v) { return Currency::fromString(v.toString()); };
        const QSqlRecord rec = q.record();
        // Column positions are looked up once, before the loop, so that no row pays for a search
        // by name. Their order here is the order of the k[] indexes below.
        const int k[] = {rec.indexOf(QStringLiteral("RID")), rec.indexOf(QStringLiteral("PROGRESSIVO")),
                         rec.indexOf(QStringLiteral("Famiglia")), rec.indexOf(QStringLiteral("CodTipo")),
                         rec.indexOf(QStringLiteral("DATA")), rec.indexOf(QStringLiteral("DENOMINAZIONE")),
                         rec.indexOf(QStringLiteral("Imponibile")), rec.indexOf(QStringLiteral("Imposta")),
                         rec.indexOf(QStringLiteral("Totale")), rec.indexOf(QStringLiteral("NUMEROORIGINALE")),
                         rec.indexOf(QStringLiteral("DATAORIGINALE"))};
        while (q.next()) {
            // The row is filled in place through this reference, which holds only until the next
            // emplace_back.
            RigaDocumento& r = nudo.righe.emplace_back();
            r.lRid = q.value(k[0]).toInt();
            r.lProgressivo = q.value(k[1]).toLongLong();
            r.sFamiglia = q.value(k[2]).toString();
            r.sCodTipo = q.value(k[3]).toString();
            r.data = data(q.value(k[4]));
            r.sDenominazione = q.value(k[5]).toString();
            r.imponibile = importo(q.value(k[6]));
            r.imposta = importo(q.value(k[7]));
            r.totale = importo(q.value(k[8]));
            r.sNumeroOriginale = q.value(k[9]).toString();
            r.dataOriginale = data(q.value(k[10]));
            nudo.totImponibile += r.imponibile;
            nudo.totImposta += r.imposta;
            nudo.totDocumento += r.totale;
        }
        // Ends the statement before its connection is closed, so no active query is left on it.
        q.finish();
        ado().disconnect();
        QStringList totaliNudi;
        totaliNudi << formattaImporto(QVariant::fromValue(nudo.totImponibile), 2)
                   << formattaImporto(QVariant::fromValue(nudo.totImposta), 2)
                   << formattaImporto(QVariant::fromValue(nudo.totDocumento), 2);
        // The count has to be taken before the move, which hands the rows to the model.
        const qsizetype n = nudo.righe.size();
        modello.imposta(std::move(nudo.righe));
        tNudo.push_back(t.nsecsElapsed() / 1e6);
        // Checked outside both timings. A difference is only printed: the round's two times still
        // enter the medians.
        if (n != righe || totali != totaliNudi)
            std::fprintf(stderr, "righe diverse: %lld / %lld\n", qlonglong(righe), qlonglong(n));
    }
    const double a = banco::mediana(tRicerca), b = banco::mediana(tNudo);
    std::printf("%d documents over five years: search %.1f ms, floor %.1f ms, ratio %.2f (goal 1.2)\n", int(righe), a, b,
                a / b);
    return a / b;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        // Text that is not a number converts to 0 and is raised to 1000, like any smaller size.
        const int documenti = std::max(1000, QString::fromLocal8Bit(argv[1]).toInt());
        banco::ratio("finder_" + QByteArray::number(documenti), misura(documenti), 1.2);
    } else {
        const double piccolo = misura(20000);
        const double grande = misura(200000);
        banco::ratio("finder_200000", grande, 1.2);
        // Divides one ratio by the other, so the machine's speed largely cancels out. Ratios of
        // 1.10 and 1.21, for example, give a growth of 1.1, just at the goal.
        banco::ratio("finder_growth_20000_to_200000", grande / piccolo, 1.1);
    }
    banco::stampaRatio();
    return 0;
}
