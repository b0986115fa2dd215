// The product history and its stock repair on both database kinds: the
// replay of a product's lines over the warehouse columns (labels, signs,
// the lines that move no stock, exact sums), the marks of stored figures
// that differ at the decimals shown, and the repair, which moves every
// marked figure to what the stock rebuild computes, in one transaction
// that leaves everything as it was when a statement or the commit fails.

#include "cStoricoTest.h"
#include "common/bOpzioni.h"
#include "rules/bRicalcolo.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"
#include "views/bStoricoProdotto.h"

#include <QtTest>
#include <functional>

namespace {

// Passed as the origin of every history read in this file; the repair calls use kRipara instead,
// so the two kinds of call stay apart.
const QString kOrigine = QStringLiteral("frmStoricoProdotto.eseguiRicerca");
const QString kRipara = QStringLiteral("frmStoricoProdotto.riparaIncongruenze");

using Prepara = std::function<qint32(cStoricoTest&)>;

// Gives the warehouse columns as the database holds them at the moment of the call. The connection
// is released before returning, and the caller gets its own copy of the list.
QVector<MagazzinoStorico> magazzini()
{
    QVector<MagazzinoStorico> m;
    leggiMagazziniStorico(m, kOrigine);
    ado().disconnect();
    return m;
}

// Reads the history as a window opened now would. The warehouses are read again on each call and
// the comparison uses the current gDecimaliDopo, so a test can call it before and after a repair
// and compare the two states without keeping anything between them.
StoricoProdotto storico(qint32 prodotto)
{
    StoricoProdotto s = leggiStoricoProdotto(prodotto, magazzini(), gDecimaliDopo, kOrigine);
    ado().disconnect();
    return s;
}

// The stored figures marked, by warehouse description, "Totale" last.
QStringList rossi(const StoricoProdotto& s)
{
    // value(i) yields false when the marks are fewer than the warehouses, so a history without
    // marks gives an empty list instead of an index error. The order is that of the columns: with
    // Centrale and the total marked the result is "Centrale", "Totale".
    QStringList r;
    for (int i = 0; i < s.magazzini.size(); ++i)
        if (s.rossi.value(i))
            r << s.magazzini.at(i).descrizione;
    if (s.rossoTotale)
        r << QStringLiteral("Totale");
    return r;
}

// Fixed base date, so the order of the lines doesn't depend on the day of the run. Cases that need
// a recent purchase use the current date instead.
const QDate kData(2024, 2, 1);

} // namespace

// QtTest carries data columns as metatypes, so the function type must be declared before addColumn
// and QFETCH use it. The macro specialises a Qt template and has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Prepara)

class tst_storicoProdotto_sql : public QObject
{
    Q_OBJECT
public:
    // The kind is fixed for the life of the object: it decides which database initTestCase opens,
    // the trigger syntax in guasto() and whether the commit case can run.
    explicit tst_storicoProdotto_sql(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    // Created in initTestCase and shared by all the tests of one run. Its message list therefore
    // gathers across tests unless init() clears it.
    std::unique_ptr<cTestEnv> m_env;
    cStoricoTest m_w;

    bool sqlite() const { return m_tipo == TipoDb::Sqlite; }

    // A trigger that refuses the statement ("BEFORE INSERT ON X").
    QString guasto(const QString& nome, const QString& quando) const
    {
        // Both forms make only the firing statement fail and leave the transaction open with its
        // earlier changes. Undoing those is left to the code under test, which is what
        // riparazioneFallita checks.
        return sqlite() ? QStringLiteral("CREATE TRIGGER %1 %2 BEGIN SELECT RAISE(ABORT, 'guasto'); END").arg(nome, quando)
                        : QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                         "SET MESSAGE_TEXT = 'guasto'")
                              .arg(nome, quando);
    }

private Q_SLOTS:
    // The settings are globals read by the rules under test, so they are fixed here instead of
    // being inherited. Two decimals decide which figures count as different; the twelve months
    // decide whether the purchases of a repair case are recent enough for an average price.
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        gDecimaliDopo = 2;
        gPrezzoMedio = 0;
        gMesiPrezzoMedio = 12;
    }
    void cleanupTestCase() { m_env.reset(); }
    // QtTest runs this before every test function and every data row, so rows can reuse product
    // codes such as "A" and "R". The messages are cleared after the fixture is built, so later
    // counts concern the test's own calls.
    void init()
    {
        m_w = cStoricoTest();
        QString e;
        QVERIFY2(m_w.crea(&e), qPrintable(e));
        m_env->msg().clear();
    }

    // Every line of the product, oldest first: purchases at two costs, a
    // sale, a customer return, a transfer, a transfer within one warehouse,
    // an adjustment without counterpart kind, an order that moves no stock
    // and a type without causal (listed, no cell), three lines of 0,125.
    // The sums are exact and equal the stock rebuild's; the stored figures
    // the rebuild would write are not marked.
    void storicoCompleto()
    {
        cStoricoTest& w = m_w;
        const qint32 p = w.prodotto(QStringLiteral("STO"));
        const qint32 C = w.centrale, N = w.negozio, D = w.deposito;
        QList<qint32> righe;
        righe << w.movimento(w.acquisto, kData, 0, C, w.fornitore, p, 10, 2)
              << w.movimento(w.acquisto, kData.addDays(1), 0, C, w.fornitore, p, 5, 3)
              << w.movimento(w.vendita, kData.addDays(2), C, 0, w.cliente, p, 4, 5)
              << w.movimento(w.vendita, kData.addDays(3), C, 0, w.cliente, p, -2, 5)
              << w.movimento(w.trasferimento, kData.addDays(4), C, N, 0, p, 3)
              << w.movimento(w.rettifica, kData.addDays(5), 0, D, 0, p, 7)
              << w.movimento(w.ordine, kData.addDays(6), C, 0, w.cliente, p, 6)
              << w.movimento(w.senzaCausale, kData.addDays(7), C, 0, 0, p, 1);
        // The times run backwards, 10:02, 10:01, 10:00, while the lines are inserted forwards. An
        // order by insertion would give righe[8], [9], [10]; the expected order by time is [10],
        // [9], [8].
        for (int i = 0; i < 3; ++i)
            righe << w.movimento(w.acquisto, kData.addDays(8), 0, N, w.fornitore, p, 0.125, 1,
                                 QDateTime(kData.addDays(8), QTime(10, 2 - i)));
        // Origin and destination are the same column: the line is listed with quantity 2, but
        // takes out and puts back the same amount, so the sum of Centrale doesn't change.
        righe << w.movimento(w.trasferimento, kData.addDays(9), C, C, 0, p, 2);
        // Written last, dated first.
        const qint32 prima = w.movimento(w.acquisto, kData.addDays(-10), 0, D, w.fornitore, p, 1, 2);
        // A zero among the ids counts as a failed insert. Checking here keeps a setup failure from
        // showing up later as a wrong history.
        QVERIFY(!righe.contains(0) && prima > 0);
        // The stored figures are worked out by hand from the lines. Centrale: 10 + 5 - 4 + 2 - 3 =
        // 10, the return of -2 adding stock back. Deposito: 7 + 1 = 8. Negozio: 3 + 3 x 0.125 =
        // 3.375. Together 21.375; the order of 6 and the line without causal count nowhere.
        QVERIFY(cStoricoTest::lotto(p, C, 2, 10) > 0);
        QVERIFY(cStoricoTest::lotto(p, D, 2, 8) > 0);
        QVERIFY(cStoricoTest::lotto(p, N, 1, 3.375) > 0);
        QVERIFY(cStoricoTest::impostaGiacenza(p, 21.375));

        const StoricoProdotto s = storico(p);
        QVERIFY(s.letto);
        // Columns by description: Centrale, Deposito, Negozio.
        QCOMPARE(s.magazzini.size(), 3);
        // Deposito comes before Negozio by description, although the fixture lists its warehouses
        // otherwise here. The column numbers in the table below (0 Centrale, 1 Deposito, 2
        // Negozio) rest on this order.
        QCOMPARE(s.magazzini.at(0).rid, C);
        QCOMPARE(s.magazzini.at(1).rid, D);
        QCOMPARE(s.magazzini.at(2).rid, N);

        // One expected line of the history. The columns are positions in s.magazzini, not
        // warehouse ids, and the quantity keeps the sign of the document line.
        struct Atteso {
            qint32 riga;
            const char* etichetta;
            int origine, destinazione; // columns, -1 none
            double quantita;
        };
        // The label and the movement are independent: the order is labelled SCARICO yet has no
        // column and quantity 0, while the adjustment has no label yet adds 7 to Deposito. The
        // return keeps its warehouse on the origin side with quantity -2, so subtracting it raises
        // the stock.
        const Atteso attesi[] = {
            {prima, "CARICO", -1, 1, 1},
            {righe[0], "CARICO", -1, 0, 10},
            {righe[1], "CARICO", -1, 0, 5},
            {righe[2], "SCARICO", 0, -1, 4},
            {righe[3], "RESO", 0, -1, -2},
            {righe[4], "TARSFERIMENTO", 0, 2, 3},
            {righe[5], "", -1, 1, 7},
            {righe[6], "SCARICO", -1, -1, 0},
            {righe[7], "", -1, -1, 0},
            // Same date: by time of the line, then document.
            {righe[10], "CARICO", -1, 2, 0.125},
            {righe[9], "CARICO", -1, 2, 0.125},
            {righe[8], "CARICO", -1, 2, 0.125},
            {righe[11], "TARSFERIMENTO", 0, 0, 2},
        };
        // Thirteen movement lines and four closing rows, seventeen in all. The size is checked
        // first because the loop below indexes the rows directly.
        QCOMPARE(s.righe.size(), int(std::size(attesi)) + 4);
        for (int i = 0; i < int(std::size(attesi)); ++i) {
            const RigaStorico& r = s.righe.at(i);
            const Atteso& a = attesi[i];
            QCOMPARE(r.tipo, RigaStorico::Movimento);
            // The key joins the document and the line id, so it also proves that each row comes
            // from the intended line and not from another with the same figures.
            QCOMPARE(r.chiave(), QStringLiteral("RM_%1_%2").arg(cStoricoTest::documentoDi(a.riga)).arg(a.riga));
            QCOMPARE(r.operazione, QString::fromLatin1(a.etichetta));
            QCOMPARE(int(r.colOrigine), a.origine);
            QCOMPARE(int(r.colDestinazione), a.destinazione);
            QCOMPARE(daUnita(r.unita), a.quantita);
        }
        // Dates and moments as each kind gives them.
        QCOMPARE(s.righe.at(0).data, kData.addDays(-10));
        // Row 1 was saved without a time and is expected at 9:00; row 9 is the last of the three
        // small purchases, saved with an explicit 10:00.
        QCOMPARE(s.righe.at(1).momento(), QDateTime(kData, QTime(9, 0)));
        QCOMPARE(s.righe.at(9).momento(), QDateTime(kData.addDays(8), QTime(10, 0)));
        QCOMPARE(s.righe.at(9).data, kData.addDays(8));
        // The counterpart and the document type of a line.
        QCOMPARE(s.righe.at(3).contropartita, QStringLiteral("Cliente Due"));
        QCOMPARE(s.righe.at(3).lNumeroContropartita, 12);
        QCOMPARE(s.righe.at(3).tipoDocumento, QStringLiteral("Fattura vendita"));
        QCOMPARE(s.righe.at(5).contropartita, QString());

        // Each total follows its own RV row: first the total computed from the history, then the
        // stored stock. They are the last four rows, so they are addressed from the end.
        const QStringList code{QStringLiteral("RV_1"), QStringLiteral("TOT_STO"), QStringLiteral("RV_2"),
                               QStringLiteral("TOT_GIA")};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(s.righe.at(s.righe.size() - 4 + i).chiave(), code.at(i));
        QCOMPARE(s.righe.at(s.righe.size() - 3).operazione, QStringLiteral("TOTALE"));
        QCOMPARE(s.righe.last().operazione, QStringLiteral("GIACENZE"));
        // Exact: 3 + 3 x 0,125, not 3 + 3 x 0,13.
        QCOMPARE(s.quantitaStorico(0), 10.0);
        QCOMPARE(s.quantitaStorico(1), 8.0);
        QCOMPARE(s.quantitaStorico(2), 3.375);
        QCOMPARE(s.totale(), 21.375);
        QCOMPARE(rossi(s), QStringList());
        QVERIFY(!s.incongruenze());

        // The rebuild is an independent computation of the same figures, keyed by warehouse id,
        // with the overall total under key 0. Comparing with it guards against a history that
        // agrees only with the numbers written by hand above.
        const QMap<qint32, double> r = cStoricoTest::ricalcolate(p);
        QCOMPARE(r.value(C), s.quantitaStorico(0));
        QCOMPARE(r.value(D), s.quantitaStorico(1));
        QCOMPARE(r.value(N), s.quantitaStorico(2));
        QCOMPARE(r.value(0), s.totale());
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The labels from the causal's kinds and the quantity.
    void etichette()
    {
        // A negative quantity wins over the kinds: 3 and 3 with -1 is a return, not a transfer.
        // Otherwise kind 3 on both sides is a transfer, and kind 3 on one side gives a load or an
        // unload only when the other side is 1 or 2; with 0 there, as in (0, 3), the label is
        // empty.
        const struct {
            int o, d;
            double q;
            const char* atteso;
        } casi[] = {{3, 3, 1, "TARSFERIMENTO"}, {1, 3, 1, "CARICO"}, {2, 3, 1, "CARICO"}, {3, 1, 1, "SCARICO"},
                    {3, 2, 1, "SCARICO"},       {0, 3, 1, ""},       {2, 1, 1, ""},       {0, 0, 0, ""},
                    {3, 3, -1, "RESO"},         {0, 0, -0.5, "RESO"}};
        for (const auto& c : casi)
            QCOMPARE(getTipoOperazione(c.o, c.d, c.q), QString::fromLatin1(c.atteso));
    }

    // The marks with 2 decimals: a figure is marked when its text differs
    // from the history's.
    void segniRossi_data()
    {
        // Each row carries the function that builds its data, because the fixture doesn't exist
        // yet when the rows are declared. It returns the product id, which the test requires to be
        // positive.
        QTest::addColumn<Prepara>("prepara");
        QTest::addColumn<QStringList>("attesi");
        // The history is held at 10 while the stored lot and GIACENZA vary. The rows capture this
        // lambda by copy: they run after this function has returned, when a reference to it would
        // dangle.
        const auto dieci = [](cStoricoTest& w, double lotto, double giacenza) {
            const qint32 p = w.prodotto(QStringLiteral("R"));
            w.movimento(w.acquisto, kData, 0, w.centrale, w.fornitore, p, 10, 2);
            cStoricoTest::lotto(p, w.centrale, 2, lotto);
            cStoricoTest::impostaGiacenza(p, giacenza);
            return p;
        };
        QTest::newRow("10,004 contro 10: concorda")
            << Prepara([=](cStoricoTest& w) { return dieci(w, 10.004, 10.004); }) << QStringList();
        // 10.006 shows as 10,01 against 10,00, so the warehouse is marked. GIACENZA is exactly 10
        // and the total stays unmarked: the two marks are decided separately.
        QTest::newRow("10,006 contro 10: rosso")
            << Prepara([=](cStoricoTest& w) { return dieci(w, 10.006, 10); }) << QStringList{"Centrale"};
        QTest::newRow("solo GIACENZA")
            << Prepara([=](cStoricoTest& w) { return dieci(w, 10, 9); }) << QStringList{"Totale"};
        // The lots of a warehouse are summed over their prices before comparing: 3 at price 2 plus
        // 4 at price 3 is the 7 of the history. Compared one by one, both would differ.
        QTest::newRow("due lotti di 3 e 4 contro 7") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("R"));
            w.movimento(w.acquisto, kData, 0, w.centrale, w.fornitore, p, 7, 2);
            cStoricoTest::lotto(p, w.centrale, 2, 3);
            cStoricoTest::lotto(p, w.centrale, 3, 4);
            cStoricoTest::impostaGiacenza(p, 7);
            return p;
        }) << QStringList();
        // Without lines the history is 0 everywhere, so the stored 5 is marked in Centrale and in
        // the total. The lot of 0 in Negozio agrees with it and is not marked.
        QTest::newRow("nessuna riga e giacenza") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("R"));
            cStoricoTest::lotto(p, w.centrale, 2, 5);
            cStoricoTest::lotto(p, w.negozio, 2, 0);
            cStoricoTest::impostaGiacenza(p, 5);
            return p;
        }) << QStringList{"Centrale", "Totale"};
        // Both lines name a warehouse but move no stock. If either counted, the history would
        // differ from the missing lots and a mark would appear.
        QTest::newRow("ordine su un magazzino: non conta") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("R"));
            w.movimento(w.ordine, kData, w.centrale, 0, w.cliente, p, 4);
            w.movimento(w.senzaCausale, kData, w.centrale, w.negozio, 0, p, 4);
            return p;
        }) << QStringList();
    }
    void segniRossi()
    {
        QFETCH(Prepara, prepara);
        QFETCH(QStringList, attesi);
        const qint32 p = prepara(m_w);
        QVERIFY(p > 0);
        const StoricoProdotto s = storico(p);
        QVERIFY(s.letto);
        QCOMPARE(rossi(s), attesi);
        QCOMPARE(s.incongruenze(), !attesi.isEmpty());
        // The total rows are there even without a line.
        QCOMPARE(s.righe.last().chiave(), QStringLiteral("TOT_GIA"));
    }

    // A history whose statement fails: the failure reported, no total rows,
    // nothing marked.
    void statementFallito()
    {
        const qint32 p = m_w.prodotto(QStringLiteral("F"));
        m_w.movimento(m_w.acquisto, kData, 0, m_w.centrale, m_w.fornitore, p, 10, 2);
        // The stored 3 differs from the purchase of 10, so a history read normally would be
        // marked. The absence of marks below thus comes from the failed read and not from figures
        // that agree.
        QVERIFY(cStoricoTest::impostaGiacenza(p, 3));
        QVERIFY(esegui(QStringLiteral("ALTER TABLE Causali RENAME COLUMN OPERAZIONE TO OPERAZIONE_X")));
        const StoricoProdotto s = storico(p);
        // The column gets its name back before the results are checked. A failed QVERIFY leaves
        // the function at once and would leave the renamed column to the tests that follow.
        QVERIFY(esegui(QStringLiteral("ALTER TABLE Causali RENAME COLUMN OPERAZIONE_X TO OPERAZIONE")));
        QVERIFY(!s.letto);
        QVERIFY(s.righe.isEmpty());
        QVERIFY(!s.incongruenze());
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) > 0);
    }

    // The repair: each case's lots (in key order) and GIACENZA afterwards,
    // which then agree with what the stock rebuild computes.
    void riparazione_data()
    {
        QTest::addColumn<Prepara>("prepara");
        QTest::addColumn<QString>("lotti");
        QTest::addColumn<double>("giacenza");
        const QDate oggi = QDate::currentDate();
        // The history is 10 + 4 = 14, which GIACENZA already holds, so only the lot of Centrale
        // has to move, from 8 to 10.
        QTest::newRow("solo magazzini") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"));
            w.movimento(w.acquisto, kData, 0, w.centrale, w.fornitore, p, 10, 2);
            w.movimento(w.acquisto, kData, 0, w.negozio, w.fornitore, p, 4, 2);
            cStoricoTest::lotto(p, w.centrale, 2, 8);
            cStoricoTest::lotto(p, w.negozio, 2, 4);
            // Wrong too, but agreeing with the lots: left alone.
            cStoricoTest::impostaGiacenza(p, 14);
            return p;
        }) << "Centrale@2=10 Negozio@2=4" << 14.0;
        // The mirror case: the lot already holds 10 and must keep it, while GIACENZA goes from 3
        // to 10.
        QTest::newRow("solo totale") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"));
            w.movimento(w.acquisto, kData, 0, w.centrale, w.fornitore, p, 10, 2);
            cStoricoTest::lotto(p, w.centrale, 2, 10);
            cStoricoTest::impostaGiacenza(p, 3);
            return p;
        }) << "Centrale@2=10" << 10.0;
        // Deposito has stock in the history but no lot, so the repair must create one and find it
        // a price: (10 x 2 + 10 x 4) / 20 = 3, not the 9 given to the product. The purchases are
        // dated today to stay within the months of the average on whatever day the test runs.
        QTest::newRow("lotto nuovo al prezzo medio") << Prepara([oggi](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"), 9);
            w.movimento(w.acquisto, oggi, 0, w.deposito, w.fornitore, p, 10, 2);
            w.movimento(w.acquisto, oggi, 0, w.deposito, w.fornitore, p, 10, 4);
            cStoricoTest::impostaGiacenza(p, 20);
            return p;
        }) << "Deposito@3=20" << 20.0;
        // The purchases are too old for the twelve-month average, so the new lot takes the price
        // of the latest one, 5, and not 3.5, the mean of the two, nor the product's 9.
        QTest::newRow("lotto nuovo all'ultimo prezzo") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"), 9);
            w.movimento(w.acquisto, QDate(2019, 3, 1), 0, w.deposito, w.fornitore, p, 10, 2);
            w.movimento(w.acquisto, QDate(2019, 3, 2), 0, w.deposito, w.fornitore, p, 10, 5);
            cStoricoTest::impostaGiacenza(p, 20);
            return p;
        }) << "Deposito@5=20" << 20.0;
        // An adjustment brings no purchase price, so the last resort is the price given to the
        // product, 7.5.
        QTest::newRow("lotto nuovo al prezzo d'acquisto") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"), 7.5);
            w.movimento(w.rettifica, kData, 0, w.deposito, 0, p, 6);
            return p;
        }) << "Deposito@7.5=6" << 6.0;
        // The lots add up to 9 against a history of 12. The missing 3 goes whole to the lot
        // written last, at price 2, which becomes 7; the lot at price 3 keeps its 5.
        QTest::newRow("due lotti: il più recente") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"));
            w.movimento(w.acquisto, kData, 0, w.centrale, w.fornitore, p, 12, 2);
            cStoricoTest::lotto(p, w.centrale, 3, 5);
            cStoricoTest::lotto(p, w.centrale, 2, 4);
            cStoricoTest::impostaGiacenza(p, 9);
            return p;
        }) << "Centrale@3=5 Centrale@2=7" << 12.0;
        // A sale without stock gives a negative history, and the repair writes -3 instead of
        // stopping at zero. The lot takes the product's price of 1.5, not the sale price of 4.
        QTest::newRow("storia di -3") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"), 1.5);
            w.movimento(w.vendita, kData, w.centrale, 0, w.cliente, p, 3, 4);
            return p;
        }) << "Centrale@1.5=-3" << -3.0;
        // The lot is brought to 0 and its row stays, as the expected text shows.
        QTest::newRow("nessuna riga e giacenza") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"));
            cStoricoTest::lotto(p, w.centrale, 2, 5);
            cStoricoTest::impostaGiacenza(p, 5);
            return p;
        }) << "Centrale@2=0" << 0.0;
        // 0.39 is what three lines give when each is first rounded to 0.13. The repair writes the
        // exact sum, 0.375, and not its two-decimal form.
        QTest::newRow("tre righe di 0,125 scritte come 0,39") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"));
            for (int i = 0; i < 3; ++i)
                w.movimento(w.acquisto, kData, 0, w.negozio, w.fornitore, p, 0.125, 1);
            cStoricoTest::lotto(p, w.negozio, 1, 0.39);
            cStoricoTest::impostaGiacenza(p, 0.39);
            return p;
        }) << "Negozio@1=0.375" << 0.375;
        // The correction from 100 is large and has decimals; the result must equal the history's
        // 123456.78 with no rounding left over.
        QTest::newRow("grandi quantità esatte") << Prepara([](cStoricoTest& w) {
            const qint32 p = w.prodotto(QStringLiteral("A"));
            w.movimento(w.rettifica, kData, 0, w.negozio, 0, p, 123456.78);
            cStoricoTest::lotto(p, w.negozio, 1, 100);
            return p;
        }) << "Negozio@1=123456.78" << 123456.78;
    }
    void riparazione()
    {
        QFETCH(Prepara, prepara);
        QFETCH(QString, lotti);
        QFETCH(double, giacenza);
        const qint32 p = prepara(m_w);
        QVERIFY(p > 0);
        // Proves that the case starts with something to repair; otherwise a repair that did
        // nothing could pass the checks below.
        QVERIFY(storico(p).incongruenze());
        QVERIFY(riparaStoricoProdotto(p, gDecimaliDopo, kRipara));
        QCOMPARE(cStoricoTest::lotti(p), lotti);
        QCOMPARE(cStoricoTest::giacenza(p), giacenza);
        QCOMPARE(cStoricoTest::senzaZeri(cStoricoTest::somme(p)), cStoricoTest::ricalcolate(p));
        const StoricoProdotto s = storico(p);
        QVERIFY(!s.incongruenze());
        // A second repair finds nothing to change.
        QVERIFY(riparaStoricoProdotto(p, gDecimaliDopo, kRipara));
        QCOMPARE(cStoricoTest::lotti(p), lotti);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // Figures that agree at the decimals shown are not touched.
    void riparazioneLasciaCioCheConcorda()
    {
        // 10.004 reads 10,00 like the history and stays, and so does 15.003 against 15. Only
        // Negozio is written, from 1 to 5: repairing one figure must not tidy up its neighbours.
        const qint32 p = m_w.prodotto(QStringLiteral("A"));
        m_w.movimento(m_w.acquisto, kData, 0, m_w.centrale, m_w.fornitore, p, 10, 2);
        m_w.movimento(m_w.acquisto, kData, 0, m_w.negozio, m_w.fornitore, p, 5, 2);
        cStoricoTest::lotto(p, m_w.centrale, 2, 10.004);
        cStoricoTest::lotto(p, m_w.negozio, 2, 1);
        cStoricoTest::impostaGiacenza(p, 15.003);
        QVERIFY(riparaStoricoProdotto(p, gDecimaliDopo, kRipara));
        QCOMPARE(cStoricoTest::lotti(p), QStringLiteral("Centrale@2=10.004 Negozio@2=5"));
        QCOMPARE(cStoricoTest::giacenza(p), 15.003);
    }

    // A failure at the insert of a lot, at the update of GIACENZA or at the
    // commit: every table as it was, the failure reported.
    void riparazioneFallita_data()
    {
        QTest::addColumn<QString>("evento");
        QTest::newRow("inserimento") << "inserimento";
        QTest::newRow("giacenza") << "giacenza";
        QTest::newRow("commit") << "commit";
    }
    void riparazioneFallita()
    {
        QFETCH(QString, evento);
        if (evento == QLatin1String("commit") && !sqlite()) {
            // MariaDB checks every key at once: only the SQLite file can
            // fail the commit alone.
            return;
        }
        // The setup needs every kind of write: the lot of Centrale goes from 8 to 10, Deposito has
        // no lot and needs an insert, and GIACENZA goes from 3 to 15. Without the missing lot the
        // insert trigger would not fire, and without the wrong GIACENZA the other two failures
        // would not either.
        const qint32 p = m_w.prodotto(QStringLiteral("G"), 2);
        m_w.movimento(m_w.acquisto, kData, 0, m_w.centrale, m_w.fornitore, p, 10, 2);
        m_w.movimento(m_w.acquisto, kData, 0, m_w.deposito, m_w.fornitore, p, 5, 2);
        cStoricoTest::lotto(p, m_w.centrale, 2, 8);
        cStoricoTest::impostaGiacenza(p, 3);
        const QString prima = cStoricoTest::lotti(p);
        QStringList pulizia;
        if (evento == QLatin1String("inserimento")) {
            QVERIFY(esegui(guasto(QStringLiteral("T_G"), QStringLiteral("BEFORE INSERT ON DettagliProdotto"))));
            pulizia << QStringLiteral("DROP TRIGGER T_G");
        } else if (evento == QLatin1String("giacenza")) {
            QVERIFY(esegui(guasto(QStringLiteral("T_G"), QStringLiteral("BEFORE UPDATE ON Prodotti"))));
            pulizia << QStringLiteral("DROP TRIGGER T_G");
        } else {
            // A deferred foreign key is checked at COMMIT and not at the insert. The trigger below
            // adds a reference to warehouse -999, which doesn't exist, so each statement of the
            // repair succeeds and only the commit is refused.
            QVERIFY(esegui(QStringLiteral("CREATE TABLE T_Guasto (RID INTEGER PRIMARY KEY, FK INTEGER REFERENCES "
                                          "Magazzini(RID) DEFERRABLE INITIALLY DEFERRED)")));
            QVERIFY(esegui(QStringLiteral("CREATE TRIGGER T_G AFTER UPDATE ON Prodotti BEGIN INSERT INTO T_Guasto (FK) "
                                          "VALUES (-999); END")));
            // The trigger goes before its table: left alone, it would make the next update of
            // Prodotti fail on a missing table.
            pulizia << QStringLiteral("DROP TRIGGER T_G") << QStringLiteral("DROP TABLE T_Guasto");
        }
        // The result is kept and checked only after the cleanup, because a failed QVERIFY returns
        // at once and would leave the trigger in the database for the following rows.
        const bool fatto = riparaStoricoProdotto(p, gDecimaliDopo, kRipara);
        for (const QString& s : pulizia)
            QVERIFY(esegui(s));
        QVERIFY(!fatto);
        // SQLite keeps the transaction open when a deferred key refuses the COMMIT, so the repair
        // has to roll back explicitly in that case too.
        QVERIFY(!ado().inTransaction());
        QCOMPARE(cStoricoTest::lotti(p), prima);
        QCOMPARE(cStoricoTest::giacenza(p), 3.0);
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) > 0);
    }
};

// The class has no default constructor, so the usual QTest main macros, which build the test
// object without arguments, can't be used here.
QUARNELO_TEST_MAIN_PER_TIPO(tst_storicoProdotto_sql)

#include "tst_storicoProdotto_sql.moc"
