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
#include "rules/bRicalcolo.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"
#include "tst_giacenze_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>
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
            const cEsitoRegola e = aggiornaGiacenze(m.q, 0, c, prodotto, 1, m.origine, m.destinazione,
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

// The rebuild test: the save holds its transaction open this long after
// writing; the rebuild starts this long after the save.
const int kPausaMs = 1500;
const int kRitardoMs = 400;

// A document line saved as the document window saves it: the stock first,
// then the document and its line with the cost used.
bool salvaRiga(qint32 tipo, qint32 prodotto, qint32 origine, qint32 destinazione, float q, int numero)
{
    Currency c(2);
    Currency cOld(-1);
    qint32 lRiga = 0;
    if (!aggiornaGiacenze(q, 0, c, prodotto, 1, origine > 0 ? origine : -1, destinazione > 0 ? destinazione : -1,
                          QStringLiteral("concorrenza"), cOld, lRiga)
             .ok())
        return false;
    const qint32 mov = fixture::movimento(tipo, numero, QDate(2024, 1, 5), origine, destinazione);
    return mov > 0 && fixture::riga(mov, prodotto, q, c, c) > 0;
}

int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    gPrezzoMedio = quint8(qEnvironmentVariableIntValue("QUARNELO_LAVORATORE_PREZZOMEDIO"));
    // program, "--lavoratore", number, product, warehouses A and B; for the
    // rebuild test the work ("ricalcolo" or "salva") and the load document
    // type.
    const int numero = args.value(2).toInt();
    const qint32 prodotto = args.value(3).toInt();
    const qint32 a = args.value(4).toInt();
    const qint32 b = args.value(5).toInt();
    const QString lavoro = args.value(6);
    if (!ado().Connect(fixture::kSrc))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    if (!lavoro.isEmpty()) {
        bool fatto = false;
        if (lavoro == QLatin1String("ricalcolo")) {
            QThread::msleep(kRitardoMs);
            cTransazione t(ado(), fixture::kSrc);
            fatto = t.ok() && ricalcoloGiacenzeStandard(prodotto) && t.commit();
        } else {
            cTransazione t(ado(), fixture::kSrc);
            fatto = t.ok() && salvaRiga(args.value(7).toInt(), prodotto, 0, a, 3, numero + 100);
            // The rebuild starts meanwhile.
            QThread::msleep(kPausaMs);
            fatto = fatto && t.commit();
        }
        QTextStream out(stdout);
        out << lavoro << (fatto ? " fatto" : " fallito") << '\n';
        out.flush();
        ado().disconnect();
        return fatto ? 0 : 1;
    }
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

    // Opens the database of the kind (1 SQLite, a new file; 2 the class's
    // MariaDB database) for the stock tables. False when the row cannot run
    // (skipped without a server, or failed): the test function returns.
    bool apri(int tipo, const QString& file)
    {
        if (tipo == 2) {
            if (m_mysql.isEmpty()) {
                if (!m_env->richiediMySql())
                    return false;
                m_mysql = gStrConnection;
            }
            gDBType = 2;
            gStrConnection = m_mysql;
            ado().setTipoServer(2);
        } else {
            m_env->useSqlite(file);
        }
        return true;
    }

    void ricalcoloDuranteSalvataggio_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("SQLite") << 1;
        QTest::newRow("MariaDB") << 2;
    }
    // A standard rebuild of a product starts while another program is
    // saving a line of that product (its stock moved, its line written, not
    // committed yet). The rebuild reads the lines under a shared lock, so it
    // waits for that save and counts its line, rather than reading the lines
    // without it and then writing layers and a GIACENZA that wipe out the
    // save's stock. In the end the layers hold what the lines say and add up
    // to GIACENZA, and one more rebuild changes nothing.
    void ricalcoloDuranteSalvataggio()
    {
        QFETCH(int, tipo);
        if (!apri(tipo, QStringLiteral("r.db")))
            return;
        gPrezzoMedio = 0;
        QVERIFY(fixture::svuota());
        const qint32 a = fixture::magazzino(QStringLiteral("A"));
        const qint32 b = fixture::magazzino(QStringLiteral("B"));
        const qint32 p = fixture::prodotto(QStringLiteral("P1"));
        const qint32 car = fixture::tipoDocumento(QStringLiteral("CAR"), QStringLiteral("Carico"),
                                                  fixture::causale(QStringLiteral("CAR"), -1, 2, 3, -1));
        QVERIFY(a > 0 && b > 0 && p > 0 && car > 0);
        {
            cTransazione t(ado(), fixture::kSrc);
            QVERIFY(t.ok() && salvaRiga(car, p, 0, a, 10, 1) && t.commit());
        }
        ado().TerminateConnection();

        for (int giro = 1; giro <= 2; ++giro) {
            bool ok = false;
            const QStringList righe = eseguiLavoratori(
                2,
                [&](int i) {
                    return QStringList{QString::number(i + 10 * giro),
                                       QString::number(p),
                                       QString::number(a),
                                       QString::number(b),
                                       i == 0 ? QStringLiteral("salva") : QStringLiteral("ricalcolo"),
                                       QString::number(car)};
                },
                ambienteLavoratori(), &ok);
            QVERIFY2(ok, qPrintable(righe.join(QStringLiteral(" | "))));
            const double attesa = 10.0 + 3 * giro;
            const QString strati = QStringLiteral("A:2=") + fixture::numero(attesa);
            QCOMPARE(fixture::strati(p), strati);
            QCOMPARE(fixture::giacenza(p), attesa);
            {
                cTransazione t(ado(), fixture::kSrc);
                QVERIFY(t.ok() && ricalcoloGiacenzeStandard(p) && t.commit());
            }
            QCOMPARE(fixture::strati(p), strati);
            QCOMPARE(fixture::giacenza(p), attesa);
            ado().TerminateConnection();
        }
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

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
        if (!apri(tipo, QStringLiteral("c%1.db").arg(prezzoMedio)))
            return;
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
