// Several programs share one database: four processes, each with its own
// connection, create customers and suppliers at the same time. Every party
// must get its own number, and the numbers handed out must be exactly 1..n.
//
// The test starts copies of its own executable as the workers
// ("--lavoratore"); each opens the database given in its environment,
// reports "pronto", waits for "via" on its input, then saves its parties,
// one save (one transaction) each, and writes their numbers to its output.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "parties/bAnagrafiche.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_anagrafiche_concorrenza");
const int kLavoratori = 4;
const int kPartiOgnuno = 60;

int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    const int indice = args.value(2).toInt();
    if (!ado().Connect(kSrc))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    bool tuttoBene = true;
    for (int i = 0; i < kPartiOgnuno; ++i) {
        cAnagrafica a;
        // Customers and suppliers alternate: they share one sequence.
        a.sTipo = (i + indice) % 2 ? QStringLiteral("F") : QStringLiteral("C");
        a.sDenominazione = QStringLiteral("Parte %1-%2").arg(indice).arg(i);
        // A tax code of its own, so that the uniqueness check runs and finds
        // nothing.
        a.sCodiceFiscale = QStringLiteral("CF%1X%2").arg(indice).arg(i);
        const cEsitoAnagrafica e = Anagrafiche::salva(a, kSrc);
        if (e.esito != cEsitoAnagrafica::Esito::Scritto) {
            out << "ERRORE " << int(e.esito) << '\n';
            tuttoBene = false;
        } else {
            out << e.lNumero << '\n';
        }
    }
    out.flush();
    ado().disconnect();
    return tuttoBene ? 0 : 1;
}

} // namespace

class tst_anagrafiche_concorrenza : public QObject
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
            m_env->useSqlite(QStringLiteral("parti.db"));
        ado().TerminateConnection();

        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            kLavoratori, [](int i) { return QStringList{QString::number(i)}; }, ambienteLavoratori(), &ok);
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
        const QString buchi = numeriConsecutivi(numeri, kLavoratori * kPartiOgnuno);
        QVERIFY2(buchi.isEmpty(), qPrintable(buchi));
        // What the database holds agrees with what was handed out.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM Anagrafiche"), kSrc).toInt(),
                 kLavoratori * kPartiOgnuno);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_anagrafiche_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_anagrafiche_concorrenza.moc"
