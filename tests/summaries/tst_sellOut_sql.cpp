// The sell-out analysis on both database kinds: the grouped pass against a
// reference written here the slow way (a list query, then six sums per
// combination, as the analysis is defined), on a random fixture; the edge
// cases as a table; the configuration's writes; the print database's rows.

#include "cSellOutTest.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"
#include "platform/cPaths.h"
#include "printing/bStampaDocumento.h"
#include "summaries/bSellOut.h"
#include "support/cPerTipo.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// --- The reference -------------------------------------------------------------------
// The analysis as defined, one query per figure, dates as whole days.

QString lista(const QList<qint32>& l)
{
    // An empty list gives an empty text, and "IN ()" is not valid on every database, so callers
    // test the list before building the condition.
    QStringList s;
    for (qint32 k : l)
        s << QString::number(k);
    return s.join(u',');
}

// The field order matters: riferimento() fills this by position from the result of
// periodoSellOut(). The reference therefore shares the date rules with that function; casiLimite()
// checks those against written figures instead.
struct Periodo {
    bool valido = true, periodo = false, giacenza = false;
    QDate inizio, fine;
};

// Both parts start at zero, so a sum that is skipped can still be subtracted.
struct Somma {
    double q = 0;
    Currency i;
};

// One figure for one brand, group and category. Only causals with Operazione set count. Disabled
// products are included, and a collection or document type restricts the sum only when the caller
// puts it in condizioni, whose placeholders must match the values in v.
Somma somma(const QString& verso, qint32 m, qint32 g, qint32 c, const QString& condizioni, const QVariantList& v)
{
    QString sql = QStringLiteral(
                      "SELECT Sum(dm.Quantita) AS TotQta, Sum(dm.TotPrezzoNetto) AS TotImponibile FROM Movimenti m "
                      "INNER JOIN DettagliMovimento dm ON m.RID = dm.FK_Movimento INNER JOIN TipoDocumenti td ON "
                      "m.FK_TipoDocumento = td.RID INNER JOIN Causali c ON td.FK_Causale = c.RID INNER JOIN Prodotti p "
                      "ON dm.FK_Prodotto = p.RID WHERE c.Operazione <> 0 AND ")
        + verso + QStringLiteral(" AND p.FK_Marca = %1 AND p.FK_Gruppo = %2 AND p.FK_Categoria = %3").arg(m).arg(g).arg(c)
        + condizioni;
    Somma s;
    // A query that cannot be opened leaves zeros here, which then show up as a difference in the
    // comparison.
    CursorePtr k = ado().apriCursore(sql, v, QStringLiteral("test"));
    if (k && k->next()) {
        s.q = k->numero(0);
        s.i = k->denaro(1);
    }
    return s;
}

// Both nulls are tested on purpose: a transfer has two warehouses and a line without direction has
// none, so neither kind matches kIn or kOut.
const QString kIn = QStringLiteral("m.FK_Origine Is Null AND m.FK_Destinazione Is Not Null");
const QString kOut = QStringLiteral("m.FK_Origine Is Not Null AND m.FK_Destinazione Is Null");

// The purchased or sold figure: the first sum less the second; an empty
// list contributes 0.
Somma figura(bool bAcquisti, qint32 m, qint32 g, qint32 c, const Periodo& p, const FiltriSellOut& f,
             const cListeSellOut& l)
{
    // The condition and its values grow together and serve both sums. Brand, group and category
    // are already fixed by the row, but the collection is not part of its key and has to be
    // repeated here.
    QString cond;
    QVariantList v;
    if (f.collezione > 0)
        cond += QStringLiteral(" AND p.FK_Collezione = %1").arg(f.collezione);
    if (p.periodo) {
        // The end is exclusive and one day later: with 14/02 as the last day the limit is before
        // 15/02, so a document of 14/02 at 18:30 still counts while one at midnight of 15/02 does
        // not.
        cond += QStringLiteral(" AND m.Data >= ? AND m.Data < ?");
        v << p.inizio << p.fine.addDays(1);
    }
    Somma a, b;
    // The first list counts in the figure's own direction: incoming lines for purchases, outgoing
    // ones for sales.
    if (!l.effettivi.isEmpty())
        a = somma(bAcquisti ? kIn : kOut, m, g, c,
                  cond + QStringLiteral(" AND m.FK_TipoDocumento IN (") + lista(l.effettivi) + u')', v);
    // The second list counts in the opposite direction, so goods returned outwards reduce the
    // purchases. Buying 1 and returning 3 gives -2. A type in both lists is added in one direction
    // and subtracted in the other.
    if (!l.nonEffettivi.isEmpty())
        b = somma(bAcquisti ? kOut : kIn, m, g, c,
                  cond + QStringLiteral(" AND m.FK_TipoDocumento IN (") + lista(l.nonEffettivi) + u')', v);
    return {a.q - b.q, a.i - b.i};
}

// Works in two steps: a grouped query finds the combinations to show, then separate sums fill each
// one. The two steps filter differently, and that difference is part of the definition the
// analysis is held to.
QList<cRigaSellOut> riferimento(const FiltriSellOut& f, const cListeSellOut& l)
{
    QList<cRigaSellOut> righe;
    const cPeriodoSellOut pp = periodoSellOut(f);
    // An invalid period or an empty configuration means no rows, not an error. The return also
    // keeps the empty list out of the IN condition below.
    if (!pp.bValido || l.tutti.isEmpty())
        return righe;
    Periodo p{true, pp.bPeriodo, pp.bGiacenza, pp.inizio, pp.fine};
    // A combination is listed when an enabled product in it has a line of a configured type,
    // whatever its direction or causal. One with only transfers or still causals therefore
    // appears, with zero purchases and sales. Disabled products cannot bring a combination in,
    // though somma() counts their lines once it is there.
    QString sql = QStringLiteral(
        "SELECT C.RID AS RID_CATEGORIA, C.DESCRIZIONE AS DESCCATEGORIA, M.RID AS RID_MARCA, M.DESCRIZIONE AS DESCMARCA, "
        "G.RID AS RID_GRUPPO, G.DESCRIZIONE AS DESCGRUPPO FROM Prodotti P INNER JOIN CategorieMerceologiche C ON "
        "P.FK_CATEGORIA = C.RID INNER JOIN Marche M ON P.FK_MARCA = M.RID INNER JOIN Gruppi G ON P.FK_GRUPPO = G.RID "
        "INNER JOIN DettagliMovimento DM ON P.RID = DM.FK_PRODOTTO INNER JOIN Movimenti MO ON DM.FK_MOVIMENTO = MO.RID "
        "WHERE P.DISABILITATO = 0");
    QVariantList v;
    if (p.periodo) {
        // These are the same half-open day limits as in figura(); if they differed, a combination
        // could be listed without the lines that caused it.
        sql += QStringLiteral(" AND MO.Data >= ? AND MO.Data < ?");
        v << p.inizio << p.fine.addDays(1);
    }
    if (f.categoria > 0)
        sql += QStringLiteral(" AND P.FK_CATEGORIA = %1").arg(f.categoria);
    if (f.marca > 0)
        sql += QStringLiteral(" AND P.FK_MARCA = %1").arg(f.marca);
    if (f.collezione > 0)
        sql += QStringLiteral(" AND P.FK_COLLEZIONE = %1").arg(f.collezione);
    if (f.gruppo > 0)
        sql += QStringLiteral(" AND P.FK_GRUPPO = %1").arg(f.gruppo);
    // Each description is followed by its key. Brands sharing a description would otherwise mix
    // their groups, and the row-by-row comparison needs one fixed order.
    sql += QStringLiteral(" AND MO.FK_TIPODOCUMENTO IN (") + lista(l.tutti)
        + QStringLiteral(") GROUP BY C.RID, C.DESCRIZIONE, M.RID, M.DESCRIZIONE, G.RID, G.DESCRIZIONE ORDER BY "
                         "M.DESCRIZIONE, M.RID, G.DESCRIZIONE, G.RID, C.DESCRIZIONE, C.RID");
    CursorePtr k = ado().apriCursore(sql, v, QStringLiteral("test"));
    while (k && k->next()) {
        cRigaSellOut r;
        r.categoria = qint32(k->intero(0));
        r.descCategoria = k->testo(1);
        r.marca = qint32(k->intero(2));
        r.descMarca = k->testo(3);
        r.gruppo = qint32(k->intero(4));
        r.descGruppo = k->testo(5);
        righe << r;
    }
    // The sums start after the list has been read to its end, so the reading of the combinations
    // is not interleaved with other queries.
    for (cRigaSellOut& r : righe) {
        // The stock is what came in less what went out before the stock date. It takes neither the
        // configured types nor the collection, so it covers the whole combination even when the
        // other figures are narrowed.
        if (p.giacenza) {
            const QString prima = QStringLiteral(" AND m.Data < ?");
            r.giacenza = somma(kIn, r.marca, r.gruppo, r.categoria, prima, {pp.dataGiacenza}).q
                - somma(kOut, r.marca, r.gruppo, r.categoria, prima, {pp.dataGiacenza}).q;
        }
        const Somma a = figura(true, r.marca, r.gruppo, r.categoria, p, f, l);
        const Somma s = figura(false, r.marca, r.gruppo, r.categoria, p, f, l);
        r.qtaAcquistata = a.q;
        r.impAcquistato = a.i;
        r.qtaVenduta = s.q;
        r.impVenduto = s.i;
    }
    return righe;
}

QString descrivi(const cRigaSellOut& r)
{
    return QStringLiteral("%1/%2/%3 res %4 acq %5 %6 ven %7 %8")
        .arg(r.marca)
        .arg(r.gruppo)
        .arg(r.categoria)
        .arg(r.giacenza)
        .arg(r.qtaAcquistata)
        .arg(r.impAcquistato.toString())
        .arg(r.qtaVenduta)
        .arg(r.impVenduto.toString());
}

// Quantities are doubles summed in a different order by the two computations, hence the tolerance.
// Amounts are Currency and must match exactly, as must keys and descriptions.
bool uguali(const cRigaSellOut& a, const cRigaSellOut& b)
{
    const auto q = [](double x, double y) { return std::abs(x - y) < 1e-6; };
    return a.marca == b.marca && a.gruppo == b.gruppo && a.categoria == b.categoria && a.descMarca == b.descMarca
        && a.descGruppo == b.descGruppo && a.descCategoria == b.descCategoria && q(a.giacenza, b.giacenza)
        && q(a.qtaAcquistata, b.qtaAcquistata) && q(a.qtaVenduta, b.qtaVenduta)
        && a.impAcquistato == b.impAcquistato && a.impVenduto == b.impVenduto;
}

// An empty text means equal. Rows are compared by position, so a wrong order is a difference too.
QString confronta(const QList<cRigaSellOut>& attese, const cRisultatoSellOut& r)
{
    QStringList e;
    if (attese.size() != r.righe().size())
        e << QStringLiteral("righe %1 invece di %2").arg(r.righe().size()).arg(attese.size());
    // Only the rows both lists have are compared; a surplus on either side is already reported by
    // the size check above.
    for (int i = 0; i < std::min<qsizetype>(attese.size(), r.righe().size()); ++i)
        if (!uguali(attese.at(i), r.righe().at(i)))
            e << QStringLiteral("riga %1: %2 invece di %3").arg(i).arg(descrivi(r.righe().at(i)), descrivi(attese.at(i)));
    return e.join(QStringLiteral("; "));
}

} // namespace

// The tests that need a database. The kind comes in through the constructor, and each test
// function starts from an environment of its own, which is what lets the fixtures use fixed keys
// from 1.
class tst_sellOut_sql : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;

public:
    explicit tst_sellOut_sql(TipoDb t) : m_tipo(t) {}

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanup() { m_env.reset(); }

    // A random year of documents: every kind of direction, stock-moving
    // and still causals, a type in both lists, an unconfigured one,
    // disabled products, collections, dates with and without a time on
    // the edges of the periods.
    void equivalenzaCasuale()
    {
        // The types are spread to meet each rule: ENT is configured under both kinds, FER is
        // configured but on a still causal, and FUO moves stock but is not configured, so it can
        // only affect the opening stock.
        cSellOutTest t;
        t.prepara();
        const qint32 acq = t.tipo(QStringLiteral("ACQ"), true);
        const qint32 ven = t.tipo(QStringLiteral("VEN"), true);
        const qint32 rc = t.tipo(QStringLiteral("RC"), true);
        const qint32 rf = t.tipo(QStringLiteral("RF"), true);
        const qint32 ent = t.tipo(QStringLiteral("ENT"), true);
        const qint32 fermo = t.tipo(QStringLiteral("FER"), false);
        const qint32 fuori = t.tipo(QStringLiteral("FUO"), true);
        t.configura(1, acq);
        t.configura(1, ven);
        t.configura(1, ent);
        t.configura(1, fermo);
        t.configura(2, rc);
        t.configura(2, rf);
        t.configura(2, ent);
        for (int i = 1; i <= 3; ++i) {
            // Brand 3 takes the description of brand 1, so only the key separates them. Group
            // descriptions run against their keys (key 1 is "Gruppo 3"), and categories 11 and 13
            // share "Categoria 1", so sorting by key alone would fail.
            t.codice(QStringLiteral("Marche"), i, i == 3 ? QStringLiteral("Marca 1") : QStringLiteral("Marca %1").arg(i));
            t.codice(QStringLiteral("Gruppi"), i, QStringLiteral("Gruppo %1").arg(4 - i));
            t.codice(QStringLiteral("CategorieMerceologiche"), 10 + i, QStringLiteral("Categoria %1").arg(i % 2));
        }
        t.codice(QStringLiteral("Collezioni"), 1, QStringLiteral("Estate"));
        t.codice(QStringLiteral("Collezioni"), 2, QStringLiteral("Inverno"));
        // The seed is fixed so that a failing fixture can be built again.
        QRandomGenerator g(4242);
        const int nProdotti = 40;
        // Collections drawn are 0, 1 or 2, with 0 stored as NULL, and about one product in six is
        // disabled.
        for (int p = 1; p <= nProdotti; ++p)
            t.prodotto(p, 1 + g.bounded(3), 1 + g.bounded(3), 11 + g.bounded(3), g.bounded(3), g.bounded(6) == 0);
        const QList<qint32> tipi{acq, ven, rc, rf, ent, fermo, fuori};
        const QDate base(2026, 1, 1);
        for (int i = 0; i < 600; ++i) {
            // The days run from 1 January to 31 March 2026, past both ends of the bounded periods
            // below. About half the documents fall exactly at midnight, where a wrong comparison
            // at a period's edge would show.
            const QDate giorno = base.addDays(g.bounded(90));
            const QTime ora = g.bounded(2) ? QTime(0, 0) : QTime(g.bounded(24), g.bounded(60));
            // The cast covers the four values of Verso. Quantities go from 0.5 to 10 in halves,
            // which doubles hold exactly, and amounts from 0 to 999.99.
            t.riga(tipi.at(g.bounded(tipi.size())), cSellOutTest::Verso(g.bounded(4)), QDateTime(giorno, ora),
                   1 + g.bounded(nProdotti), double(1 + g.bounded(20)) / 2.0, double(g.bounded(100000)) / 100.0);
        }
        QVERIFY2(t.ok(), qPrintable(t.errori()));

        cListeSellOut l;
        QVERIFY(getInSelectDocumenti(l));
        // The first list holds ACQ, VEN, ENT and FER, the second RC, RF and ENT. The combined list
        // keeps ENT twice, hence 7 and not 6.
        QCOMPARE(l.effettivi.size(), 4);
        QCOMPARE(l.nonEffettivi.size(), 3);
        QCOMPARE(l.tutti.size(), 7);

        struct Caso {
            const char* nome;
            FiltriSellOut f;
        };
        // Categories are passed as 1 to 3 and shifted to their stored keys, so 1 becomes 11; -1
        // must stay as it is because it means no filter.
        const auto filtri = [](const char* i, const char* e, qint32 marca = -1, qint32 coll = -1, qint32 gruppo = -1,
                               qint32 categoria = -1) {
            FiltriSellOut f;
            f.dataInizio = QString::fromLatin1(i);
            f.dataFine = QString::fromLatin1(e);
            f.marca = marca;
            f.collezione = coll;
            f.gruppo = gruppo;
            f.categoria = categoria > 0 ? categoria + 10 : categoria;
            return f;
        };
        const QList<Caso> casi{
            {"nessuna data", filtri("", "")},
            {"periodo", filtri("15/01/2026", "14/02/2026")},
            {"solo inizio", filtri("01/02/2026", "")},
            {"solo fine", filtri("", "01/02/2026")},
            {"stesso giorno", filtri("20/01/2026", "20/01/2026")},
            {"collezione", filtri("10/01/2026", "20/03/2026", -1, 1)},
            {"marca e gruppo", filtri("10/01/2026", "20/03/2026", 2, -1, 1)},
            {"categoria senza date", filtri("", "", -1, -1, -1, 1)},
            {"inizio dopo la fine", filtri("01/03/2026", "01/02/2026")},
        };
        // The same filters and lists go to both computations, and a failure names the case and its
        // differing rows.
        for (const Caso& c : casi) {
            cRisultatoSellOut r;
            QVERIFY2(calcolaSellOut(c.f, l, r), c.nome);
            const QList<cRigaSellOut> attese = riferimento(c.f, l);
            const QString diff = confronta(attese, r);
            QVERIFY2(diff.isEmpty(), qPrintable(QString::fromLatin1(c.nome) + QStringLiteral(": ") + diff));
        }
        // Without this check two empty results would agree and the comparison would prove nothing.
        QVERIFY(!riferimento(filtri("", ""), l).isEmpty());

        // One kind configured only: the other contributes nothing.
        cListeSellOut soloEffettivi = l;
        // The combined list has to be rebuilt as well, since it decides which combinations are
        // listed; left alone, it would still list those found only through the second kind.
        soloEffettivi.nonEffettivi.clear();
        soloEffettivi.tutti = soloEffettivi.effettivi;
        cRisultatoSellOut r;
        QVERIFY(calcolaSellOut(filtri("05/01/2026", "25/03/2026"), soloEffettivi, r));
        QVERIFY(!r.righe().isEmpty());
        QCOMPARE(confronta(riferimento(filtri("05/01/2026", "25/03/2026"), soloEffettivi), r), QString());
    }

    // The analysis's rules on a small fixture, each case the rows it must
    // show: brand, group, category, stock, purchased, sold, percentage.
    void casiLimite()
    {
        // The expected figures are written by hand, so this test does not depend on the reference
        // above. All the lines fall between 5 and 11 February 2026, which lets one-day periods
        // separate them.
        cSellOutTest t;
        t.prepara();
        const qint32 acq = t.tipo(QStringLiteral("ACQ"), true);
        const qint32 ven = t.tipo(QStringLiteral("VEN"), true);
        const qint32 resi = t.tipo(QStringLiteral("RES"), true);
        t.configura(1, acq);
        t.configura(1, ven);
        t.configura(2, resi);
        // Two brands with one description, keys 7 and 3.
        t.codice(QStringLiteral("Marche"), 7, QStringLiteral("Uguale"));
        t.codice(QStringLiteral("Marche"), 3, QStringLiteral("Uguale"));
        t.codice(QStringLiteral("Marche"), 5, QStringLiteral("Altra"));
        t.codice(QStringLiteral("Gruppi"), 1, QStringLiteral("G"));
        t.codice(QStringLiteral("Gruppi"), 2, QStringLiteral("F"));
        t.codice(QStringLiteral("CategorieMerceologiche"), 11, QStringLiteral("C"));
        t.codice(QStringLiteral("Collezioni"), 1, QStringLiteral("Estate"));
        t.prodotto(1, 7, 1, 11, 1);       // bought 10 on 10/2, sold 4 on 11/2, 2 before the period
        t.prodotto(2, 3, 1, 11);          // sold only
        t.prodotto(3, 3, 2, 11);          // returns larger than purchases
        t.prodotto(4, 5, 1, 11, 0, true); // disabled, the only one of its combination with lines
        t.prodotto(5, 5, 1, 11);          // enabled, no lines
        t.prodotto(6, 7, 1, 11, 0, true); // disabled, in brand 7's combination with product 1
        const QDate d(2026, 2, 10);
        // Five days before the others, so these 2 pieces are opening stock when the period starts
        // on 10/02 and purchases when there is no period.
        t.riga(acq, cSellOutTest::Carico, d.addDays(-5), 1, 2, 20);
        t.riga(acq, cSellOutTest::Carico, d, 1, 10, 100);
        t.riga(ven, cSellOutTest::Scarico, QDateTime(d.addDays(1), QTime(18, 30)), 1, 4, 60);
        t.riga(ven, cSellOutTest::Scarico, d, 6, 1, 15);      // disabled, counted with product 1
        t.riga(ven, cSellOutTest::Scarico, d, 2, 3, 45);
        t.riga(acq, cSellOutTest::Carico, d, 3, 1, 10);
        t.riga(resi, cSellOutTest::Scarico, d, 3, 3, 30);
        t.riga(acq, cSellOutTest::Trasferimento, d, 3, 50, 500); // a transfer never counts
        t.riga(acq, cSellOutTest::Carico, d, 4, 8, 80);       // disabled alone: combination not listed
        QVERIFY2(t.ok(), qPrintable(t.errori()));
        cListeSellOut l;
        QVERIFY(getInSelectDocumenti(l));

        // One expected grid row. The key is R_ with brand, group and category for a detail, T_
        // with the brand for a total, and T_LAST for the total of the last brand.
        struct Atteso {
            QString chiave;
            double res, acq, ven, perc;
        };
        struct Caso {
            const char* nome;
            QString inizio, fine;
            qint32 collezione;
            QList<Atteso> righe;
        };
        // Without dates, brand 7 buys 2 + 10 = 12 and sells 4 + 1 = 5, so 41.67%; brand 3 buys 1 -
        // 3 = -2 and sells 3, so -150%. T_LAST repeats brand 7 alone and is no grand total. Group
        // 2 precedes group 1 because "F" sorts before "G". In the collection case the stock is 2 +
        // 10 - 1 = 11: the sale of product 6, outside the collection, still lowers it.
        const QList<Caso> casi{
            {"senza date",
             {},
             {},
             -1,
             {{"R_3_2_11", 0, -2, 0, 0},
              {"R_3_1_11", 0, 0, 3, 0},
              {"T_3", 0, -2, 3, -150},
              {"R_7_1_11", 0, 12, 5, 5.0 * 100 / 12},
              {"T_LAST", 0, 12, 5, 5.0 * 100 / 12}}},
            {"periodo di due giorni", "10/02/2026", "11/02/2026", -1,
             {{"R_3_2_11", 0, -2, 0, 0},
              {"R_3_1_11", 0, 0, 3, 0},
              {"T_3", 0, -2, 3, -150},
              {"R_7_1_11", 2, 10, 5, 50},
              {"T_LAST", 2, 10, 5, 50}}},
            {"stesso giorno: la vendita delle 18:30 del giorno dopo resta fuori", "10/02/2026", "10/02/2026", -1,
             {{"R_3_2_11", 0, -2, 0, 0},
              {"R_3_1_11", 0, 0, 3, 0},
              {"T_3", 0, -2, 3, -150},
              {"R_7_1_11", 2, 10, 1, 10},
              {"T_LAST", 2, 10, 1, 10}}},
            {"solo inizio: giacenza prima e tutto il resto", "10/02/2026", {}, -1,
             {{"R_3_2_11", 0, -2, 0, 0},
              {"R_3_1_11", 0, 0, 3, 0},
              {"T_3", 0, -2, 3, -150},
              {"R_7_1_11", 2, 12, 5, 5.0 * 100 / 12},
              {"T_LAST", 2, 12, 5, 5.0 * 100 / 12}}},
            {"solo fine: nessun periodo, giacenza 0", {}, "10/02/2026", -1,
             {{"R_3_2_11", 0, -2, 0, 0},
              {"R_3_1_11", 0, 0, 3, 0},
              {"T_3", 0, -2, 3, -150},
              {"R_7_1_11", 0, 12, 5, 5.0 * 100 / 12},
              {"T_LAST", 0, 12, 5, 5.0 * 100 / 12}}},
            {"collezione: la giacenza conta tutti i prodotti", "11/02/2026", "11/02/2026", 1,
             {{"R_7_1_11", 11, 0, 4, 0}, {"T_LAST", 11, 0, 4, 0}}},
            {"periodo senza righe", "01/01/2027", "31/01/2027", -1, {}},
            {"data non valida nel periodo", "31/02/2026", "11/02/2026", -1, {}},
            {"inizio non valido da solo", "xx", {}, -1, {}},
        };
        for (const Caso& c : casi) {
            FiltriSellOut f;
            f.dataInizio = c.inizio;
            f.dataFine = c.fine;
            f.collezione = c.collezione;
            cRisultatoSellOut r;
            QVERIFY2(calcolaSellOut(f, l, r), c.nome);
            // The grid rows come from the result in a separate step that adds the brand totals;
            // its second argument says whether the period has an opening stock.
            const QVector<cRigaGrigliaSellOut> righe = righeGrigliaSellOut(r, periodoSellOut(f).bGiacenza);
            QStringList visti, attesi;
            // Rows become texts so that order, keys and figures are compared at once. Four
            // decimals make 5 * 100 / 12 the same text, 41.6667, on both sides.
            for (const cRigaGrigliaSellOut& x : righe)
                visti << QStringLiteral("%1 %2 %3 %4 %5").arg(x.chiave).arg(x.giacenza).arg(x.qtaAcquistata).arg(x.qtaVenduta).arg(x.percentuale, 0, 'f', 4);
            for (const Atteso& a : c.righe)
                attesi << QStringLiteral("%1 %2 %3 %4 %5").arg(a.chiave).arg(a.res).arg(a.acq).arg(a.ven).arg(a.perc, 0, 'f', 4);
            QVERIFY2(visti == attesi, qPrintable(QString::fromLatin1(c.nome) + QStringLiteral(":\n ") + visti.join(QStringLiteral("\n "))));
        }

        // The amounts of the rows and of the brand totals.
        cRisultatoSellOut r;
        // Default filters set neither dates nor keys, so these are the rows of the first case:
        // three details and two totals.
        QVERIFY(calcolaSellOut({}, l, r));
        const QVector<cRigaGrigliaSellOut> righe = righeGrigliaSellOut(r, false);
        QCOMPARE(righe.size(), 5);
        // Index 2 is the total of brand 3: 10 bought less 30 returned, so -20. Index 4 is that of
        // brand 7, with 60 + 15 = 75 sold, the 15 coming from the disabled product.
        QCOMPARE(righe.at(2).impAcquistato, Currency(10) - Currency(30));
        QCOMPARE(righe.at(2).impVenduto, Currency(45));
        QCOMPARE(righe.at(4).impVenduto, Currency(75));
        QCOMPARE(righe.at(4).descMarca, QStringLiteral("Uguale"));
    }

    // The configuration's writes: a pair stored twice is refused by the
    // database (another computer added it meanwhile), the same type under
    // both kinds is allowed, a kind other than 1 and 2 is never listed.
    void configurazione()
    {
        cSellOutTest t;
        t.prepara();
        const qint32 a = t.tipo(QStringLiteral("A"), true);
        const qint32 b = t.tipo(QStringLiteral("B"), true);
        QVERIFY2(t.ok(), qPrintable(t.errori()));
        // The order matters: the same type is accepted under kind 2 after kind 1, so the refusal
        // that follows is due to the repeated pair and not to the type alone.
        QVERIFY(aggiungiConfigSellOut(1, a));
        QVERIFY(aggiungiConfigSellOut(2, a));
        QVERIFY(!aggiungiConfigSellOut(1, a));
        t.configura(3, b);
        QList<cVoceConfigSellOut> v;
        QVERIFY(leggiConfigSellOut(v));
        // The row of kind 3 is left out of this list and of both kinds below, yet the combined
        // list counts it: A twice and B once make 3.
        QCOMPARE(v.size(), 2);
        cListeSellOut l;
        QVERIFY(getInSelectDocumenti(l));
        QCOMPARE(l.effettivi, QList<qint32>{a});
        QCOMPARE(l.nonEffettivi, QList<qint32>{a});
        QCOMPARE(l.tutti.size(), 3);
        QVERIFY(rimuoviConfigSellOut(1, a));
        QVERIFY(leggiConfigSellOut(v));
        QCOMPARE(v.size(), 1);
        // Only the row of kind 1 was removed, although both rows had the same type.
        QCOMPARE(v.first().tipo, 2);
        // Nothing configured: nothing to list, no statement.
        cListeSellOut vuote;
        // An empty statement, rather than one with an empty IN list, is how a missing
        // configuration is expressed.
        QVERIFY(sqlSellOut({}, vuote).sql.isEmpty());
    }

    // The print database: the rows given, in order, numbers at 2 decimals,
    // the stock as its text; each print a file of its own.
    void stampa()
    {
        QList<cRigaStampaSellOut> righe;
        cRigaStampaSellOut a;
        a.tipo = 1;
        a.marca = QStringLiteral("L'Oreal");
        a.gruppo = QStringLiteral("G");
        a.categoria = QStringLiteral("C");
        a.qtaRes = QStringLiteral("1.234,50");
        a.qtaAcq = 3;
        a.qtaVen = 1;
        // 33.333... and 10.005 both have more than two decimals, so the values read back, 33.33
        // and 10.01, show the rounding on a double and on a Currency.
        a.sellOut = 100.0 / 3.0;
        a.impAcq = Currency::fromString(QStringLiteral("10.005"));
        a.impVen = Currency(5);
        // A total row: kind 2, with the group and the category empty.
        cRigaStampaSellOut b = a;
        b.tipo = 2;
        b.gruppo.clear();
        b.categoria.clear();
        // The two names follow one pattern, computer, process and number, and differ in the
        // process. Only the second carries the id of the running one, which is what must keep it
        // from being removed.
        righe << a << b;
        // A print database left by a program that stopped goes at the next
        // print; one of this program stays.
        const QString abbandonata = QDir(cPaths::programFolder())
                                        .filePath(QStringLiteral("printdb-%1-4194302-7.db").arg(computerFileStampa()));
        const QString nostra = QDir(cPaths::programFolder())
                                   .filePath(QStringLiteral("printdb-%1-%2-999.db")
                                                 .arg(computerFileStampa())
                                                 .arg(QCoreApplication::applicationPid()));
        // Empty files are enough, as the cleaning is expected to go by name. Each is closed when x
        // leaves the scope, before the print is prepared.
        for (const QString& f : {abbandonata, nostra}) {
            QFile x(f);
            QVERIFY(x.open(QIODevice::WriteOnly));
        }
        QString f1, f2;
        QVERIFY(preparaSellOutStampa(righe, &f1));
        QVERIFY(!QFile::exists(abbandonata));
        QVERIFY(QFile::exists(nostra));
        // The cleaning leaves this one alone, so the test removes it itself.
        QFile::remove(nostra);
        QCOMPARE(QFileInfo(f1).absolutePath(), QFileInfo(abbandonata).absolutePath());
        QVERIFY(preparaSellOutStampa({b}, &f2));
        QVERIFY(f1 != f2);
        {
            // The inner block ends the life of db and q before removeDatabase() is called; Qt
            // warns that the connection is still in use if a copy or a query is alive then.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stampa"));
            db.setDatabaseName(f1);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT TIPORIGA, MARCA, GRUPPO, QTARES, QTAACQ, SELLOUT, IMPACQ FROM SellOut ORDER BY RID")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toString(), QStringLiteral("L'Oreal"));
            // The stock is stored as the formatted text it was given, while the other figures are
            // read back as numbers.
            QCOMPARE(q.value(3).toString(), QStringLiteral("1.234,50"));
            QCOMPARE(q.value(4).toDouble(), 3.0);
            QCOMPARE(q.value(5).toDouble(), 33.33);
            QCOMPARE(q.value(6).toDouble(), 10.01);
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 2);
            QCOMPARE(q.value(2).toString(), QString());
            QVERIFY(!q.next());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("stampa"));
        // The print files are not removed by preparaSellOutStampa(), so whoever asked for them has
        // to do it once they have been read.
        rimuoviFileStampa(f1);
        rimuoviFileStampa(f2);
        QVERIFY(!QFile::exists(f1));
    }
};

// Rules that work on values alone: no environment is opened here and no database kind is taken.
class tst_sellOut_regole : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The formula is a chain of quoted pieces, each followed by CHR(13), closed by an empty
    // literal so that it is complete even with no filter. The period appears only when both dates
    // are given, and an apostrophe is doubled because it would end the literal.
    void info_data()
    {
        QTest::addColumn<QString>("inizio");
        QTest::addColumn<QString>("fine");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("niente") << "" << "" << "" << "INFO = ''";
        QTest::newRow("periodo e marca") << "01/01/2026" << "31/01/2026" << "Acme"
                                         << "INFO = 'Data Inizio: 01/01/2026 - Data Fine: 31/01/2026' + CHR(13) + "
                                            "'Marca: Acme' + CHR(13) + ''";
        QTest::newRow("una data sola") << "01/01/2026" << "" << "" << "INFO = ''";
        QTest::newRow("apostrofo") << "" << "" << "L'Oreal" << "INFO = 'Marca: L''Oreal' + CHR(13) + ''";
    }
    void info()
    {
        QFETCH(QString, inizio);
        QFETCH(QString, fine);
        QFETCH(QString, marca);
        QFETCH(QString, atteso);
        FiltriSellOut f;
        f.dataInizio = inizio;
        f.dataFine = fine;
        // The key and the description are set together; without a brand the key keeps its default,
        // which must count as no filter.
        if (!marca.isEmpty()) {
            f.marca = 4;
            f.descMarca = marca;
        }
        QCOMPARE(infoSellOut(f), atteso);
    }

    // Filters in the order collection, brand, group, category.
    void infoOrdine()
    {
        // The fields are assigned in another order than the expected one, which shows that the
        // text follows a fixed sequence.
        FiltriSellOut f;
        f.categoria = 1;
        f.descCategoria = QStringLiteral("C");
        f.gruppo = 2;
        f.descGruppo = QStringLiteral("G");
        f.collezione = 3;
        f.descCollezione = QStringLiteral("K");
        f.marca = 4;
        f.descMarca = QStringLiteral("M");
        QCOMPARE(infoSellOut(f), QStringLiteral("INFO = 'Collezione: K' + CHR(13) + 'Marca: M' + CHR(13) + 'Gruppo: G' + "
                                                "CHR(13) + 'Categoria: C' + CHR(13) + ''"));
    }

    void percentuale()
    {
        // Nothing purchased gives 0 instead of a division by zero. A negative purchase is still
        // divided: 3 * 100 / -2 is -150, so returns larger than purchases show as a negative
        // percentage.
        QCOMPARE(percentualeSellOut(0, 5), 0.0);
        QCOMPARE(percentualeSellOut(4, 0), 0.0);
        QCOMPARE(percentualeSellOut(-2, 3), -150.0);
        QCOMPARE(percentualeSellOut(3, 1), 100.0 / 3.0);
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(tst_sellOut_sql, tst_sellOut_regole)

#include "tst_sellOut_sql.moc"
