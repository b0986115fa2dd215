// The till's steps between its sales and its look-up of a day's sale, on a
// year of one till: 100,000 sales by default (300,000 lines), three in four
// of the counter-sale customer joining the day's document, one in four of a
// named customer in a document of its own, with another till's and another
// type's documents between them. The step to the next and to the previous
// sale (client::venditaVicina) and the last sale of a day
// (client::getProgByData) and the counter-sale customer's document of a day
// (client::getProgByDataForNewVendita) each against a bare indexed query that reads one
// row, in turns; medians compared (goal: within 3x). Prints the query
// plans: every step must use an index.
//
//   build/bench/bench_navigazionevb [sales]
#include "client/sale/bCaricaVendita.h"
#include "client/sale/bNumeriVendita.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"

#include "cBanco.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Not a leap year, which the 365 days used in the load and in the random dates rely on.
constexpr int kAnno = 2026;
constexpr int kPassi = 40;  // steps per turn

// Lookup by RID, the cheapest one-row read to set against the steps.
const QString kNudo = QStringLiteral("SELECT M.RID, M.PROGRESSIVO FROM Movimenti M WHERE M.RID = ?");

} // namespace

int main(int argc, char** argv)
{
    // No window is opened here, so the core application is enough; Qt needs it to load the SQL
    // driver plugin.
    QCoreApplication app(argc, argv);
    const int vendite = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    cTestEnv env;
    env.useSqlite();
    // These globals must agree with the literals of the load below: document type 1, till 3 and
    // customer 1 for the counter sales.
    gTipoDocVb = 1;
    client::gIDCassa = 3;
    gClientePredefinito = 1;
    gDistintaBase = QStringLiteral("#");

    // One sale: the RID and PROGRESSIVO of its document, and the EXTRAPROG shared by its lines.
    // Counter sales of one day have the same rid and prog and differ only in sotto.
    struct Vendita {
        qint32 rid, prog, sotto;
    };
    // Holds just the sales of till 3 with type 1; the documents put in between are left out, so
    // the positions drawn later are real sales of the measured till.
    std::vector<Vendita> tutte;
    tutte.reserve(size_t(vendite));
    QElapsedTimer tCarica;
    tCarica.start();
    {
        cTransazione t(ado(), QStringLiteral("bench"));
        QSqlQuery q(ado().currentDatabase());
        q.exec(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'VB', 'Vendita al banco')"));
        q.exec(QStringLiteral("INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE) VALUES (2, 'FT', 'Fattura')"));
        q.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (?, 'C', ?, ?)"));
        for (int i = 1; i <= 200; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i);
            q.bindValue(2, QStringLiteral("Cliente %1").arg(i));
            q.exec();
        }
        QSqlQuery m(ado().currentDatabase());
        m.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, "
                                 "FK_CONTROPARTITA, ID_CASSA) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery d(ado().currentDatabase());
        d.prepare(QStringLiteral("INSERT INTO DettagliMovimento (FK_Movimento, CodProdotto, Quantita, PrezzoNetto, "
                                 "TotaleRiga, Pos, EXTRAPROG) VALUES (?, 'A100', 1, 10, 12.2, ?, ?)"));
        // One RID sequence for the documents of both types and both tills.
        qint32 rid = 0;
        // Type 1 numbers are shared by tills 3 and 4, so the measured till has gaps in its
        // numbering; type 2 counts on its own and repeats the same numbers.
        int progVB = 0, progFT = 0;
        // Inserts one document header and returns its RID, which righe then needs to attach the
        // lines.
        auto documento = [&](int prog, const QString& data, int tipo, int cliente, int cassa) {
            m.bindValue(0, ++rid);
            m.bindValue(1, prog);
            m.bindValue(2, kAnno);
            m.bindValue(3, data);
            m.bindValue(4, tipo);
            m.bindValue(5, cliente);
            m.bindValue(6, cassa);
            if (!m.exec())
                std::fprintf(stderr, "inserimento non riuscito\n");
            return rid;
        };
        // Adds n lines to a document as one sale: Pos runs from 1 to n while EXTRAPROG stays at
        // sotto, so several calls on one document make several sales.
        auto righe = [&](qint32 doc, int sotto, int n) {
            for (int i = 1; i <= n; ++i) {
                d.bindValue(0, doc);
                d.bindValue(1, i);
                d.bindValue(2, sotto);
                d.exec();
            }
        };
        // Rounded up so that 365 days hold all the sales: 100,000 give 274 a day, and the loop
        // conditions cut the last day short at the total.
        const int perGiorno = (vendite + 364) / 365;
        for (int g = 0; g < 365 && int(tutte.size()) < vendite; ++g) {
            // Year first and zero padded, so that comparing the texts in the date ranges below
            // also compares the dates.
            const QString data = QDate(kAnno, 1, 1).addDays(g).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            // Zero until the day's first counter sale creates the shared document.
            qint32 giorno = 0;
            int progGiorno = 0, sotto = 0;
            for (int v = 0; v < perGiorno && int(tutte.size()) < vendite; ++v) {
                // Sales 3, 7, 11 and so on of a day are the named ones. On a first day of 274
                // sales the till's documents start 1, 3, 4, 6, because the other till takes 2 and
                // 5.
                if (v % 4 == 3) {
                    const int prog = ++progVB;
                    // 2 + v % 199 gives customers 2 to 200, never customer 1 of the counter sales.
                    const qint32 doc = documento(prog, data, 1, 2 + v % 199, 3);
                    righe(doc, 1, 3);
                    tutte.push_back({doc, prog, 1});
                } else {
                    // The first counter sale opens the document and the later ones only raise
                    // sotto: v = 0, 1, 2 give 1, 2, 3, then v = 4 gives 4 after the named sale at
                    // v = 3.
                    if (!giorno) {
                        progGiorno = ++progVB;
                        giorno = documento(progGiorno, data, 1, 1, 3);
                    }
                    righe(giorno, ++sotto, 3);
                    tutte.push_back({giorno, progGiorno, sotto});
                }
                // Another till's and another type's documents in between.
                if (v % 10 == 0)
                    righe(documento(++progVB, data, 1, 1, 4), 1, 1);
                // Same till but type 2, with numbers that also occur in type 1, so a step has to
                // filter by type as well as by till.
                if (v % 10 == 5)
                    righe(documento(++progFT, data, 2, 2, 3), 1, 1);
            }
        }
        t.commit();
    }
    ado().disconnect();
    // Gathers the planner's statistics on the full tables before the plans are printed and the
    // steps timed.
    QSqlQuery(ado().currentDatabase()).exec(QStringLiteral("ANALYZE"));
    std::printf("anno: %d vendite della cassa, caricato in %.1f s\n", int(tutte.size()),
                double(tCarica.elapsed()) / 1000.0);

    // Keeps the connection open for the plans and the turns, which share db, until the disconnect
    // at the end.
    ado().Connect();
    QSqlDatabase db = ado().currentDatabase();
    const QString inizio = QStringLiteral("%1-01-01 00:00:00").arg(kAnno);
    // Exclusive upper bound: the ranges are half open, so no last moment of the year has to be
    // spelled out.
    const QString fine = QStringLiteral("%1-01-01 00:00:00").arg(kAnno + 1);
    // A sale from the middle of the load supplies the sample values bound in the plans.
    const Vendita meta = tutte[tutte.size() / 2];
    std::printf("piano: vendita successiva nel documento\n");
    // First half of a step forward: a later sale inside the same document, found by a higher
    // EXTRAPROG under an equal PROGRESSIVO. In SQLite the unary plus keeps M.DATA from being used
    // for an index, leaving type, till and number to guide the choice.
    banco::piano(db,
                 QStringLiteral("SELECT M.RID, M.PROGRESSIVO, DM.EXTRAPROG FROM Movimenti M INNER JOIN "
                                "DettagliMovimento DM ON M.RID = DM.FK_MOVIMENTO WHERE M.FK_TIPODOCUMENTO = ? AND "
                                "M.ID_CASSA = ? AND +M.DATA >= '%1' AND +M.DATA < '%2' AND M.PROGRESSIVO = ? AND "
                                "DM.EXTRAPROG > ? ORDER BY DM.EXTRAPROG LIMIT 1")
                     .arg(inizio, fine),
                 {1, 3, meta.prog, meta.sotto});
    std::printf("piano: documento successivo\n");
    // Second half: the nearest higher PROGRESSIVO, entered at its lowest EXTRAPROG. EXISTS skips
    // documents without a line above 0, for which MIN would give null.
    banco::piano(db,
                 QStringLiteral("SELECT M.RID, M.PROGRESSIVO, (SELECT MIN(DM.EXTRAPROG) FROM DettagliMovimento DM "
                                "WHERE DM.FK_MOVIMENTO = M.RID AND DM.EXTRAPROG > 0) AS SOTTO FROM Movimenti M WHERE "
                                "M.FK_TIPODOCUMENTO = ? AND M.ID_CASSA = ? AND +M.DATA >= '%1' AND +M.DATA < '%2' AND "
                                "M.PROGRESSIVO > ? AND EXISTS (SELECT 1 FROM DettagliMovimento DM WHERE "
                                "DM.FK_MOVIMENTO = M.RID AND DM.EXTRAPROG > 0) ORDER BY M.PROGRESSIVO LIMIT 1")
                     .arg(inizio, fine),
                 {1, 3, meta.prog});
    const QString giornoDa = QStringLiteral("%1-06-01 00:00:00").arg(kAnno);
    const QString giornoA = QStringLiteral("%1-06-02 00:00:00").arg(kAnno);
    std::printf("piano: ultima vendita del giorno\n");
    // M.DATA has no plus here, so an index on the date may serve. SOTTO is computed per document
    // and sorted on, so LIMIT 1 doesn't spare reading the day's other documents.
    banco::piano(db,
                 QStringLiteral("SELECT M.PROGRESSIVO, (SELECT MAX(DM.EXTRAPROG) FROM DettagliMovimento DM WHERE "
                                "DM.FK_MOVIMENTO = M.RID) AS SOTTO FROM Movimenti M WHERE M.FK_TIPODOCUMENTO = ? AND "
                                "M.DATA >= '%1' AND M.DATA < '%2' AND M.ID_CASSA = ? AND EXISTS (SELECT 1 FROM "
                                "DettagliMovimento DM WHERE DM.FK_MOVIMENTO = M.RID) ORDER BY SOTTO DESC, "
                                "M.PROGRESSIVO DESC LIMIT 1")
                     .arg(giornoDa, giornoA),
                 {1, 3});
    std::printf("piano: documento del giorno del cliente al banco\n");
    // The customer narrows the day to the shared document. The values are bound in the order
    // customer, type, till, unlike the plans above.
    banco::piano(db,
                 QStringLiteral("SELECT M.RID, M.PROGRESSIVO, (SELECT MAX(DM.EXTRAPROG) FROM DettagliMovimento DM "
                                "WHERE DM.FK_MOVIMENTO = M.RID) AS SOTTO, M.FK_PRIMANOTA, M.FK_PNPAGAMENTO, M.DATA, "
                                "M.FK_CONTROPARTITA FROM Movimenti M WHERE M.DATA >= '%1' AND M.DATA < '%2' AND "
                                "M.FK_CONTROPARTITA = ? AND M.FK_TIPODOCUMENTO = ? AND M.ID_CASSA = ? AND EXISTS "
                                "(SELECT 1 FROM DettagliMovimento DM WHERE DM.FK_MOVIMENTO = M.RID) ORDER BY SOTTO DESC "
                                "LIMIT 1")
                     .arg(giornoDa, giornoA),
                 {1, 1, 3});
    std::printf("piano del pavimento:\n");
    banco::piano(db, kNudo, {meta.rid});

    // The fixed seed draws the same positions and days at each run with the same number of sales,
    // so runs can be compared.
    QRandomGenerator caso(71);
    std::vector<Vendita> posizioni;
    for (int i = 0; i < kPassi; ++i)
        posizioni.push_back(tutte[caso.bounded(int(tutte.size()))]);
    std::vector<QDate> giorni;
    for (int i = 0; i < kPassi; ++i)
        giorni.push_back(QDate(kAnno, 1, 1).addDays(caso.bounded(365)));

    // One turn of the floor: the statement is prepared once, then run for the 40 positions. A
    // failed query or a missing row makes the turn return false.
    auto nudo = [&] {
        QSqlQuery q(db);
        q.prepare(kNudo);
        for (const Vendita& v : posizioni) {
            q.bindValue(0, v.rid);
            if (!q.exec() || !q.next())
                return false;
        }
        return true;
    };
    // Each measured step has a floor of its own, marked with p, filled in the same turns.
    banco::Lato avanti, indietro, giorno, documento, pAvanti, pIndietro, pGiorno, pDocumento;
    int trovate = 0;
    // The floor runs right after each step, so a change in the machine's load touches both sides
    // of a ratio.
    for (int turno = 0; turno < 15; ++turno) {
        banco::misura(avanti, nullptr, [&] {
            for (const Vendita& v : posizioni) {
                bool bErrore = false;
                // Passing sotto along with the number lets a step stay inside the day's document:
                // from sale 2 of a document holding 3, the next is sale 3 of the same one.
                const client::cVenditaTrovata t =
                    client::venditaVicina(client::DirezionePasso::Successiva, v.prog, v.sotto, kAnno, &bErrore);
                // An error ends the turn, while finding no neighbour is a valid answer, as at the
                // last sale of the year, and is just not counted.
                if (bErrore)
                    return false;
                trovate += t.trovata();
            }
            return true;
        });
        banco::misura(pAvanti, nullptr, nudo);
        banco::misura(indietro, nullptr, [&] {
            for (const Vendita& v : posizioni) {
                bool bErrore = false;
                // The sale found is not used here; only the error flag decides the outcome.
                client::venditaVicina(client::DirezionePasso::Precedente, v.prog, v.sotto, kAnno, &bErrore);
                if (bErrore)
                    return false;
            }
            return true;
        });
        banco::misura(pIndietro, nullptr, nudo);
        banco::misura(giorno, nullptr, [&] {
            // There are as many days as positions, 40, so these turns too compare with the same
            // floor.
            for (const QDate& g : giorni) {
                qint32 s = 0;
                // A number below 1 means no sale was found for the day and fails the turn.
                if (client::getProgByData(g, s) < 1)
                    return false;
            }
            return true;
        });
        banco::misura(pGiorno, nullptr, nudo);
        banco::misura(documento, nullptr, [&] {
            for (const QDate& g : giorni)
                if (client::getProgByDataForNewVendita(g).lProgressivo < 1)
                    return false;
            return true;
        });
        banco::misura(pDocumento, nullptr, nudo);
    }
    // The count of found sales adds up the 15 turns of forward steps, so it can reach 600 against
    // the 40 steps printed beside it.
    std::printf("passi: %d, vendite trovate %d\n", kPassi, trovate);
    banco::confronta("vendita successiva", "vendita_successiva", avanti, pAvanti, 3);
    banco::confronta("vendita precedente", "vendita_precedente", indietro, pIndietro, 3);
    // The last sale of a day reads every document of the day on the till
    // (a named customer's sale has one of its own): shown, not a figure.
    std::printf("ultima vendita del giorno (getProgByData, %d documenti al giorno): %.2f ms against the floor's "
                "%.2f ms\n",
                int(tutte.size()) / 4 / 365 + 1, giorno.mediana() / 1000, pGiorno.mediana() / 1000);
    banco::confronta("documento del giorno", "documento_del_giorno", documento, pDocumento, 3);
    ado().disconnect();
    banco::stampaRatio();
    return 0;
}
