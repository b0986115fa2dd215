// Loading one document of 1,000 lines (50 kits of 3 components, the rest
// ordinary lines) into the document model on one SQLite file, against the
// floor: the bare header query and the bare lines query read through a
// plain connection. Prints both times, best of five runs each, and their
// ratio: RATIO carica_documento_1000, goal 3.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cSqliteFunzioni.h"
#include "documents/cDocumento.h"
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

// kRighe must stay a multiple of kDistinte, and the resulting step must exceed kComponenti, for
// the counts to come out exact: 1000 / 50 gives blocks of 20 rows, each with one kit, 3 components
// and 16 ordinary lines.
const int kRighe = 1000;
const int kDistinte = 50;
const int kComponenti = 3;

// Prints the failing statement with its error, so callers only need to pass the false on.
bool esegui(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Writes everything in one transaction. The COMMIT at the end is what makes the rows visible to
// other connections on the file, so the load can only be measured after this has returned true.
bool creaDocumento(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // The rows refer to one another through RID 901. The header needs its TipoDocumenti row in
    // particular: the floor query joins that table with INNER JOIN and would return no header
    // without it.
    const char* base[] = {
        "BEGIN IMMEDIATE",
        "INSERT INTO Magazzini (RID, CODICE, DESCRIZIONE) VALUES (901, 'M901', 'Magazzino')",
        "INSERT INTO Causali (RID, CODICE, ORIGINE, DESTINAZIONE, OPERAZIONE) VALUES (901, 'V901', 3, 1, -1)",
        "INSERT INTO TipoDocumenti (RID, CODICE, DESCRIZIONE, FK_CAUSALE) VALUES (901, 'F901', 'Fattura', 901)",
        "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (901, 'C', 901, 'Cliente')",
        "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, '922', 'Iva 22', 22)",
        "INSERT INTO Marche (RID, CODICE) VALUES (901, 'MA901')",
        "INSERT INTO UnitaMisura (RID, CODICE) VALUES (901, 'PZ901')",
        "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA) VALUES (901, 'P901', 'Prodotto', 901)",
        "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, DISTINTABASE) VALUES (902, '%K901', 'Kit', 1)",
        "INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO, FK_ORIGINE, FK_CONTROPARTITA) "
        "VALUES (1, 1, 2026, '2026-01-10 00:00:00', 901, 901, 901)",
    };
    for (const char* s : base)
        if (!esegui(q, QString::fromLatin1(s)))
            return false;
    // Prepared once, after the base rows, because running other SQL on q replaces the prepared
    // statement. The nine placeholders are filled by position, so the addBindValue calls in riga
    // must keep this order.
    q.prepare(QStringLiteral(
        "INSERT INTO DettagliMovimento (RID, FK_Movimento, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
        "Prezzo, ScontoNetto, PrezzoNetto, TotPrezzoNetto, Iva, TotaleIva, TotaleRiga, FK_IVA, ValoreIva, Pos, "
        "Taglio, FK_UM, IK_DETTAGLIOMOVIMENTO) VALUES (?, 1, ?, ?, 'Riga', ?, 10, 1, 9, ?, 1.98, ?, ?, 901, 22, ?, "
        "7.5, 901, ?)"));
    int rid = 0;
    int pos = 0;
    // Inserts one line and returns its RID, or 0 on failure; RIDs start at 1, so 0 cannot be
    // mistaken for a row.
    auto riga = [&](bool kit, int padre) {
        ++rid;
        ++pos;
        q.addBindValue(rid);
        q.addBindValue(kit ? 902 : 901);
        q.addBindValue(kit ? QStringLiteral("%K901") : QStringLiteral("P901"));
        q.addBindValue(kit ? 1 : 2);
        // The totals agree with the fixed unit values: 2 pieces at 9 net give 18, 22% of that is
        // 3.96, and the sum is 21.96. Kit lines carry zero totals.
        q.addBindValue(kit ? 0 : 18);
        q.addBindValue(kit ? 0 : 3.96);
        q.addBindValue(kit ? 0 : 21.96);
        q.addBindValue(pos);
        // Components store the RID of their kit line; kits and ordinary lines store NULL.
        q.addBindValue(padre > 0 ? QVariant(padre) : QVariant());
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return 0;
        }
        return rid;
    };
    const int passo = kRighe / kDistinte;
    while (rid < kRighe) {
        // Zero passes the test, so the document opens with a kit: RID 1 is the kit, 2 to 4 its
        // components, 5 to 20 ordinary lines, and the next kit is 21. The last block starts after
        // RID 980 and ends exactly at 1000.
        if (rid % passo == 0) {
            const int kit = riga(true, 0);
            for (int c = 0; c < kComponenti; ++c)
                if (!riga(false, kit))
                    return false;
        } else if (!riga(false, 0)) {
            return false;
        }
    }
    return esegui(q, QStringLiteral("COMMIT"));
}

// The floor: the two queries the load cannot do without, every value read.
qint64 pavimento(QSqlDatabase& db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral(
        "SELECT M.*, TD.CODICE, TD.DESCRIZIONE, C.ORIGINE, C.DESTINAZIONE, MO.CODICE, MO.DESCRIZIONE, A.NUMERO, "
        "A.DENOMINAZIONE FROM Movimenti M INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID "
        "LEFT JOIN Causali C ON TD.FK_CAUSALE = C.RID LEFT JOIN Magazzini MO ON M.FK_ORIGINE = MO.RID "
        "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID WHERE M.RID = 1"));
    QVariant sink;
    // The column count is taken once, before the rows are read. Fetching each value makes the
    // floor pay for the column conversions too, not just for stepping through rows.
    for (int n = q.record().count(); q.next();)
        for (int i = 0; i < n; ++i)
            sink = q.value(i);
    // The product and its lookups are LEFT JOINs: kit product 902 has no brand, and an inner join
    // on Marche would drop the 50 kit lines.
    q.exec(QStringLiteral(
        "SELECT DM.*, I.CODICE, I.DESCRIZIONE, I.VALORE, P.ELENCOSPECIALE, MA.CODICE, UM.CODICE "
        "FROM DettagliMovimento DM LEFT JOIN Iva I ON DM.FK_IVA = I.RID LEFT JOIN Prodotti P ON "
        "DM.FK_PRODOTTO = P.RID LEFT JOIN Marche MA ON P.FK_MARCA = MA.RID LEFT JOIN UnitaMisura UM ON "
        "DM.FK_UM = UM.RID WHERE DM.FK_MOVIMENTO = 1 ORDER BY DM.EXTRAPROG, DM.POS"));
    for (int n = q.record().count(); q.next();)
        for (int i = 0; i < n; ++i)
            sink = q.value(i);
    return t.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cTestEnv env;
    const QString file = env.useSqlite(QStringLiteral("bench_documento.db"));
    // The same mark that begins the kit code %K901; it is set before any document is loaded.
    gDistintaBase = QStringLiteral("%");
    gDecimaliDopo = 2;

    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(file);
    QString err;
    if (!bare.open() || !cSqliteFunzioni::prepara(bare, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    if (!creaDocumento(bare))
        return 1;

    // -1 means no run yet, so the first time is taken as it is and later ones only replace it when
    // smaller.
    qint64 migliorPavimento = -1;
    qint64 migliorCarico = -1;
    int righe = 0;
    for (int giro = 0; giro < 5; ++giro) {
        const qint64 p = pavimento(bare);
        migliorPavimento = migliorPavimento < 0 ? p : std::min(migliorPavimento, p);
        QElapsedTimer t;
        t.start();
        // A new object in each run, built inside the timed span, so construction counts and no
        // lines carry over from the run before. Its destruction falls after the time is read.
        cDocumento d;
        if (!d.showData(1)) {
            std::fprintf(stderr, "documento non caricato\n");
            return 1;
        }
        const qint64 c = t.nsecsElapsed() / 1000;
        migliorCarico = migliorCarico < 0 ? c : std::min(migliorCarico, c);
        righe = int(d.righe.size());
    }
    // Both times are whole microseconds; the minimum of 1 keeps the divisor from being zero. A
    // load of 6000 against a floor of 2400 gives 2.50, within the goal.
    const double r = double(migliorCarico) / double(std::max<qint64>(1, migliorPavimento));
    std::printf("document of %d lines (%d kits): load %.2f ms, bare queries %.2f ms, ratio %.2f (goal within 3)\n",
                righe, kDistinte, migliorCarico / 1000.0, migliorPavimento / 1000.0, r);
    banco::ratio("carica_documento_1000", r, 3.0);
    banco::stampaRatio();
    return 0;
}
