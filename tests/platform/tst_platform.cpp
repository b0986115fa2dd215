// The platform layers: money, connection texts, the settings store.

#include "platform/Currency.h"
#include "platform/cConnectionString.h"
#include "platform/cRecordset.h"
#include "platform/cSettings.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Tests the layers below the user interface: the money type, connection texts with their password
// masking, the settings store, and the conversion of database values to dates. Most tests are
// table-driven: a slot ending in _data lists the cases and the slot of the same name runs once for
// each. The settings test points the store's root at a temporary folder before its first access
// and moves it away at the end.
class TestPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void currencyParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("raw");
        // The raw value counts ten-thousandths, so "12" is 120000 and "1234.5" is 12345000.
        QTest::newRow("int") << "12" << true << qint64(120000);
        QTest::newRow("decimals") << "1234.5" << true << qint64(12345000);
        QTest::newRow("negative") << "-0.0001" << true << qint64(-1);
        QTest::newRow("fifth decimal rounds up") << "0.00005" << true << qint64(1);
        QTest::newRow("fifth decimal rounds down") << "0.00004" << true << qint64(0);
        // Halves round away from zero: -2.00005 is -20000.5 ten-thousandths and becomes -20001.
        QTest::newRow("negative half away") << "-2.00005" << true << qint64(-20001);
        QTest::newRow("exponent") << "1e-4" << true << qint64(1);
        // Only the point is a decimal separator here. Refused texts, the empty one included, give
        // false and a value of zero.
        QTest::newRow("comma refused") << "1,5" << false << qint64(0);
        QTest::newRow("text") << "abc" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
    }

    void currencyParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, raw);
        // Starting from false, the rows that expect true prove that fromString sets the flag.
        bool k = false;
        const Currency c = Currency::fromString(text, &k);
        QCOMPARE(k, ok);
        QCOMPARE(c.raw(), raw);
    }

    void currencyArithmetic()
    {
        // 0.1 + 0.2 is exactly 0.3 in the money type.
        QCOMPARE(Currency::fromString(QStringLiteral("0.1")) + Currency::fromString(QStringLiteral("0.2")),
                 Currency::fromString(QStringLiteral("0.3")));
        // The exact product is 8.33325, half way between two fourth decimals. It goes up to
        // 8.3333, where rounding to even would give 8.3332.
        QCOMPARE((Currency::fromString(QStringLiteral("2.5")) * Currency::fromString(QStringLiteral("3.3333"))).toString(),
                 QStringLiteral("8.3333"));
        QCOMPARE((Currency(10) / 3).toString(), QStringLiteral("3.3333"));
        QCOMPARE((Currency(-10) / 3).toString(), QStringLiteral("-3.3333"));
        // Dividing by zero gives zero and does not raise an error, so callers that must tell the
        // two apart have to check the divisor.
        QCOMPARE(Currency(1) / Currency(0), Currency(0));
        QCOMPARE(Currency::fromString(QStringLiteral("100")).percent(Currency::fromString(QStringLiteral("22"))), Currency(22));
        // The default rounding takes halves away from zero on both sides: 2.345 gives 2.35 and
        // -2.345 gives -2.35.
        QCOMPARE(Currency::fromString(QStringLiteral("2.345")).rounded(2).toString(), QStringLiteral("2.35"));
        QCOMPARE(Currency::fromString(QStringLiteral("-2.345")).rounded(2).toString(), QStringLiteral("-2.35"));
        // HalfEven picks the even neighbour: 2.345 gives 2.34, 2.5 gives 2 and 3.5 gives 4.
        QCOMPARE(Currency::fromString(QStringLiteral("2.345")).rounded(2, Currency::Rounding::HalfEven).toString(), QStringLiteral("2.34"));
        QCOMPARE(Currency::fromString(QStringLiteral("2.5")).rounded(0, Currency::Rounding::HalfEven).toString(), QStringLiteral("2"));
        QCOMPARE(Currency::fromString(QStringLiteral("3.5")).rounded(0, Currency::Rounding::HalfEven).toString(), QStringLiteral("4"));
        QCOMPARE(Currency::fromDouble(1.00005).raw(), qint64(10001));
        // With a number of decimals, toString pads with zeros; without one, it leaves trailing
        // zeros out, as in the results above.
        QCOMPARE(Currency::fromString(QStringLiteral("7")).toString(2), QStringLiteral("7.00"));
        QCOMPARE(Currency::fromVariant(QVariant(QStringLiteral("12.5000"))).raw(), qint64(125000));
        // A null database value counts as zero.
        QCOMPARE(Currency::fromVariant(QVariant()).raw(), qint64(0));
    }

    // Products and sums at the edge of the type's range: within it the
    // checked forms give what the operators give; beyond it they give
    // nothing, and the product stops at the range's end with its own sign
    // instead of wrapping round to the other one.
    void currencyLimiti_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("prodottoOk");
        QTest::addColumn<bool>("sommaOk");
        QTest::newRow("prezzo per quantita") << "12.2" << "99999999" << true << true;
        // The largest raw value is 922337203685477.5807, so adding 0.5 still fits. Halving fits
        // too, although multiplying the two raw values passes 64 bits before the scale is divided
        // out.
        QTest::newRow("vicino al limite") << "922337203685477" << "0.5" << true << true;
        // The product is about 922382320986589.76, just past the limit, while the sum of the two
        // stays far below it.
        QTest::newRow("8.001.234.567.892 pezzi a 115,28") << "115.28" << "8001234567892" << false << true;
        // The product falls below the lower limit, but adding 2 moves the value back towards zero,
        // so the sum fits.
        QTest::newRow("negativo oltre") << "-922337203685477" << "2" << false << true;
        QTest::newRow("somma oltre") << "922337203685477" << "922337203685477" << false << false;
        QTest::newRow("somma negativa oltre") << "-922337203685477" << "-922337203685477" << false << false;
    }
    void currencyLimiti()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, prodottoOk);
        QFETCH(bool, sommaOk);
        const Currency x = Currency::fromString(a);
        const Currency y = Currency::fromString(b);
        const std::optional<Currency> p = x.checkedMul(y);
        QCOMPARE(p.has_value(), prodottoOk);
        if (p)
            QCOMPARE(*p, x * y);
        else
            QCOMPARE((x * y).raw(), (x.raw() < 0) != (y.raw() < 0) ? INT64_MIN : INT64_MAX);
        const std::optional<Currency> s = x.checkedAdd(y);
        QCOMPARE(s.has_value(), sommaOk);
        // The plain sum is compared only when the checked one has a value; nothing is laid down
        // here for a sum out of range.
        if (s)
            QCOMPARE(*s, x + y);
    }

    void connectionText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QString>("pwd");
        // Masking puts one star for each character of the value as written, but the two characters
        // of "cd" show as three stars.
        QTest::newRow("dsn") << "DSN=a;UID=b;PWD=cd" << "DSN=a;UID=b;PWD=***" << "cd";
        QTest::newRow("lower") << "dsn=a;pwd=secret;uid=b" << "dsn=a;pwd=******;uid=b" << "secret";
        QTest::newRow("password word") << "Server=s;Password=xyzw" << "Server=s;Password=****" << "xyzw";
        // Braces protect the semicolon, and "}}" inside them stands for one "}", so the value read
        // is a;b}c. The mask covers the braces as well: eight characters, eight stars.
        QTest::newRow("braces with semicolon") << "Server=s;Pwd={a;b}}c};Uid=u" << "Server=s;Pwd=********;Uid=u" << "a;b}c";
        QTest::newRow("no password") << "Data Source=/x/y.db" << "Data Source=/x/y.db" << "";
        QTest::newRow("empty password") << "Uid=u;Pwd=;Server=s" << "Uid=u;Pwd=;Server=s" << "";
        // Only the whole key counts: PWDX and MYPWD contain the word but are neither masked nor
        // read as the password.
        QTest::newRow("not a password key") << "PWDX=abc;MYPWD=def" << "PWDX=abc;MYPWD=def" << "";
    }

    // A password between quotes is hidden up to its closing quote, whatever
    // separators it holds; what follows it stays readable.
    void connectionTextQuotedPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("double quotes") << "Server=s;Pwd=\"sec;ret4\";Uid=u" << "Server=s;Pwd=**********;Uid=u";
        QTest::newRow("single quotes, last") << "Uid=u;Password='a;b=c'" << "Uid=u;Password=*******";
        // A doubled quote does not close the value, so the mask runs on to the quote before
        // ";Uid": seven characters, seven stars.
        QTest::newRow("doubled quote inside") << "Pwd=\"a\"\";x\";Uid=u" << "Pwd=*******;Uid=u";
        // Without a closing quote everything to the end is hidden, "Server=s" included, since the
        // end of the password cannot be known.
        QTest::newRow("no closing quote") << "Uid=u;Pwd=\"a;Server=s" << "Uid=u;Pwd=***********";
        QTest::newRow("blank before quote") << "Pwd= \"x;y\";Uid=u" << "Pwd= *****;Uid=u";
    }

    void connectionTextQuotedPassword()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        // Quoted texts are checked for masking only; value() and parse() are not tried on them
        // here.
        QCOMPARE(cConnectionString::maskPassword(text), masked);
    }

    void connectionText()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QFETCH(QString, pwd);
        QCOMPARE(cConnectionString::maskPassword(text), masked);
        // Keys are found whatever their case, so "pwd" also matches PWD and Pwd. The second lookup
        // is for texts that spell out "Password".
        QString v = cConnectionString::value(text, QStringLiteral("pwd"));
        if (v.isEmpty())
            v = cConnectionString::value(text, QStringLiteral("password"));
        QCOMPARE(v, pwd);
        // Building and parsing give the values back.
        const auto attrs = cConnectionString::parse(text);
        // The attributes are compared and not the texts, so build may write a value in another
        // form as long as it parses back to the same one.
        QCOMPARE(cConnectionString::parse(cConnectionString::build(attrs)), attrs);
    }

    void settingsStore()
    {
        QTemporaryDir dir;
        // Must come before the first read or write, so that the test works in the temporary folder
        // and not on the user's own settings.
        cSettings::setRoot(dir.path());
        // Nothing has been stored yet, so the default passed in comes back.
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("Path"),
                                       QStringLiteral("def")),
                 QStringLiteral("def"));
        // The value holds "=", "," and ";" and must come back whole, since connection texts are
        // stored this way.
        QVERIFY(cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("MySql"),
                                       QStringLiteral("Server=x;Pwd=a,b;c")));
        QVERIFY(cSettings::SaveSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("StampantiDocumenti"),
                                       QStringLiteral("FT/A"), QStringLiteral("HP 1")));
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("MySql")),
                 QStringLiteral("Server=x;Pwd=a,b;c"));
        // A key holding "/" stays one key.
        QCOMPARE(cSettings::GetSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("StampantiDocumenti"), QStringLiteral("FT/A")),
                 QStringLiteral("HP 1"));
        QCOMPARE(cSettings::GetKeys(QStringLiteral("prgQuarnelo"), QStringLiteral("StampantiDocumenti")), QStringList{QStringLiteral("FT/A")});
        // Only its user can read the file: it can hold connection passwords.
        const QFileInfo fi(cSettings::fileFor(QStringLiteral("prgQuarnelo")));
        // Keeps only the group and other bits of the permissions and expects none of them set; the
        // owner's bits are not checked.
        QCOMPARE(fi.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(cSettings::DeleteSetting(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("MySql")));
        QVERIFY(!cSettings::hasKey(QStringLiteral("prgQuarnelo"), QStringLiteral("Server"), QStringLiteral("MySql")));
        // The store must stop pointing at the folder before dir goes out of scope and removes it.
        cSettings::setRoot(QString());
    }

    // The quick day reader gives what the general date-time reader gives
    // for every form a database returns, including texts it must not
    // misread (a time out of range, a day that does not exist).
    void giornoDelValore_data()
    {
        QTest::addColumn<QVariant>("v");
        QTest::newRow("giorno") << QVariant(QStringLiteral("2026-06-01"));
        QTest::newRow("mezzanotte") << QVariant(QStringLiteral("2026-06-01 00:00:00"));
        QTest::newRow("con ora") << QVariant(QStringLiteral("2026-12-31 23:59:59"));
        QTest::newRow("29 febbraio bisestile") << QVariant(QStringLiteral("2024-02-29 10:00:00"));
        QTest::newRow("29 febbraio no") << QVariant(QStringLiteral("2025-02-29 10:00:00"));
        // Hour 24 lies outside the range of QTime, so the quick reader must not simply take the
        // first ten characters as the day.
        QTest::newRow("ora 24") << QVariant(QStringLiteral("2026-06-01 24:00:00"));
        QTest::newRow("mese 13") << QVariant(QStringLiteral("2026-13-01"));
        QTest::newRow("con T") << QVariant(QStringLiteral("2026-06-01T08:30:00"));
        QTest::newRow("millesimi") << QVariant(QStringLiteral("2026-06-01 08:30:00.250"));
        QTest::newRow("spazi") << QVariant(QStringLiteral(" 2026-06-01 "));
        QTest::newRow("testo") << QVariant(QStringLiteral("abc"));
        QTest::newRow("vuoto") << QVariant(QString());
        // A null of type QString, as distinct from the empty text in the row above.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("QDate") << QVariant(QDate(2026, 6, 1));
        QTest::newRow("QDateTime") << QVariant(QDateTime(QDate(2026, 6, 1), QTime(23, 0)));
    }
    void giornoDelValore()
    {
        QFETCH(QVariant, v);
        // No dates are written as expected values: the general reader is the reference. For text
        // that neither can read, both must give an invalid date, and two invalid dates compare
        // equal.
        QCOMPARE(variantToDate(v), variantToDateTime(v).date());
    }
};

// Runs on a QCoreApplication without a GUI, so a test added here must not create widgets.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
