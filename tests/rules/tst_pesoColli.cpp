// Weight and parcels of a product on SQLite and on MariaDB.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bPesoColli.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QtTest>

namespace {
}

// Stores products with chosen weights and parcel counts and reads them back through getPesoProd
// and getColliProd, on the database kind given to the constructor. One environment is opened for
// the whole class, so the products of earlier rows stay in the tables while later ones run. The
// recorded messages are cleared before each row, which lets every test judge only the messages it
// caused itself.
class TestPesoColli : public QObject
{
    Q_OBJECT
public:
    explicit TestPesoColli(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    int m_codice = 0;

    // Returns the new RID. The counter is raised before use and never reset, so the codes run P1,
    // P2, P3 and stay distinct across all rows sharing the database.
    qint32 prodotto(const QVariant& peso, const QVariant& colli)
    {
        return ado().getIDByInsert(QStringLiteral("INSERT INTO Prodotti (CODICE, PESO, COLLI) VALUES (?, ?, ?)"),
                                   {QStringLiteral("P%1").arg(++m_codice), peso, colli}, QStringLiteral("tst"),
                                   QStringLiteral("RID"), QString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
    }

    void cleanupTestCase()
    {
        m_env.reset();
    }

    void init()
    {
        QVERIFY(m_env);
        m_env->msg().clear();
    }

    void pesoEColli_data()
    {
        QTest::addColumn<QVariant>("peso");
        QTest::addColumn<QVariant>("colli");
        QTest::addColumn<float>("pesoAtteso");
        QTest::addColumn<int>("colliAttesi");
        QTest::newRow("valori") << QVariant(1.25) << QVariant(3) << 1.25f << 3;
        QTest::newRow("nulli") << QVariant() << QVariant() << 0.0f << 0;
        QTest::newRow("zero") << QVariant(0) << QVariant(0) << 0.0f << 0;
        QTest::newRow("negativi") << QVariant(-0.5) << QVariant(-2) << -0.5f << -2;
        // 32767 is the largest signed 16-bit value, the last parcel count expected to come back
        // unchanged.
        QTest::newRow("limite 16 bit") << QVariant(1000.0) << QVariant(32767) << 1000.0f << 32767;
    }

    void pesoEColli()
    {
        QFETCH(QVariant, peso);
        QFETCH(QVariant, colli);
        QFETCH(float, pesoAtteso);
        QFETCH(int, colliAttesi);
        const qint32 p = prodotto(peso, colli);
        QVERIFY(p > 0);
        QCOMPARE(getPesoProd(p), pesoAtteso);
        QCOMPARE(int(getColliProd(p)), colliAttesi);
        QVERIFY(m_env->msg().calls().isEmpty());
    }

    void prodottoInesistente()
    {
        // A missing product gives the same silent 0 as Null columns, so the result alone does not
        // tell the two apart.
        QCOMPARE(getPesoProd(987654), 0.0f);
        QCOMPARE(int(getColliProd(987654)), 0);
        QCOMPARE(int(getColliProd(-1)), 0);
        QVERIFY(m_env->msg().calls().isEmpty());
    }

    void colliOltre16Bit()
    {
        // Reported under the routine's name, and 0.
        const qint32 p = prodotto(1, 70000);
        // Cut down to 16 bits, 70000 would read as 4464; expecting 0 rules out such a wrapped
        // count.
        QCOMPARE(int(getColliProd(p)), 0);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        // The count check above returns from the test on a mismatch, so first() is not reached
        // with an empty list.
        QCOMPARE(m_env->msg().calls().first().error.routine, QStringLiteral("getColliProd"));
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(TestPesoColli)

#include "tst_pesoColli.moc"
