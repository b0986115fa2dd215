// Several programs save documents of the same product at once: two
// processes, each with its own connection, move the same product's layers
// at the same time (loads, sales and transfers, new layers created by both
// at once). The layers and the total must end with the exact sums: no
// change lost to another program's.
//
// The test starts copies of its own executable as the workers
// ("--lavoratore"); each opens the database given in its environment,
// reports "pronto", waits for "via" on its input, then saves its lines, one
// save (one transaction) each, and writes how many saves it retried.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "rules/bGiacenze.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"
#include "tst_giacenze_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <cstdio>

namespace {

const int kLavoratori = 2;
const int kGiri = 150;
const int kCosti = 7;

// The worker's messages go to its error output, never to a window.
// The cost of the layer of round g: both workers create each new layer at
// the same moment.
Currency costo(int g)
{
    return Currency::fromRaw(20000 + (g % kCosti) * 2500);
}

// One round of a worker, each movement a save of its own: a load of 3 into
// A at the round's cost, a sale of 1 from A at that cost, a transfer of 1
// from A to B at that cost. True when every save went through (a save that
// fails is rolled back and done again).
bool giro(qint32 prodotto, qint32 a, qint32 b, int g, int& ripetuti)
{
    struct Movimento {
        float q;
        qint32 origine;
        qint32 destinazione;
    };
    const Movimento movimenti[] = {{3, -1, a}, {1, a, -1}, {1, a, b}};
    for (const Movimento& m : movimenti) {
        bool fatto = false;
        for (int tentativo = 0; tentativo < 20 && !fatto; ++tentativo) {
            cTransazione t(ado(), fixture::kSrc);
            if (!t.ok()) {
                ++ripetuti;
                continue;
            }
            // As a document save does, the transaction reads before it
            // moves the stock (on MariaDB its snapshot dates from here).
            if (!getAggiornamentoGiacenzeByProdotto(prodotto))
                return false;
            Currency c = costo(g);
            Currency cOld(-1);
            qint32 lRiga = -1;
            const cEsitoGiacenze e = aggiornaGiacenze(m.q, 0, c, prodotto, 1, m.origine, m.destinazione,
                                                      QStringLiteral("concorrenza"), cOld, lRiga);
            if (e.ok() && t.commit()) {
                fatto = true;
            } else {
                t.rollback();
                ++ripetuti;
            }
        }
        if (!fatto)
            return false;
    }
    return true;
}

int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    gPrezzoMedio = quint8(qEnvironmentVariableIntValue("QUARNELO_LAVORATORE_PREZZOMEDIO"));
    // program, "--lavoratore", number, product, warehouses A and B
    const qint32 prodotto = args.value(3).toInt();
    const qint32 a = args.value(4).toInt();
    const qint32 b = args.value(5).toInt();
    if (!ado().Connect(fixture::kSrc))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    int ripetuti = 0;
    bool tuttoBene = true;
    for (int g = 0; g < kGiri && tuttoBene; ++g)
        tuttoBene = giro(prodotto, a, b, g, ripetuti);
    QTextStream out(stdout);
    out << "ripetuti " << ripetuti << '\n';
    out.flush();
    ado().disconnect();
    return tuttoBene ? 0 : 1;
}

} // namespace

class tst_giacenze_concorrenza : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    QString m_mysql;

    // Starts the workers together; false when one failed.
    bool esegui(qint32 prodotto, qint32 a, qint32 b)
    {
        QProcessEnvironment e = ambienteLavoratori();
        e.insert(QStringLiteral("QUARNELO_LAVORATORE_PREZZOMEDIO"), QString::number(gPrezzoMedio));
        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            kLavoratori,
            [&](int i) {
                return QStringList{QString::number(i), QString::number(prodotto), QString::number(a), QString::number(b)};
            },
            e, &ok);
        for (const QString& r : righe)
            qInfo("lavoratore: %s", qPrintable(r));
        return ok;
    }

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<cTestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    void sommeEsatte_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("prezzoMedio");
        QTest::newRow("SQLite, strati") << 1 << 0;
        QTest::newRow("SQLite, prezzo medio") << 1 << 1;
        QTest::newRow("MariaDB, strati") << 2 << 0;
        QTest::newRow("MariaDB, prezzo medio") << 2 << 1;
    }
    void sommeEsatte()
    {
        QFETCH(int, tipo);
        QFETCH(int, prezzoMedio);
        if (tipo == 2) {
            if (m_mysql.isEmpty()) {
                QUARNELO_REQUIRE_MYSQL(*m_env);
                m_mysql = gStrConnection;
            }
            gDBType = 2;
            gStrConnection = m_mysql;
            ado().setTipoServer(2);
        } else {
            m_env->useSqlite(QStringLiteral("c%1.db").arg(prezzoMedio));
        }
        gPrezzoMedio = quint8(prezzoMedio);
        QVERIFY(fixture::svuota());
        const qint32 a = fixture::magazzino(QStringLiteral("A"));
        const qint32 b = fixture::magazzino(QStringLiteral("B"));
        const qint32 p = fixture::prodotto(QStringLiteral("P1"));
        QVERIFY(a > 0 && b > 0 && p > 0);
        ado().TerminateConnection();

        QVERIFY(esegui(p, a, b));

        // Per round and worker: A gains 3, loses 1 sold and 1 moved to B;
        // the total gains 3 and loses 1.
        const int n = kGiri * kLavoratori;
        QCOMPARE(fixture::giacenza(p), double(2 * n));
        if (prezzoMedio == 1) {
            // One layer per warehouse, whatever its cost.
            QCOMPARE(fixture::conta(QStringLiteral("DettagliProdotto")), 2);
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT QUANTITA FROM DettagliProdotto WHERE FK_MAGAZZINO = ?"),
                                         {a}, fixture::kSrc)
                         .toDouble(),
                     double(n));
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT QUANTITA FROM DettagliProdotto WHERE FK_MAGAZZINO = ?"),
                                         {b}, fixture::kSrc)
                         .toDouble(),
                     double(n));
            return;
        }
        QMap<qint64, int> giri;
        for (int g = 0; g < kGiri; ++g)
            giri[costo(g).raw()] += kLavoratori;
        QStringList attesi;
        for (const QString& m : {QStringLiteral("A"), QStringLiteral("B")})
            for (auto it = giri.cbegin(); it != giri.cend(); ++it)
                attesi << m + u':' + Currency::fromRaw(it.key()).toString() + u'=' + QString::number(it.value());
        QCOMPARE(fixture::strati(p), attesi.join(u' '));
        QCOMPARE(fixture::conta(QStringLiteral("DettagliProdotto")), 2 * kCosti);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_giacenze_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_giacenze_concorrenza.moc"
