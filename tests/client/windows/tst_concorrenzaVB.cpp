// Several tills save at the same moment: four processes, each with its own
// connection, create customers from the till's card, or record collections,
// on one database. Every customer and every collection must get a number of
// its own, and the numbers handed out must be exactly 1..n.
//
// The workers are copies of this executable ("--lavoratore"): each opens
// the database of its environment, reports "pronto", waits for "via", then
// saves, one unit of work each, and writes the numbers it got.

#include "client/windows/bAnagraficaVB.h"
#include "client/windows/bPagamentiVB.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QTextStream>
#include <QtTest>

using namespace client;

namespace {

const QString kSrc = QStringLiteral("tst_concorrenzaVB");
const int kLavoratori = 4;
const int kOgnuno = 25;

// Arguments after "--lavoratore": the kind of save, the worker's index, and
// for collections the causal, the customers' account and the customer.
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    const QString genere = args.value(2);
    const int indice = args.value(3).toInt();
    if (!ado().Connect(kSrc))
        return 2;
    gContoClienti = args.value(5).toInt();
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    bool tuttoBene = true;
    for (int i = 0; i < kOgnuno; ++i) {
        if (genere == QLatin1String("clienti")) {
            cAnagrafica a = nuovoClienteVB();
            a.sDenominazione = QStringLiteral("Cliente %1-%2").arg(indice).arg(i);
            const cEsitoClienteVB e = salvaClienteVB(a, kSrc);
            if (e.esito != cEsitoClienteVB::Esito::Scritto) {
                out << "ERRORE " << int(e.esito) << '\n';
                tuttoBene = false;
            } else {
                out << e.lNumero << '\n';
            }
        } else {
            const cEsitoIncasso e = salvaIncasso(-1, args.value(4).toInt(), args.value(6).toInt(),
                                                 QStringLiteral("Incasso %1-%2").arg(indice).arg(i), Currency(10),
                                                 QDate(2026, 5, 4));
            if (e.lRid < 1) {
                out << "ERRORE\n";
                tuttoBene = false;
            } else {
                out << e.lProgressivo << '\n';
            }
        }
    }
    out.flush();
    ado().disconnect();
    return tuttoBene ? 0 : 1;
}

} // namespace

class tst_concorrenzaVB : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<cTestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    void numeriDistinti_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("genere");
        QTest::newRow("customers, sqlite") << 1 << "clienti";
        QTest::newRow("customers, mariadb") << 2 << "clienti";
        QTest::newRow("collections, sqlite") << 1 << "incassi";
        QTest::newRow("collections, mariadb") << 2 << "incassi";
    }
    void numeriDistinti()
    {
        QFETCH(int, kind);
        QFETCH(QString, genere);
        if (kind == 2)
            QUARNELO_REQUIRE_MYSQL(*m_env);
        else
            m_env->useSqlite(genere + QStringLiteral(".db"));
        cDatiTest d(kSrc);
        const qint32 clienti = d.conto(QStringLiteral("05"), QStringLiteral("Clienti"));
        const qint32 cassa = d.conto(QStringLiteral("10"), QStringLiteral("Cassa"));
        const qint32 causale = d.causale({.codice = QStringLiteral("INC"), .contoDare1 = cassa, .contoAvere1 = clienti});
        // A supplier holds number 1: customers continue the one numbering.
        const qint32 cliente = d.fornitore({.denominazione = QStringLiteral("Fornitore"), .numero = 1});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        ado().TerminateConnection();

        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            kLavoratori,
            [&](int i) {
                return QStringList{genere, QString::number(i), QString::number(causale), QString::number(clienti),
                                   QString::number(cliente)};
            },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(righe.mid(0, 10).join(QStringLiteral(" | "))));
        QList<int> numeri;
        QStringList errori;
        for (const QString& r : righe) {
            bool okN = false;
            const int n = r.toInt(&okN);
            if (okN)
                numeri << (genere == QLatin1String("clienti") ? n - 1 : n);
            else
                errori << r;
        }
        QVERIFY2(errori.isEmpty(), qPrintable(errori.mid(0, 10).join(QStringLiteral(" | "))));
        const QString buchi = numeriConsecutivi(numeri, kLavoratori * kOgnuno);
        QVERIFY2(buchi.isEmpty(), qPrintable(buchi));
        if (genere == QLatin1String("clienti")) {
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM Anagrafiche"), kSrc).toInt(),
                     kLavoratori * kOgnuno + 1);
        } else {
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT PROGRESSIVO) FROM PrimaNota"), kSrc).toInt(),
                     kLavoratori * kOgnuno);
            // Each entry has its two lines.
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli"), kSrc).toInt(),
                     2 * kLavoratori * kOgnuno);
        }
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_concorrenzaVB tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_concorrenzaVB.moc"
