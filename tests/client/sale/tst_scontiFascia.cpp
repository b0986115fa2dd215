// The discounts or the net price a sale line takes from the band rules, on
// SQLite and on MariaDB: the brand's rule and the fallback to the rule for
// every brand, range ends, a quantity between two ranges, a return, the
// net-price category with and without a range, a customer without band, a
// rule whose band row is gone, the immediate discount over a rule and over
// a net price, and overlapping ranges.

#include "client/sale/bCalcoliVendita.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

using namespace client;

namespace {

// Fills one database with bands, rules, ranges, customers and products, then asks the discount
// functions for results and compares them as short texts. initTestCase runs first and leaves the
// keys of its rows in m_clienti and m_prodotti, through which the later tests name customers and
// products. Each row of sconti_data becomes one cRigaSconti in sconti; setSconti answers with a
// cEsitoSconti, and descrivi turns its flags and texts into the expected string. The rows are not
// changed after initTestCase, but the tests rely on the two globals set at its end.
Decimale d(const QString& s)
{
    bool ok = false;
    const Decimale r = Decimale::fromVariant(s, &ok);
    Q_ASSERT(ok);
    return r;
}

// "-" when the band rules did not run; the discounts written ("=" when
// left alone); the list price and the list price with VAT written ("=").
QString descrivi(const cEsitoSconti& e)
{
    // This flag is looked at first, so "-" hides whatever the other fields hold; "= =" means the
    // rules ran and wrote nothing.
    if (!e.bRegole)
        return QStringLiteral("-");
    QString s = e.bSconti ? e.sSconto1 + u'/' + e.sSconto2 + u'/' + e.sSconto3 : QStringLiteral("=");
    s += u' ';
    s += e.bPrezzo ? e.sPrezzoListino + u'/' + e.sPrezzoListinoLordo : QStringLiteral("=");
    return s;
}

} // namespace

class tst_scontiFascia : public QObject
{
    Q_OBJECT
public:
    explicit tst_scontiFascia(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    // Customer name to RID. value() gives 0 for a name that is not in the map, so the names in the
    // test rows must match those of initTestCase exactly.
    QHash<QString, qint32> m_clienti;
    QHash<QString, qint32> m_prodotti;

    // Foreign keys off on the test's connection, to keep what the program
    // cannot make: a rule of a band that is gone.
    static void vincoli(bool bAttivi)
    {
        // Both settings belong to the current session or connection, so the DELETE they are meant
        // for must run on the same one. A failing QVERIFY leaves just this helper, which is why
        // the callers look at currentTestFailed().
        if (ado().TipoServer() == cAdoSqlServer::MySql)
            QVERIFY(esegui(QStringLiteral("SET FOREIGN_KEY_CHECKS = ") + (bAttivi ? u'1' : u'0')));
        else
            QVERIFY(esegui(QStringLiteral("PRAGMA foreign_keys = ")
                           + (bAttivi ? QStringLiteral("ON") : QStringLiteral("OFF"))));
    }

private Q_SLOTS:
    // The order follows the keys: bands, categories and brands first, then the rules and ranges
    // that name them, then customers and products, then the net prices, which need the product
    // RIDs, and last the removal of band 201.
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        cDatiTest dati;
        const qint32 iva = dati.iva(22, QStringLiteral("T22"));
        // The RIDs are written out so that later statements can name the rows: 200s for bands,
        // 300s for categories, 400s for brands, 500s for rules.
        const QStringList sql = {
            QStringLiteral("INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (200, 'F1', 'Fascia 1')"),
            QStringLiteral("INSERT INTO FasceClienti (RID, CODICE, DESCRIZIONE) VALUES (201, 'F2', 'Fascia tolta')"),
            QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (300, 'CAT', 'Regole')"),
            QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (301, 'NETTI', 'Netti')"),
            QStringLiteral("INSERT INTO CategorieSconti (RID, CODICE, DESCRIZIONE) VALUES (302, 'SOVR', 'Sovrapposti')"),
            QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (400, 'M1', 'Con regola')"),
            QStringLiteral("INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (401, 'M2', 'Senza regola')"),
            // The brand's rule: 1-10 and 11-100.
            QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (500, 300, 200, 400)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (500, 1, 10, 10, 5, 0)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (500, 11, 100, 15, 0, 0)"),
            // The rule for every brand: 1-10, 11-100 and 101-1000.
            QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (501, 300, 200, Null)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (501, 1, 10, 20, 0, 0)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (501, 11, 100, 25, 2.5, 0)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (501, 101, 1000, 30, 0, 0)"),
            // The band that will be gone, with a rule of its own.
            QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (502, 300, 201, Null)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (502, 1, 100, 40, 0, 0)"),
            // Overlapping ranges, the narrower one entered first.
            QStringLiteral("INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (503, 302, 200, Null)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (RID, FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (600, 503, 5, 10, 9, 0, 0)"),
            QStringLiteral("INSERT INTO CatScVenditeSconti (RID, FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
                           "VALUES (601, 503, 1, 10, 7, 0, 0)"),
        };
        // A failure here ends initTestCase, and Qt Test then skips the test functions.
        for (const QString& s : sql)
            QVERIFY2(esegui(s), qPrintable(s));

        // The band comes as SQL text and goes into the statement unquoted, so that "Null" stores a
        // real Null. QVERIFY inside the lambda returns from the lambda alone; the check after the
        // calls stops the setup.
        auto cliente = [&](const char* nome, const QString& fascia) {
            cDatiTest::Parte p;
            p.denominazione = QString::fromLatin1(nome);
            const qint32 rid = dati.cliente(p);
            QVERIFY(rid > 0);
            QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET FK_FASCIACLIENTE = %1 WHERE RID = %2").arg(fascia).arg(rid)));
            m_clienti.insert(QString::fromLatin1(nome), rid);
        };
        cliente("fascia", QStringLiteral("200"));
        cliente("senza fascia", QStringLiteral("Null"));
        cliente("fascia tolta", QStringLiteral("201"));
        if (QTest::currentTestFailed())
            return;

        // arg(categoria, marca) replaces %1 and %2 in one go and leaves %3 for the RID. Category
        // and brand are SQL text, as in the lambda above, so either can be Null.
        auto prodotto = [&](const char* codice, const QString& categoria, const QString& marca) {
            cDatiTest::Prodotto p;
            p.codice = QString::fromLatin1(codice);
            p.iva = iva;
            p.listino1 = 100;
            const qint32 rid = dati.prodotto(p);
            QVERIFY(rid > 0);
            QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET FK_CATSCOVEN = %1, FK_MARCA = %2 WHERE RID = %3")
                               .arg(categoria, marca)
                               .arg(rid)));
            m_prodotti.insert(QString::fromLatin1(codice), rid);
        };
        // Product M1 has brand 400, which owns rule 500; M2 has brand 401, which no rule names, so
        // rule 501 is what is left for it.
        prodotto("M1", QStringLiteral("300"), QStringLiteral("400"));
        prodotto("M2", QStringLiteral("300"), QStringLiteral("401"));
        prodotto("NOMARCA", QStringLiteral("300"), QStringLiteral("Null"));
        prodotto("NETTO", QStringLiteral("301"), QStringLiteral("Null"));
        prodotto("NETTOSOVR", QStringLiteral("301"), QStringLiteral("400"));
        prodotto("SOVR", QStringLiteral("302"), QStringLiteral("Null"));
        // Has a brand with a rule but no category, to show that the brand alone does not start the
        // rules.
        prodotto("SENZACAT", QStringLiteral("Null"), QStringLiteral("400"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(dati.ok(), qPrintable(dati.errori()));

        // Net prices: NETTO 1-5 at 7,125 and 6-10 at 6,5; NETTOSOVR with
        // overlapping ranges, the narrower one first.
        const QStringList netti = {
            QStringLiteral("INSERT INTO CatScProdVendita (RID, FK_Categoria, FK_Fascia, FK_Prodotto) VALUES (700, 301, 200, %1)")
                .arg(m_prodotti.value(QStringLiteral("NETTO"))),
            QStringLiteral("INSERT INTO CatScVenditaProd (FK_CatScVenditeProd, RangeMin, RangeMax, Prezzo) VALUES (700, 1, 5, 7.125)"),
            QStringLiteral("INSERT INTO CatScVenditaProd (FK_CatScVenditeProd, RangeMin, RangeMax, Prezzo) VALUES (700, 6, 10, 6.5)"),
            QStringLiteral("INSERT INTO CatScProdVendita (RID, FK_Categoria, FK_Fascia, FK_Prodotto) VALUES (701, 301, 200, %1)")
                .arg(m_prodotti.value(QStringLiteral("NETTOSOVR"))),
            QStringLiteral("INSERT INTO CatScVenditaProd (RID, FK_CatScVenditeProd, RangeMin, RangeMax, Prezzo) "
                           "VALUES (800, 701, 3, 10, 4)"),
            QStringLiteral("INSERT INTO CatScVenditaProd (RID, FK_CatScVenditeProd, RangeMin, RangeMax, Prezzo) "
                           "VALUES (801, 701, 1, 10, 5)"),
        };
        // These run after the products because their RIDs are already formatted into the
        // statements.
        for (const QString& s : netti)
            QVERIFY2(esegui(s), qPrintable(s));

        // The band F2 is gone; its customer and its rule still name it.
        vincoli(false);
        if (QTest::currentTestFailed())
            return;
        // Customer "fascia tolta" and rule 502 were inserted while band 201 still existed; they go
        // on pointing at it from here.
        QVERIFY(esegui(QStringLiteral("DELETE FROM FasceClienti WHERE RID = 201")));
        // Turning the keys on again does not check the rows already stored, so the dangling
        // references stay.
        vincoli(true);
        if (QTest::currentTestFailed())
            return;

        // Makes category 301 the net-price one; NETTO and NETTOSOVR belong to it, and without this
        // their prices in CatScVenditaProd would not be the ones expected.
        gCatPrezziNetti = 301;
        client::gDecimaliDopo = 2;
    }

    // Puts the category global back to 0 and destroys the environment here, not when the test
    // object itself goes.
    void cleanupTestCase()
    {
        gCatPrezziNetti = 0;
        m_env.reset();
    }

    void fascia()
    {
        QCOMPARE(getFasciaCliente(m_clienti.value(QStringLiteral("fascia"))), 200);
        // A Null band, an unknown customer and key 0 give the same answer, 0, so the caller cannot
        // tell them apart.
        QCOMPARE(getFasciaCliente(m_clienti.value(QStringLiteral("senza fascia"))), 0);
        QCOMPARE(getFasciaCliente(999999), 0);
        QCOMPARE(getFasciaCliente(0), 0);
        // The count has to be back at 0 after the lookups that find nothing as well.
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // The line has discounts 1, 2 and 3, list price 50 and VAT 22 before.
    void sconti_data()
    {
        // Quantities and discounts travel as text with a decimal point and are parsed by d(),
        // while the expected texts have the decimal comma of the formatted result.
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("prodotto");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("immediato");
        QTest::addColumn<QString>("atteso");
        auto riga = [](const char* nome, const char* cliente, const char* prodotto, const char* q, const char* imm,
                       const char* atteso) {
            QTest::newRow(nome) << QString::fromLatin1(cliente) << QString::fromLatin1(prodotto)
                                << QString::fromLatin1(q) << QString::fromLatin1(imm) << QString::fromLatin1(atteso);
        };
        // Range ends are inclusive: 10 still falls in 1-10 of rule 500, and 11 in the next row
        // opens 11-100.
        riga("marca, 10 nel primo range", "fascia", "M1", "10", "0", "10,00/5,00/0,00 =");
        riga("marca, 11 nel secondo range", "fascia", "M1", "11", "0", "15,00/0,00/0,00 =");
        // 10.5 is above 10 and below 11 in rule 500, and rule 501 has the same gap. The result is
        // zeros written over the line's 1, 2 and 3, not "=".
        riga("marca, 10,5 tra i range: tutte le marche, nessuno", "fascia", "M1", "10.5", "0", "0,00/0,00/0,00 =");
        // 500 is beyond the 100 where rule 500 ends, so the search goes on to rule 501, whose
        // range 101-1000 gives 30.
        riga("marca senza range: tutte le marche", "fascia", "M1", "500", "0", "30,00/0,00/0,00 =");
        riga("marca senza regola: tutte le marche", "fascia", "M2", "50", "0", "25,00/2,50/0,00 =");
        riga("prodotto senza marca", "fascia", "NOMARCA", "1", "0", "20,00/0,00/0,00 =");
        // A quantity of -2 is below the start of each range, so a return gets zero discounts; its
        // sign is not dropped for the search.
        riga("reso", "fascia", "M1", "-2", "0", "0,00/0,00/0,00 =");
        // The price is rounded before VAT is added: 7.125 becomes 7.13, and 7.13 x 1.22 = 8.6986
        // gives 8,70. Adding VAT to 7.125 would give 8.6925, shown as 8,69.
        riga("prezzo netto", "fascia", "NETTO", "5", "0", "0,00/0,00/0,00 7,13/8,70");
        riga("prezzo netto, secondo range", "fascia", "NETTO", "6", "0", "0,00/0,00/0,00 6,50/7,93");
        // 20 is past the last range, 6-10. Unlike a discount rule without a range, this leaves the
        // discounts as they were.
        riga("prezzo netto senza range: nulla cambia", "fascia", "NETTO", "20", "0", "= =");
        riga("cliente senza fascia", "senza fascia", "M1", "5", "0", "-");
        // The immediate discount depends on the rules having run; with no band, 12.5 is not
        // written.
        riga("cliente senza fascia, sconto immediato non scritto", "senza fascia", "M1", "5", "12.5", "-");
        riga("prodotto senza categoria", "fascia", "SENZACAT", "5", "12.5", "-");
        riga("prodotto inesistente", "fascia", "", "5", "12.5", "-");
        // Rule 502 would give 40 for quantity 5, but its band row is gone. The customer still has
        // a band key, so the result is zeros and not "-".
        riga("fascia tolta: nessuna regola", "fascia tolta", "M2", "5", "0", "0,00/0,00/0,00 =");
        // The immediate discount replaces the rule's 10 and 5 instead of adding to them: it
        // becomes the first discount and the others are 0.
        riga("sconto immediato su una regola", "fascia", "M1", "5", "12.5", "12,50/0,00/0,00 =");
        riga("sconto immediato su un prezzo netto", "fascia", "NETTO", "2", "12.5", "12,50/0,00/0,00 7,13/8,70");
        riga("sconto immediato senza prezzo netto", "fascia", "NETTO", "20", "12.5", "12,50/0,00/0,00 =");
        // 6 lies in both 5-10 at 9 and 1-10 at 7. The expected 7 belongs to RID 601, so neither
        // the first row entered nor the lowest key decides.
        riga("range sovrapposti", "fascia", "SOVR", "6", "0", "7,00/0,00/0,00 =");
        // 4 lies in 3-10 at price 4 and in 1-10 at price 5. The wider range is expected here too,
        // and 5 x 1.22 gives 6,10.
        riga("prezzi netti sovrapposti", "fascia", "NETTOSOVR", "4", "0", "0,00/0,00/0,00 5,00/6,10");
    }

    // Runs once for each row of sconti_data, with a new cRigaSconti each time.
    void sconti()
    {
        QFETCH(QString, cliente);
        QFETCH(QString, prodotto);
        QFETCH(QString, quantita);
        QFETCH(QString, immediato);
        cRigaSconti r;
        r.lCliente = m_clienti.value(cliente);
        r.quantita = d(quantita);
        // The starting discounts are not 0, so a zero in the result is one that was written.
        r.sconto1 = d(QStringLiteral("1"));
        r.sconto2 = d(QStringLiteral("2"));
        r.sconto3 = d(QStringLiteral("3"));
        r.prezzoListino = Currency(50);
        r.aliquota = d(QStringLiteral("22"));
        r.scontoImmediato = d(immediato);
        // An empty product name stands for a key that no product has.
        const qint32 lProdotto = prodotto.isEmpty() ? 999999 : m_prodotti.value(prodotto);
        const cEsitoSconti e = setSconti(lProdotto, r);
        QTEST(descrivi(e), "atteso");
        // The values agree with the texts.
        if (e.bSconti) {
            QCOMPARE(formattaImporto(QVariant::fromValue(e.sconto1.toCurrency()), 2), e.sSconto1);
            QCOMPARE(formattaImporto(QVariant::fromValue(e.sconto2.toCurrency()), 2), e.sSconto2);
        }
        if (e.bPrezzo) {
            QCOMPARE(formattaImporto(QVariant::fromValue(e.prezzoListino), 2), e.sPrezzoListino);
            QCOMPARE(formattaImporto(QVariant::fromValue(e.prezzoListinoLordo), 2), e.sPrezzoListinoLordo);
        }
        // No case may show a message, not even those with a missing product, band or range.
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // Called with the category directly: the net-price category without a
    // product looks nothing up, yet the immediate discount still applies;
    // no category changes nothing.
    void scontiVenditaDiretta()
    {
        cRigaSconti r;
        r.lCliente = m_clienti.value(QStringLiteral("fascia"));
        r.quantita = d(QStringLiteral("2"));
        r.prezzoListino = Currency(50);
        r.aliquota = d(QStringLiteral("22"));
        // Product 0 has no net price to find, yet the rules count as run: "= =" and not "-".
        QCOMPARE(descrivi(setScontiVendita(301, 0, r, 0)), QStringLiteral("= ="));
        r.scontoImmediato = d(QStringLiteral("5"));
        QCOMPARE(descrivi(setScontiVendita(301, 0, r, 0)), QStringLiteral("5,00/0,00/0,00 ="));
        // Category 0 stops everything, the immediate discount of 5 still set in r included.
        QCOMPARE(descrivi(setScontiVendita(0, 400, r, m_prodotti.value(QStringLiteral("M1")))), QStringLiteral("-"));
        // The price of a net-price rule with more decimals on screen.
        r.scontoImmediato = Decimale();
        // The global goes back to 2 before anything is compared, because a failing QCOMPARE
        // returns at once and would leave 3 to the tests that follow.
        client::gDecimaliDopo = 3;
        const cEsitoSconti e = setScontiVendita(301, 0, r, m_prodotti.value(QStringLiteral("NETTO")));
        client::gDecimaliDopo = 2;
        // With three decimals 7.125 is not rounded, so VAT is added to the full price: 8.6925,
        // shown as 8,69 where two decimals gave 8,70.
        QCOMPARE(descrivi(e), QStringLiteral("0,00/0,00/0,00 7,125/8,69"));
        QCOMPARE(e.prezzoListino, Currency::fromString(QStringLiteral("7.125")));
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(tst_scontiFascia)

#include "tst_scontiFascia.moc"
