// Four programs save new journal entries of one year at the same time,
// each through the entry's own save (header, lines and due dates in one
// transaction): the numbers given must be exactly 1..1000, none repeated or
// skipped, on both database kinds.
//
// The test starts copies of its own executable as the workers
// ("--lavoratore"); each opens the database given in its environment,
// reports "pronto", waits for "via", then saves its entries and writes each
// number to its output.

#include "accounting/cPrimaNota.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cLavoratori.h"
#include "support/cTestEnv.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_primaNotaConcorrenza");
const int kLavoratori = 4;
// With four workers this makes 4 x 250 = 1000 entries, the upper end of the expected numbers.
const int kRegistrazioni = 250;
// Its year is also written in the final count (ANNO = 2031), so the two have to change together.
const QDate kData(2031, 5, 5);

// The worker's side. The exit code tells the outcome: 0 for success, 1 when a save failed, 2
// without a connection, 3 when the start signal did not come.
int lavoratore(const QStringList& args)
{
    cLavoratore lavoratore;
    // Positions 0 and 1 hold the program and "--lavoratore", and 2 the worker's index. The keys
    // follow in the order in which the test lists them.
    const qint32 lCausale = args.value(3).toInt();
    const qint32 lDare = args.value(4).toInt();
    const qint32 lAvere = args.value(5).toInt();
    // The connection is opened before the wait, so its cost does not spread out the start of the
    // workers.
    if (!ado().Connect(kSrc))
        return 2;
    if (!lavoratore.attendiVia())
        return 3;
    QTextStream out(stdout);
    bool tuttoBene = true;
    for (int i = 0; i < kRegistrazioni; ++i) {
        // A fresh object each time makes the save create a new entry; its number is read from
        // lProgressivo afterwards.
        cPrimaNota pn;
        pn.dData = kData;
        pn.dDataValuta = kData;
        pn.lCausale = lCausale;
        pn.sDescrizione = QStringLiteral("Lavoratore %1 n. %2").arg(args.value(2)).arg(i);
        pn.importo = Currency::fromString(QStringLiteral("10"));
        pn.slot[kDare1].lConto = lDare;
        // The same amount on both sides keeps the entry balanced.
        pn.slot[kDare1].importo = *pn.importo;
        pn.slot[kAvere1].lConto = lAvere;
        pn.slot[kAvere1].importo = *pn.importo;
        const cEsitoRegola e = pn.salva(QStringLiteral("frmPrimaNota"));
        if (!e.ok()) {
            // The text takes the place of a number, so the parent fails on it and shows it. The
            // loop goes on with the remaining entries.
            out << "ERRORE " << e.testo() << '\n';
            tuttoBene = false;
            continue;
        }
        out << pn.lProgressivo << '\n';
    }
    out.flush();
    ado().disconnect();
    return tuttoBene ? 0 : 1;
}

} // namespace

class tst_primaNotaConcorrenza : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<cTestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    void numeriSenzaDoppioni_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sqlite") << 1;
        QTest::newRow("mariadb") << 2;
    }
    void numeriSenzaDoppioni()
    {
        QFETCH(int, kind);
        if (kind == 2) {
            QUARNELO_REQUIRE_MYSQL(*m_env);
            // The tables are emptied because the expected numbers start at 1 and the lines are
            // counted without a filter.
            for (const char* t : {"Scadenze", "PrimaNotaDettagli", "PrimaNota", "AnniPrimaNota", "Causali", "PianoConti"})
                QVERIFY(ado().executeSQL(QStringLiteral("DELETE FROM ") + QLatin1String(t), QVariantList{}, kSrc));
        } else {
            // A database file, since the workers are separate processes and must open the same
            // data.
            m_env->useSqlite(QStringLiteral("concorrenza.db"));
        }
        auto ins = [](const QString& sql) {
            return ado().getIDByInsert(sql, QVariantList{}, kSrc, QStringLiteral("RID"), QString());
        };
        const qint32 dare = ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES ('01', 'Cassa')"));
        const qint32 avere = ins(QStringLiteral("INSERT INTO PianoConti (CODICE, DESCRIZIONE) VALUES ('02', 'Ricavi')"));
        QVERIFY(dare > 0 && avere > 0);
        const qint32 causale = ado().getIDByInsert(
            QStringLiteral("INSERT INTO Causali (CODICE, DESCRIZIONE, FK_ContoDare1, FK_ContoAvere1) VALUES ('V', 'V', ?, ?)"),
            {dare, avere}, kSrc, QStringLiteral("RID"), QString());
        QVERIFY(causale > 0);
        // The parent gives up its connection before the workers start to write.
        ado().TerminateConnection();

        bool ok = false;
        const QStringList righe = eseguiLavoratori(
            kLavoratori,
            [&](int i) {
                return QStringList{QString::number(i), QString::number(causale), QString::number(dare),
                                   QString::number(avere)};
            },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(righe.mid(0, 10).join(QStringLiteral(" | "))));
        QList<int> numeri;
        for (const QString& r : righe) {
            bool n = false;
            numeri << r.toInt(&n);
            QVERIFY2(n, qPrintable(r));
        }
        // The lines arrive in whatever order the workers ran, so they are sorted first. Comparing
        // with the full list 1..1000 then finds both a repeated number and a gap.
        std::sort(numeri.begin(), numeri.end());
        QList<int> attesi;
        for (int i = 1; i <= kLavoratori * kRegistrazioni; ++i)
            attesi << i;
        QCOMPARE(numeri, attesi);
        // The database holds what was handed out, each entry whole.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(DISTINCT Progressivo) FROM PrimaNota WHERE ANNO = 2031"),
                                     kSrc)
                     .toInt(),
                 kLavoratori * kRegistrazioni);
        // One debit and one credit line per entry: 2 x 1000 = 2000.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaDettagli"), kSrc).toInt(),
                 2 * kLavoratori * kRegistrazioni);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
        ado().TerminateConnection();
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Checked before QTest sees the arguments, because a worker must not run the tests and start
    // workers of its own.
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0)
        return lavoratore(app.arguments());
    tst_primaNotaConcorrenza tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_primaNotaConcorrenza.moc"
