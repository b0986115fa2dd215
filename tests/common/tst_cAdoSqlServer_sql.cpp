// Dialect-marked SQL and the literal builders: pure text, no database.

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "support/cTestEnv.h"

#include <QLocale>
#include <QtTest>

namespace {
// Delimits a text value inside SQL that is not prepared yet. Preparation turns each delimiter into
// an apostrophe and doubles the apostrophes found between them, so rows build values with this
// sign and expect plain quotes in the result.
const QString M = QStringLiteral("\u00A4");
// Wraps text in a block that survives only for kind 1. S does the same for kind 0 and My for kind
// 2, so one string can carry three variants side by side.
QString A(const QString& s) { return QStringLiteral("\u2022A\u2022") + s + QStringLiteral("\u2022/A\u2022"); }
QString S(const QString& s) { return QStringLiteral("\u2022S\u2022") + s + QStringLiteral("\u2022/S\u2022"); }
QString My(const QString& s) { return QStringLiteral("\u2022M\u2022") + s + QStringLiteral("\u2022/M\u2022"); }
}

// Checks the text produced for kinds 0 (SQL Server), 1 (SQLite) and 2 (MySQL). Qt Test runs a slot
// once per row of the matching _data slot, so a new case normally needs only a new row. The static
// builders are called directly, while slots that go through ado() create a cTestEnv first.
class TestAdoSql : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots. The US locale uses a dot for decimals and a comma for
    // groups, the reverse of the Italian texts in numberLiterals, so a builder that leaned on the
    // default locale would fail there.
    void initTestCase()
    {
        // Builders must not depend on the machine's regional settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void prepareSQL_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");

        // Holds the same expression in three variants plus a shared tail. For kind 1 only the IIF
        // block is kept, then ‡ becomes a comma, ¤a¤ becomes 'a' and ¿ becomes AS, giving
        // IIF(X=1,'a','b') AS Y.
        const QString sel = QStringLiteral("SELECT ") + A(QStringLiteral("IIF(X=1‡¤a¤‡¤b¤)"))
            + My(QStringLiteral("IF(X=1‡¤a¤‡¤b¤)")) + S(QStringLiteral("CASE WHEN X=1 THEN ¤a¤ ELSE ¤b¤ END"))
            + QStringLiteral(" ¿ Y FROM T");
        QTest::newRow("blocks sqlserver") << 0 << sel << "SELECT CASE WHEN X=1 THEN 'a' ELSE 'b' END AS Y FROM T";
        QTest::newRow("blocks sqlite") << 1 << sel << "SELECT IIF(X=1,'a','b') AS Y FROM T";
        QTest::newRow("blocks mysql") << 2 << sel << "SELECT IF(X=1,'a','b') AS Y FROM T";
        // Kind 3 matches no block, so no variant is chosen and the marks come out with their
        // content, instead of the block being dropped.
        QTest::newRow("blocks other kind keep marks")
            << 3 << (QStringLiteral("SELECT ") + A(QStringLiteral("X")) + QStringLiteral(" FROM T"))
            << (QStringLiteral("SELECT ") + A(QStringLiteral("X")) + QStringLiteral(" FROM T"));
        QTest::newRow("block marks any case") << 1 << QStringLiteral("SELECT \u2022a\u2022X\u2022/a\u2022\u2022m\u2022Y\u2022/m\u2022 FROM T")
                                              << "SELECT X FROM T";

        QTest::newRow("apostrophe in marked value")
            << 1 << (QStringLiteral("SELECT * FROM T WHERE C = ") + M + "L'Aquila" + M) << "SELECT * FROM T WHERE C = 'L''Aquila'";
        // Doubling applies only between markers. SQL that already has its quotes passes as it is,
        // otherwise 'x''y' would be escaped twice.
        QTest::newRow("no marker keeps apostrophes") << 1 << "SELECT * FROM T WHERE C = 'x''y'"
                                                     << "SELECT * FROM T WHERE C = 'x''y'";
        // Inside a value, two markers in a row stand for one literal marker character and do not
        // close the value: ¤a¤¤b¤ becomes 'a¤b'.
        QTest::newRow("doubled marker is one marker")
            << 2 << (QStringLiteral("UPDATE T SET C = ") + M + "a" + M + M + "b" + M) << (QStringLiteral("UPDATE T SET C = 'a") + M + "b'");

        // Hostile values: whatever a value holds, it stays inside its literal.
        const QString hostile = QStringLiteral("x' OR 1=1 -- \\ \u2021 \u00BF ` SELECT TOP 5 \u2022M\u2022 FORMAT(a, b)");
        // The apostrophe after x is the only character that changes. The backslash, comma and
        // alias marks, backquote, TOP, block mark and FORMAT call would each be rewritten or
        // misread if a step also worked inside values.
        const QString expectedLit = QStringLiteral("'x'' OR 1=1 -- \\ \u2021 \u00BF ` SELECT TOP 5 \u2022M\u2022 FORMAT(a, b)'");
        // For kind 0 the backquotes around the column name become double quotes while the one
        // inside the value stays, which shows that the rewriting tells the statement from its
        // literals.
        for (int k = 0; k <= 2; ++k)
            QTest::addRow("hostile value kind %d", k)
                << k << (QStringLiteral("SELECT `C` FROM T WHERE C = ") + M + hostile + M)
                << (QString::fromLatin1(k == 0 ? "SELECT \"C\"" : "SELECT `C`") + QStringLiteral(" FROM T WHERE C = ") + expectedLit);

        // MySQL and SQLite take the row limit at the end, so TOP 5 is removed after SELECT and
        // comes back as LIMIT 5, after any ORDER BY and before a final semicolon.
        QTest::newRow("top mysql") << 2 << "SELECT TOP 5 X FROM T" << "SELECT X FROM T LIMIT 5";
        QTest::newRow("top sqlite") << 1 << "SELECT TOP 500 CODICE FROM Marche ORDER BY CODICE"
                                    << "SELECT CODICE FROM Marche ORDER BY CODICE LIMIT 500";
        QTest::newRow("top sqlserver unchanged") << 0 << "SELECT TOP 5 X FROM T" << "SELECT TOP 5 X FROM T";
        QTest::newRow("top keeps final semicolon") << 2 << "SELECT TOP 5 X FROM T;" << "SELECT X FROM T LIMIT 5;";
        QTest::newRow("backquote sqlserver") << 0 << "SELECT `NOTE` FROM T" << "SELECT \"NOTE\" FROM T";
        QTest::newRow("backquote sqlite") << 1 << "SELECT `NOTE` FROM T" << "SELECT `NOTE` FROM T";
        // On MySQL the call is reduced to its first argument, so the column is returned without
        // the requested day/month layout. SQLite keeps the call and only its quotes are converted.
        QTest::newRow("format mysql") << 2 << (QStringLiteral("SELECT FORMAT(DATA, ") + M + "dd/mm/yyyy" + M + QStringLiteral(") AS D FROM T"))
                                      << "SELECT DATA AS D FROM T";
        QTest::newRow("format sqlite kept") << 1 << (QStringLiteral("SELECT FORMAT(DATA, ") + M + "dd/mm/yyyy" + M + QStringLiteral(") AS D FROM T"))
                                            << "SELECT FORMAT(DATA, 'dd/mm/yyyy') AS D FROM T";
        QTest::newRow("placeholders") << 1 << QStringLiteral("SELECT A\u2021B \u00BF X") << "SELECT A,B AS X";
        QTest::newRow("parameters untouched") << 2 << "UPDATE T SET A = ? WHERE RID = ?" << "UPDATE T SET A = ? WHERE RID = ?";
    }

    void prepareSQL()
    {
        QFETCH(int, kind);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(cAdoSqlServer::prepareSQLFor(sql, kind), expected);
    }

    void partSQL()
    {
        cTestEnv env;
        ado().setTipoServer(2);
        // For kind 2 the My block is kept and FORMAT(D, ¤dd¤) shrinks to D, while ¿ stays because
        // fragments do not get the placeholder step.
        const QString frag = A(QStringLiteral("Format(D‡¤dd¤)")) + My(QStringLiteral("FORMAT(D, ¤dd¤)")) + QStringLiteral(" ¿ X");
        // No quote, placeholder or row-limit step; FORMAT reduced on MySQL.
        QCOMPARE(ado().getPartSQLByTipoServer(frag), QStringLiteral("D \u00BF X"));
        // This call does convert the comma mark, unlike the one above.
        QCOMPARE(ado().getPartSQLWithoutSP(QStringLiteral("A\u2021B")), QStringLiteral("A,B"));
        // No block belongs to kind 7, so the fragment must come back identical, marks included.
        ado().setTipoServer(7);
        QCOMPARE(ado().getPartSQLByTipoServer(frag), frag);
    }

    void dateLiterals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("time");
        // Day 5 and month 3 are both valid as a month, so swapping them would give a believable
        // but different date. The single digits also check zero padding.
        const QVariant d = QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9));
        // For kind 0 the date and the time use the ODBC escape braces, but the combined value is a
        // plain quoted text.
        QTest::newRow("sqlserver") << 0 << d << ("{ d " + M + "2013-03-05" + M + " }") << (M + "2013-03-05 14:07:09" + M)
                                   << ("{ t " + M + "14:07:09" + M + " }");
        // The SQLite date literal carries a midnight time, whereas the MySQL one stops at the day.
        QTest::newRow("sqlite") << 1 << d << (M + "2013-03-05 00:00:00" + M) << (M + "2013-03-05 14:07:09" + M) << (M + "14:07:09" + M);
        QTest::newRow("mysql") << 2 << d << (M + "2013-03-05" + M) << (M + "2013-03-05 14:07:09" + M) << (M + "14:07:09" + M);
        // Slashed text is read day first, and a missing time counts as midnight.
        QTest::newRow("italian text") << 2 << QVariant(QStringLiteral("05/03/2013")) << (M + "2013-03-05" + M)
                                      << (M + "2013-03-05 00:00:00" + M) << (M + "00:00:00" + M);
        // Null is expected as a bare word without markers, so that it reaches the database as NULL
        // and not as a text.
        QTest::newRow("null") << 1 << QVariant() << "Null" << "Null" << "Null";
        QTest::newRow("empty text") << 1 << QVariant(QString()) << "Null" << "Null" << "Null";
        QTest::newRow("other text") << 1 << QVariant(QStringLiteral("domani")) << "Null" << "Null" << "Null";
        // An unknown kind yields an empty string even for a valid date, which differs from the
        // Null given for an unreadable value.
        QTest::newRow("unknown kind") << 5 << d << "" << "" << "";
    }

    void dateLiterals()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        QFETCH(QString, time);
        cTestEnv env;
        QCOMPARE(ado().getSQLDate(value, short(kind)), date);
        QCOMPARE(ado().getSQLDateTime(value, short(kind)), dateTime);
        QCOMPARE(ado().getSQLTime(value, short(kind)), time);
        // The kind of the object is used when none is passed.
        ado().setTipoServer(short(kind));
        // Must follow setTipoServer, since this call takes the kind from the object. The unknown
        // kind 5 has to give an empty string by this route too.
        QCOMPARE(ado().getSQLDate(value), date);
    }

    // A date typed in an input field becomes the same date in SQL: the
    // literal builders read texts with the input fields' own routine, so
    // every form one accepts the other accepts, and what one refuses (a
    // year before 100, a day that does not exist) the other refuses.
    void dateLetteComeICampi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso"); // yyyy-MM-dd HH:mm:ss, empty when refused
        // Two-digit years are spread over two centuries: 13 is read as 2013, while 45 in the next
        // row is read as 1945.
        QTest::newRow("short year") << "5/3/13" << "2013-03-05 00:00:00";
        QTest::newRow("short year 1900s") << "5/3/45" << "1945-03-05 00:00:00";
        QTest::newRow("dashes") << "05-03-2013" << "2013-03-05 00:00:00";
        QTest::newRow("dots") << "05.03.2013" << "2013-03-05 00:00:00";
        QTest::newRow("single digits with time") << "5/3/2013 14:30" << "2013-03-05 14:30:00";
        QTest::newRow("with seconds") << "05/03/2013 14:07:09" << "2013-03-05 14:07:09";
        QTest::newRow("stored form") << "2013-03-05 14:07:09" << "2013-03-05 14:07:09";
        QTest::newRow("iso date") << "2013-03-05" << "2013-03-05 00:00:00";
        QTest::newRow("spaces around") << "  05/03/2013  " << "2013-03-05 00:00:00";
        // A four-digit year is taken literally, so 0099 is refused and not widened to 1999.
        QTest::newRow("year 99 written in full") << "05/03/0099" << "";
        // The day is not rolled over into March.
        QTest::newRow("no such day") << "31/02/2013" << "";
        // A bad hour refuses the whole text; the valid date part is not kept on its own.
        QTest::newRow("no such hour") << "05/03/2013 25:00" << "";
        QTest::newRow("word") << "domani" << "";
    }

    void dateLetteComeICampi()
    {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        cTestEnv env;
        // The input field's reading serves as the reference for the SQL literals below. It comes
        // back as dd/MM/yyyy HH:mm:ss, or empty when the text is refused.
        const QString campo = formattaDataOra(testo);
        if (atteso.isEmpty()) {
            QCOMPARE(campo, QString());
            for (short kind : {short(0), short(1), short(2)}) {
                QCOMPARE(ado().getSQLDate(testo, kind), QStringLiteral("Null"));
                QCOMPARE(ado().getSQLDateTime(testo, kind), QStringLiteral("Null"));
            }
            // Refused rows have no expected date to parse, so the checks below would fail on them.
            return;
        }
        // Parsing the expected text first, and checking that it is valid, catches a mistyped row
        // before it is blamed on the builders.
        const QDateTime d = QDateTime::fromString(atteso, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(d.isValid());
        QCOMPARE(campo, d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        QCOMPARE(ado().getSQLDateTime(testo, 2), M + atteso + M);
        QCOMPARE(ado().getSQLDateTime(testo, 1), M + atteso + M);
        // The first ten characters are the yyyy-MM-dd part, so a typed time such as 14:30 must
        // vanish from the date literal.
        QCOMPARE(ado().getSQLDate(testo, 2), M + atteso.left(10) + M);
        QCOMPARE(ado().getSQLDate(testo, 1), M + atteso.left(10) + QStringLiteral(" 00:00:00") + M);
        QCOMPARE(ado().getSQLDate(testo, 0), QStringLiteral("{ d ") + M + atteso.left(10) + M + QStringLiteral(" }"));
    }

    void numberLiterals_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("orZero");
        QTest::newRow("comma decimal") << QVariant(QStringLiteral("1,5")) << "1.5" << "1.5";
        QTest::newRow("dot decimal") << QVariant(QStringLiteral("1.5")) << "1.5" << "1.5";
        // When both separators appear, the dot groups and the comma marks decimals: 1.234,50 gives
        // 1234.5. A lone dot, as in 1.5, is a decimal point.
        QTest::newRow("grouped italian") << QVariant(QStringLiteral("1.234,50")) << "1234.5" << "1234.5";
        QTest::newRow("plain 2.5") << QVariant(QStringLiteral("2.5")) << "2.5" << "2.5";
        // The sum is slightly above 0.3 in binary floating point, so the builder must round away
        // that noise instead of printing every digit.
        QTest::newRow("double") << QVariant(0.1 + 0.2) << "0.3" << "0.3";
        QTest::newRow("integer") << QVariant(42) << "42" << "42";
        QTest::newRow("negative") << QVariant(QStringLiteral("-3,25")) << "-3.25" << "-3.25";
        // The raw value counts ten-thousandths, so 123450 is 12.345.
        QTest::newRow("currency") << QVariant::fromValue(Currency::fromRaw(123450)) << "12.345" << "12.345";
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << "Null" << "0";
        QTest::newRow("two dots") << QVariant(QStringLiteral("1.2.3")) << "Null" << "0";
        // The whole text must be a number. The leading 1 is not picked out, and nothing of the
        // rest reaches the SQL.
        QTest::newRow("injection") << QVariant(QStringLiteral("1; DROP TABLE T")) << "Null" << "0";
        QTest::newRow("null") << QVariant() << "Null" << "0";
        QTest::newRow("empty") << QVariant(QString()) << "Null" << "0";
    }

    void numberLiterals()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, number);
        QFETCH(QString, orZero);
        QCOMPARE(cAdoSqlServer::getSqlNumber(value), number);
        // Differs from getSqlNumber only where that gives Null: here the same values give 0.
        QCOMPARE(cAdoSqlServer::getSqlNumberOrZero(value), orZero);
    }

    void quoteText()
    {
        // A value's own markers are doubled so that it cannot end its literal.
        const QString v = QStringLiteral("a") + M + QStringLiteral("' OR 1=1");
        // quoteText turns a¤' OR 1=1 into ¤a¤¤' OR 1=1¤. Preparation then reads the pair as one
        // character and doubles the apostrophe, so the two steps together give back the original
        // value.
        const QString sql = QStringLiteral("SELECT 1 WHERE X = ") + cAdoSqlServer::quoteText(v);
        QCOMPARE(cAdoSqlServer::prepareSQLFor(sql, 1), QStringLiteral("SELECT 1 WHERE X = 'a") + M + QStringLiteral("'' OR 1=1'"));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAdoSql)
#include "tst_cAdoSqlServer_sql.moc"
