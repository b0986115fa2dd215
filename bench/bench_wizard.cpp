// The conversion wizard's source list of one month among 200,000 documents
// with 100,000 conversion links, on one SQLite file, against the floor: the
// same SELECT of the same documents, "not yet converted" condition
// included, prepared once on the access object's own connection, every
// column of every row read. Turns alternate (list, floor, list, floor ...)
// and the medians are compared; the goal is a ratio within 1.2.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cSqliteFunzioni.h"
#include "docgen/cWizardDocumenti.h"
#include "support/cTestEnv.h"
#include "cBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace {

// Fills an SQLite file through a connection of its own, closes it, then times two readings of the
// same month on the access object's connection. Each of the seven turns runs the prepared floor
// first and then a new wizard's list. The floor's bound values and the wizard's fields describe
// the same selection, so a change to one must be made to the other. Source documents take RIDs 1
// to kSorgenti and generated ones the RIDs right after, which the dates, the types and the links
// all count on.
const int kSorgenti = 150000;   // delivery notes over two years
const int kGenerati = 50000;    // invoices and credit notes made from them
// Must stay twice kGenerati: the last link, i = 99999, points at 150001 + 49999 = 200000, the last
// document there is.
const int kLegami = 100000;     // two delivery notes per generated document

// Prints the statement with its error and returns false, so callers can chain calls and stop at
// the first failure.
bool esegui(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Everything up to COMMIT is one transaction, opened by the first entry of the list below. A
// failure returns with it still open, and main then ends the run.
bool creaDati(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // Run in this order: the transaction first, then causal 901 before the document types that
    // refer to it.
    const char* base[] = {
        "BEGIN IMMEDIATE",
        "INSERT INTO Causali (RID, CODICE, ORIGINE, DESTINAZIONE) VALUES (901, 'C901', 0, 1)",
        "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (1, 'DDT', 'Bolla', 901)",
        "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (2, 'FAT', 'Fattura', 901)",
        "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (3, 'NC', 'Nota', 901)",
        "INSERT INTO Pagamenti (RID, CODICE, DESCRIZIONE) VALUES (1, 'RD', 'Rimessa')",
    };
    for (const char* s : base)
        if (!esegui(q, QString::fromLatin1(s)))
            return false;
    QSqlQuery a(db);
    a.prepare(QStringLiteral("INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (?, 'C', ?, ?)"));
    for (int i = 1; i <= 500; ++i) {
        a.addBindValue(i);
        a.addBindValue(i);
        // Padded to four digits so that names sort in number order, "Cliente 0002" before "Cliente
        // 0010"; the list is ordered by this name.
        a.addBindValue(QStringLiteral("Cliente %1").arg(i, 4, 10, QLatin1Char('0')));
        if (!a.exec())
            return false;
    }
    q.prepare(QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_CONTROPARTITA, "
                             "FK_PAGAMENTO, TOTIMPONIBILE) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"));
    const QDate inizio(2025, 1, 1);
    for (int i = 1; i <= kSorgenti + kGenerati; ++i) {
        const bool bSorgente = i <= kSorgenti;
        // Integer division spreads each group evenly over 730 days, about 205 source documents a
        // day. June 2025 is days 151 to 180, so it holds source RIDs 31028 to 37191, 6,164 in all.
        // The largest product, 150000 * 730, still fits an int.
        const QDate d = inizio.addDays(bSorgente ? (i * 730) / kSorgenti : ((i - kSorgenti) * 730) / kGenerati);
        q.addBindValue(i);
        q.addBindValue(i);
        q.addBindValue(d.year());
        // Year first and zero padded, so comparing the texts compares the dates, as the floor's
        // range condition needs.
        q.addBindValue(d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        // Sources are type 1; generated documents are type 2 when the RID is odd and 3 when it is
        // even.
        q.addBindValue(bSorgente ? 1 : (i % 2 ? 2 : 3));
        // Stays within 1 to 500, the customers inserted above: i = 499 gives 500, i = 500 gives 1.
        q.addBindValue(1 + i % 500);
        q.addBindValue(100.25);
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    QSqlQuery g(db);
    g.prepare(QStringLiteral("INSERT INTO DocGenerati (FK_MOVORIGINE, FK_MOVDESTINAZIONE) VALUES (?, ?)"));
    for (int i = 0; i < kLegami; ++i) {
        // Steps through sources 1, 4, 7 ... 149998 and starts over at i = 50000, so a third of the
        // sources are linked, twice each. Source 1 goes to 150001 and 175001, both of type 2;
        // source 7 goes to 150002 and 175002, both of type 3.
        g.addBindValue(1 + (i * 3) % kSorgenti);
        g.addBindValue(kSorgenti + 1 + i / 2);
        if (!g.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(g.lastError().text()));
            return false;
        }
    }
    // ANALYZE comes last so that the planner's statistics describe the full tables; it is not run
    // if COMMIT fails.
    return esegui(q, QStringLiteral("COMMIT")) && esegui(q, QStringLiteral("ANALYZE"));
}

// The second placeholder is the type being generated: a source is left out only if it has a link
// to a document of that type. With type 2, source 1 is left out while source 7, linked to type 3
// only, stays. The date range excludes its upper end.
const QString kPavimento = QStringLiteral(
        "SELECT M.RID, M.PROGRESSIVO, M.DATA, M.FK_TIPODOCUMENTO, TD.CODICE AS CODDOCUMENTO, TD.DESCRIZIONE AS DESCDOCUMENTO, "
        "M.FK_ORIGINE, MO.CODICE AS CODMAGAZZINOORIGINE, MO.DESCRIZIONE AS DESCMAGAZZINOORIGINE, "
        "M.FK_DESTINAZIONE, MD.CODICE AS CODMAGAZZINODEST, MD.DESCRIZIONE AS DESCMAGAZZINODEST, "
        "M.FK_CONTROPARTITA, A.NUMERO AS NUMEROCONTROPARTITA, A.DENOMINAZIONE, "
        "M.FK_PAGAMENTO, P.CODICE AS CODPAGAMENTO, P.DESCRIZIONE AS DESCPAGAMENTO, M.FK_BANCA, M.TOTIMPONIBILE "
        "FROM ((((Movimenti M INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
        "LEFT JOIN Magazzini MO ON M.FK_ORIGINE = MO.RID) LEFT JOIN Magazzini MD ON M.FK_DESTINAZIONE = MD.RID) "
        "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID) LEFT JOIN Pagamenti P ON M.FK_PAGAMENTO = P.RID "
        "WHERE M.FK_TIPODOCUMENTO = ? AND NOT EXISTS (SELECT 1 FROM DocGenerati DG INNER JOIN Movimenti MG "
        "ON DG.FK_MOVDESTINAZIONE = MG.RID WHERE DG.FK_MOVORIGINE = M.RID AND MG.FK_TIPODOCUMENTO = ?) "
        "AND M.DATA >= ? AND M.DATA < ? "
        "ORDER BY A.DENOMINAZIONE, M.FK_CONTROPARTITA, M.FK_TIPODOCUMENTO, M.DATA, M.PROGRESSIVO");

// Times binding, running and reading, in whole microseconds, and leaves the row count in righe.
// The statement must come already prepared, so preparing it is not part of the time.
qint64 pavimento(QSqlQuery& q, int* righe)
{
    QElapsedTimer t;
    t.start();
    q.bindValue(0, 1);
    q.bindValue(1, 2);
    // From 1 June up to but not including 1 July, which covers all of 30 June whatever the time of
    // day.
    q.bindValue(2, QStringLiteral("2025-06-01 00:00:00"));
    q.bindValue(3, QStringLiteral("2025-07-01 00:00:00"));
    if (!q.exec())
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    QVariant sink;
    int n = 0;
    // The column count is taken once, before the first row, so the loop follows the SELECT if
    // columns are added.
    for (int c = q.record().count(); q.next(); ++n)
        for (int i = 0; i < c; ++i)
            sink = q.value(i);
    // Ends the read but keeps the statement prepared, so no cursor is open on the shared
    // connection while the wizard's list runs.
    q.finish();
    *righe = n;
    return t.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cTestEnv env;
    const QString file = env.useSqlite(QStringLiteral("bench_wizard.db"));
    // A named connection, so that it does not take the place of Qt's default one.
    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(file);
    QString err;
    if (!bare.open() || !cSqliteFunzioni::prepara(bare, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    if (!creaDati(bare))
        return 1;
    // The data is committed by now; closing leaves the timed readings without a second connection
    // on the file.
    bare.close();
    // The floor runs on the access object's connection, as the list does.
    ado().Connect(QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    q.setForwardOnly(true);
    // Done once, outside the turns, so the floor pays for parsing and planning in none of its
    // times.
    if (!q.prepare(kPavimento)) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return 1;
    }

    std::vector<double> tPavimento, tElenco;
    int righePavimento = 0, righeElenco = 0;
    // With an odd number of turns the median is a measured time, the fourth of the seven sorted,
    // and one slow turn, such as a first one with cold caches, does not move it.
    for (int giro = 0; giro < 7; ++giro) {
        tPavimento.push_back(double(pavimento(q, &righePavimento)));
        // A new wizard each turn, set up before its clock starts, so nothing is carried over from
        // the previous list.
        cWizardDocumenti w;
        // Same types as the floor's values: 2 is the document to make, 1 the one to start from.
        w.tipoDocumento.lRid = 2;
        w.docPartenza.lRid = 1;
        // The floor has no condition on warehouses, so neither side is given a choice here.
        w.origine.scegli(TipoLatoWizard::Nessuna);
        w.destinazione.scegli(TipoLatoWizard::Nessuna);
        // The last day is written as included, where the floor stops before 1 July; both mean the
        // whole of June.
        w.sDataDa = QStringLiteral("01/06/2025");
        w.sDataA = QStringLiteral("30/06/2025");
        QElapsedTimer t;
        t.start();
        if (!w.showDocumenti()) {
            std::fprintf(stderr, "elenco non caricato\n");
            return 1;
        }
        tElenco.push_back(t.nsecsElapsed() / 1000.0);
        // Printed beside the floor's count, so a reader can see whether both read the same
        // documents.
        righeElenco = int(w.righe.size());
    }
    // Both medians are in microseconds; the line below divides them by 1000 to show milliseconds.
    const double elenco = banco::mediana(tElenco), piano = banco::mediana(tPavimento);
    std::printf("source list of one month: %d documents listed in %.2f ms, the floor %d in %.2f ms, ratio %.2f (goal 1.2; "
                "medians of 7 turns)\n",
                righeElenco, elenco / 1000.0, righePavimento, piano / 1000.0, elenco / std::max(1.0, piano));
    // The floor counts as at least 1 microsecond, which rules out a division by zero. A list of
    // 6000 against a floor of 5000 gives 1.20, just at the goal.
    banco::ratio("wizard_list", elenco / std::max(1.0, piano), 1.2);
    banco::stampaRatio();
    return 0;
}
