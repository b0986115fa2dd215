// A product's price, price with VAT and stock for a customer at the till,
// and the sale discount rules, on SQLite and on MariaDB: list 3 falling
// back to list 1, list 1 at 0, the customer's own price over every
// discount, the product's discount over the customer's, the brand rule and
// the every-brand rule, the net-price category, no customer, the VAT
// rounding, and the stock in the till's warehouse summed over its layers.

#include "client/startup/bPrezziClient.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

namespace {

// The amount comes in as text, so values such as 10.005 or 12.2061 never pass through a double,
// which can't hold them exactly.
Currency c(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

} // namespace

// Runs the sale price functions against one set of rows and compares each result with a figure
// worked out by hand. initTestCase opens the database for the given TipoDb and inserts the rows,
// and both table-driven tests then refer to them by their fixed RIDs. datiProdotto checks the
// whole path from customer and product to price, price with VAT and stock, while scontiVendita
// calls the discount rules directly with a chosen quantity. The test slots add no rows of their
// own, so changing a row in initTestCase can shift the expected values of both tables.
class TestPrezziClient : public QObject
{
    Q_OBJECT
public:
    explicit TestPrezziClient(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    // Created in initTestCase and released in cleanupTestCase, so one database serves every row of
    // both tests. datiProdotto also reads the recorded messages from it.
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        gNomeModulo = QStringLiteral("bQuarneloClientVB");
        cDatiTest dati;
        // The last argument is the number the rows below use as FK_MAGAZZINO: 100 gets the two
        // layers of STRATI and 101 stays without any.
        QVERIFY(dati.magazzino(QStringLiteral("NEG"), QStringLiteral("Negozio"), 100));
        QVERIFY(dati.magazzino(QStringLiteral("SEDE"), QStringLiteral("Sede"), 101));
        // Rows that others refer to come first: bands, categories and brands, then customers and
        // products, then prices, layers and rules. The RIDs are written out because the later
        // inserts and the test tables name them, and the same number recurs in different tables
        // (customer 100, product 100, brand 100).
        const QStringList sql = {
            QStringLiteral("INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (100, 'F1', 'Fascia 1')"),
            QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (100, 'CAT', 'Regole')"),
            QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (101, 'NETTI', 'Prezzi netti')"),
            QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (102, 'SOVR', 'Range sovrapposti')"),
            QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (100, 'M1', 'Con regola')"),
            QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (101, 'M2', 'Senza regola')"),
            // Customers: list 3; list 1; 20 % with the band; the band alone.
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, LISTINO, SCONTO, FK_FASCIACLIENTE) "
                           "VALUES (100, 1, 'C', 'Listino 3', 3, 0, Null)"),
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, LISTINO, SCONTO, FK_FASCIACLIENTE) "
                           "VALUES (101, 2, 'C', 'Listino 1', 1, 0, Null)"),
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, LISTINO, SCONTO, FK_FASCIACLIENTE) "
                           "VALUES (102, 3, 'C', 'Sconto 20', 1, 20, 100)"),
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE, LISTINO, SCONTO, FK_FASCIACLIENTE) "
                           "VALUES (103, 4, 'C', 'Fascia', 0, 0, 100)"),
            // Products (VAT 22, the seed rate 1, unless said).
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, LISTINO3, FK_IVA) VALUES (100, 'L3', 10, 0, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, LISTINO2, FK_IVA) VALUES (101, 'ZERO', 0, 5, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, SCONTO, FK_IVA) VALUES (102, 'PROPRIO', 20, 10, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, SCONTO, FK_CATSCOVEN, FK_MARCA, FK_IVA) "
                           "VALUES (103, 'SC10', 100, 10, 100, 100, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, SCONTO, FK_IVA) VALUES (104, 'SC0', 100, 0, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, FK_CATSCOVEN, FK_MARCA, FK_IVA) "
                           "VALUES (105, 'MARCA', 100, 100, 100, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, FK_CATSCOVEN, FK_MARCA, FK_IVA) "
                           "VALUES (106, 'TUTTE', 100, 100, 101, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, FK_CATSCOVEN, FK_IVA) VALUES (107, 'NETTO', 50, 101, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, FK_IVA) VALUES (108, 'IVA', 10.005, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, GIACENZA, FK_IVA) VALUES (109, 'STRATI', 10, 20, 1)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, LISTINO1, GIACENZA, FK_IVA) VALUES (110, 'SENZAIVA', 10, 4, Null)"),
            QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (102, 102, 8)"),
            // Two layers of STRATI in the shop at two unit costs, none at the
            // head office.
            QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (109, 100, 1, 3)"),
            QStringLiteral("INSERT INTO DettagliProdotto (FK_PRODOTTO, FK_MAGAZZINO, TAGLIO, QUANTITA) VALUES (109, 100, 2, 4.5)"),
            // The brand's rule of CAT for band F1, and the rule for every brand.
            QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (100, 100, 100, 100)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (100, 1, 10, 10, 5, 0)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (100, 11, 20, 15, 0, 0)"),
            QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (101, 100, 100, Null)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (101, 1, 10, 20, 0, 0)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (101, 21, 100, 30, Null, 0)"),
            // Overlapping ranges: the lowest lower bound, then the lowest key.
            QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (102, 102, 100, Null)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (RID, FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (500, 102, 5, 10, 7, 0, 0)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (RID, FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (501, 102, 1, 10, 20, 0, 0)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (RID, FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (502, 102, 1, 10, 9, 0, 0)"),
            // The net price of NETTO for band F1.
            QStringLiteral("INSERT INTO CatScProdVendita (RID, FK_Categoria, FK_Fascia, FK_Prodotto) VALUES (100, 101, 100, 107)"),
            QStringLiteral("INSERT INTO CatScVenditaProd (FK_CatScVenditeProd, RangeMin, RangeMax, Prezzo) VALUES (100, 1, 5, 7.5)"),
        };
        // QVERIFY leaves initTestCase at the first insert that fails, and Qt Test then runs none
        // of the test functions, so no price is checked against half the data.
        for (const QString& s : sql)
            QVERIFY(esegui(s));
        // Marks category 101 (NETTI) as the net-price one. The rows with product 107 or category
        // 101 depend on it, because their prices are in CatScProdVendita and CatScVenditaProd
        // rather than in the discount ranges.
        gCatPrezziNetti = 101;
    }

    void cleanupTestCase()
    {
        // This is a global and outlives the test object, so it must not keep pointing at a RID of
        // a database that is about to go.
        gCatPrezziNetti = 0;
        m_env.reset();
    }

    // Each row: customer, product, warehouse, and the price, the price with
    // VAT and the stock expected (the stock passed in is -1).
    void datiProdotto_data()
    {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<int>("prodotto");
        QTest::addColumn<int>("magazzino");
        QTest::addColumn<Currency>("prezzo");
        QTest::addColumn<Currency>("prezzoIva");
        QTest::addColumn<double>("giacenza");
        // The customer has list 3, which is 0 for this product, so list 1 gives 10, and 10 x 1.22
        // = 12.2.
        QTest::newRow("listino 3 a 0: listino 1") << 100 << 100 << 0 << c("10") << c("12.2") << 0.0;
        // LISTINO2 is 5 here, so a search through the other lists for a price above 0 would show
        // up as 5.
        QTest::newRow("listino 1 a 0 resta 0") << 101 << 101 << 0 << c("0") << c("0") << 0.0;
        // The row in Listini gives 8. Neither the product's 10 % nor the customer's 20 % is taken
        // off it, and the list price of 20 is ignored.
        QTest::newRow("prezzo del cliente su sconto prodotto") << 102 << 102 << 0 << c("8") << c("9.76") << 0.0;
        // 100 less 10 % is 90. The discounts aren't added up (72 with both), and the brand rule
        // that also fits this category, brand and band (85.5) gives way too.
        QTest::newRow("sconto prodotto su sconto cliente") << 102 << 103 << 0 << c("90") << c("109.8") << 0.0;
        QTest::newRow("sconto cliente da solo") << 102 << 104 << 0 << c("80") << c("97.6") << 0.0;
        // The discounts apply one after the other: 100 less 10 % is 90, and 90 less 5 % is 85.5,
        // not the 85 of a single 15 %. The customer's list is 0, which also ends at list 1.
        QTest::newRow("regola della marca 10/5/0") << 103 << 105 << 0 << c("85.5") << c("104.31") << 0.0;
        // Brand 101 has no rule of its own, so the rule with a Null FK_Marca applies: 20 % off
        // 100.
        QTest::newRow("regola per tutte le marche") << 103 << 106 << 0 << c("80") << c("97.6") << 0.0;
        // The net price 7.5 replaces the list price of 50 instead of reducing it.
        QTest::newRow("categoria prezzi netti") << 103 << 107 << 0 << c("7.5") << c("9.15") << 0.0;
        QTest::newRow("senza cliente: sconto del prodotto") << 0 << 103 << 0 << c("90") << c("109.8") << 0.0;
        // The same product costs 85.5 for customer 103. Without a customer there is no band, so no
        // rule can match.
        QTest::newRow("senza cliente: nessuna regola") << 0 << 105 << 0 << c("100") << c("122") << 0.0;
        // 10.005 x 1.22 is exactly 12.2061: the price with VAT keeps four decimals and isn't
        // rounded to cents.
        QTest::newRow("IVA 22 su 10,005") << 0 << 108 << 0 << c("10.005") << c("12.2061") << 0.0;
        QTest::newRow("giacenza totale senza magazzino") << 0 << 109 << 0 << c("10") << c("12.2") << 20.0;
        // 3 + 4.5 from the two layers in warehouse 100, in place of the 20 in GIACENZA.
        QTest::newRow("giacenza: strati del magazzino sommati") << 0 << 109 << 100 << c("10") << c("12.2") << 7.5;
        // A warehouse without layers gives the product's total of 20, not 0.
        QTest::newRow("giacenza: nessuno strato nel magazzino") << 0 << 109 << 101 << c("10") << c("12.2") << 20.0;
        // Without a VAT rate the product counts as not found, although it has a price of 10 and a
        // stock of 4: both prices become 0 and the stock keeps the -1 passed in.
        QTest::newRow("prodotto senza aliquota") << 0 << 110 << 0 << c("0") << c("0") << -1.0;
        QTest::newRow("prodotto inesistente") << 0 << 999 << 0 << c("0") << c("0") << -1.0;
    }

    void datiProdotto()
    {
        QFETCH(int, cliente);
        QFETCH(int, prodotto);
        QFETCH(int, magazzino);
        // Starting from -1 tells a 0 that was written from a value left alone.
        Currency prezzo = c("-1"), prezzoIva = c("-1");
        double giacenza = -1;
        client::getDatiProdotto(cliente, prodotto, magazzino, prezzo, prezzoIva, giacenza);
        QTEST(prezzo, "prezzo");
        QTEST(prezzoIva, "prezzoIva");
        QTEST(giacenza, "giacenza");

        // The customer read once for a page gives the same.
        const cCondizioniCliente condizioni = client::getCondizioniCliente(cliente);
        Currency p2, pi2;
        // Must start at the same -1 as giacenza, because the rows without a usable product leave
        // the stock as passed in and the two are compared below.
        double g2 = -1;
        client::getDatiProdotto(condizioni, prodotto, magazzino, p2, pi2, g2);
        QCOMPARE(p2, prezzo);
        QCOMPARE(pi2, prezzoIva);
        QCOMPARE(g2, giacenza);
        QCOMPARE(m_env->msg().calls().size(), 0);
        // The connection count must be back at 0, so a call that returns early without releasing
        // its connection fails here.
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // The rules by themselves: range ends included, the every-brand rule
    // when the brand's has no range for the quantity, overlapping ranges,
    // the net price and what it leaves alone. Discounts passed in are 1, 2,
    // 3 and the price 50.
    void scontiVendita_data()
    {
        QTest::addColumn<int>("categoria");
        QTest::addColumn<int>("marca");
        QTest::addColumn<int>("fascia");
        QTest::addColumn<double>("quantita");
        QTest::addColumn<int>("prodotto");
        QTest::addColumn<QList<double>>("sconti");
        QTest::addColumn<Currency>("prezzo");
        // Two different outcomes: nessuno means the discounts were overwritten with 0, invariati
        // that the values passed in came back untouched.
        const QList<double> nessuno{0, 0, 0};
        const QList<double> invariati{1, 2, 3};
        QTest::newRow("marca, estremo inferiore") << 100 << 100 << 100 << 1.0 << 105 << QList<double>{10, 5, 0} << c("50");
        QTest::newRow("marca, estremo superiore") << 100 << 100 << 100 << 10.0 << 105 << QList<double>{10, 5, 0} << c("50");
        QTest::newRow("marca, secondo range") << 100 << 100 << 100 << 11.0 << 105 << QList<double>{15, 0, 0} << c("50");
        // The brand's ranges end at 20, so 25 falls to the every-brand rule and its range 21 to
        // 100. Sconto2 is Null there and must come out as 0.
        QTest::newRow("marca senza range: tutte le marche")
            << 100 << 100 << 100 << 25.0 << 105 << QList<double>{30, 0, 0} << c("50");
        // 500 is outside the ranges of both rules, and the 1, 2, 3 passed in are cleared.
        QTest::newRow("nessun range") << 100 << 100 << 100 << 500.0 << 105 << nessuno << c("50");
        QTest::newRow("senza marca") << 100 << 0 << 100 << 2.5 << 105 << QList<double>{20, 0, 0} << c("50");
        QTest::newRow("fascia 0") << 100 << 100 << 0 << 1.0 << 105 << nessuno << c("50");
        // Quantity 6 fits all three ranges. RID 500 drops out because it starts at 5, and of the
        // two starting at 1 the lower key, 501, gives 20.
        QTest::newRow("range sovrapposti") << 102 << 0 << 100 << 6.0 << 0 << QList<double>{20, 0, 0} << c("50");
        // Quantity 5 is the upper end of the range 1 to 5 and still counts. A net price found also
        // sets the three discounts to 0, so nothing more comes off 7.5.
        QTest::newRow("prezzo netto") << 101 << 0 << 100 << 5.0 << 107 << nessuno << c("7.5");
        // Unlike the discount rules, a net-price category without a match changes nothing: the
        // discounts stay 1, 2, 3 and the price 50.
        QTest::newRow("prezzo netto fuori range") << 101 << 0 << 100 << 6.0 << 107 << invariati << c("50");
        QTest::newRow("prezzo netto senza prodotto") << 101 << 0 << 100 << 1.0 << 0 << invariati << c("50");
    }

    void scontiVendita()
    {
        QFETCH(int, categoria);
        QFETCH(int, marca);
        QFETCH(int, fascia);
        QFETCH(double, quantita);
        QFETCH(int, prodotto);
        // Distinct values other than 0, so that cleared, untouched and swapped discounts all look
        // different.
        double s1 = 1, s2 = 2, s3 = 3;
        Currency prezzo = c("50");
        client::getScontiVendita(categoria, marca, fascia, quantita, prodotto, s1, s2, s3, prezzo);
        // The outer parentheses are needed: without them the preprocessor would split the braced
        // list at its commas into extra macro arguments.
        QTEST((QList<double>{s1, s2, s3}), "sconti");
        QTEST(prezzo, "prezzo");
        QCOMPARE(ado().getConnectionCount(), 0);
    }
};

// QTEST_MAIN wouldn't do here, since it builds the class without arguments and the constructor
// needs a TipoDb.
QUARNELO_TEST_MAIN_PER_TIPO(TestPrezziClient)

#include "tst_prezziClient.moc"
