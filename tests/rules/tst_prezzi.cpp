// Sale and purchase prices on SQLite and on MariaDB: each list, the
// fall-back to list 1, the customer's own price and discount, and list
// numbers outside 1 to 4.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bPrezzi.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QHash>
#include <QtTest>

namespace {
}

// Checks the sale price, the purchase price and the list number rule against one fixed set of
// products, customers and customer prices, inserted once before the tests. The data rows name a
// customer and a product by label, and the ids stored during setup turn these into arguments for
// the price functions. The set is shared by all tests, so a test that changes it must put it back,
// as the transaction test does by rolling back. Messages are cleared before each row and must
// still be empty after it.
class TestPrezzi : public QObject
{
    Q_OBJECT
public:
    explicit TestPrezzi(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Customer label to RID. The data rows use labels because the ids are known only after the
    // inserts; a label missing here would silently give 0 from value().
    QHash<QString, qint32> m_clienti;
    qint32 m_prodotto = 0;      // lists 10 / 20 / 0 / 40
    qint32 m_prodottoZero = 0;  // lists 0 / 25 / 0 / 0
    qint32 m_prodottoNullo = 0; // no purchase price, lists Null

    static qint32 inserisci(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        const QString prodotto = QStringLiteral(
            "INSERT INTO Prodotti (CODICE, LISTINO1, LISTINO2, LISTINO3, LISTINO4, PREZZOACQUISTO) VALUES (?, ?, ?, ?, ?, ?)");
        // List 3 is 0 on purpose, to exercise the fall-back, and the four lists hold different
        // amounts, so a price read from the wrong column shows up in the result.
        m_prodotto = inserisci(prodotto, {QStringLiteral("A"), 10, 20, 0, 40, QStringLiteral("12.5")});
        m_prodottoZero = inserisci(prodotto, {QStringLiteral("B"), 0, 25, 0, 0, 0});
        m_prodottoNullo = inserisci(prodotto, {QStringLiteral("C"), QVariant(), QVariant(), QVariant(), QVariant(),
                                               QVariant()});
        QVERIFY(m_prodotto > 0 && m_prodottoZero > 0 && m_prodottoNullo > 0);
        // name, LISTINO, SCONTO
        const QList<std::tuple<QString, QVariant, QVariant>> clienti{
            {QStringLiteral("L1"), 1, 10},        {QStringLiteral("L2"), 2, 10},
            {QStringLiteral("L3"), 3, 10},        {QStringLiteral("L4"), 4, 10},
            {QStringLiteral("L0"), 0, 10},        {QStringLiteral("L5"), 5, 10},
            {QStringLiteral("Lneg"), -2, 10},     {QStringLiteral("Lnull"), QVariant(), QVariant()},
            {QStringLiteral("Listini15"), 4, 10}, {QStringLiteral("Listini0"), 2, 10},
            {QStringLiteral("ListiniNull"), 3, 10}};
        // The three customers with a Listini row also have a list and a discount of their own, so
        // a missed customer price gives another amount: Listini15 would get 36 (40 less 10%)
        // instead of 15.
        for (const auto& [nome, listino, sconto] : clienti) {
            const qint32 k = inserisci(
                QStringLiteral("INSERT INTO Anagrafiche (TIPO, DENOMINAZIONE, LISTINO, SCONTO) VALUES ('C', ?, ?, ?)"),
                {nome, listino, sconto});
            QVERIFY(k > 0);
            m_clienti.insert(nome, k);
        }
        // Not a stored customer: the id -1 stands for one that does not exist.
        m_clienti.insert(QStringLiteral("nessuno"), -1);
        const QString listini = QStringLiteral("INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (?, ?, ?)");
        // The three customer prices, 15, 0 and Null, are all for the first product, so asking for
        // the second one with the same customer tests that the product is matched too.
        QVERIFY(ado().executeSQL(listini, {m_clienti.value(QStringLiteral("Listini15")), m_prodotto, 15}));
        QVERIFY(ado().executeSQL(listini, {m_clienti.value(QStringLiteral("Listini0")), m_prodotto, 0}));
        QVERIFY(ado().executeSQL(listini, {m_clienti.value(QStringLiteral("ListiniNull")), m_prodotto, QVariant()}));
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

    void cleanup()
    {
        // No query error, no error window, whatever the list number.
        QVERIFY2(m_env->msg().calls().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
    }

    void vendita_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<int>("prodotto"); // 0 lists 10/20/0/40, 1 lists 0/25/0/0, 2 Null lists
        QTest::addColumn<bool>("sconto");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<int>("daListino");

        QTest::newRow("listino 1") << "L1" << 0 << false << "10" << 0;
        QTest::newRow("listino 2") << "L2" << 0 << false << "20" << 0;
        QTest::newRow("listino 4") << "L4" << 0 << false << "40" << 0;
        // List 2 is 20, and the customer's 10% takes off 2.
        QTest::newRow("listino 2 con sconto") << "L2" << 0 << true << "18" << 0;
        QTest::newRow("listino 4 con sconto") << "L4" << 0 << true << "36" << 0;
        // An empty list 2 to 4 falls back to list 1 (less the discount).
        QTest::newRow("listino 3 a zero") << "L3" << 0 << false << "10" << 0;
        // The discount applies after the fall-back: list 3 is 0, list 1 gives 10, less 10% is 9.
        QTest::newRow("listino 3 a zero con sconto") << "L3" << 0 << true << "9" << 0;
        // List 4 is Null and so is list 1, and the price ends at 0 rather than in an error.
        QTest::newRow("listino nullo ripiega") << "L4" << 2 << false << "0" << 0;
        // List 1 at 0 has no further fall-back.
        QTest::newRow("listino 1 a zero") << "L1" << 1 << false << "0" << 0;
        // 25 less 10%; the expected text has a point, as Currency::toString() gives it, while the
        // purchase price test expects a comma.
        QTest::newRow("listino 2 di altro prodotto") << "L2" << 1 << true << "22.5" << 0;
        // List numbers outside 1 to 4 mean list 1 (the fault asked for the
        // columns LISTINO0 and LISTINO5).
        QTest::newRow("listino 0") << "L0" << 0 << false << "10" << 0;
        QTest::newRow("listino 5") << "L5" << 0 << false << "10" << 0;
        QTest::newRow("listino 5 con sconto") << "L5" << 0 << true << "9" << 0;
        QTest::newRow("listino negativo") << "Lneg" << 0 << false << "10" << 0;
        // A Null discount counts as none even when the discount is asked for, and a Null list as
        // list 1.
        QTest::newRow("listino e sconto nulli") << "Lnull" << 0 << true << "10" << 0;
        // No customer: list 1, no discount.
        QTest::newRow("cliente inesistente") << "nessuno" << 0 << true << "10" << 0;
        // The customer's own price wins, whatever the list and discount.
        QTest::newRow("prezzo cliente") << "Listini15" << 0 << true << "15" << 1;
        QTest::newRow("prezzo cliente senza sconto") << "Listini15" << 0 << false << "15" << 1;
        // A customer price of 0 (or none): the list price, flag still set.
        QTest::newRow("prezzo cliente zero") << "Listini0" << 0 << true << "18" << 1;
        QTest::newRow("prezzo cliente zero senza sconto") << "Listini0" << 0 << false << "20" << 1;
        // Two fall-backs in a row: the customer price is Null, then the customer's list 3 is 0, so
        // list 1 gives 10.
        QTest::newRow("prezzo cliente nullo") << "ListiniNull" << 0 << false << "10" << 1;
        // The row is for another product only.
        QTest::newRow("prezzo cliente di altro prodotto") << "Listini15" << 1 << false << "0" << 0;
    }

    void vendita()
    {
        QFETCH(QString, cliente);
        QFETCH(int, prodotto);
        QFETCH(bool, sconto);
        QFETCH(QString, atteso);
        QFETCH(int, daListino);
        const qint32 p = prodotto == 0 ? m_prodotto : prodotto == 1 ? m_prodottoZero : m_prodottoNullo;
        quint8 flag = 0;
        // Both values of this argument must give the same price and flag in every row.
        for (qint16 iva : {qint16(0), qint16(1)}) {
            const Currency r = getPrezzoVendita(m_clienti.value(cliente), p, flag, iva, sconto);
            QCOMPARE(r.toString(), atteso);
            QCOMPARE(int(flag), daListino);
        }
        // Left as the caller set it when there is no customer price.
        quint8 flag7 = 7;
        // Starting from 7, a value the function is not expected to write, shows whether the flag
        // was left alone; starting from 0 would not tell that from being set to 0.
        getPrezzoVendita(m_clienti.value(cliente), p, flag7, 0, sconto);
        QCOMPARE(int(flag7), daListino ? 1 : 7);
    }

    void numeroListino_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("atteso");
        // Numbers 1 to 4 stay as they are and the rest become 1, so 4 gives 4 while 5, 0 and -1
        // give 1.
        for (qint64 n : {-1, 0, 1, 2, 3, 4, 5, 99})
            QTest::addRow("%lld", static_cast<long long>(n)) << n << (n >= 1 && n <= 4 ? int(n) : 1);
    }

    void numeroListino()
    {
        QFETCH(qint64, n);
        QFETCH(int, atteso);
        // The leading :: is needed because this slot has the same name and hides the function
        // under test.
        QCOMPARE(::numeroListino(n), atteso);
    }

    void acquisto()
    {
        // The purchase price comes back as text with a decimal comma. A stored 0 gives "0", while
        // a Null price and a missing product both give an empty text.
        QCOMPARE(getPrezzoAcquisto(m_prodotto), QStringLiteral("12,5"));
        QCOMPARE(getPrezzoAcquisto(m_prodottoZero), QStringLiteral("0"));
        QCOMPARE(getPrezzoAcquisto(m_prodottoNullo), QString());
        QCOMPARE(getPrezzoAcquisto(987654), QString());
    }

    void nellaTransazione()
    {
        // Inside the caller's transaction the price sees its changes.
        cTransazione t(ado(), QStringLiteral("tst"));
        QVERIFY(t.ok());
        QVERIFY(ado().executeSQL(QStringLiteral("UPDATE Prodotti SET LISTINO2 = 21 WHERE RID = ?"), {m_prodotto}));
        quint8 flag = 0;
        // L2 uses list 2, so 21 rather than 20 shows that the uncommitted update is read.
        QCOMPARE(getPrezzoVendita(m_clienti.value(QStringLiteral("L2")), m_prodotto, flag, 0, false), Currency(21));
        // Reading a price must not end the transaction the caller opened.
        QVERIFY(ado().inTransaction());
        t.rollback();
        // Back at 20, the value the other tests rely on.
        QCOMPARE(getPrezzoVendita(m_clienti.value(QStringLiteral("L2")), m_prodotto, flag, 0, false), Currency(20));
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(TestPrezzi)

#include "tst_prezzi.moc"
