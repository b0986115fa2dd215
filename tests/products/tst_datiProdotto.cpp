// The reader of a product as the document lines read it, once per
// database kind: prices, own discount and the keys of brand and discount
// categories; Null columns as 0; a key of no product.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "products/bDatiProdotto.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

// Checks leggiDatiProdotto by writing two products, reshaping their rows with SQL and comparing
// what it reads back with the values written. initTestCase builds the environment and opens the
// database for the kind held in m_tipo. leggi then does all its work through the shared ado()
// connection, so it depends on that setup, and cleanupTestCase frees the environment last.
class tst_datiProdotto : public QObject
{
    Q_OBJECT
public:
    explicit tst_datiProdotto(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    cTestEnv* m_env = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = new cTestEnv;
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase()
    {
        delete m_env;
        m_env = nullptr;
    }

    void leggi()
    {
        cDatiTest d;
        cDatiTest::Prodotto p;
        p.codice = QStringLiteral("VITE");
        p.descrizione = QStringLiteral("Vite 4x20");
        // 12.5, 7.25 and the 7.5 set below are exact in binary, so the Currency comparisons cannot
        // fail on a rounding difference.
        p.listino1 = 12.5;
        p.prezzoAcquisto = 7.25;
        const qint32 pieno = d.prodotto(p);
        const qint32 vuoto = d.prodotto({});
        // Both keys must be positive here, because the absent key used at the end is built from
        // their sum.
        QVERIFY2(pieno > 0 && vuoto > 0, qPrintable(d.errori()));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES ('M1', 'Marca')")));
        const qint32 marca =
            ado().getValueBySQL(QStringLiteral("SELECT RID FROM Marche WHERE CODICE = 'M1'"), {}, "tst").toInt();
        ado().disconnect();
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET SCONTO = 7.5, FK_MARCA = ? WHERE RID = ?"), {marca, pieno}));
        // Writes the Nulls explicitly, so the check does not depend on what the helper stores for
        // a default product.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET SCONTO = NULL, LISTINO1 = NULL, FK_MARCA = NULL, "
                                      "FK_CATSCOACQ = NULL, FK_CATSCOVEN = NULL WHERE RID = ?"),
                       {vuoto}));

        // Starts as true so that the first read has to clear it.
        bool errore = true;
        const auto a = leggiDatiProdotto(ado(), pieno, QStringLiteral("tst"), &errore);
        QVERIFY(!errore);
        QVERIFY(a);
        QCOMPARE(a->lRid, pieno);
        QCOMPARE(a->sCodice, QStringLiteral("VITE"));
        QCOMPARE(a->sDescrizione, QStringLiteral("Vite 4x20"));
        QCOMPARE(a->listino1, Currency::fromString(QStringLiteral("12.5")));
        QCOMPARE(a->prezzoAcquisto, Currency::fromString(QStringLiteral("7.25")));
        QCOMPARE(a->sconto.toCurrency(), Currency::fromString(QStringLiteral("7.5")));
        QCOMPARE(a->lMarca, marca);

        const auto b = leggiDatiProdotto(ado(), vuoto, QStringLiteral("tst"), &errore);
        QVERIFY(!errore);
        QVERIFY(b);
        QCOMPARE(b->listino1, Currency());
        QVERIFY(b->sconto.toCurrency().isZero());
        QCOMPARE(b->lMarca, 0);
        QCOMPARE(b->lCatScontoAcquisto, 0);
        QCOMPARE(b->lCatScontoVendita, 0);

        // With both keys positive the sum exceeds either one: 1 and 2 give 103. An absent product
        // yields an empty result with errore false, which keeps it distinct from a failed read.
        QVERIFY(!leggiDatiProdotto(ado(), pieno + vuoto + 100, QStringLiteral("tst"), &errore));
        QVERIFY(!errore);
        ado().disconnect();
        QVERIFY(m_env->msg().calls().isEmpty());
    }
};

// QTEST_MAIN would not do here: it default-constructs the test object, and this constructor
// requires a TipoDb.
QUARNELO_TEST_MAIN_PER_TIPO(tst_datiProdotto)
#include "tst_datiProdotto.moc"
