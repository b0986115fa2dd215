// The till's small routines: the totals of a kit line's components (on
// SQLite and on MariaDB), a date as a literal of the report selection
// formulas, and whether a collection holds a text under itself as key.

#include "client/startup/bUtilitaClient.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cReportExpr.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"

#include <QHash>
#include <QMap>
#include <QtTest>

// Checks conversions and lookups that need no database in this class, and the totals of component
// lines in TestTotaliFigli. The second class takes a TipoDb and holds a cTestEnv from initTestCase
// to cleanupTestCase, so its data rows share one set of inserted lines. Both follow the Qt Test
// pattern in which a _data function fills a table and the function of the same name runs once per
// row. The totals test also checks that no message was shown and no connection is still counted as
// open.
class TestUtilitaClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crystalDate_data()
    {
        // The value column is a QVariant because the routine is given dates, texts, numbers and
        // nulls alike.
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("data") << QVariant(QDate(2007, 3, 9)) << "Date (2007, 3, 9)";
        // The time of day is dropped: 31 December 2007 at 18:05 gives the same literal as the bare
        // date.
        QTest::newRow("data e ora") << QVariant(QDateTime(QDate(2007, 12, 31), QTime(18, 5))) << "Date (2007, 12, 31)";
        // Text is read day first: 09/03/2007 is 9 March, and the literal lists year, month and day
        // without leading zeros.
        QTest::newRow("testo di una data") << QVariant(QStringLiteral("09/03/2007")) << "Date (2007, 3, 9)";
        QTest::newRow("Null") << QVariant() << "Null";
        QTest::newRow("testo vuoto") << QVariant(QString()) << "Null";
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << "Null";
        QTest::newRow("numero") << QVariant(39150) << "Null";
        // The text has the shape of a date but February has no day 31, so the result is Null and
        // not a day in March.
        QTest::newRow("data impossibile") << QVariant(QStringLiteral("31/02/2007")) << "Null";
    }

    void crystalDate()
    {
        QFETCH(QVariant, valore);
        // QTEST fetches the expected column itself, so only the input needs a QFETCH.
        QTEST(client::getCrystalDate(valore), "atteso");
    }

    // The literal is what the report layer's selection formulas read.
    void crystalDateNellaSelezione()
    {
        QString errore;
        // The literal is joined behind a comparison, so the whole condition has to parse, not just
        // the date by itself.
        const auto e = cReportExpr::parse(QStringLiteral("{Movimenti.DATA} >= ")
                                              + client::getCrystalDate(QDate(2007, 3, 9)),
                                          &errore);
        QVERIFY2(e, qPrintable(errore));
    }

    void valoreInCollezione()
    {
        // Only A1 maps to its own text. B2 is present with another text and C3 is absent, and both
        // must give false, so finding the key is not enough.
        QHash<QString, QString> testi{{QStringLiteral("A1"), QStringLiteral("A1")},
                                      {QStringLiteral("B2"), QStringLiteral("altro")}};
        QVERIFY(client::existsValueInCollection(QStringLiteral("A1"), testi));
        QVERIFY(!client::existsValueInCollection(QStringLiteral("B2"), testi));
        QVERIFY(!client::existsValueInCollection(QStringLiteral("C3"), testi));

        // The same check on variants: the integer 7 matches the key "7", so a number counts
        // through its text form.
        QMap<QString, QVariant> valori{{QStringLiteral("7"), 7},
                                       {QStringLiteral("X"), QStringLiteral("X")},
                                       {QStringLiteral("L"), QVariantList{QStringLiteral("L")}},
                                       {QStringLiteral("N"), QVariant()}};
        QVERIFY(client::existsValueInCollection(QStringLiteral("7"), valori));
        QVERIFY(client::existsValueInCollection(QStringLiteral("X"), valori));
        // Items that are no text give false without any message.
        QVERIFY(!client::existsValueInCollection(QStringLiteral("L"), valori));
        QVERIFY(!client::existsValueInCollection(QStringLiteral("N"), valori));
        QVERIFY(!client::existsValueInCollection(QStringLiteral("assente"), valori));
    }
};

class TestTotaliFigli : public QObject
{
    Q_OBJECT
public:
    explicit TestTotaliFigli(TipoDb k) : m_kind(k) {}

private:
    TipoDb m_kind;
    // Created in initTestCase and released in cleanupTestCase, so it lives as long as the run of
    // this class's tests and not as long as the object.
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_kind);
        // Document type 100 goes in first because the movement inserted below refers to it in
        // FK_TIPODOCUMENTO.
        QVERIFY(cDatiTest().tipoDocumento({.codice = QStringLiteral("VB"), .descrizione = QStringLiteral("Banco"), .rid = 100}));
        // The movement comes before its lines, which name it in FK_Movimento. A component points
        // to its kit line through IK_DETTAGLIOMOVIMENTO, while the kit lines themselves hold Null
        // there.
        const QStringList sql = {
            QStringLiteral("INSERT INTO Movimenti (RID, PROGRESSIVO, ANNO, DATA, FK_TIPODOCUMENTO) "
                           "VALUES (100, 1, 2026, '2026-12-18 00:00:00', 100)"),
            // Kit line 500 with two components; 503 a kit line without any;
            // 504 an ordinary line (IK 0).
            QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_Movimento, Quantita, Prezzo, PrezzoNetto, ValoreIva, IK_DETTAGLIOMOVIMENTO) "
                           "VALUES (500, 100, 1, 0, 0, 22, Null)"),
            QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_Movimento, Quantita, Prezzo, PrezzoNetto, ValoreIva, IK_DETTAGLIOMOVIMENTO) "
                           "VALUES (501, 100, 2, 5, 4, 22, 500)"),
            QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_Movimento, Quantita, Prezzo, PrezzoNetto, ValoreIva, IK_DETTAGLIOMOVIMENTO) "
                           "VALUES (502, 100, 1, 3, 3, 10, 500)"),
            QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_Movimento, Quantita, Prezzo, PrezzoNetto, ValoreIva, IK_DETTAGLIOMOVIMENTO) "
                           "VALUES (503, 100, 1, 9, 9, 22, Null)"),
            QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_Movimento, Quantita, Prezzo, PrezzoNetto, ValoreIva, IK_DETTAGLIOMOVIMENTO) "
                           "VALUES (504, 100, 1, 9, 9, 22, 0)"),
            // A component with Null values counts 0.
            QStringLiteral("INSERT INTO DettagliMovimento (RID, FK_Movimento, Quantita, Prezzo, PrezzoNetto, ValoreIva, IK_DETTAGLIOMOVIMENTO) "
                           "VALUES (505, 100, Null, Null, Null, Null, 500)"),
        };
        // The statements run in list order, and the first one refused stops the set-up with its
        // SQL as the failure text.
        for (const QString& s : sql)
            QVERIFY2(ado().executeSQL(s), qPrintable(s));
    }

    void cleanupTestCase()
    {
        m_env.reset();
    }

    void totali_data()
    {
        QTest::addColumn<int>("riga");
        QTest::addColumn<Currency>("listino");
        QTest::addColumn<Currency>("netto");
        QTest::addColumn<Currency>("nettoIva");
        // List total 2*5 + 1*3 = 13, net total 2*4 + 1*3 = 11, net with VAT 8*1.22 + 3*1.10 = 9.76
        // + 3.30 = 13.06. The raw value 130600 is that amount in ten-thousandths.
        QTest::newRow("due componenti") << 500 << Currency(13) << Currency(11) << Currency::fromRaw(130600);
        QTest::newRow("senza componenti") << 503 << Currency() << Currency() << Currency();
        // Key 0 names no kit line: the ordinary lines (IK 0) are not summed.
        QTest::newRow("chiave 0") << 0 << Currency() << Currency() << Currency();
    }

    void totali()
    {
        QFETCH(int, riga);
        // Starting from -1 shows that the routine writes all three results: an output left
        // untouched would fail against the expected 0.
        Currency listino = Currency(-1), netto = Currency(-1), nettoIva = Currency(-1);
        client::getTotaliFigli(riga, listino, netto, nettoIva);
        QTEST(listino, "listino");
        QTEST(netto, "netto");
        QTEST(nettoIva, "nettoIva");
        QCOMPARE(m_env->msg().calls().size(), 0);
        // The connection count must be back at 0, also when no component was found.
        QCOMPARE(ado().getConnectionCount(), 0);
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(TestTotaliFigli, TestUtilitaClient)

#include "tst_utilitaClient.moc"
