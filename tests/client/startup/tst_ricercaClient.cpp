// The statements of the till's search list: each case is built by the pure
// builder and run on SQLite and on MariaDB, and the rows it finds are
// compared by product code; then a whole list is walked page by page in
// both directions, rows sharing one order value and rows without one
// included.

#include "client/startup/bRicercaClient.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QtTest>

using namespace client;

namespace {

// TOP 8 sets the page size that the builder must find. Cursor columns count from 0 (RID 0, CODICE
// 1, DESCRIZIONE 2), while the column number given to sqlPagina() counts from 1, so 2 is CODICE
// and 3 is DESCRIZIONE.
const QString kBase = QStringLiteral("SELECT TOP 8 RID, CODICE, DESCRIZIONE FROM Prodotti");

// code, description ("" stored as Null)
const QList<QPair<QString, QString>> kProdotti = {
    {"R1", "ROSSI"},      {"R2", "CAROSELLO"}, {"R3", "BIANCHI"},     {"R4", "ROSA"},      {"R5", "rosso"},
    {"V1", "VITE"},       {"V2", "VITE"},      {"V3", "VITE"},        {"V4", "VITE"},      {"V5", "VITE"},
    {"Q1", "O'BRIEN"},    {"Q2", "50% SCONTO"}, {"Q3", "50X SCONTO"}, {"Q4", "ZZ\\B"},
    {"Q6", "PREZZO¤X"},   {"Q7", "PREZZO"},  {"Z1", "ZETA"},        {"N1", ""},          {"N2", ""}};

// What the edge of a page is made from, looked up by product code. An empty description here means
// that the row holds Null.
struct cFisso {
    QHash<QString, qint64> rid;
    QHash<QString, QString> descrizione;
};

// Fills the table in the order of kProdotti. Rows with equal descriptions are sorted by RID, so
// the expected V1 to V5 rest on this order of insertion.
bool carica(cFisso& f)
{
    // Only the fixture's products in the lists.
    if (!esegui(QStringLiteral("DELETE FROM Prodotti")))
        return false;
    cDatiTest d;
    for (const auto& [codice, descrizione] : kProdotti) {
        cDatiTest::Prodotto p;
        p.codice = codice;
        // A product meant to have no description is first stored with its code as description,
        // then set to Null by the UPDATE below. The map keeps the empty text, which pagine() reads
        // as no value.
        p.descrizione = descrizione.isEmpty() ? codice : descrizione;
        const qint32 rid = d.prodotto(p);
        if (!rid)
            return false;
        f.rid[codice] = rid;
        f.descrizione[codice] = descrizione;
        if (descrizione.isEmpty() && !esegui(QStringLiteral("UPDATE Prodotti SET DESCRIZIONE = NULL WHERE RID = ?"), {rid}))
            return false;
    }
    return d.ok();
}

// Gives the codes in the order the statement returns them. ok tells a failed statement from one
// that finds nothing, as both give an empty list.
QStringList codici(const cSqlPagina& p, bool* ok)
{
    QStringList out;
    CursorePtr c = ado().apriCursore(p.sql, p.parametri, QStringLiteral("test"));
    *ok = c != nullptr;
    while (c && c->next())
        out << c->testo(1);
    // next() returns false at the end of the rows and on an error alike, so the cursor's state is
    // asked after the loop.
    if (c && !c->ok())
        *ok = false;
    return out;
}

// The whole list in its order, read in one statement.
QStringList tutti(bool bDisc)
{
    // Both sort keys take the same direction, so the descending list is the exact reverse of the
    // ascending one, ties included. SQLite and MariaDB both put Null first when ascending and last
    // when descending.
    const QString verso = bDisc ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QStringList out;
    CursorePtr c = ado().apriCursore(QStringLiteral("SELECT RID, CODICE FROM Prodotti ORDER BY DESCRIZIONE") + verso
                                     + QStringLiteral(", RID") + verso);
    while (c && c->next())
        out << c->testo(1);
    return out;
}

// In direzione, -1 asks for the first page, 2 for the rows after confine and 1 for the rows before
// it. attesi is in list order for all of them, also for the previous page.
struct Caso {
    const char* nome;
    QString base;
    int colonna;
    QString testo;
    bool contiene;
    int direzione;
    QString confine; // code of the edge row; "" none
    bool disc;
    QStringList attesi;
};

QList<Caso> casi()
{
    // The OR shows whether the base condition is bracketed before the filter is added. Without
    // brackets AND binds tighter: CODICE = R1 OR (CODICE = R3 AND the filter) would return R1 for
    // both BIA and CAR, where R3 and nothing are expected.
    const QString orBase = kBase + QStringLiteral(" WHERE CODICE = ¤R1¤ OR CODICE = ¤R3¤");
    return {
        {"vuoto: la prima pagina in ordine", kBase, 3, QStringLiteral(""), false, -1, QStringLiteral(""), false, {"N1", "N2", "Q2", "Q3", "R3", "R2", "Q1", "Q7"}},
        {"prefisso ROS, senza CAROSELLO, maiuscole ignorate", kBase, 3, QStringLiteral("ROS"), false, -1, QStringLiteral(""), false, {"R4", "R1", "R5"}},
        {"contiene ROS", kBase, 3, QStringLiteral("ROS"), true, -1, QStringLiteral(""), false, {"R2", "R4", "R1", "R5"}},
        {"base con WHERE e OR: il filtro vale per tutta la condizione", orBase, 3, QStringLiteral("BIA"), false, -1, QStringLiteral(""), false, {"R3"}},
        {"base con WHERE, testo che nessuna riga della base ha", orBase, 3, QStringLiteral("CAR"), false, -1, QStringLiteral(""), false, {}},
        {"discendente", kBase, 3, QStringLiteral(""), false, -1, QStringLiteral(""), true, {"Q4", "Z1", "V5", "V4", "V3", "V2", "V1", "R5"}},
        {"pagina successiva dentro un valore ripetuto", kBase, 3, QStringLiteral(""), false, 2, QStringLiteral("V2"), false, {"V3", "V4", "V5", "Z1", "Q4"}},
        {"pagina precedente dentro un valore ripetuto", kBase, 3, QStringLiteral(""), false, 1, QStringLiteral("V4"), false, {"Q7", "Q6", "R4", "R1", "R5", "V1", "V2", "V3"}},
        {"successiva in discendente", kBase, 3, QStringLiteral(""), false, 2, QStringLiteral("V3"), true, {"V2", "V1", "R5", "R1", "R4", "Q6", "Q7", "Q1"}},
        {"precedente in discendente", kBase, 3, QStringLiteral(""), false, 1, QStringLiteral("V2"), true, {"Q4", "Z1", "V5", "V4", "V3"}},
        {"successiva con filtro", kBase, 3, QStringLiteral("ROS"), false, 2, QStringLiteral("R4"), false, {"R1", "R5"}},
        {"successiva da una riga senza valore", kBase, 3, QStringLiteral(""), false, 2, QStringLiteral("N1"), false, {"N2", "Q2", "Q3", "R3", "R2", "Q1", "Q7", "Q6"}},
        {"apostrofo", kBase, 3, QStringLiteral("O'B"), false, -1, QStringLiteral(""), false, {"Q1"}},
        {"segno di valuta", kBase, 3, QStringLiteral("PREZZO¤"), false, -1, QStringLiteral(""), false, {"Q6"}},
        {"percento resta un jolly", kBase, 3, QStringLiteral("50%S"), false, -1, QStringLiteral(""), false, {"Q2", "Q3"}},
        {"barra rovescia presa com'è", kBase, 3, QStringLiteral("ZZ\\"), false, -1, QStringLiteral(""), false, {"Q4"}},
        {"sul codice", kBase, 2, QStringLiteral("v"), false, -1, QStringLiteral(""), false, {"V1", "V2", "V3", "V4", "V5"}},
        {"colonna oltre l'elenco: nessun filtro", kBase, 5, QStringLiteral("ROS"), false, -1, QStringLiteral(""), false, {"N1", "N2", "Q2", "Q3", "R3", "R2", "Q1", "Q7"}},
    };
}

} // namespace

class tst_RicercaClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init() before each test function, so no global state passes from one server's
    // run to the next.
    void init() { resetGlobali(); }

    void pagineSqlite();
    void pagineMariaDb();
    void scorrimentoSqlite();
    void scorrimentoMariaDb();
    void limiteEChiave();

private:
    // These three are not slots, so QtTest does not run them by themselves: they need the database
    // that the calling test has opened.
    void pagine();
    void scorrimento();
    void scorri(bool disc, int pagina);
};

// Runs the same table of cases on whichever server is open; TipoServer() chooses the dialect, and
// the expected rows do not depend on it.
void tst_RicercaClient::pagine()
{
    cFisso f;
    QVERIFY(carica(f));
    for (const Caso& k : casi()) {
        cConfinePagina c;
        if (!k.confine.isEmpty()) {
            // The edge is a pair: the description places the row and the RID tells it from its
            // equals. For N1 valore stays unset, which marks an edge among the rows without a
            // description.
            c.chiave = f.rid.value(k.confine);
            if (!f.descrizione.value(k.confine).isEmpty())
                c.valore = f.descrizione.value(k.confine);
        }
        const cSqlPagina p = sqlPagina(k.base, k.colonna, k.testo, k.contiene, k.direzione, c,
                                       QStringLiteral("DESCRIZIONE"), k.disc, ado().TipoServer());
        QCOMPARE(p.righe, 8);
        // The typed text is bound, never written into the statement.
        if (!k.testo.isEmpty())
            QVERIFY2(!p.sql.contains(k.testo), qPrintable(p.sql));
        bool ok = false;
        QStringList trovati = codici(p, &ok);
        // Checked before the rows, because one case expects none and a failed statement would
        // otherwise pass it.
        QVERIFY2(ok, qPrintable(p.sql));
        // The previous page is read backwards and shown in list order.
        if (k.direzione == PaginaPrecedente)
            std::reverse(trovati.begin(), trovati.end());
        if (trovati != k.attesi)
            QFAIL(qPrintable(QStringLiteral("%1: %2 invece di %3\n%4")
                                 .arg(QString::fromUtf8(k.nome), trovati.join(u','), k.attesi.join(u','), p.sql)));
    }
}

void tst_RicercaClient::pagineSqlite()
{
    // env is a local of the test so that the database outlives the call to pagine().
    cTestEnv env;
    env.useSqlite();
    pagine();
}

void tst_RicercaClient::pagineMariaDb()
{
    cTestEnv env;
    QUARNELO_REQUIRE_MYSQL(env);
    pagine();
}

void tst_RicercaClient::scorrimento()
{
    cFisso f;
    QVERIFY(carica(f));
    // 30 more products sharing one description.
    {
        cDatiTest d;
        // Thirty equal descriptions fill more than three pages of 8 and ten pages of 3, so some
        // page edges fall between rows that only the RID tells apart. The codes are padded to two
        // digits, as in M07.
        for (int i = 1; i <= 30; ++i) {
            cDatiTest::Prodotto p;
            p.codice = QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
            p.descrizione = QStringLiteral("MOLLA");
            QVERIFY(d.prodotto(p));
        }
    }
    // Four walks: each direction with pages of 8 and of 3, which put the edges on different rows.
    for (const bool disc : {false, true})
        for (const int pagina : {8, 3}) {
            scorri(disc, pagina);
            // A failed check in scorri() leaves that function alone, so the loop has to stop here.
            if (QTest::currentTestFailed())
                return;
        }
}

void tst_RicercaClient::scorri(bool disc, int pagina)
{
    const QString base = QStringLiteral("SELECT TOP %1 RID, CODICE, DESCRIZIONE FROM Prodotti").arg(pagina);
    // The reference is read in one statement without paging. It has 49 rows, the 19 of kProdotti
    // and the 30 added ones; a lost or repeated row in the walk shows up against it.
    const QStringList atteso = tutti(disc);
    QCOMPARE(atteso.size(), kProdotti.size() + 30);

    // A page as the list reads it: the rows of the statement, backwards for
    // the previous page, then the rows without a value when it runs short
    // towards them.
    struct Riga {
        // valore and chiave of the first or last row become the edge of the neighbouring page.
        // They stay QVariant so that a Null description remains Null.
        QString codice;
        QVariant valore, chiave;
    };
    auto leggi = [&](int direzione, const cConfinePagina& c) {
        QList<Riga> righe;
        // Appends to righe, so a second call continues the same page. massimo limits the page's
        // total and not the rows added by the call; 0 means no limit.
        auto letti = [&](const cSqlPagina& p, int massimo) {
            CursorePtr cur = ado().apriCursore(p.sql, p.parametri, QStringLiteral("test"));
            while (cur && cur->next() && (massimo == 0 || righe.size() < massimo))
                righe << Riga{cur->testo(1), cur->valore(2), cur->valore(0)};
        };
        const cSqlPagina p =
            sqlPagina(base, 3, QString(), false, direzione, c, QStringLiteral("DESCRIZIONE"), disc, ado().TipoServer());
        letti(p, 0);
        // A comparison with a value does not match Null, so those rows need their own statement.
        // Descending by 8, the sixth page finds seven rows with a description and asks the tail
        // for 8 - 7 = 1, which is N2; N1 is left for the seventh page.
        if (versoNulli(direzione, disc, c) && righe.size() < p.righe)
            letti(sqlCodaNulli(base, 3, QString(), false, direzione, QStringLiteral("DESCRIZIONE"), disc,
                               ado().TipoServer(), p.righe - int(righe.size())),
                  p.righe);
        // Done after the tail is added, since the tail continues in the reading direction, away
        // from the edge.
        if (direzione == PaginaPrecedente)
            std::reverse(righe.begin(), righe.end());
        return righe;
    };

    QList<Riga> pag = leggi(DaInizio, {});
    QStringList avanti;
    // Pages of 3 need 17 rounds for 49 rows. The limit of 100 ends the walk if an edge does not
    // advance; the comparison below then fails instead of the test hanging.
    for (int giro = 0; !pag.isEmpty() && giro < 100; ++giro) {
        for (const Riga& r : pag)
            avanti << r.codice;
        pag = leggi(PaginaSuccessiva, {pag.last().valore, pag.last().chiave});
    }
    QVERIFY2(avanti == atteso, qPrintable(QStringLiteral("avanti (disc %1, pagina %2): %3").arg(disc).arg(pagina).arg(avanti.join(u','))));

    // And back from the last page.
    const int ultime = atteso.size() % pagina ? int(atteso.size() % pagina) : pagina;
    QStringList indietro = avanti.mid(avanti.size() - ultime);
    // Reads the edge for the way back from the table by its code, as avanti holds codes alone. The
    // columns come as RID, DESCRIZIONE, so they are swapped into valore and chiave.
    CursorePtr c = ado().apriCursore(QStringLiteral("SELECT RID, DESCRIZIONE FROM Prodotti WHERE CODICE = ?"),
                                     {indietro.first()});
    QVERIFY(c && c->next());
    cConfinePagina primo{c->valore(1), c->valore(0)};
    // Releases this cursor before the walk opens its own.
    c.reset();
    for (int giro = 0; giro < 100; ++giro) {
        pag = leggi(PaginaPrecedente, primo);
        // An empty page means that the start of the list was reached, which ends the walk back.
        if (pag.isEmpty())
            break;
        QStringList questa;
        for (const Riga& r : pag)
            questa << r.codice;
        // Each page lies before the ones already read, so it goes in front. Its first row, the
        // farthest back in list order, is the next edge.
        indietro = questa + indietro;
        primo = {pag.first().valore, pag.first().chiave};
    }
    QVERIFY2(indietro == atteso, qPrintable(QStringLiteral("indietro (disc %1, pagina %2): %3").arg(disc).arg(pagina).arg(indietro.join(u','))));
}

void tst_RicercaClient::scorrimentoSqlite()
{
    cTestEnv env;
    env.useSqlite();
    scorrimento();
}

void tst_RicercaClient::scorrimentoMariaDb()
{
    cTestEnv env;
    QUARNELO_REQUIRE_MYSQL(env);
    scorrimento();
}

void tst_RicercaClient::limiteEChiave()
{
    // Hides the Caso of the namespace within this function. No database is opened: the functions
    // under test work on the text of the statement.
    struct Caso {
        QString base;
        int righe;
        QString chiave;
    };
    // The second base has lower case keywords, DISTINCT before TOP and a table prefix that must
    // stay in the key. The third has no TOP, which gives 0 rows, and an alias that must be dropped
    // from the key.
    const QList<Caso> casi = {
        {QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Pagamenti"), 9, QStringLiteral("RID")},
        {QStringLiteral("select distinct top 8 P.RID, P.CODICE FROM Prodotti P"), 8, QStringLiteral("P.RID")},
        {QStringLiteral("SELECT RID AS CHIAVE, CODICE FROM Marche"), 0, QStringLiteral("RID")},
    };
    for (const Caso& c : casi) {
        QCOMPARE(righePagina(c.base), c.righe);
        QCOMPARE(campoChiave(c.base), c.chiave);
    }
    // SQL Server keeps the TOP of the base; the others take a LIMIT at the end.
    const cSqlPagina s = sqlPagina(casi[0].base, 3, QString(), false, DaInizio, {}, QStringLiteral("DESCRIZIONE"),
                                   false, cAdoSqlServer::SqlServer);
    QVERIFY2(s.sql.startsWith(QStringLiteral("SELECT TOP 9 ")) && !s.sql.contains(QStringLiteral("LIMIT")),
             qPrintable(s.sql));
    // The same base as above, so the 9 of its TOP must come back as the 9 of the LIMIT.
    const cSqlPagina m = sqlPagina(casi[0].base, 3, QString(), false, DaInizio, {}, QStringLiteral("DESCRIZIONE"),
                                   false, cAdoSqlServer::MySql);
    QVERIFY2(!m.sql.contains(QStringLiteral("TOP")) && m.sql.endsWith(QStringLiteral(" LIMIT 9")), qPrintable(m.sql));
}

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(tst_RicercaClient)
#include "tst_ricercaClient.moc"
