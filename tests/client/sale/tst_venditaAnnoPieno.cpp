// A journal year of 100,000 entries, on SQLite and on MariaDB: the next
// entry number of each year is the year's greatest plus one, and a till
// sale saved in that year takes its numbers without visiting the year's
// entries (a read of the year by its range of dates would visit all of
// them at every save, and a sale in December would take a hundred times as
// long as one in January).

#include "cNegozioVendita.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bNumerazione.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtTest>
#include <sqlite3.h>

#include <functional>

using namespace negozio;

namespace {

const int kVoci = 100000;
const QDate kGiorno(2026, 12, 16);

// 2026 filled with entries 1 .. 100,000 in one statement; beside it one
// entry of 2025 and one of 2027 with greater numbers, which the year of
// 2026 must not see.
bool riempiAnno()
{
    return riempiAnnoPrimaNota(QDate(2026, 12, 31), kVoci)
        && esegui(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data, ANNO) VALUES (150000, ?, 2025), (200000, ?, 2027)"),
                  {QDate(2025, 12, 31), QDate(2027, 1, 1)})
        && intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE ANNO = 2026")) == kVoci;
}

// The rows the database visits on the access object's connection while f
// runs: on SQLite the steps of its statements' programs (a read of one
// index entry takes a few, a walk of a year's entries several per entry),
// on MariaDB the session's handler reads of rows and index entries.
qint64 righeVisitate(const std::function<bool()>& f, bool* ok)
{
    ado().Connect(QStringLiteral("test"));
    const QSqlDatabase db = ado().currentDatabase();
    qint64 n = 0;
    if (ado().TipoServer() == cAdoSqlServer::MySql) {
        const auto letture = [] {
            return ado()
                .getValueBySQL(QStringLiteral("SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS "
                                              "WHERE VARIABLE_NAME LIKE 'HANDLER_READ%'"),
                               QVariantList{}, QStringLiteral("test"))
                .toLongLong();
        };
        const qint64 prima = letture();
        *ok = f();
        n = letture() - prima;
    } else {
        const QVariant v = db.driver()->handle();
        sqlite3* h = *static_cast<sqlite3* const*>(v.constData());
        // Every statement's count starts from 0; each is added when its run
        // ends (a statement may be finalised within f), and those still
        // open at the end after it.
        for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
            sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
        const auto fine = [](unsigned, void* p, void* s, void*) {
            *static_cast<qint64*>(p) += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(s), SQLITE_STMTSTATUS_VM_STEP, 1);
            return 0;
        };
        sqlite3_trace_v2(h, SQLITE_TRACE_PROFILE, fine, &n);
        *ok = f();
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
        for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
            n += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
    }
    ado().disconnect();
    return n;
}

} // namespace

class VenditaAnnoPieno : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    cNegozio n;

public:
    explicit VenditaAnnoPieno(TipoDb tipo) : m_tipo(tipo) {}

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase()
    {
        ado().TerminateConnection();
        m_env.reset();
    }
    void init()
    {
        QVERIFY2(n.crea(), qPrintable(n.errori));
        QVERIFY(riempiAnno());
        m_env->msg().clear();
    }

    // Each year's next number among the full year and its neighbours, and
    // an entry of the year without its year column (written by an earlier
    // program after the structure update filled the others) still counted.
    void numeroDellAnno()
    {
        const struct {
            QDate data;
            int atteso;
        } casi[] = {
            {QDate(2026, 1, 1), kVoci + 1},   {QDate(2026, 12, 31), kVoci + 1}, {QDate(2025, 12, 31), 150001},
            {QDate(2027, 1, 1), 200001},      {QDate(2028, 6, 1), 1},
        };
        for (const auto& c : casi)
            QCOMPARE(getNewProgressivoPrimaNota(c.data), c.atteso);
        QVERIFY(esegui(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data) VALUES (100010, ?), (900000, ?)"),
                       {QDate(2026, 3, 3), QDate(2024, 3, 3)}));
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2026, 8, 8)), 100011);
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2025, 8, 8)), 150001);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // A named customer's paid sale writes its sale entry and its collection
    // entry with the next two numbers of the year and the year beside
    // them, and the whole save visits far fewer rows than the year holds.
    void venditaNellAnnoPieno()
    {
        bool ok = false;
        const qint64 visitate = righeVisitate(
            [&] {
                return n.salva(n.rossi, {n.riga(n.p1, QStringLiteral("A100"), "2", "10.00")}, kGiorno).first > 0;
            },
            &ok);
        QVERIFY(ok);
        qInfo("rows visited by the save: %lld", visitate);
        QVERIFY2(visitate < kVoci / 10, qPrintable(QString::number(visitate)));
        QCOMPARE(righe(QStringLiteral("SELECT Progressivo, ANNO FROM PrimaNota WHERE RID IN "
                                      "(SELECT FK_PRIMANOTA FROM Movimenti UNION SELECT FK_PNPAGAMENTO FROM Movimenti) "
                                      "ORDER BY Progressivo")),
                 QStringList({QStringLiteral("100001|2026"), QStringLiteral("100002|2026")}));
        QCOMPARE(getNewProgressivoPrimaNota(kGiorno), kVoci + 3);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(VenditaAnnoPieno)

#include "tst_venditaAnnoPieno.moc"
