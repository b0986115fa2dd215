// The till's main road, on a shop of 200,000 products (one or two stock
// layers each in the till's warehouse) and 10,000 discount-rule ranges, on
// SQLite and, when the test script's MariaDB is given (QUARNELO_TEST_MYSQL),
// on MariaDB:
// - the barcode lookup of the bill window against the same statement run
//   bare, prepared on the same connection (goal within 2x);
// - the whole road of a scanned code: lookup, entry row loaded (cost,
//   price, discount rules), line added to the sale and the totals
//   recomputed, on a bill window offscreen, against the statements one
//   scan runs, replayed bare in the same order (goal within 3x).
// The routine and its floor run in turns; the medians are compared. Also
// printed: the statements of one scan, the query plans of the lookup and
// of the discount rules, and the time of a partial-match search.
//
//   build/bench/bench_scansione [products]

#include "client/sale/bProdottoVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include "cBanco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <random>

using namespace client;

namespace {

int gProdotti = 200000;
const int kMarche = 20;
const int kCategorie = 50;
const int kFasce = 2;
const int kRange = 5;
// Keys of brands, discount categories and bands start above what a new
// company file holds.
const int kBase = 100;
// Product keys: 1001 and up.
const int kPrimoProdotto = 1000;    // 50 x 2 x 20 rules of 5 ranges: 10,000 ranges
const int kGiri = 15;
const int kLetture = 200; // lookups per turn
const int kScansioni = 40; // scans per turn

// Pads the number to ten digits after the prefix, so each product has its own code of thirteen
// characters: 4 becomes 8000000000004.
QString barcode(int i)
{
    return QStringLiteral("800%1").arg(i, 10, 10, QLatin1Char('0'));
}

bool esegui(QSqlQuery& q, const QString& sql)
{
    // Only the start of a failed statement is printed, since a batch from cInserimento can hold
    // 500 rows.
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "statement failed: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql.left(300)));
    return false;
}

// Rows inserted many to a statement: numbers and plain codes only.
class cInserimento
{
public:
    // The query is held by reference and must outlive this object. Several inserters can share
    // one, because each batch is run as a complete statement and nothing stays prepared between
    // calls.
    cInserimento(QSqlQuery& q, QString testa) : m_q(q), m_testa(std::move(testa)) {}
    // Buffers one row and sends the batch when it reaches 500. False can therefore refer to any
    // row of the batch, not just the last one passed.
    bool riga(const QString& valori)
    {
        m_righe << u'(' + valori + u')';
        return m_righe.size() < 500 || scarica();
    }
    // Must be called after the last row, as nothing else sends an incomplete batch: of 1,250 rows,
    // riga sends 1,000 and this call the other 250. With nothing waiting it succeeds without
    // running a statement, which covers exact multiples of 500.
    bool scarica()
    {
        if (m_righe.isEmpty())
            return true;
        const bool ok = esegui(m_q, m_testa + QStringLiteral(" VALUES ") + m_righe.join(u','));
        // The rows are dropped even when the statement failed, so a later call does not send them
        // again.
        m_righe.clear();
        return ok;
    }

private:
    QSqlQuery& m_q;
    QString m_testa;
    QStringList m_righe;
};

// Keys of the rows that carica creates and misura then puts in the program's globals.
struct cDitta {
    qint32 magazzino = 0;
    qint32 tipo = 0;
    qint32 cliente = 0;
};

// Fills the database in dependency order: base records, then brands, categories and bands, then
// rules and their ranges, then products and their stock layers. The first failure makes it return
// false, before the statistics are refreshed.
bool carica(cDitta& d)
{
    cDatiTest t(QStringLiteral("bench"));
    const qint32 iva = t.iva(22, QStringLiteral("V22"));
    const qint32 um = t.unitaMisura();
    d.magazzino = t.magazzino();
    const qint32 causale = t.causale({.origine = cDatiTest::Magazzino, .destinazione = cDatiTest::Cliente,
                                      .magazzinoOrigine = d.magazzino, .operazione = true});
    d.tipo = t.tipoDocumento({.codice = QStringLiteral("VB"), .causale = causale});
    d.cliente = t.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 1});
    if (!t.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(t.errori()));
        return false;
    }
    QElapsedTimer tempo;
    tempo.start();
    cTransazione tr(ado(), QStringLiteral("bench"));
    QSqlQuery q(ado().currentDatabase());
    // Every step is chained with "ok &&", so after the first failure no further insert reaches the
    // server.
    bool ok = true;
    {
        cInserimento m(q, QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE)"));
        for (int i = 1; i <= kMarche; ++i)
            ok = ok && m.riga(QStringLiteral("%1, 'M%1', 'Marca %1'").arg(kBase + i));
        ok = ok && m.scarica();
        cInserimento c(q, QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE)"));
        for (int i = 1; i <= kCategorie; ++i)
            ok = ok && c.riga(QStringLiteral("%1, 'C%1', 'Categoria %1'").arg(kBase + i));
        ok = ok && c.scarica();
        cInserimento f(q, QStringLiteral("INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE)"));
        for (int i = 1; i <= kFasce; ++i)
            ok = ok && f.riga(QStringLiteral("%1, 'F%1', 'Fascia %1'").arg(kBase + i));
        ok = ok && f.scarica();
    }
    // Puts the customer in band 101, the first of the two. The rules cover every mix of category,
    // band and brand, so each product has exactly one rule for this customer.
    ok = ok && esegui(q, QStringLiteral("UPDATE Anagrafiche SET FK_FASCIACLIENTE = %1 WHERE RID = %2").arg(kBase + 1).arg(d.cliente));
    {
        cInserimento r(q, QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca)"));
        cInserimento s(q, QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, "
                                         "Sconto1, Sconto2, Sconto3)"));
        int rid = 0;
        for (int c = 1; c <= kCategorie; ++c)
            for (int f = 1; f <= kFasce; ++f)
                for (int m = 1; m <= kMarche; ++m) {
                    // Rules are numbered in loop order from 1 to 2,000, so the next loop can
                    // attach ranges by counting, without reading keys back.
                    ++rid;
                    ok = ok && r.riga(QStringLiteral("%1, %2, %3, %4").arg(rid).arg(kBase + c).arg(kBase + f).arg(kBase + m));
                }
        // The last rules must be sent before any range that refers to them.
        ok = ok && r.scarica();
        for (rid = 1; rid <= kCategorie * kFasce * kMarche; ++rid) {
                    // The five ranges of a rule join up without overlapping: k = 0 covers 1 to 10
                    // with discounts 5 and 0, k = 1 covers 11 to 20 with 6 and 2.5, and k = 4 ends
                    // at 50 with 9 and 0.
                    for (int k = 0; k < kRange; ++k)
                        ok = ok && s.riga(QStringLiteral("%1, %2, %3, %4, %5, 0")
                                              .arg(rid)
                                              .arg(k * 10 + 1)
                                              .arg(k * 10 + 10)
                                              .arg(5 + k)
                                              .arg(k % 2 ? 2.5 : 0));
        }
        ok = ok && s.scarica();
    }
    {
        cInserimento p(q, QStringLiteral("INSERT INTO Prodotti (RID, CODICE, BARCODE, EXTRACODICE, DESCRIZIONE, "
                                         "FK_MARCA, FK_IVA, FK_UNITAMISURA, FK_CATSCOVEN, LISTINO1, PREZZOACQUISTO, "
                                         "SETGIACENZA, GIACENZA, DISABILITATO)"));
        cInserimento l(q, QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA)"));
        for (int i = 1; i <= gProdotti && ok; ++i) {
            // Every fourth product has a second layer of 5 besides the first of 10, so its stock
            // is written as 15. The layer loop below repeats this test, and the two must agree or
            // GIACENZA would differ from the sum of the layers.
            const int due = i % 4 == 0;
            ok = p.riga(QStringLiteral("%1, 'P%2', '%3', 'X%2', 'Prodotto %1', %4, %5, %6, %7, %8, %9, 1, %10, 0")
                            .arg(kPrimoProdotto + i)
                            .arg(i, 6, 10, QLatin1Char('0'))
                            .arg(barcode(i))
                            .arg(kBase + 1 + i % kMarche)
                            .arg(iva)
                            .arg(um)
                            .arg(kBase + 1 + i % kCategorie)
                            .arg(10 + i % 90)
                            .arg(5 + i % 40)
                            .arg(due ? 15 : 10));
        }
        ok = ok && p.scarica();
        for (int i = 1; i <= gProdotti && ok; ++i) {
            const int due = i % 4 == 0;
            // The first layer costs the same as the product's PREZZOACQUISTO and the second one
            // more: product 4 has 10 pieces at 9 and 5 at 10.
            ok = ok && l.riga(QStringLiteral("%1, %2, %3, 10").arg(kPrimoProdotto + i).arg(d.magazzino).arg(5 + i % 40));
            if (due)
                ok = ok && l.riga(QStringLiteral("%1, %2, %3, 5").arg(kPrimoProdotto + i).arg(d.magazzino).arg(6 + i % 40));
        }
        ok = ok && l.scarica();
    }
    if (!ok || !tr.commit())
        return false;
    ado().disconnect();
    // Refreshes the statistics the query planner relies on, which the bulk load has made stale;
    // without this the plans and times could rest on wrong table sizes. SQLite's plain ANALYZE
    // covers the whole database, while MariaDB wants the tables named.
    if (ado().TipoServer() == cAdoSqlServer::MySql) {
        for (const char* t : {"Prodotti", "DettagliProdotto", "CatScVendita", "CatScVenditeSconti"})
            q.exec(QStringLiteral("ANALYZE TABLE ") + QString::fromLatin1(t));
    } else {
        q.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("  %d products, %d layers, %d rule ranges loaded in %.1f s\n", gProdotti, gProdotti + gProdotti / 4,
                kCategorie * kFasce * kMarche * kRange, tempo.elapsed() / 1000.0);
    return true;
}

// The query plan of a statement with its values, on either server.
void piano(const QString& sql, const QVariantList& p, bool bPreparare = true)
{
    QSqlDatabase db = ado().currentDatabase();
    const QString s = bPreparare ? ado().prepareSQL(sql) : sql;
    if (ado().TipoServer() != cAdoSqlServer::MySql) {
        banco::piano(db, s, p);
        return;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("EXPLAIN ") + s);
    for (int i = 0; i < p.size(); ++i)
        q.bindValue(i, p[i]);
    q.exec();
    // Columns 2, 3, 5 and 8 of MariaDB's EXPLAIN are the table, the access type, the chosen key
    // and the estimated rows.
    while (q.next())
        std::printf("    table %s: type %s, key %s, rows %s\n", qPrintable(q.value(2).toString()),
                    qPrintable(q.value(3).toString()), qPrintable(q.value(5).toString()),
                    qPrintable(q.value(8).toString()));
}

// The statements a scan runs, written down with their values as the server
// received them: the SQLite library's expanded text, replayed as it is.
class cRegistro
{
public:
    // Starts recording at once if the driver's handle is an SQLite one; on another server m_h
    // stays null and the list stays empty. The callback receives this object's address, so the
    // object must not be copied or moved while it records, and the connection must stay open until
    // it is destroyed.
    explicit cRegistro(const QSqlDatabase& db)
    {
        const QVariant v = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            m_h = *static_cast<sqlite3* const*>(v.constData());
        if (m_h)
            sqlite3_trace_v2(m_h, SQLITE_TRACE_STMT, &cRegistro::nota, this);
    }
    ~cRegistro()
    {
        // An empty mask with no callback ends the tracing, so SQLite does not call back into a
        // destroyed object.
        if (m_h)
            sqlite3_trace_v2(m_h, 0, nullptr, nullptr);
    }
    bool attivo() const { return m_h != nullptr; }
    QStringList istruzioni;

private:
    // Static because SQLite takes a plain C function; the recorder comes back through p. The event
    // fires as a statement starts to run, when its values are already bound, so the expanded text
    // contains them.
    static int nota(unsigned, void* p, void* st, void*)
    {
        auto* r = static_cast<cRegistro*>(p);
        char* t = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(st));
        // SQLite returns null when it cannot build the text, and that statement is then left out.
        // Otherwise the text belongs to the caller and is released with sqlite3_free once copied.
        if (t) {
            r->istruzioni << QString::fromUtf8(t);
            sqlite3_free(t);
        }
        return 0;
    }
    sqlite3* m_h = nullptr;
};

// The statements of one scan, and of each scan of each turn, as the
// SQLite pass ran them.
QStringList gUnaScansione;
// Indexed by turn, then by scan. It outlives the SQLite pass because the MariaDB pass replays the
// same lists, so SQLite has to be measured first.
std::vector<std::vector<QStringList>> gRegistrati;

// Runs one server from loading to results. It returns false if loading fails, if there are no
// recorded statements to replay, or if the last turn does not leave one sale line per scan; a
// missed time goal does not change the result.
bool misura(const char* tipo, const QByteArray& nome)
{
    std::printf("%s\n", tipo);
    cDitta ditta;
    if (!carica(ditta))
        return false;
    gTipoDocVb = ditta.tipo;
    gClientePredefinito = ditta.cliente;
    client::gIDCassa = 1;
    client::gDecimaliDopo = 2;
    gGiacenzaMagazzino = 1;
    gIDMagazzino = ditta.magazzino;
    gSottoScorta = 0;
    gSottoCosto = 0;

    // The fixed seed makes both servers draw the same codes, which the replay depends on:
    // statements recorded on SQLite must match the scans timed on MariaDB. An extra draw on one
    // server only would shift all the later codes.
    std::mt19937 caso(42);
    std::uniform_int_distribution<int> uno(1, gProdotti);

    // --- The barcode lookup ---------------------------------------------------------
    const cIstruzioneProdotto esempio = istruzioneRicercaProdotto(0, barcode(4), false, ditta.magazzino);
    std::printf("  plan of the barcode lookup:\n");
    piano(esempio.sql, esempio.parametri);
    QSqlDatabase db = ado().currentDatabase();
    banco::Lato lettura, letturaNuda;
    int trovati = 0, trovatiNudi = 0;
    for (int giro = 0; giro < kGiri; ++giro) {
        // Codes are drawn outside the timers, and both sides of a turn look up the same 200.
        QStringList codici;
        for (int i = 0; i < kLetture; ++i)
            codici << barcode(uno(caso));
        banco::misura(lettura, nullptr, [&] {
            for (const QString& c : codici) {
                const cIstruzioneProdotto ist = istruzioneRicercaProdotto(0, c, false, ditta.magazzino);
                RecordsetPtr rs = ado().getNewRecordset(ist.sql, ist.parametri, QStringLiteral("bench.getProdotto"));
                if (!rs)
                    return false;
                // Counts a lookup only when it gives exactly one row with a valid key. The bare
                // side counts rows instead, so the two totals agree when each code matches one
                // product.
                if (!rs->isEOF() && rs->RecordCount() == 1 && leggiProdottoTrovato(*rs).lRid > 0)
                    ++trovati;
                // Closing and disconnecting stay inside the timed part, as a cost paid on each
                // lookup.
                chiudiRecordset(rs);
                ado().disconnect();
            }
            return true;
        });
        banco::misura(letturaNuda, nullptr, [&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // Prepared once per turn and run 200 times, whereas the routine builds its statement
            // for each code. The text of the sample lookup serves for all, since only the values
            // change.
            if (!q.prepare(ado().prepareSQL(esempio.sql)))
                return false;
            for (const QString& c : codici) {
                // Positions follow the statement's placeholders: the warehouse first, then the
                // code three times. If istruzioneRicercaProdotto changes its parameters, these
                // lines must change with it.
                q.bindValue(0, ditta.magazzino);
                q.bindValue(1, c);
                q.bindValue(2, c);
                q.bindValue(3, c);
                if (!q.exec())
                    return false;
                const int n = q.record().count();
                while (q.next()) {
                    // Each column is read so that the floor also pays for fetching the values.
                    for (int k = 0; k < n; ++k)
                        q.value(k);
                    ++trovatiNudi;
                }
            }
            return true;
        });
    }
    std::printf("  lookups: %d found, bare %d found\n", trovati, trovatiNudi);
    banco::confronta("  barcode lookup (200 codes)", "scansione_lettura_" + nome, lettura, letturaNuda, 2.0);

    // The partial-match search: a code contained in many codes.
    {
        std::vector<double> t;
        int righe = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer e;
            e.start();
            const cIstruzioneProdotto ist = istruzioneRicercaProdotto(0, QStringLiteral("0123"), true, ditta.magazzino);
            RecordsetPtr rs = ado().getNewRecordset(ist.sql, ist.parametri, QStringLiteral("bench.getProdotto"));
            // A search that fails shows as -1 rows, distinct from one that finds nothing.
            righe = rs ? rs->RecordCount() : -1;
            chiudiRecordset(rs);
            ado().disconnect();
            t.push_back(e.nsecsElapsed() / 1e6);
        }
        std::printf("  partial-match search of \"0123\": %d rows in %.1f ms (median of 5)\n", righe,
                    banco::mediana(t));
    }

    // --- The whole road ----------------------------------------------------------------
    auto* f = new frmMain;
    // The window is entered in slot 1 before it starts. Both ways out below clear the slot before
    // deleting the window, so that no dangling pointer stays in gConti.
    gConti[1] = f;
    f->startMe(1);
    // All the turns are drawn in advance because the codes are used twice, first to record the
    // statements and then for the timed scans.
    std::vector<QStringList> giri;
    for (int giro = 0; giro < kGiri; ++giro) {
        QStringList codici;
        for (int i = 0; i < kScansioni; ++i)
            codici << barcode(uno(caso));
        giri.push_back(codici);
    }
    // Carries one code through the window as a scan. The barcode flag is up only while getProdotto
    // runs, and the totals are refreshed even when the product was not added, so each scan follows
    // the same steps.
    auto scansiona = [&](const QString& c) {
        f->resetRiga(false);
        f->vendita().stato().bBarcode = true;
        qint32 iRiga = 0;
        bool bParziale = false, bPresente = false;
        const bool ok = f->getProdotto(-1, c, iRiga, bParziale, bPresente);
        f->vendita().stato().bBarcode = false;
        f->aggiornaDopoInserimento(iRiga);
        return ok;
    };

    // What one scan runs (written down on SQLite, the first kind measured;
    // the data and the codes are the same on MariaDB), and the plan of the
    // discount rules' lookup.
    const bool sqlite = ado().TipoServer() != cAdoSqlServer::MySql;
    if (sqlite) {
        // The sale is reset before the recorder exists, so the statements of the reset do not
        // count as part of the scan.
        f->resetTotali();
        cRegistro r(db);
        scansiona(barcode(8));
        // Copied out here because the recorder and its list end with this block.
        gUnaScansione = r.istruzioni;
    }
    std::printf("  statements of one scan: %d\n", int(gUnaScansione.size()));
    for (const QString& s : gUnaScansione)
        std::printf("    %s\n", qPrintable(s.left(150)));
    for (const QString& s : gUnaScansione)
        if (s.contains(QStringLiteral("CatScVenditeSconti"))) {
            std::printf("  plan of the discount rules' lookup:\n");
            // The recorded text already contains its values, so there is nothing to bind and it
            // must not go through prepareSQL again.
            piano(s, {}, false);
        }

    // The floor: the very statements of each scan, written down in an
    // untimed pass on SQLite and replayed bare, in order, with their values.
    if (sqlite) {
        gRegistrati.assign(giri.size(), {});
        for (size_t g = 0; g < giri.size(); ++g) {
            // Each recorded turn starts from a reset sale, as the timed one does, so that
            // statements depending on the lines already entered come out the same.
            f->resetTotali();
            for (const QString& c : giri[g]) {
                // One recorder per scan keeps the statements grouped by code; it stops when the
                // scan ends.
                cRegistro r(db);
                scansiona(c);
                gRegistrati[g].push_back(r.istruzioni);
            }
        }
    }
    // Happens on MariaDB when the SQLite pass stopped before recording: without the lists there is
    // no floor to compare with.
    if (gRegistrati.size() != giri.size()) {
        std::printf("  no statements written down: the road is not measured\n");
        gConti[1] = nullptr;
        delete f;
        return false;
    }

    banco::Lato strada, stradaNuda;
    int righe = 0;
    for (size_t g = 0; g < giri.size(); ++g) {
        // Kept out of the timer, so only the scans are measured.
        f->resetTotali();
        banco::misura(strada, nullptr, [&] {
            bool ok = true;
            for (const QString& c : giri[g])
                ok = scansiona(c) && ok;
            righe = f->vendita().modelloRighe()->rowCount();
            return ok;
        });
        banco::misura(stradaNuda, nullptr, [&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // Reads all the rows a statement returns. For one that returns none, such as an
            // update, the loop does not run.
            auto leggi = [&q] {
                const int n = q.record().count();
                while (q.next())
                    for (int k = 0; k < n; ++k)
                        q.value(k);
            };
            for (const QStringList& scansione : gRegistrati[g])
                for (const QString& s : scansione) {
                    // The text is run as recorded, with no prepare and no binding by the program.
                    // A failure ends the replay, as the remaining times would not stand for whole
                    // scans.
                    if (!q.exec(s))
                        return false;
                    leggi();
                }
            return true;
        });
    }
    std::printf("  lines in the sale after a turn: %d\n", righe);
    banco::confronta("  scan to a sale line (40 scans)", "scansione_strada_" + nome, strada, stradaNuda, 3.0);
    gConti[1] = nullptr;
    delete f;
    ado().disconnect();
    return righe == kScansioni;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which chooses its platform plugin when it is built. A value
    // already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        gProdotti = std::max(1000, QString::fromLocal8Bit(argv[1]).toInt());
    int rc = 0;
    {
        // The block ends the SQLite environment before the MariaDB one is created.
        cTestEnv env;
        env.useSqlite(QStringLiteral("bench_scansione.db"));
        setCreaConto([] { return new frmMain; });
        if (!misura("SQLite", "sqlite"))
            rc = 1;
    }
    bool configurato = false;
    // Called only for the flag, which tells whether a server was given; the returned text is not
    // used.
    cTestEnv::mySqlServerText(&configurato);
    if (configurato) {
        cTestEnv env;
        QString err;
        setCreaConto([] { return new frmMain; });
        // A server that was given but cannot be used counts as a failure, while a missing setting
        // only skips this part and leaves the exit code alone.
        if (!env.useMySql(&err)) {
            std::fprintf(stderr, "MariaDB: %s\n", qPrintable(err));
            rc = 1;
        } else if (!misura("MariaDB", "mariadb")) {
            rc = 1;
        }
    } else {
        std::printf("MariaDB: QUARNELO_TEST_MYSQL not set, skipped (run under scripts/test's server)\n");
    }
    // Printed last, once both servers have had their turn, and even if one of them failed.
    banco::stampaRatio();
    return rc;
}
