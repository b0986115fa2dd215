// The customer's balance on the customers' account and the credit-limit
// check, on SQLite and on MariaDB; the warning's overrun and text.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bFido.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QScopeGuard>
#include <QtTest>
#include <utility>

namespace {

// Table amounts are kept as text and turned into Currency only here, so no row passes through a
// binary double on its way to a comparison.
Currency eur(const QString& s)
{
    return Currency::fromString(s);
}

} // namespace

// ---------------------------------------------------------------------------
// The warning

class TestAvvisoFido : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The overrun is the available credit minus the amount, and only a result below zero counts.
    // An empty expected text stands for no warning, so a row cannot confuse "no overrun" with an
    // overrun of 0.
    void scoperto_data()
    {
        QTest::addColumn<bool>("controllo");
        QTest::addColumn<QString>("disponibile");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("atteso"); // empty: no warning
        QTest::newRow("totale uguale al disponibile") << true << "1800" << "1800" << "";
        // 1800 - 1800.01 = -0.01: the smallest overrun in cents must already warn, while the equal
        // amounts of the row above must not.
        QTest::newRow("un centesimo in piu") << true << "1800" << "1800.01" << "-0.01";
        QTest::newRow("esempio") << true << "1800" << "2000" << "-200";
        QTest::newRow("sotto il disponibile") << true << "1800" << "1799.99" << "";
        // The difference would be -500 - 2000 = -2500, so this row fails if the flag is not looked
        // at before the amounts.
        QTest::newRow("controllo spento") << false << "-500" << "2000" << "";
        // Leaving the counterpart field: the credit itself.
        QTest::newRow("campo: credito negativo") << true << "-0.01" << "0" << "-0.01";
        // Zero credit with nothing to add gives 0, which is still within the limit.
        QTest::newRow("campo: credito zero") << true << "0" << "0" << "";
        // A negative amount gives credit back: -100 - (-150) = 50, so no warning although the
        // credit itself is below zero.
        QTest::newRow("nota di credito") << true << "-100" << "-150" << "";
    }

    void scoperto()
    {
        QFETCH(bool, controllo);
        QFETCH(QString, disponibile);
        QFETCH(QString, importo);
        QFETCH(QString, atteso);
        const auto s = scopertoFuoriFido(controllo, eur(disponibile), eur(importo));
        // Whether a value is present is compared first; QCOMPARE leaves the test on a mismatch,
        // and the guard below keeps the empty optional from being read in the rows without a
        // warning.
        QCOMPARE(s.has_value(), !atteso.isEmpty());
        if (s)
            QCOMPARE(s->toString(), atteso);
    }

    // The message shows the overrun with its sign, a dot between thousands and a comma before two
    // decimals. The question is added after a blank line only when the caller needs an answer.
    void testo_data()
    {
        QTest::addColumn<QString>("importo");
        QTest::addColumn<bool>("domanda");
        QTest::addColumn<QString>("atteso");
        const QString frase = QStringLiteral(
            "Attenzione! E' stato riscontrato un FUORI FIDO per l'anagrafica selezionata di Euro: ");
        QTest::newRow("domanda al salvataggio") << "-200" << true
                                                << frase + QStringLiteral("-200,00\n\nSi desidera continuare?");
        QTest::newRow("avviso sul campo") << "-1234.5" << false << frase + QStringLiteral("-1.234,50");
        // Amounts can hold four decimals, but the text is rounded to two: -0.0051 becomes -0,01,
        // where cutting the digits off would show a zero overrun.
        QTest::newRow("due decimali") << "-0.0051" << false << frase + QStringLiteral("-0,01");
    }

    void testo()
    {
        QFETCH(QString, importo);
        QFETCH(bool, domanda);
        QFETCH(QString, atteso);
        QCOMPARE(testoFuoriFido(eur(importo), domanda), atteso);
    }
};

// ---------------------------------------------------------------------------
// Balance and limit

class TestFidoDb : public QObject
{
    Q_OBJECT
public:
    // The database kind comes from outside, so the same tests run unchanged on either kind;
    // initTestCase() opens the database from it.
    explicit TestFidoDb(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    std::unique_ptr<cTestEnv> m_env;
    // Filled again by init() before each test, because the accounts are deleted and inserted anew
    // and an id kept from an earlier test would point to nothing.
    qint32 m_clienti = 0, m_fornitori = 0, m_banca = 0;

    // Runs the insert and hands back the id of the new row, which the other helpers use as a
    // foreign key.
    static qint32 inserisci(const QString& sql, const QVariantList& p)
    {
        return ado().getIDByInsert(sql, p, QStringLiteral("tst"), QStringLiteral("RID"), QString());
    }

    // The two credit columns are QVariant rather than numbers so that a test can store NULL in
    // them by passing an empty QVariant; a NULL limit and a NULL check are cases of their own in
    // fido_data().
    qint32 anagrafica(const QVariant& ctrlFido, const QVariant& fido, const QString& tipo = QStringLiteral("C"))
    {
        return inserisci(QStringLiteral("INSERT INTO Anagrafiche (TIPO, DENOMINAZIONE, CTRLFIDO, FIDO) VALUES (?, 'x', ?, ?)"),
                         {tipo, ctrlFido, fido});
    }

    // One entry of the counterpart with one line on the account.
    void riga(qint32 lAnagrafe, const QDate& valuta, qint32 lConto, const QString& dare, const QString& avere)
    {
        // The entry date is fixed in 2013 and only the value date varies, so a balance that
        // filtered on Data would count tomorrow's line as well and fail saldo(). An invalid date
        // is stored as NULL.
        const qint32 pn = inserisci(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, DataValuta, FK_Anagrafe) "
                                                   "VALUES (1, ?, ?, ?)"),
                                    {QDate(2013, 1, 1), valuta.isValid() ? QVariant(valuta) : QVariant(), lAnagrafe});
        // A failed QVERIFY leaves only this helper, not the test that called it. That is why
        // callers look at QTest::currentTestFailed() before they compare a balance.
        QVERIFY(pn > 0);
        QVERIFY(ado().executeSQL(
            QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, Dare, Avere) VALUES (?, ?, ?, ?)"),
            {pn, lConto, dare, avere}));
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

    // Gives each test empty tables, three fresh accounts and the default options. Tests change the
    // global options and do not put them back, so this is where they return to a known state.
    void init()
    {
        QVERIFY(m_env);
        // Rows that point to others go first: PrimaNotaDettagli refers to PrimaNota and
        // PianoConti, and PrimaNota refers to Anagrafiche.
        for (const char* t : {"PrimaNotaDettagli", "PrimaNota", "Anagrafiche", "Causali", "PianoConti"})
            QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
        m_clienti = inserisci(QStringLiteral("INSERT INTO PianoConti (CODICE) VALUES ('0101001')"), {});
        m_fornitori = inserisci(QStringLiteral("INSERT INTO PianoConti (CODICE) VALUES ('0201001')"), {});
        m_banca = inserisci(QStringLiteral("INSERT INTO PianoConti (CODICE) VALUES ('0301001')"), {});
        // getSaldoCliente() takes no account argument, so the accounts reach it through these
        // globals, which must follow the ids just inserted.
        gContoClienti = m_clienti;
        gContoFornitori = m_fornitori;
        gFidoAllaData = 0;
        m_env->msg().clear();
    }

    // Any message a test leaves behind makes it fail, so each test also proves that its calls
    // reported nothing. A test that provokes messages must count them and clear them itself.
    void cleanup()
    {
        QVERIFY2(m_env->msg().calls().isEmpty(), qPrintable(m_env->msg().texts().join(u'|')));
    }

    void saldo_data()
    {
        QTest::addColumn<int>("allaData");
        QTest::addColumn<QString>("atteso");
        // Dare 4200 and Avere 1000 today, Dare 500 valued tomorrow, Dare 70
        // without a value date, a payment of 300 on the bank account.
        QTest::newRow("tutte le registrazioni") << 0 << "3770";
        // The 500 valued tomorrow and the 70 without a value date drop out: 4200 - 1000 = 3200.
        // Without the date limit both count, 3200 + 500 + 70 = 3770. The 300 on the bank account
        // counts in neither.
        QTest::newRow("fino a oggi") << 1 << "3200";
    }

    void saldo()
    {
        QFETCH(int, allaData);
        QFETCH(QString, atteso);
        const qint32 c = anagrafica(1, 5000);
        // The balance is limited to the current day, so the value dates are built around the same
        // day instead of being constants.
        const QDate oggi = QDate::currentDate();
        riga(c, oggi, m_clienti, QStringLiteral("4200"), QStringLiteral("0"));
        riga(c, oggi, m_clienti, QStringLiteral("0"), QStringLiteral("1000"));
        riga(c, oggi.addDays(1), m_clienti, QStringLiteral("500"), QStringLiteral("0"));
        riga(c, QDate(), m_clienti, QStringLiteral("70"), QStringLiteral("0"));
        riga(c, oggi, m_banca, QStringLiteral("300"), QStringLiteral("0"));
        // Another customer's lines do not count.
        riga(anagrafica(1, 5000), oggi, m_clienti, QStringLiteral("9999"), QStringLiteral("0"));
        // With a line missing the balance would be wrong for a reason that has nothing to do with
        // the rule, so the test stops at the helper's own failure.
        if (QTest::currentTestFailed())
            return;
        gFidoAllaData = quint8(allaData);
        QCOMPARE(getSaldoCliente(c).toString(), atteso);
    }

    // The balance is Dare minus Avere, so a line with only Avere must come out negative, and the
    // side left out of the insert must count as nothing.
    void saldoConUnSoloLato_data()
    {
        QTest::addColumn<QString>("dare");
        QTest::addColumn<QString>("avere");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("solo dare") << "150" << "0" << "150";
        QTest::newRow("solo avere") << "0" << "80.5" << "-80.5";
    }

    void saldoConUnSoloLato()
    {
        QFETCH(QString, dare);
        QFETCH(QString, avere);
        QFETCH(QString, atteso);
        const qint32 c = anagrafica(1, 0);
        // Only the side used is written: the other keeps its default.
        const qint32 pn = inserisci(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, DataValuta, FK_Anagrafe) "
                                                   "VALUES (1, ?, ?, ?)"),
                                    {QDate(2013, 1, 1), QDate(2013, 1, 1), c});
        for (const auto& [lato, valore] : {std::pair{QStringLiteral("Dare"), dare}, std::pair{QStringLiteral("Avere"), avere}}) {
            // A zero in the table marks the side that is not used, so each row inserts exactly one
            // line.
            if (eur(valore).isZero())
                continue;
            // A column name cannot be a bound parameter, so it is joined into the statement from
            // the two fixed names above; the values stay bound.
            QVERIFY(ado().executeSQL(QStringLiteral("INSERT INTO PrimaNotaDettagli (FK_PrimaNota, FK_Conto, ") + lato
                                         + QStringLiteral(") VALUES (?, ?, ?)"),
                                     {pn, m_clienti, valore}));
        }
        // The value date lies in 2013, so limiting the balance to today must not change it.
        for (int allaData : {0, 1}) {
            gFidoAllaData = quint8(allaData);
            QCOMPARE(getSaldoCliente(c).toString(), atteso);
        }
    }

    // A customer without lines and an id that matches no customer both have a balance of zero, and
    // neither is an error: cleanup() would fail on a message.
    void saldoSenzaRighe()
    {
        QCOMPARE(getSaldoCliente(anagrafica(1, 100)), Currency());
        QCOMPARE(getSaldoCliente(-1), Currency());
    }

    void saldoFornitore()
    {
        // A supplier's entries post to the suppliers' account.
        const qint32 f = anagrafica(1, 100, QStringLiteral("F"));
        // If the suppliers' account were counted too, the balance would be -700 instead of zero.
        riga(f, QDate::currentDate(), m_fornitori, QStringLiteral("0"), QStringLiteral("700"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(getSaldoCliente(f), Currency());
    }

    void saldoNellaTransazione()
    {
        // Inside the caller's transaction the balance sees its lines.
        const qint32 c = anagrafica(1, 100);
        cTransazione t(ado(), QStringLiteral("tst"));
        QVERIFY(t.ok());
        riga(c, QDate::currentDate(), m_clienti, QStringLiteral("42"), QStringLiteral("0"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(getSaldoCliente(c), Currency(42));
        // Reading the balance must leave the caller's transaction open, or the caller could no
        // longer undo its lines.
        QVERIFY(ado().inTransaction());
        // The customer was inserted before the transaction began and survives the rollback; only
        // the line of 42 goes, so the balance falls back to zero.
        t.rollback();
        QCOMPARE(getSaldoCliente(c), Currency());
    }

    // The available credit is the limit minus the balance. With lines the balance is 4200 - 1000 =
    // 3200, so a limit of 5000 leaves 1800.
    void fido_data()
    {
        QTest::addColumn<QVariant>("ctrlFido");
        QTest::addColumn<QVariant>("fido");
        QTest::addColumn<bool>("conRighe");
        QTest::addColumn<bool>("controllo");
        QTest::addColumn<QString>("disponibile");
        QTest::newRow("esempio") << QVariant(1) << QVariant(5000) << true << true << "1800";
        QTest::newRow("senza righe") << QVariant(1) << QVariant(5000) << false << true << "5000";
        // A NULL limit counts as 0 and the check stays on: 0 - 3200 = -3200.
        QTest::newRow("fido nullo") << QVariant(1) << QVariant() << true << true << "-3200";
        QTest::newRow("controllo spento") << QVariant(0) << QVariant(5000) << true << false << "0";
        // Only the value 1 turns the check on. A test for "not zero" would accept -1 and break
        // this row. With the check off the credit comes back as 0, whatever the lines hold.
        QTest::newRow("meno uno non controlla") << QVariant(-1) << QVariant(5000) << true << false << "0";
        QTest::newRow("controllo nullo") << QVariant() << QVariant(5000) << true << false << "0";
    }

    void fido()
    {
        QFETCH(QVariant, ctrlFido);
        QFETCH(QVariant, fido);
        QFETCH(bool, conRighe);
        QFETCH(bool, controllo);
        QFETCH(QString, disponibile);
        const qint32 c = anagrafica(ctrlFido, fido);
        if (conRighe) {
            riga(c, QDate::currentDate(), m_clienti, QStringLiteral("4200"), QStringLiteral("0"));
            riga(c, QDate::currentDate(), m_clienti, QStringLiteral("0"), QStringLiteral("1000"));
            if (QTest::currentTestFailed())
                return;
        }
        // Starting from the opposite of the expected value makes the comparison fail if the call
        // leaves the flag untouched.
        bool flag = !controllo; // the routine sets it either way
        const Currency r = controllaFuoriFido(c, flag);
        QCOMPARE(flag, controllo);
        QCOMPARE(r.toString(), disponibile);
        // The save of a 2000.00 invoice asks; one of the available credit
        // does not.
        if (controllo && disponibile == QLatin1String("1800")) {
            // 1800 - 2000 = -200. The flag and the credit from the call above go straight into the
            // warning rule, as the two are meant to be used together.
            QCOMPARE(scopertoFuoriFido(flag, r, Currency(2000))->toString(), QStringLiteral("-200"));
            QVERIFY(!scopertoFuoriFido(flag, r, Currency(1800)).has_value());
        }
    }

    // A balance that cannot be read turns the check off: it never reports
    // the whole limit as available, as a balance of 0 would.
    void fidoSaldoIlleggibile()
    {
        const qint32 c = anagrafica(1, 5000);
        riga(c, QDate::currentDate(), m_clienti, QStringLiteral("4200"), QStringLiteral("0"));
        if (QTest::currentTestFailed())
            return;
        // The lines cannot be read while their table has another name.
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE PrimaNotaDettagli RENAME TO PrimaNotaDettagliX")));
        // A failing check returns from the test at once. Without this guard the table would keep
        // its other name and the DELETE in the next init() would fail too.
        auto ripristina = qScopeGuard([] {
            ado().executeSQL(QStringLiteral("ALTER TABLE PrimaNotaDettagliX RENAME TO PrimaNotaDettagli"));
        });
        bool letto = true;
        // A failed read returns zero, just as a customer without lines does; only the second
        // argument tells the two apart. It starts as true, so the false must come from the call.
        QCOMPARE(getSaldoCliente(c, &letto), Currency());
        QVERIFY(!letto);
        bool flag = true;
        const Currency r = controllaFuoriFido(c, flag);
        QVERIFY(!flag);
        QCOMPARE(r, Currency());
        // 6000 is more than the whole limit of 5000, so it would warn if the flag were still on.
        QVERIFY(!scopertoFuoriFido(flag, r, Currency(6000)).has_value());
        // Both failed reads were reported.
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 2);
        // These messages were expected and have been counted; left in place they would make
        // cleanup() fail the test.
        m_env->msg().clear();
        // The rename back is now done and verified by the test itself. A guard still armed would
        // run it a second time, when the table no longer has the temporary name.
        ripristina.dismiss();
        QVERIFY(ado().executeSQL(QStringLiteral("ALTER TABLE PrimaNotaDettagliX RENAME TO PrimaNotaDettagli")));
        // With the table readable again the credit is 5000 - 4200 = 800 and the flag goes from
        // false back to true. The call must stand to the left of &&, since it sets the flag that
        // the right side reads.
        QVERIFY(controllaFuoriFido(c, flag) == Currency(800) && flag);
    }

    // An unknown id turns the check off and gives zero credit without a message, so nothing is
    // refused for a customer that is not there.
    void fidoAnagraficaMancante()
    {
        bool flag = true;
        QCOMPARE(controllaFuoriFido(987654, flag), Currency());
        QVERIFY(!flag);
    }
};

// TestFidoDb is built with a database kind, while TestAvvisoFido needs none, as its rules work on
// plain values.
QUARNELO_TEST_MAIN_PER_TIPO(TestFidoDb, TestAvvisoFido)

#include "tst_fido.moc"
