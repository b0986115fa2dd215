// Several workstations take customer orders at once: four programs, each
// with its own connection, save 250 new orders each at the same time. The
// product made from an order takes its code from the number, so the numbers
// must be exactly 1..1000, with none handed out twice, on both kinds.
//
// The test starts copies of its own executable as the workers
// ("--lavoratore"); each opens the database given in its environment,
// reports "pronto", waits for "via", then saves its orders, one save (one
// transaction) each, and writes their numbers to its output.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "orders/cOrdine.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_ordini_concorrenza");
const int kLavoratori = 4;
const int kOrdiniOgnuno = 250;

int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    const int indice = args.value(2).toInt();
    const qint32 ditta = args.value(3).toInt();
    if (!ado().Connect(kSrc))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    bool tuttoBene = true;
    for (int i = 0; i < kOrdiniOgnuno; ++i) {
        cOrdine o;
        o.rif[kRifDitta].lRid = ditta;
        o.quantita = QStringLiteral("10");
        o.data = QStringLiteral("18/12/2026");
        o.sDescrizione = QStringLiteral("Ordine %1-%2").arg(indice).arg(i);
        if (o.inserisci(QStringLiteral("frmOrdini")) <= 0) {
            out << "ERRORE\n";
            tuttoBene = false;
        } else {
            out << o.numero.toInt() << '\n';
        }
    }
    out.flush();
    ado().disconnect();
    return tuttoBene ? 0 : 1;
}

} // namespace

class tst_ordini_concorrenza : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<cTestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    void numeriDistinti_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sqlite") << 1;
        QTest::newRow("mariadb") << 2;
    }
    void numeriDistinti()
    {
        QFETCH(int, kind);
        if (kind == 2)
            QUARNELO_REQUIRE_MYSQL(*m_env);
        else
            m_env->useSqlite(QStringLiteral("ordini.db"));
        const qint32 ditta = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Anagrafiche (NUMERO, TIPO, DENOMINAZIONE) VALUES (?, ?, ?)"),
            {1, QStringLiteral("C"), QStringLiteral("Cartiera")}, kSrc, QStringLiteral("RID"), QStringLiteral("Anagrafiche"));
        QVERIFY(ditta > 0);
        ado().TerminateConnection();

        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            kLavoratori, [ditta](int i) { return QStringList{QString::number(i), QString::number(ditta)}; },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(righe.mid(0, 10).join(QStringLiteral(" | "))));
        QList<int> numeri;
        QStringList errori;
        for (const QString& r : righe) {
            bool okN = false;
            const int n = r.toInt(&okN);
            if (okN)
                numeri << n;
            else
                errori << r;
        }
        QVERIFY2(errori.isEmpty(), qPrintable(errori.mid(0, 10).join(QStringLiteral(" | "))));
        const QString buchi = numeriConsecutivi(numeri, kLavoratori * kOrdiniOgnuno);
        QVERIFY2(buchi.isEmpty(), qPrintable(buchi));
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM Ordini"), kSrc).toInt(),
                 kLavoratori * kOrdiniOgnuno);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Ordini"), kSrc).toInt(),
                 kLavoratori * kOrdiniOgnuno);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_ordini_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_ordini_concorrenza.moc"
