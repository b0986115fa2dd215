// Formatting and value conversion: Italian whatever the machine's locale
// (CTest runs with LC_ALL=C, and the default locale is set to English here),
// with the three number rules kept apart: the Italian reading ("2.5" is
// 25, the dot groups thousands), amounts rounded half away from zero, and
// the pivot year of two-digit years.

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "support/cTestEnv.h"

#include <QtTest>


namespace {
// An invalid QVariant, for which isNull() is true; it plays the database Null in the tables below.
QVariant nullo() { return QVariant(); }
// Builds an amount straight from its raw count of ten-thousandths, so no double comes in between:
// moneta(26750) is exactly 2.6750.
QVariant moneta(qint64 raw) { return QVariant::fromValue(Currency::fromRaw(raw)); }
}

// Qt Test pairs each slot with the one named like it plus _data: the _data slot fills a table,
// then the test slot runs once for every row and reads its columns by name. Slots without a table
// run once. The test slots often bear the name of the function they test, so calls go through a
// leading ::, without which the name would find the slot itself.
class TestFormattazione : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots. With the English default, a function that
    // formatted through it would write 1,234.50 where the tables want 1.234,50.
    void initTestCase()
    {
        // Nothing may depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Each row streams its values in the order of the addColumn calls and with exactly their
    // types, which Qt Test checks while running; that is why the values are wrapped in QVariant
    // explicitly.
    void formattaImporto_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("decimali");
        // Chooses what a value that is not a number gives: true an empty text, false a formatted
        // zero.
        QTest::addColumn<bool>("vuoto");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("null") << nullo() << 2 << false << "0,00";
        QTest::newRow("null vuoto") << nullo() << 2 << true << "";
        QTest::newRow("testo") << QVariant("abc") << 2 << false << "0,00";
        QTest::newRow("testo vuoto") << QVariant("abc") << 2 << true << "";
        QTest::newRow("vuoto") << QVariant("") << 2 << false << "0,00";
        QTest::newRow("milioni") << QVariant(1234567.891) << 2 << false << "1.234.567,89";
        QTest::newRow("gruppi e decimali") << QVariant(1234.5) << 2 << false << "1.234,50";
        // With zero decimals the decimal comma stays at the end; formattaIntero is the one that
        // leaves it out.
        QTest::newRow("zero decimali") << QVariant(12) << 0 << false << "12,";
        QTest::newRow("zero decimali null") << nullo() << 0 << false << "0,";
        // Half away from zero gives 13; rounding half to even would give 12.
        QTest::newRow("zero decimali arrotonda") << QVariant(12.5) << 0 << false << "13,";
        QTest::newRow("testo italiano") << QVariant("1.234,50") << 2 << false << "1.234,50";
        QTest::newRow("punto come migliaia") << QVariant("2.5") << 2 << false << "25,00";
        QTest::newRow("negativo") << QVariant(-1234.5) << 2 << false << "-1.234,50";
        // The sign is judged after rounding: -0.001 becomes zero at two decimals and must not read
        // -0,00.
        QTest::newRow("negativo che arrotonda a zero") << QVariant(-0.001) << 2 << false << "0,00";
        // The carry runs through every digit and adds one, so the thousands dot has to be placed
        // after rounding.
        QTest::newRow("riporto") << QVariant(999.995) << 2 << false << "1.000,00";
        // 2.675 is 2.67499999... as a double: the amount still reads 2,68.
        QTest::newRow("double a metà") << QVariant(2.675) << 2 << false << "2,68";
        // The raw value is 2.6750, a true half at the second decimal, so it gives the same text as
        // the double above.
        QTest::newRow("currency a metà") << moneta(26750) << 2 << false << "2,68";
        // Raw -12345678 is -1234.5678: at four decimals every digit of the currency shows and
        // nothing is rounded.
        QTest::newRow("currency 4 decimali") << moneta(-12345678) << 4 << false << "-1.234,5678";
        QTest::newRow("data non è numero") << QVariant(QDate(2013, 3, 5)) << 2 << true << "";
        // 1e20 is past the 64-bit integer range (about 9.22e18), so this row fails if the whole
        // part is passed through a qint64.
        QTest::newRow("molto grande") << QVariant(1e20) << 0 << false << "100.000.000.000.000.000.000,";
    }
    void formattaImporto()
    {
        QFETCH(QVariant, valore);
        QFETCH(int, decimali);
        QFETCH(bool, vuoto);
        QFETCH(QString, atteso);
        QCOMPARE(::formattaImporto(valore, decimali, vuoto), atteso);
    }

    // Whole numbers with grouping dots and no comma; null and text that is no number both give 0.
    void formattaIntero_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("null") << nullo() << "0";
        QTest::newRow("milioni") << QVariant(1234567) << "1.234.567";
        QTest::newRow("testo") << QVariant("abc") << "0";
        // The dot is dropped on reading, giving 1234, and put back by the grouping.
        QTest::newRow("testo italiano") << QVariant("1.234") << "1.234";
        QTest::newRow("arrotonda") << QVariant(2.5) << "3";
        QTest::newRow("negativo") << QVariant(-1234) << "-1.234";
        QTest::newRow("piccolo") << QVariant(999) << "999";
    }
    void formattaIntero()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, atteso);
        QCOMPARE(::formattaIntero(valore), atteso);
    }

    // One value feeds two functions, so each row carries two expected texts: the date alone and
    // the date with its time.
    void formattaData_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("dataOra");
        QTest::newRow("null") << nullo() << "" << "";
        // A date with no time counts as midnight in the longer form.
        QTest::newRow("data") << QVariant(QDate(2013, 3, 5)) << "05/03/2013" << "05/03/2013 00:00:00";
        QTest::newRow("data e ora") << QVariant(QDateTime(QDate(2013, 3, 5), QTime(14, 30, 5))) << "05/03/2013"
                                    << "05/03/2013 14:30:05";
        QTest::newRow("testo con anno a due cifre") << QVariant("5/3/13") << "05/03/2013" << "05/03/2013 00:00:00";
        // 45 falls in the 1900s while 13 in the row above falls in the 2000s, so the pivot lies
        // between them.
        QTest::newRow("anno a due cifre nel novecento") << QVariant("5/3/45") << "05/03/1945" << "05/03/1945 00:00:00";
        QTest::newRow("ora con i punti") << QVariant("05/03/2013 14.30.05") << "05/03/2013" << "05/03/2013 14:30:05";
        QTest::newRow("forma del database") << QVariant("2013-03-05 14:30:05") << "05/03/2013" << "05/03/2013 14:30:05";
        // A day that does not exist gives an empty text; it is not carried over into March.
        QTest::newRow("giorno inesistente") << QVariant("31/02/2013") << "" << "";
        QTest::newRow("testo") << QVariant("abc") << "" << "";
        // A plain number is not read as a count of days, so both forms stay empty.
        QTest::newRow("numero") << QVariant(12) << "" << "";
    }
    void formattaData()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, data);
        QFETCH(QString, dataOra);
        QCOMPARE(::formattaData(valore), data);
        QCOMPARE(::formattaDataOra(valore), dataOra);
    }

    // A time of day without its seconds, ":" between hours and minutes
    // whatever the locale says (the default locale here is English, the C
    // locale underneath).
    void formattaOra_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("ora");
        // Seconds are cut, not rounded: 14:05:59 stays 14:05.
        QTest::newRow("ora con i secondi") << QVariant(QTime(14, 5, 59)) << "14:05";
        QTest::newRow("data e ora") << QVariant(QDateTime(QDate(2013, 3, 5), QTime(9, 7, 1))) << "09:07";
        QTest::newRow("data sola") << QVariant(QDate(2013, 3, 5)) << "00:00";
        QTest::newRow("testo ora") << QVariant("14:05:59") << "14:05";
        QTest::newRow("testo data e ora") << QVariant("05/03/2013 23:59:59") << "23:59";
        QTest::newRow("null") << nullo() << "";
        // A default QTime is invalid, which is different from midnight: it gives an empty text,
        // not 00:00.
        QTest::newRow("ora non valida") << QVariant(QTime()) << "";
        QTest::newRow("non una data") << QVariant("abc") << "";
        QTest::newRow("numero") << QVariant(12) << "";
    }
    void formattaOra()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, ora);
        QCOMPARE(::formattaOra(valore), ora);
    }

    // Text shorter than the width gets spaces on its left; longer text keeps its first characters,
    // so abcdef at width 3 is abc.
    void allineaStringa_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("larghezza");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("a destra") << QVariant(42) << 5 << "   42";
        QTest::newRow("tagliato") << QVariant("abcdef") << 3 << "abc";
        QTest::newRow("uguale") << QVariant("abc") << 3 << "abc";
        // The number becomes text with a comma first, 2,5, and its three characters are then
        // padded to five.
        QTest::newRow("decimale italiano") << QVariant(2.5) << 5 << "  2,5";
    }
    void allineaStringa()
    {
        QFETCH(QVariant, valore);
        QFETCH(int, larghezza);
        QFETCH(QString, atteso);
        QCOMPARE(::allineaStringa(valore, larghezza), atteso);
    }

    void allineaStringaLarghezzaNegativa()
    {
        // A negative width is refused with a cErrore; the check fails if nothing is thrown or if
        // the exception is of an unrelated type.
        QVERIFY_THROWS_EXCEPTION(cErrore, ::allineaStringa(QVariant("x"), -1));
    }

    // The day part appears only from 86400 seconds up. 90061 is 86400 + 3600 + 60 + 1, hence one
    // day and 01:01:01.
    void formatDurata_data()
    {
        QTest::addColumn<int>("secondi");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("secondi") << 59 << "00:00:59";
        QTest::newRow("un giorno") << 86400 << "1 day(s), 00:00:00";
        QTest::newRow("tutto") << 90061 << "1 day(s), 01:01:01";
        QTest::newRow("zero") << 0 << "00:00:00";
    }
    void formatDurata()
    {
        QFETCH(int, secondi);
        QFETCH(QString, atteso);
        QCOMPARE(::formatDurata(secondi), atteso);
    }

    // The result is text in a plain form: comma for decimals, no grouping dots, no needless zeros
    // at either end. What cannot be read as a number gives 0.
    void getValoreNumerico_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("punto come migliaia") << QVariant("12.5") << "125";
        QTest::newRow("italiano") << QVariant("1.234,56") << "1234,56";
        QTest::newRow("zeri finali") << QVariant("1.234,50") << "1234,5";
        QTest::newRow("double") << QVariant(1234.5) << "1234,5";
        QTest::newRow("negativo") << QVariant("-0,5") << "-0,5";
        QTest::newRow("spazi") << QVariant("  7 ") << "7";
        QTest::newRow("zeri iniziali") << QVariant("007") << "7";
        QTest::newRow("testo") << QVariant("abc") << "0";
        QTest::newRow("null") << nullo() << "0";
        // A second comma makes the whole text unreadable: the result is 0, not the 1,2 at its
        // start.
        QTest::newRow("due virgole") << QVariant("1,2,3") << "0";
    }
    void getValoreNumerico()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, atteso);
        cTestEnv env;
        QCOMPARE(::getValoreNumerico(valore, false), atteso);
        // With false as second argument even the unreadable rows must stay silent.
        QCOMPARE(env.msg().calls().size(), 0);
    }

    // The same reading with the warning switched on: the result is still 0, and one message with a
    // single Ok button goes out.
    void getValoreNumericoAvvisa()
    {
        cTestEnv env;
        QCOMPARE(::getValoreNumerico(QVariant("a.bc"), true), QStringLiteral("0"));
        // A failed QCOMPARE leaves the slot, so first() below is not reached on an empty list.
        QCOMPARE(env.msg().calls().size(), 1);
        const cScriptedCall& c = env.msg().calls().first();
        QCOMPARE(c.icon, MsgIcon::Exclamation);
        QCOMPARE(c.buttons, MsgButtons::Ok);
        QVERIFY2(c.text.startsWith(QStringLiteral("Attenzione! è stato riscontrata una incongruenza di valore:")),
                 qPrintable(c.text));
        // The text is shown as read, with its dots removed.
        QVERIFY2(c.text.endsWith(QStringLiteral("Si attendeva un numero ed è stato trovato il valore: [abc]")),
                 qPrintable(c.text));
        // A number never warns.
        QCOMPARE(::getValoreNumerico(QVariant("12"), true), QStringLiteral("12"));
        // The count still includes the warning from the first call, so 1 means that the second
        // call added nothing.
        QCOMPARE(env.msg().calls().size(), 1);
    }

    // Results are compared as raw ten-thousandths, so the check is exact: 2,5 is 25000. The qint64
    // casts are needed to match the column type.
    void getValoreCurrency_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("italiano") << QVariant("1.234,50") << qint64(12345000);
        QTest::newRow("punto come migliaia") << QVariant("2.5") << qint64(250000);
        QTest::newRow("virgola") << QVariant("2,5") << qint64(25000);
        QTest::newRow("double") << QVariant(2.5) << qint64(25000);
        // 1,23455 is 12345.5 ten-thousandths, and the half goes up to 12346.
        QTest::newRow("quinto decimale arrotondato") << QVariant("1,23455") << qint64(12346);
        QTest::newRow("testo") << QVariant("abc") << qint64(0);
        QTest::newRow("null") << nullo() << qint64(0);
        QTest::newRow("currency") << moneta(-15) << qint64(-15);
        // Doubles and whole numbers as a read hands them over: the amount of
        // their text (a double's with 15 significant digits).
        QTest::newRow("double 3,96") << QVariant(3.96) << qint64(39600);
        // The sum is 0.30000000000000004 as a double; at 15 significant digits it is 0.3, hence
        // 3000.
        QTest::newRow("double non esatto") << QVariant(0.1 + 0.2) << qint64(3000);
        QTest::newRow("double un decimillesimo") << QVariant(0.0001) << qint64(1);
        // 0.4 of a ten-thousandth rounds down to nothing, without an error.
        QTest::newRow("double sotto il decimillesimo") << QVariant(0.00004) << qint64(0);
        QTest::newRow("double negativo") << QVariant(-12.3456) << qint64(-123456);
        QTest::newRow("double a 15 cifre") << QVariant(99999999999.9999) << qint64(999999999999999);
        QTest::newRow("intero") << QVariant(qint64(123)) << qint64(1230000);
        QTest::newRow("intero negativo") << QVariant(-7) << qint64(-70000);
        // The largest whole amount that fits: times 10000 it is just below the qint64 maximum of
        // 9223372036854775807. The next one up is tested in overflowSegnalati.
        QTest::newRow("intero al limite") << QVariant(qint64(922337203685477)) << qint64(9223372036854770000);
    }
    void getValoreCurrency()
    {
        QFETCH(QVariant, valore);
        QFETCH(qint64, raw);
        cTestEnv env;
        QCOMPARE(::getValoreCurrency(valore).raw(), raw);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // Text follows the same Italian reading, dots dropped and comma as decimal point, and text
    // that is no number gives 0.
    void getValoreSingle()
    {
        QCOMPARE(::getValoreSingle(QVariant("1.234,5")), 1234.5f);
        QCOMPARE(::getValoreSingle(QVariant("abc")), 0.0f);
        QCOMPARE(::getValoreSingle(QVariant(-0.25)), -0.25f);
    }

    // An amount beyond the currency's range is an overflow: reported, 0.
    void overflowSegnalati()
    {
        cTestEnv env;
        QCOMPARE(::getValoreCurrency(QVariant("9999999999999999999999")).raw(), qint64(0));
        // 1e300 is far above the largest float, about 3.4e38.
        QCOMPARE(::getValoreSingle(QVariant(1e300)), 0.0f);
        QCOMPARE(::getValoreCurrency(QVariant(qint64(922337203685478))).raw(), qint64(0));
        // One error window per call above. Checking the count first also keeps at(0) within the
        // list.
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 3);
        QCOMPARE(env.msg().calls().at(0).error.routine, QStringLiteral("getValoreCurrency"));
        QCOMPARE(env.msg().calls().at(0).error.modulo, QStringLiteral("bQuarneloCommon"));
    }

    // The result is a piece of SQL text: the digits of a key above zero, or the word Null for
    // everything else.
    void getIDOrNullStr_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("zero") << QVariant(0) << "Null";
        QTest::newRow("negativo") << QVariant(-5) << "Null";
        QTest::newRow("null") << nullo() << "Null";
        QTest::newRow("testo") << QVariant("abc") << "Null";
        QTest::newRow("vuoto") << QVariant("") << "Null";
        QTest::newRow("chiave") << QVariant(7) << "7";
        QTest::newRow("chiave testo") << QVariant("12") << "12";
        QTest::newRow("double intero") << QVariant(7.0) << "7";
        // A fraction never reaches the statement with its comma.
        QTest::newRow("frazione") << QVariant("12,7") << "12";
        // The fraction is cut before the test for a positive key: 0,5 becomes 0 and so Null, just
        // as 12,7 above becomes 12 and not 13.
        QTest::newRow("frazione sotto uno") << QVariant("0,5") << "Null";
        QTest::newRow("testo -1") << QVariant("-1") << "Null";
    }
    void getIDOrNullStr()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, atteso);
        QCOMPARE(::getIDOrNullStr(valore), atteso);
    }

    // Maps a stored value to a check box state: both -1 and 1 mean checked, and 2, the grey state,
    // passes through as it is.
    void getChekByBool_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("atteso");
        QTest::newRow("-1") << QVariant(-1) << 1;
        QTest::newRow("1") << QVariant(1) << 1;
        QTest::newRow("true") << QVariant(true) << 1;
        QTest::newRow("false") << QVariant(false) << 0;
        QTest::newRow("grigio") << QVariant(2) << 2;
        QTest::newRow("null") << nullo() << 0;
        QTest::newRow("testo numero") << QVariant("-1") << 1;
    }
    void getChekByBool()
    {
        QFETCH(QVariant, valore);
        QFETCH(int, atteso);
        QCOMPARE(int(::getChekByBool(valore)), atteso);
    }

    // Text that is no number and a number as large as 40000 both give the unchecked state, and
    // each reports an error window.
    void getChekByBoolTestoSegnalato()
    {
        cTestEnv env;
        QCOMPARE(int(::getChekByBool(QVariant("abc"))), 0);
        QCOMPARE(int(::getChekByBool(QVariant(40000))), 0);
        QCOMPARE(env.msg().count(cScriptedCall::ErrorWindow), 2);
        QCOMPARE(env.msg().calls().at(0).error.routine, QStringLiteral("getChekByBool"));
    }

    // The way back from check box to boolean: any of the non-zero numbers here is true, the grey 2
    // included.
    void getBoolByChek_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("null") << nullo() << false;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("vuoto") << QVariant("") << false;
        QTest::newRow("-1") << QVariant(-1) << true;
        QTest::newRow("2") << QVariant(2) << true;
        QTest::newRow("true") << QVariant(true) << true;
        // Leading digits are enough here: 2abc counts as 2 and is true, while abc has none and is
        // false.
        QTest::newRow("numero in testa") << QVariant("2abc") << true;
        QTest::newRow("testo") << QVariant("abc") << false;
        QTest::newRow("testo zero") << QVariant("0,0") << false;
    }
    void getBoolByChek()
    {
        QFETCH(QVariant, valore);
        QFETCH(bool, atteso);
        QCOMPARE(::getBoolByChek(valore), atteso);
    }

    // Works on text that already has its decimal comma. Empty text and text that is no number come
    // back unchanged instead of becoming zero.
    void applicaModelloNumero_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<bool>("migliaia");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("importo") << "1234,5" << 2 << true << "1.234,50";
        QTest::newRow("senza gruppi") << "1234,5" << 2 << false << "1234,50";
        QTest::newRow("zero decimali") << "12" << 0 << true << "12,";
        // -1 decimals drops the comma altogether, while 0 keeps it as in the row above. 1234,6 is
        // rounded to 1235 and then grouped.
        QTest::newRow("intero") << "1234,6" << -1 << true << "1.235";
        QTest::newRow("vuoto") << "" << 2 << true << "";
        QTest::newRow("non numero") << "abc" << 2 << true << "abc";
    }
    void applicaModelloNumero()
    {
        QFETCH(QString, testo);
        QFETCH(int, decimali);
        QFETCH(bool, migliaia);
        QFETCH(QString, atteso);
        QCOMPARE(::applicaModelloNumero(testo, decimali, migliaia), atteso);
    }
};

// Creates the application object and runs the slots. The moc output is included after it because a
// Q_OBJECT class defined in a .cpp file needs its meta-object code in the same translation unit.
QTEST_MAIN(TestFormattazione)
#include "tst_formattazione.moc"
