// Tax code, VAT number and EAN-13: the published check rules, and the text
// the barcode font draws.

#include "common/bCodiciFiscali.h"

#include <QtTest>

// Checks tax codes, VAT numbers and EAN-13 barcodes against tables of input and expected result.
// Each _data function fills the rows, and the test of the same name fetches one row and calls the
// library function once. The tests share no state, so they can run in any order. Because they are
// named after the functions they call, the leading :: is needed to reach the global function
// instead of the test method.
class TestCodiciFiscali : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkPartitaIva_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("valido");
        QTest::newRow("valida") << "12345678903" << true;
        // The weighted sum is 1 + 9 = 10 (9 doubled is 18, less 9), so the check digit must come
        // out as 0, not 10.
        QTest::newRow("somma multipla di 10") << "19000000000" << true;
        QTest::newRow("cifra di controllo errata") << "12345678904" << false;
        QTest::newRow("dieci caratteri") << "1234567890" << false;
        QTest::newRow("caratteri oltre l'undicesimo") << "12345678903XYZ" << true;
        QTest::newRow("vuota") << "" << false;
        // A non-digit counts 0: "A" in place of a 0 keeps the sum.
        QTest::newRow("lettera conta zero") << "1A000000000" << false;
        QTest::newRow("lettera al posto di zero") << "19000A00000" << true;
    }
    void checkPartitaIva()
    {
        QFETCH(QString, codice);
        QFETCH(bool, valido);
        QCOMPARE(::checkPartitaIva(codice), valido);
    }

    // Any single changed digit among the first ten breaks the check.
    void checkPartitaIvaUnaCifraCambiata()
    {
        const QString valida = QStringLiteral("12345678903");
        for (int i = 0; i < 11; ++i) {
            QString c = valida;
            // Adds one to the digit and turns 9 into 0. The loop also reaches the eleventh
            // character, so a changed check digit must fail too.
            c[i] = QChar(u'0' + (c[i].digitValue() + 1) % 10);
            QVERIFY2(!::checkPartitaIva(c), qPrintable(c));
        }
    }

    void checkCodiceFiscale_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("valido");
        QTest::newRow("valido") << "RSSMRA85T10A562S" << true;
        QTest::newRow("minuscolo") << "rssmra85t10a562s" << true;
        QTest::newRow("altro valido") << "BNCGVN70A01H501H" << true;
        QTest::newRow("quindici caratteri") << "RSSMRA85T10A562" << false;
        QTest::newRow("una cifra cambiata") << "RSSMRA86T10A562S" << false;
        QTest::newRow("controllo errato") << "RSSMRA85T10A562T" << false;
        // Only the first sixteen characters count, while one too few is refused.
        QTest::newRow("oltre sedici ignorati") << "RSSMRA85T10A562SXX" << true;
        QTest::newRow("vuoto") << "" << false;
    }
    void checkCodiceFiscale()
    {
        QFETCH(QString, codice);
        QFETCH(bool, valido);
        QCOMPARE(::checkCodiceFiscale(codice), valido);
    }

    void getEAN13ChekDigit_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<int>("cifra");
        // 26 from the odd places plus 3 times 22 from the even ones makes 92, and 8 more reach
        // 100.
        QTest::newRow("esempio") << "123456789012" << 8;
        QTest::newRow("zeri") << "000000000000" << 0;
        QTest::newRow("undici caratteri") << "12345678901" << -1;
        QTest::newRow("tredici cifre") << "1234567890128" << 8;
        // A thirteenth character is not read: the result is the right digit, 8, even where a 0
        // stands.
        QTest::newRow("tredici cifre con controllo errato") << "1234567890120" << 8;
        QTest::newRow("altro") << "400638133393" << 1;
        QTest::newRow("non cifra conta zero") << "A23456789012" << 9;
    }
    void getEAN13ChekDigit()
    {
        QFETCH(QString, codice);
        QFETCH(int, cifra);
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(int(::getEAN13ChekDigit(codice)), cifra);
    }

    void EncodeEAN13_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("testo");
        // The first digit is written plainly and picks, for the next six, between the letters A-J
        // and K-T: here 4 becomes O, not E. The last six use a-j.
        QTest::newRow("prima cifra 1") << "1234567890128" << "1CDOFQR*ijabci+";
        QTest::newRow("zeri") << "0000000000000" << "0AAAAAA*aaaaaa+";
        QTest::newRow("prima cifra 4") << "4006381333931" << "4AKGDSL*dddjdb+";
        QTest::newRow("prima cifra 9") << "9999999999999" << "9JTTJTJ*jjjjjj+";
        // Missing digits count as 0, the last one included; no check digit is worked out.
        QTest::newRow("corto") << "12" << "1CAKAKK*aaaaaa+";
    }
    void EncodeEAN13()
    {
        QFETCH(QString, codice);
        QFETCH(QString, testo);
        QCOMPARE(::EncodeEAN13(codice), testo);
    }
};

QTEST_MAIN(TestCodiciFiscali)
#include "tst_codiciFiscali.moc"
