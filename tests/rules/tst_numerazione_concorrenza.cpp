// Several programs share one database: four processes, each with its own
// connection, take numbers at the same time from one counter, from one
// journal year, and the first numbers of new years. The numbers handed out
// must be exactly 1..n with none repeated or skipped.
//
// The test starts copies of its own executable as the workers
// ("--lavoratore"); each opens the database given in its environment,
// reports "pronto", waits for "via" on its input, then takes its numbers,
// one save (one transaction) each, and writes them to its output.

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"
#include "rules/bNumerazione.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <cstdio>

namespace {

const QString kSrc = QStringLiteral("tst_numerazione_concorrenza");
const int kLavoratori = 4;
const int kNumeriOgnuno = 250;
const int kAnniNuovi = 40;
const int kPrimoAnnoNuovo = 2100;
const QDate kDataPrimaNota(2031, 5, 5);

// What a worker does: "contatore" takes numbers of counter 1 in 2031,
// "primanota" journal numbers of 2031 (writing each entry), "anni" and
// "primanotaanni" the first number of each of the new years; "annulla"
// takes the first number of a new year and rolls back after a pause, while
// the others ("attende") ask for a number of that year.
enum class Lavoro { Contatore, PrimaNota, Anni, PrimaNotaAnni, Annulla, Attende };
const int kAnnoAnnullato = 2200;
const int kPausaMs = 1500;
const int kRitardoMs = 400;

QString nomeLavoro(Lavoro l)
{
    switch (l) {
    case Lavoro::Contatore: return QStringLiteral("contatore");
    case Lavoro::PrimaNota: return QStringLiteral("primanota");
    case Lavoro::Anni: return QStringLiteral("anni");
    case Lavoro::PrimaNotaAnni: return QStringLiteral("primanotaanni");
    case Lavoro::Annulla: return QStringLiteral("annulla");
    case Lavoro::Attende: return QStringLiteral("attende");
    }
    return QString();
}

// The worker's messages go to its error output, never to a window.
// One number in one save: the number, or a text telling what failed.
QString prendi(Lavoro lavoro, int anno)
{
    cTransazione t(ado(), kSrc);
    if (!t.ok())
        return QStringLiteral("ERRORE transazione");
    qint32 n = 0;
    switch (lavoro) {
    case Lavoro::Contatore:
    case Lavoro::Anni:
    case Lavoro::Annulla:
    case Lavoro::Attende:
        n = getNewNumeratoreAnnuale(1, QString::number(anno));
        if (n <= 0)
            return QStringLiteral("ERRORE numero %1").arg(n);
        break;
    case Lavoro::PrimaNota:
    case Lavoro::PrimaNotaAnni: {
        const QDate data = lavoro == Lavoro::PrimaNota ? kDataPrimaNota : QDate(anno, 12, 31);
        n = getNewProgressivoPrimaNota(data);
        if (n <= 0)
            return QStringLiteral("ERRORE numero %1").arg(n);
        if (!ado().executeSQL(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, ANNO) VALUES (?, ?, ?)"),
                              {n, data, data.year()}, kSrc))
            return QStringLiteral("ERRORE scrittura");
        break;
    }
    }
    if (lavoro == Lavoro::Annulla) {
        // The others are waiting on the number by now.
        QThread::msleep(kPausaMs);
        t.rollback();
        return QStringLiteral("annullato:") + QString::number(n);
    }
    if (!t.commit())
        return QStringLiteral("ERRORE commit");
    return QString::number(anno) + u':' + QString::number(n);
}

int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    const Lavoro lavoro = Lavoro(args.value(3).toInt());
    // The connection is opened before the start, so that the workers race
    // on the numbers and not on connecting.
    if (!ado().Connect(kSrc))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    bool tuttoBene = true;
    auto scrivi = [&](const QString& riga) {
        out << riga << '\n';
        tuttoBene = tuttoBene && !riga.startsWith(QLatin1String("ERRORE"));
    };
    if (lavoro == Lavoro::Annulla) {
        scrivi(prendi(lavoro, kAnnoAnnullato));
    } else if (lavoro == Lavoro::Attende) {
        // Once the first has its number.
        QThread::msleep(kRitardoMs);
        scrivi(prendi(lavoro, kAnnoAnnullato));
    } else if (lavoro == Lavoro::Contatore || lavoro == Lavoro::PrimaNota) {
        for (int i = 0; i < kNumeriOgnuno; ++i)
            scrivi(prendi(lavoro, 2031));
    } else {
        for (int anno = kPrimoAnnoNuovo; anno < kPrimoAnnoNuovo + kAnniNuovi; ++anno)
            scrivi(prendi(lavoro, anno));
    }
    out.flush();
    ado().disconnect();
    return tuttoBene ? 0 : 1;
}

} // namespace

class tst_numerazione_concorrenza : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    QString m_mysql;
    int m_file = 0;

    // Starts the workers together and gathers their lines ("year:number").
    QStringList esegui(Lavoro lavoro)
    {
        bool ok = false;
        QStringList righe = eseguiLavoratori(
            kLavoratori, [&](int i) { return QStringList{QString::number(i), QString::number(int(lavoro))}; },
            ambienteLavoratori(), &ok);
        if (!ok)
            righe.prepend(QStringLiteral("ERRORE lavoratori"));
        return righe;
    }

    // Numbers by year from the workers' lines.
    static QMap<int, QList<int>> perAnno(const QStringList& righe, QStringList* errori)
    {
        QMap<int, QList<int>> out;
        for (const QString& r : righe) {
            const QStringList p = r.split(u':');
            bool okA = false, okN = false;
            const int anno = p.value(0).toInt(&okA);
            const int n = p.value(1).toInt(&okN);
            if (p.size() != 2 || !okA || !okN)
                *errori << r;
            else
                out[anno] << n;
        }
        for (auto& l : out)
            std::sort(l.begin(), l.end());
        return out;
    }

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<cTestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    // Opens the database of the kind (1 SQLite, a new file; 2 the class's
    // MariaDB database, emptied) with the counter 1 "Fatture". False when
    // the row cannot run (skipped without a server, or failed): the test
    // function returns.
    bool apri(int kind)
    {
        if (kind == 2) {
            if (m_mysql.isEmpty()) {
                if (!m_env->richiediMySql())
                    return false;
                m_mysql = gStrConnection;
            }
            gDBType = 2;
            gStrConnection = m_mysql;
            ado().setTipoServer(2);
            for (const char* t : {"PrimaNota", "AnniPrimaNota", "Contatori", "Numeratori"})
                if (!QTest::qVerify(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t), kSrc),
                                    "DELETE FROM", t, __FILE__, __LINE__))
                    return false;
        } else {
            m_env->useSqlite(QStringLiteral("c%1.db").arg(++m_file));
        }
        const bool ok = ado().executeSQL(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, ")
                                             + cAdoSqlServer::quoteText(QStringLiteral("Fatture")) + u')',
                                         kSrc);
        ado().TerminateConnection();
        return QTest::qVerify(ok, "INSERT INTO Numeratori", "", __FILE__, __LINE__);
    }

    void numeriSenzaDoppioni_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lavoro");
        for (int kind : {1, 2}) {
            const char* k = kind == 1 ? "sqlite" : "mariadb";
            for (Lavoro l : {Lavoro::Contatore, Lavoro::PrimaNota, Lavoro::Anni, Lavoro::PrimaNotaAnni})
                QTest::addRow("%s %s", k, qPrintable(nomeLavoro(l))) << kind << int(l);
        }
    }
    void numeriSenzaDoppioni()
    {
        QFETCH(int, kind);
        QFETCH(int, lavoro);
        if (!apri(kind))
            return;

        const Lavoro l = Lavoro(lavoro);
        const QStringList righe = esegui(l);
        QStringList errori;
        const QMap<int, QList<int>> numeri = perAnno(righe, &errori);
        QVERIFY2(errori.isEmpty(), qPrintable(errori.mid(0, 10).join(QStringLiteral(" | "))));

        if (l == Lavoro::Contatore || l == Lavoro::PrimaNota) {
            QCOMPARE(numeri.keys(), QList<int>{2031});
            const QString buchi = numeriConsecutivi(numeri.value(2031), kLavoratori * kNumeriOgnuno);
            QVERIFY2(buchi.isEmpty(), qPrintable(buchi));
        } else {
            QCOMPARE(numeri.size(), kAnniNuovi);
            for (auto it = numeri.cbegin(); it != numeri.cend(); ++it)
                QVERIFY2(numeriConsecutivi(it.value(), kLavoratori).isEmpty(),
                         qPrintable(QString::number(it.key()) + u' ' + numeriConsecutivi(it.value(), kLavoratori)));
        }
        // What the database holds agrees with what was handed out.
        if (l == Lavoro::Contatore) {
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT NUMERO FROM Contatori WHERE ANNO = ")
                                             + cAdoSqlServer::quoteText(QStringLiteral("2031")),
                                         kSrc)
                         .toInt(),
                     kLavoratori * kNumeriOgnuno);
        } else if (l == Lavoro::Anni) {
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Contatori WHERE NUMERO = %1").arg(kLavoratori),
                                         kSrc)
                         .toInt(),
                     kAnniNuovi);
        } else {
            const int attese = l == Lavoro::PrimaNota ? kLavoratori * kNumeriOgnuno : kLavoratori * kAnniNuovi;
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM PrimaNota")
                                             .arg(kind == 2 ? QStringLiteral("CONCAT(YEAR(Data), '-', Progressivo)")
                                                            : QStringLiteral("substr(Data, 1, 4) || '-' || Progressivo")),
                                         kSrc)
                         .toInt(),
                     attese);
        }
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    void primoNumeroAnnullato_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sqlite") << 1;
        QTest::newRow("mariadb") << 2;
    }
    // One program takes the first number of a new year and rolls back after
    // a pause while three others wait for a number of that year: all three
    // get one, 1, 2 and 3, and the counter ends at 3. (On MariaDB the
    // waiting programs used to meet in a deadlock on the row the first one
    // had created and then took back: all but one of them failed.)
    void primoNumeroAnnullato()
    {
        QFETCH(int, kind);
        for (int giro = 0; giro < 3; ++giro) {
            if (!apri(kind))
                return;
            bool ok = false;
            const QStringList righe = eseguiLavoratori(
                4,
                [](int i) {
                    return QStringList{QString::number(i),
                                       QString::number(int(i == 0 ? Lavoro::Annulla : Lavoro::Attende))};
                },
                ambienteLavoratori(), &ok);
            QVERIFY2(ok, qPrintable(righe.join(QStringLiteral(" | "))));
            QStringList attese;
            for (int n = 1; n <= 3; ++n)
                attese << QStringLiteral("%1:%2").arg(kAnnoAnnullato).arg(n);
            // The first one's number (1 unless a slow start let another
            // program go first) is given back.
            QStringList numeri = righe.filter(QRegularExpression(QStringLiteral("^%1:").arg(kAnnoAnnullato)));
            QVERIFY2(righe.filter(QRegularExpression(QStringLiteral("^annullato:[1-3]$"))).size() == 1,
                     qPrintable(righe.join(u' ')));
            QCOMPARE(righe.size(), 4);
            numeri.sort();
            QCOMPARE(numeri, attese);
            QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT NUMERO FROM Contatori WHERE ANNO = ")
                                             + cAdoSqlServer::quoteText(QString::number(kAnnoAnnullato)),
                                         kSrc)
                         .toInt(),
                     3);
            ado().TerminateConnection();
        }
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_numerazione_concorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_numerazione_concorrenza.moc"
