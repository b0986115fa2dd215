// The average purchase cost of a product in a warehouse
// (getPrezzoMedioProdotto), on SQLite and on MariaDB.
//
// A history is a list of document lines, separated by ";":
//   "days:quantity@price[:kind]"
// days from today (0 today, -400 long ago); kind F a load from a supplier
// (the default), M a transfer from warehouse B, C a return from a customer,
// X a load into warehouse B instead of A.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bPrezzoMedio.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"
#include "tst_giacenze_fixture.h"

#include <QtTest>

using namespace fixture;

// Feeds short purchase histories to getPrezzoMedioProdotto and compares the average with an
// expected price, then checks the rounding of monetaPariDispari by itself. Each row's text is
// parsed into documents and lines stored in the database, and the average is asked for warehouse
// A. The environment is opened once for the class and shared by the tests, while init calls svuota
// before each row. The number of months is a global, so prezzoMedio sets it before calling the
// rule.
class tst_prezzoMedio : public QObject
{
    Q_OBJECT
public:
    explicit tst_prezzoMedio(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase() { m_env.reset(); }
    void init() { QVERIFY(svuota()); }

    void prezzoMedio_data()
    {
        QTest::addColumn<QString>("storia");
        QTest::addColumn<int>("mesi");
        QTest::addColumn<double>("quantita");
        QTest::addColumn<QString>("prezzo");
        // -1 no line, 0 a new line, k >= 1 the stored line k of the history
        QTest::addColumn<int>("riga");
        QTest::addColumn<QString>("acquisto");
        QTest::addColumn<QString>("atteso");

        // Weighted by quantity: (10 * 2 + 30 * 3) / 40 = 2.75, where a plain mean of the two
        // prices would give 2.5.
        QTest::newRow("media ponderata 2.75") << "-3:10@2; -1:30@3" << 12 << -1.0 << "-1" << -1 << "0" << "2.75";
        QTest::newRow("riga salvata esclusa: 2.6667")
            << "-30:10@2; -2:8@3" << 12 << 5.0 << "4" << 2 << "0" << "2.6667";
        // The line is not stored yet, so its 5 at 4 is added to the history, with the same result
        // as the row above.
        QTest::newRow("riga nuova contata") << "-30:10@2" << 12 << 5.0 << "4" << 0 << "0" << "2.6667";
        // The load of 800 days ago is outside the 12 months, and the line's own price goes before
        // both that old price of 2 and the product's 1.75.
        QTest::newRow("nessuna entrata nel periodo: prezzo della riga")
            << "-800:10@2" << 12 << 5.0 << "3.5" << 0 << "1.75" << "3.5";
        // The last line stored, whatever its date.
        QTest::newRow("nessuna entrata nel periodo, nessuna riga: ultimo prezzo 2.2")
            << "-800:10@1.9; -900:10@2.2" << 12 << -1.0 << "-1" << -1 << "1.75" << "2.2";
        QTest::newRow("nessuna entrata: prezzo d'acquisto") << "" << 12 << -1.0 << "-1" << -1 << "1.75" << "1.75";
        QTest::newRow("nessuna entrata, riga senza prezzo: prezzo d'acquisto")
            << "" << 12 << 5.0 << "0" << 0 << "1.75" << "1.75";
        // 5 / 32 = 0.15625 exactly: halves go to the even digit.
        QTest::newRow("metà: al pari") << "-1:16@0.25; -1:16@0.0625" << 12 << -1.0 << "-1" << -1 << "0" << "0.1562";
        // 7 / 32 = 0.21875 is also an exact half, but the digit before it is odd, so it goes up to
        // 0.2188.
        QTest::newRow("metà: al pari verso l'alto")
            << "-1:16@0.25; -1:16@0.1875" << 12 << -1.0 << "-1" << -1 << "0" << "0.2188";
        QTest::newRow("mesi 0: solo da oggi") << "-1:10@2; 0:10@4" << 0 << -1.0 << "-1" << -1 << "0" << "4";
        // The -10 weighs as 10: (10 * 2 + 10 * 4) / 20 = 3. A signed sum would divide by zero
        // here.
        QTest::newRow("resi al fornitore contano in valore assoluto")
            << "-5:10@2; -3:-10@4" << 12 << -1.0 << "-1" << -1 << "0" << "3";
        QTest::newRow("da altro magazzino conta") << "-5:10@2:M; -3:10@4" << 12 << -1.0 << "-1" << -1 << "0" << "3";
        QTest::newRow("reso da cliente non conta") << "-5:10@2:C; -3:10@4" << 12 << -1.0 << "-1" << -1 << "0" << "4";
        QTest::newRow("altro magazzino non conta") << "-5:10@2:X; -3:10@4" << 12 << -1.0 << "-1" << -1 << "0" << "4";
        // The line three months back is in and the one a day earlier is out: (10 * 2 + 10 * 4) /
        // 20 = 3. With the line at 8 it would be 4.6667.
        QTest::newRow("mesi di calendario: il giorno limite conta")
            << "M-3:10@2; M-3-1:10@8; 0:10@4" << 3 << -1.0 << "-1" << -1 << "0" << "3";
    }
    void prezzoMedio()
    {
        QFETCH(QString, storia);
        QFETCH(int, mesi);
        QFETCH(double, quantita);
        QFETCH(QString, prezzo);
        QFETCH(int, riga);
        QFETCH(QString, acquisto);
        QFETCH(QString, atteso);
        gMesiPrezzoMedio = qint16(mesi);

        const qint32 a = magazzino(QStringLiteral("A"));
        const qint32 b = magazzino(QStringLiteral("B"));
        const qint32 c = magazzino(QStringLiteral("C"));
        const qint32 tF = tipoDocumento(QStringLiteral("CAR"), QStringLiteral("Carico"), causale(QStringLiteral("CAR"), -1, 2, 3));
        const qint32 tM = tipoDocumento(QStringLiteral("TRA"), QStringLiteral("Trasferimento"), causale(QStringLiteral("TRA"), -1, 3, 3));
        const qint32 tC = tipoDocumento(QStringLiteral("RES"), QStringLiteral("Reso"), causale(QStringLiteral("RES"), -1, 1, 3));
        const qint32 p = prodotto(QStringLiteral("P1"), 1, 0, Currency::fromString(acquisto));
        const QDate oggi = QDate::currentDate();
        QList<qint32> righe;
        int n = 0;
        // Skipping empty parts lets an empty history create no document at all.
        for (const QString& voce : storia.split(u';', Qt::SkipEmptyParts)) {
            const QStringList parti = voce.trimmed().split(u':');
            // "M-3" is three calendar months back, "M-3-1" the day before.
            QDate data;
            const QString quando = parti.value(0);
            if (quando.startsWith(u'M')) {
                // The text after "M" starts with a dash, so the empty first part must be dropped:
                // "-3-1" gives 3 and 1. Without a second number the days read as 0.
                const QStringList m = quando.mid(1).split(u'-', Qt::SkipEmptyParts);
                data = oggi.addMonths(-m.value(0).toInt()).addDays(-m.value(1).toInt());
            } else {
                data = oggi.addDays(quando.toInt());
            }
            const QStringList qp = parti.value(1).split(u'@');
            const QString tipo = parti.value(2, QStringLiteral("F"));
            qint32 mov = 0;
            if (tipo == QLatin1String("M"))
                mov = movimento(tM, ++n, data, b, a);
            else if (tipo == QLatin1String("C"))
                mov = movimento(tC, ++n, data, 0, a);
            else if (tipo == QLatin1String("X"))
                mov = movimento(tF, ++n, data, 0, c);
            else
                mov = movimento(tF, ++n, data, 0, a);
            // Keys are kept in the order of the text, which is what lets a row name a line by its
            // position. The qualifier is needed because the local riga hides the fixture's
            // function.
            righe << fixture::riga(mov, p, qp.value(0).toDouble(), Currency::fromString(qp.value(1)), Currency());
        }
        // Positions start at 1 and the list at 0; -1 and 0 are passed on as they are.
        const qint32 lRiga = riga >= 1 ? righe.value(riga - 1) : riga;
        QCOMPARE(getPrezzoMedioProdotto(p, a, float(quantita), Currency::fromString(prezzo), lRiga),
                 Currency::fromString(atteso));
    }

    void prodottoInesistente()
    {
        const qint32 a = magazzino(QStringLiteral("A"));
        // With no product and no line the answer is -1, which a caller can tell from a price of 0.
        QCOMPARE(getPrezzoMedioProdotto(987654, a, -1, Currency(-1), -1), Currency(-1));
        // A line price still applies.
        QCOMPARE(getPrezzoMedioProdotto(987654, a, 2, Currency(3), 0), Currency(3));
    }

    void pariDispari_data()
    {
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("atteso");
        // Sixteenths and thirty-seconds are exact in binary, so these values are true halves at
        // the fourth decimal and the even rule really decides.
        QTest::newRow("0.15625") << 0.15625 << "0.1562";
        QTest::newRow("0.21875") << 0.21875 << "0.2188";
        // The even rule works on the digit, not on the direction, so the negative value mirrors
        // the positive one.
        QTest::newRow("-0.15625") << -0.15625 << "-0.1562";
        QTest::newRow("2/3") << 2.0 / 3.0 << "0.6667";
        QTest::newRow("2.75") << 2.75 << "2.75";
    }
    void pariDispari()
    {
        QFETCH(double, valore);
        QFETCH(QString, atteso);
        QCOMPARE(monetaPariDispari(valore), Currency::fromString(atteso));
    }
};

QUARNELO_TEST_MAIN_PER_TIPO(tst_prezzoMedio)

#include "tst_prezzoMedio.moc"
