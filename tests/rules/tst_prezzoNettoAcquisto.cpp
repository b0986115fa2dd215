// The net purchase price of a product on SQLite and on MariaDB: the brand's
// rule, the rule for every brand, range ends, a supplier limiting the
// rules, no category, 100 %.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bPrezzi.h"
#include "support/cPerTipo.h"

#include <QtTest>

// Loads one set of products, brands, suppliers and discount rules, then asks
// getPrezzoNettoAcquisto for the net price in each row of a table. A product leads to its discount
// category, the category to the rules of a supplier and a brand, and a rule to a quantity range
// with up to three discounts. The data is inserted once in initTestCase and shared by the rows,
// which only read it, so their order does not matter.
class TestPrezzoNettoAcquisto : public QObject
{
    Q_OBJECT
public:
    explicit TestPrezzoNettoAcquisto(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        // Keys are fixed so that the table of cases can name them. Rows that others point to come
        // first: categories, brands and suppliers, then products, then each rule before its
        // discounts.
        const QStringList sql = {
            QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (100, 'ACQ', 'Acquisti')"),
            QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (101, 'TOT', 'Sconto totale')"),
            QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (100, 'M1', 'Con regola')"),
            QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (101, 'M2', 'Senza regola')"),
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES (100, 1, 'F', 'Primo')"),
            QStringLiteral("INSERT INTO Anagrafiche (RID, NUMERO, TIPO, DENOMINAZIONE) VALUES (101, 2, 'F', 'Secondo')"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, PREZZOACQUISTO, FK_CATSCOACQ, FK_MARCA) VALUES (100, 'MARCA', 100, 100, 100)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, PREZZOACQUISTO, FK_CATSCOACQ, FK_MARCA) VALUES (101, 'NOCAT', 100, Null, 100)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, PREZZOACQUISTO, FK_CATSCOACQ, FK_MARCA) VALUES (102, 'ALTRA', 100, 100, 101)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, PREZZOACQUISTO, FK_CATSCOACQ, FK_MARCA) VALUES (103, 'NOMARCA', 100, 100, Null)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, PREZZOACQUISTO, FK_CATSCOACQ, FK_MARCA) VALUES (104, 'CENTO', 100, 101, Null)"),
            QStringLiteral("INSERT INTO Prodotti (RID, CODICE, PREZZOACQUISTO, FK_CATSCOACQ, FK_MARCA) VALUES (105, 'NOPREZZO', Null, 100, 100)"),
            // The first supplier's rules: its brand M1, and every brand.
            QStringLiteral("INSERT INTO CatScAcquisto (RID, FK_Categoria, FK_Fornitore, FK_Marca) VALUES (100, 100, 100, 100)"),
            QStringLiteral("INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (100, 100, 1, 10, 10, 5, 0)"),
            QStringLiteral("INSERT INTO CatScAcquisto (RID, FK_Categoria, FK_Fornitore, FK_Marca) VALUES (101, 100, 100, Null)"),
            QStringLiteral("INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (101, 101, 1, 10, 20, 0, Null)"),
            // The second supplier's rule for M1, read after the first's.
            QStringLiteral("INSERT INTO CatScAcquisto (RID, FK_Categoria, FK_Fornitore, FK_Marca) VALUES (102, 100, 101, 100)"),
            QStringLiteral("INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (102, 102, 1, 10, 50, 0, 0)"),
            QStringLiteral("INSERT INTO CatScAcquisto (RID, FK_Categoria, FK_Fornitore, FK_Marca) VALUES (103, 101, 100, Null)"),
            QStringLiteral("INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (103, 103, 1, 10, 100, 0, 0)"),
        };
        // A failed insert ends initTestCase, and Qt Test then runs none of the cases, so no price
        // is checked against half the data.
        for (const QString& s : sql)
            QVERIFY2(ado().executeSQL(s), qPrintable(s));
    }

    void cleanupTestCase()
    {
        m_env.reset();
    }

    void prezzoNetto_data()
    {
        QTest::addColumn<int>("prodotto");
        QTest::addColumn<double>("quantita");
        QTest::addColumn<int>("fornitore");
        QTest::addColumn<Currency>("atteso");
        // Currency counts ten-thousandths, so this is 85.50. The discounts apply one after the
        // other: 100 less 10 % is 90, less 5 % is 85.50; added together they would give 85.
        const Currency c855 = Currency::fromRaw(855000);
        // Three rules fit when no supplier is given (-1). The brand's rule goes before the one for
        // every brand (80), and the first supplier's before the second's (50).
        QTest::newRow("regola della marca, quantita 1") << 100 << 1.0 << -1 << c855;
        QTest::newRow("estremo superiore incluso") << 100 << 10.0 << -1 << c855;
        // The ranges stop at 10, so no discount applies and the full purchase price comes back.
        QTest::newRow("quantita 11 senza range") << 100 << 11.0 << -1 << Currency(100);
        QTest::newRow("sotto l'estremo inferiore") << 100 << 0.5 << -1 << Currency(100);
        // Without a category the result is 0, unlike a quantity outside the ranges, which gives
        // the full 100.
        QTest::newRow("senza categoria") << 101 << 1.0 << -1 << Currency();
        // Brand M2 has no rule, so the rule with a Null brand applies: 100 less 20 % is 80. Its
        // third discount is Null and takes nothing off.
        QTest::newRow("marca senza regola: tutte le marche") << 102 << 1.0 << -1 << Currency(80);
        QTest::newRow("senza marca: tutte le marche") << 103 << 1.0 << -1 << Currency(80);
        QTest::newRow("sconto del 100%") << 104 << 1.0 << -1 << Currency();
        // Naming the supplier skips the first supplier's rule, which would win otherwise: 100 less
        // 50 % is 50.
        QTest::newRow("fornitore con la sua regola") << 100 << 1.0 << 101 << Currency(50);
        QTest::newRow("fornitore: la regola dell'altro") << 100 << 1.0 << 100 << c855;
        // The second supplier has a rule for M1 only. The first supplier's rule for every brand is
        // not borrowed, so the price stays at 100.
        QTest::newRow("fornitore senza regola per tutte le marche") << 102 << 1.0 << 101 << Currency(100);
        // A missing price and a missing product both give 0, with no message, as the test checks
        // after each call.
        QTest::newRow("senza prezzo d'acquisto") << 105 << 1.0 << -1 << Currency();
        QTest::newRow("prodotto inesistente") << 999 << 1.0 << -1 << Currency();
    }

    void prezzoNetto()
    {
        QFETCH(int, prodotto);
        QFETCH(double, quantita);
        QFETCH(int, fornitore);
        QTEST(getPrezzoNettoAcquisto(prodotto, quantita, fornitore), "atteso");
        QCOMPARE(m_env->msg().calls().size(), 0);
        // The count must be back at 0 after the call, whichever way the rule returned.
        QCOMPARE(ado().getConnectionCount(), 0);
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(TestPrezzoNettoAcquisto)

#include "tst_prezzoNettoAcquisto.moc"
