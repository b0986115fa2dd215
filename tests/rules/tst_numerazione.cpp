// Yearly counters and journal numbers on both database kinds: first use,
// increments, years kept apart, numbers given back by a rollback, journal
// numbers per year by date range, and the reads of a MariaDB transaction
// whose snapshot is older than the last committed number.

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bNumerazione.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QtTest>

namespace {

const QString kSrc = QStringLiteral("tst_numerazione");

QString T(const QString& s) { return cAdoSqlServer::quoteText(s); }
QVariant valore(const QString& sql, const QVariantList& p = {}) { return ado().getValueBySQL(sql, p, kSrc); }

void perOgniTipo()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("sqlite") << 1;
    QTest::newRow("mariadb") << 2;
}

// The counter's row for the year: NUMERO and NOTE, or nothing.
struct Riga {
    bool esiste = false;
    QVariant numero;
    QString note;
    int righe = 0;
};
Riga rigaContatore(int numeratore, const QString& anno)
{
    Riga r;
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT NUMERO, `NOTE` FROM Contatori WHERE FK_NUMERATORE = ? AND ANNO = ?"),
        {numeratore, anno}, kSrc);
    if (rs && !rs->isEOF()) {
        r.esiste = true;
        r.numero = rs->value(0);
        r.note = rs->text(QStringLiteral("NOTE"));
        r.righe = rs->RecordCount();
    }
    ado().disconnect();
    return r;
}

bool nuovaVoce(int progressivo, const QDate& data)
{
    return esegui(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data) VALUES (?, ?)"), {progressivo, data});
}

} // namespace

// Opens the row's database: a new SQLite file, or the class's MariaDB
// database emptied (creating a MariaDB database from the schema is slow,
// so the rows share one). Both get the counters 1 "Fatture" and 2 "DDT".
#define APRI()                                                                                           \
    QFETCH(int, kind);                                                                                   \
    m_env->msg().clear();                                                                                \
    if (kind == 2) {                                                                                     \
        if (m_mysql.isEmpty()) {                                                                         \
            QUARNELO_REQUIRE_MYSQL(*m_env);                                                              \
            m_mysql = gStrConnection;                                                                    \
        }                                                                                                \
        gDBType = 2;                                                                                     \
        gStrConnection = m_mysql;                                                                        \
        ado().setTipoServer(2);                                                                          \
        for (const char* t : {"PrimaNota", "AnniPrimaNota", "Contatori", "Numeratori"})                  \
            QVERIFY(esegui(QStringLiteral("DELETE FROM ") + QLatin1String(t)));                          \
    } else {                                                                                             \
        m_env->useSqlite(QStringLiteral("n%1.db").arg(++m_file));                                        \
    }                                                                                                    \
    QVERIFY(esegui(QStringLiteral("INSERT INTO Numeratori (RID, DESCRIZIONE) VALUES (1, %1), (2, %2)")  \
                       .arg(T(QStringLiteral("Fatture")), T(QStringLiteral("DDT")))));                   \
    cTestEnv& env = *m_env

class tst_numerazione : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    QString m_mysql;
    int m_file = 0;

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<cTestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }

    // A counter without a row for the year gets one (counter, year, 1,
    // "n/d"); the next call hands out 2 from that row.
    void contatorePrimoUso_data() { perOgniTipo(); }
    void contatorePrimoUso()
    {
        APRI();
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2013")), 1);
        Riga r = rigaContatore(1, QStringLiteral("2013"));
        QVERIFY(r.esiste);
        QCOMPARE(r.numero.toInt(), 1);
        QCOMPARE(r.note, QStringLiteral("n/d"));
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2013")), 2);
        r = rigaContatore(1, QStringLiteral("2013"));
        QCOMPARE(r.righe, 1);
        QCOMPARE(r.numero.toInt(), 2);
        // A row the counters editor prepared with 0 starts at 1 as well.
        QVERIFY(esegui(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) VALUES (2, %1, 0, %2)")
                           .arg(T(QStringLiteral("2013")), T(QStringLiteral("n/d")))));
        QCOMPARE(getNewNumeratoreAnnuale(2, QStringLiteral("2013")), 1);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // A row holding 41 hands out 42 and keeps it, then 43; the same
    // counter in another year and another counter in the same year keep
    // their own sequences.
    void contatoreIncrementiEAnni_data() { perOgniTipo(); }
    void contatoreIncrementiEAnni()
    {
        APRI();
        QVERIFY(esegui(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) VALUES (1, %1, 41, %2)")
                           .arg(T(QStringLiteral("2013")), T(QStringLiteral("n/d")))));
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2013")), 42);
        QCOMPARE(rigaContatore(1, QStringLiteral("2013")).numero.toInt(), 42);
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2013")), 43);
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2014")), 1);
        QCOMPARE(getNewNumeratoreAnnuale(2, QStringLiteral("2013")), 1);
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2013")), 44);
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2014")), 2);
        QCOMPARE(rigaContatore(1, QStringLiteral("2014")).numero.toInt(), 2);
        QCOMPARE(rigaContatore(2, QStringLiteral("2013")).numero.toInt(), 1);
    }

    // Inside the caller's transaction: a save that rolls back gives its
    // number back (on SQLite the row it created too; on MariaDB the year's
    // row is created and committed on a connection of its own before the
    // save locks it, and stays at 0); one that commits keeps it.
    void contatoreNellaTransazione_data() { perOgniTipo(); }
    void contatoreNellaTransazione()
    {
        APRI();
        {
            cTransazione t(ado(), kSrc);
            QVERIFY(t.ok());
            QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2020")), 1);
            QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2020")), 2);
            QVERIFY(ado().inTransaction());
            t.rollback();
        }
        const Riga annullata = rigaContatore(1, QStringLiteral("2020"));
        if (ado().TipoServer() == cAdoSqlServer::MySql) {
            QVERIFY(annullata.esiste);
            QCOMPARE(annullata.numero.toInt(), 0);
            QCOMPARE(annullata.note, QStringLiteral("n/d"));
        } else {
            QVERIFY(!annullata.esiste);
        }
        {
            cTransazione t(ado(), kSrc);
            QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2020")), 1);
            QVERIFY(t.commit());
        }
        {
            cTransazione t(ado(), kSrc);
            QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2020")), 2);
            // Rolled back by leaving the scope.
        }
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2020")), 2);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // A counter that cannot hand out a number gives 0 and the error is
    // shown: a key without its counter, a year the column cannot hold.
    void contatoreFallito_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("numeratore");
        QTest::addColumn<QString>("anno");
        QTest::newRow("sqlite counter missing") << 1 << 99 << QStringLiteral("2013");
        QTest::newRow("mariadb counter missing") << 2 << 99 << QStringLiteral("2013");
        QTest::newRow("mariadb year too long") << 2 << 1 << QStringLiteral("20133");
    }
    void contatoreFallito()
    {
        APRI();
        QFETCH(int, numeratore);
        QFETCH(QString, anno);
        {
            cTransazione t(ado(), kSrc);
            QCOMPARE(getNewNumeratoreAnnuale(numeratore, anno), 0);
        }
        QVERIFY(env.msg().count(cScriptedCall::ErrorWindow) + env.msg().count(cScriptedCall::Message) >= 1);
        QCOMPARE(valore(QStringLiteral("SELECT COUNT(*) FROM Contatori")).toInt(), 0);
    }

    // A row whose NUMERO is empty (a database that allowed it) gives no
    // number: 0 and the error reported, never 1 or a repeated number.
    void contatoreNumeroVuoto_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("sqlite") << 1;
    }
    void contatoreNumeroVuoto()
    {
        APRI();
        QVERIFY(esegui(QStringLiteral("DROP TABLE Contatori")));
        QVERIFY(esegui(QStringLiteral("CREATE TABLE Contatori (RID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "FK_NUMERATORE INTEGER NOT NULL, ANNO VARCHAR(4) NOT NULL, NUMERO INTEGER, "
                                      "`NOTE` VARCHAR(255), UNIQUE (FK_NUMERATORE, ANNO))")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO) VALUES (1, %1, NULL)")
                           .arg(T(QStringLiteral("2013")))));
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2013")), 0);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(env.msg().calls().last().error.modulo, QStringLiteral("bQuarneloCommon"));
        QCOMPARE(env.msg().calls().last().error.routine, QStringLiteral("getNewNumeratoreAnnuale"));
        QVERIFY(rigaContatore(1, QStringLiteral("2013")).numero.isNull());
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // Journal numbers: the greatest number of the date's calendar year plus
    // one, 1 for a year without entries; 31 December and 1 January belong
    // to their own years; a deleted last entry gives its number back.
    void progressivoPerAnno_data() { perOgniTipo(); }
    void progressivoPerAnno()
    {
        APRI();
        QVERIFY(nuovaVoce(1, QDate(2013, 1, 1)));
        QVERIFY(nuovaVoce(2, QDate(2013, 6, 30)));
        QVERIFY(nuovaVoce(7, QDate(2013, 12, 31)));
        QVERIFY(nuovaVoce(1, QDate(2014, 1, 1)));
        QVERIFY(nuovaVoce(40, QDate(2012, 12, 31)));
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2013, 3, 3)), 8);
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2013, 12, 31)), 8);
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2014, 1, 1)), 2);
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2012, 1, 1)), 41);
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2015, 5, 5)), 1);
        QVERIFY(esegui(QStringLiteral("DELETE FROM PrimaNota WHERE Progressivo = 7")));
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2013, 3, 3)), 3);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // In the saving transaction: the number and the entry written with it
    // go together; a rollback gives the number back, and the next save of
    // the same transaction kind sees its own entry.
    void progressivoNellaTransazione_data() { perOgniTipo(); }
    void progressivoNellaTransazione()
    {
        APRI();
        QVERIFY(nuovaVoce(4, QDate(2013, 2, 2)));
        {
            cTransazione t(ado(), kSrc);
            QVERIFY(t.ok());
            const int n = getNewProgressivoPrimaNota(QDate(2013, 5, 5));
            QCOMPARE(n, 5);
            QVERIFY(nuovaVoce(n, QDate(2013, 5, 5)));
            // A second entry of the same save (a payment with its invoice).
            QCOMPARE(getNewProgressivoPrimaNota(QDate(2013, 5, 5)), 6);
        }
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2013, 5, 5)), 5);
        {
            cTransazione t(ado(), kSrc);
            const int n = getNewProgressivoPrimaNota(QDate(2013, 5, 5));
            QVERIFY(nuovaVoce(n, QDate(2013, 5, 5)));
            QVERIFY(t.commit());
        }
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2013, 9, 9)), 6);
        QCOMPARE(getNewProgressivoPrimaNota(QDate()), -1);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
    }

    // A MariaDB transaction reads from the snapshot of its first read. A
    // save that has read something before it takes its numbers must still
    // see what another program committed meanwhile, or it hands out a
    // number that is already taken.
    void istantaneaVecchia_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("mariadb") << 2;
    }
    void istantaneaVecchia()
    {
        APRI();
        QVERIFY(esegui(QStringLiteral("INSERT INTO Contatori (FK_NUMERATORE, ANNO, NUMERO, `NOTE`) VALUES (1, %1, 41, %2)")
                           .arg(T(QStringLiteral("2013")), T(QStringLiteral("n/d")))));
        QVERIFY(nuovaVoce(3, QDate(2013, 2, 2)));

        // Another program: an access object with its own connection.
        cAdoSqlServer altro;
        altro.setTipoServer(2);

        cTransazione t(ado(), kSrc);
        QVERIFY(t.ok());
        QCOMPARE(valore(QStringLiteral("SELECT MAX(Progressivo) FROM PrimaNota")).toInt(), 3);
        QCOMPARE(valore(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = 1")).toInt(), 41);
        QVERIFY(altro.executeSQL(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data) VALUES (4, ?)"),
                                 {QDate(2013, 3, 3)}, kSrc));
        QVERIFY(altro.executeSQL(QStringLiteral("UPDATE Contatori SET NUMERO = 50 WHERE FK_NUMERATORE = 1"), kSrc));
        QCOMPARE(getNewProgressivoPrimaNota(QDate(2013, 4, 4)), 5);
        QCOMPARE(getNewNumeratoreAnnuale(1, QStringLiteral("2013")), 51);
        QVERIFY(t.commit());
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // The number of an existing entry; 0 for a key without an entry.
    void progressivoPerChiave_data() { perOgniTipo(); }
    void progressivoPerChiave()
    {
        APRI();
        QVERIFY(nuovaVoce(17, QDate(2013, 2, 2)));
        const int rid = valore(QStringLiteral("SELECT RID FROM PrimaNota WHERE Progressivo = 17")).toInt();
        QVERIFY(rid > 0);
        QCOMPARE(getProgPrimaNotaByID(rid), 17);
        QCOMPARE(getProgPrimaNotaByID(rid + 1), 0);
        QCOMPARE(getProgPrimaNotaByID(-1), 0);
        // An entry without a number is an error, not entry number 0.
        QVERIFY(esegui(QStringLiteral("INSERT INTO PrimaNota (Progressivo, Data) VALUES (NULL, ?)"), {QDate(2013, 2, 3)}));
        const int senza = valore(QStringLiteral("SELECT RID FROM PrimaNota WHERE Progressivo IS NULL")).toInt();
        QCOMPARE(getProgPrimaNotaByID(senza), -1);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 1);
        QCOMPARE(ado().getConnectionCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_numerazione)
#include "tst_numerazione.moc"
