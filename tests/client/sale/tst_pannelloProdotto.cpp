// The product panel's reads on both database kinds: the alternatives in
// both directions, each once, with the stock summed per warehouse; the
// stock, list price and location; the cost the margin is worked out on
// (purchase price, the plain average of the layers, the net purchase
// price as the last resort, none) and the margin on the cost.

#include "client/sale/bPannelloProdotto.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QtTest>

using namespace client;

class tst_pannelloProdotto : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_mag = 0, m_mag2 = 0;

    qint32 prodotto(const QString& codice, double acquisto = 0, qint32 catSconto = 0)
    {
        cDatiTest d;
        cDatiTest::Prodotto p;
        p.codice = codice;
        p.prezzoAcquisto = acquisto;
        const qint32 k = d.prodotto(p);
        if (catSconto > 0)
            esegui(QStringLiteral("UPDATE Prodotti SET FK_CATSCOACQ = ? WHERE RID = ?"), {catSconto, k});
        return k;
    }
    void coppia(qint32 a, qint32 b)
    {
        esegui(QStringLiteral("INSERT INTO ProdottiAlternativi (FK_PRODOTTO1, FK_PRODOTTO2) VALUES (?, ?)"), {a, b});
    }

public:
    explicit tst_pannelloProdotto(TipoDb t) : m_tipo(t) {}

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        cDatiTest d;
        m_mag = d.magazzino();
        m_mag2 = d.magazzino();
    }
    void cleanup() { m_env.reset(); }

    // A with B (pair A-B) and C (pair C-A); a second pair B-A adds no row;
    // B's two layers in the till's warehouse count together.
    void alternativi()
    {
        cDatiTest d;
        const qint32 a = prodotto(QStringLiteral("A"));
        const qint32 b = prodotto(QStringLiteral("B"));
        const qint32 c = prodotto(QStringLiteral("C"));
        d.strato(b, m_mag, 4, 2);
        d.strato(b, m_mag, 6, 1.5);
        d.strato(b, m_mag2, 6, 10);
        coppia(a, b);
        coppia(c, a);
        coppia(b, a);
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        QVector<cAlternativo> r = leggiAlternativi(a, m_mag, QStringLiteral("tst"));
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(0).codice, QStringLiteral("B"));
        QCOMPARE(r.at(0).giacenza, 3.5);
        QCOMPARE(r.at(1).codice, QStringLiteral("C"));
        QCOMPARE(r.at(1).giacenza, 0.0);
        // Without the per-warehouse stock: the product's own figure.
        r = leggiAlternativi(a, 0, QStringLiteral("tst"));
        QCOMPARE(r.at(0).giacenza, 13.5);
        QVERIFY(leggiAlternativi(prodotto(QStringLiteral("D")), m_mag, QStringLiteral("tst")).isEmpty());
    }

    void infoStatica()
    {
        cDatiTest d;
        const qint32 a = prodotto(QStringLiteral("A"));
        d.strato(a, m_mag, 4, 2);
        d.strato(a, m_mag, 5, 3);
        esegui(QStringLiteral("UPDATE Prodotti SET PLISTINO = 12.5, UBICAZIONE = 'S1' WHERE RID = ?"), {a});
        const std::optional<cInfoStatica> i = leggiInfoStatica(a, m_mag, QStringLiteral("tst"));
        QVERIFY(i);
        QCOMPARE(i->giacenza, 5.0);
        QCOMPARE(i->listino, Currency::fromString(QStringLiteral("12.5")));
        QCOMPARE(i->ubicazione, QStringLiteral("S1"));
        QVERIFY(i->bSetGiacenza);
        QVERIFY(!leggiInfoStatica(999999, m_mag, QStringLiteral("tst")));
    }

    // The cost and the margin: purchase price 8 at net 10 gives 2 and 25;
    // the layers' plain average (4 and 6 give 5 whatever their quantities);
    // no layers: the net purchase price; nothing above 0: no cost.
    void costoEMargine()
    {
        cDatiTest d;
        const qint32 cat = [&] {
            esegui(QStringLiteral("INSERT INTO CategorieSconti (CODICE, DESCRIZIONE) VALUES ('ACQ', 'Acquisti')"));
            return qint32(ado().getValueBySQL(QStringLiteral("SELECT RID FROM CategorieSconti WHERE CODICE = 'ACQ'")).toInt());
        }();
        ado().disconnect();
        const qint32 a = prodotto(QStringLiteral("A"), 8);
        const qint32 b = prodotto(QStringLiteral("B"));
        d.strato(b, m_mag, 4, 10);
        d.strato(b, m_mag, 6, 0);
        d.strato(b, m_mag2, 100, 1);
        const qint32 c = prodotto(QStringLiteral("C"), 7, cat);
        const qint32 z = prodotto(QStringLiteral("Z"));
        QVERIFY2(d.ok(), qPrintable(d.errori()));

        std::optional<Currency> k = costoMargine(a, 1, m_mag, QStringLiteral("tst"));
        QCOMPARE(k, std::optional<Currency>(Currency(8)));
        const cMargine m = margineSu(Currency(10), *k);
        QCOMPARE(m.margine, Currency(2));
        QCOMPARE(m.percentuale, 25.0);
        QCOMPARE(costoMargine(b, 0, m_mag, QStringLiteral("tst")), std::optional<Currency>(Currency(5)));
        QCOMPARE(costoMargine(c, 0, m_mag, QStringLiteral("tst")), std::optional<Currency>(Currency(7)));
        QCOMPARE(costoMargine(z, 0, m_mag, QStringLiteral("tst")), std::nullopt);
        QCOMPARE(costoMargine(z, 1, m_mag, QStringLiteral("tst")), std::nullopt);
        QCOMPARE(m_env->msg().texts(), QStringList());
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(tst_pannelloProdotto)
#include "tst_pannelloProdotto.moc"
