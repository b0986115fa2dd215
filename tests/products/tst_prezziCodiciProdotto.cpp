// The product card's arithmetic and codes without the window: the worked
// prices (each step reading the previous one as shown), VAT 0, negative
// purchase prices, 0 and 4 decimals, ties at 4 decimals, the reference
// price filled only while 0; barcodes from a given moment with their check
// digits and the next free one on a clash; brand plus code with and without
// a brand, on insert and on update, on SQLite and MariaDB.

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "products/bCodiciProdotto.h"
#include "products/bPrezziProdotto.h"
#include "products/cProdotto.h"
#include "support/cTestEnv.h"

#include <QtTest>

using prezzi::Campo;
using prezzi::cCampiPrezzo;

namespace {

// Takes literals with a decimal point, as in c("33.33"), while the card fields in the rows below
// hold text with a decimal comma.
Currency c(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// Inserts a brand whose description repeats its code and returns the new row's RID, which the
// brand tests then pass on as a product's brand.
qint32 marca(const QString& codice)
{
    return ado().getIDByInsert(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"),
                               QVariantList{codice, codice}, QStringLiteral("test"), QStringLiteral("RID"),
                               QStringLiteral("Marche"));
}

// Saves a minimal product through prodotti::salva, the same routine the tests exercise, and
// returns the RID that the save put into the object. A failed save gives -1, so callers check for
// a result above 0. Passing -1 as lMarca means no brand. barcodeGenerato is not set here, so a
// barcode given to this helper counts as typed.
qint32 prodotto(const QString& codice, qint32 lMarca, const QString& barcode = QString())
{
    cProdotto p;
    p.codice = codice;
    p.descrizione = QStringLiteral("P ") + codice;
    p.marca.rid = lMarca;
    p.barcode = barcode;
    if (!prodotti::salva(p, QDateTime::currentDateTime(), QStringLiteral("test")))
        return -1;
    return p.rid;
}

} // namespace

// Qt Test runs the private slots in declaration order and feeds each one from the slot of the same
// name ending in _data, where there is one. The price and barcode arithmetic runs without a
// database; the two tests that save products each build their own cTestEnv, so neither relies on
// rows left by the other.
class TestPrezziCodiciProdotto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row: the fields before, the field left, VAT, decimals, and the
    // fields after (acquisto, lordo, listino1, lordo1, ricarico, pListino).
    void ricalcolaPrezzi_data()
    {
        QTest::addColumn<QStringList>("prima");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QStringList>("dopo");
        // The enum values travel through the table as int, matching the type of the "campo"
        // column, and are cast back to Campo in the test body.
        const int A = int(Campo::Acquisto), AL = int(Campo::AcquistoLordo), L = int(Campo::Listino1),
                  LL = int(Campo::Listino1Lordo), I = int(Campo::Iva);
        // 10 x 1,22 = 12,20. The field just left keeps its text "10" without being reformatted,
        // and with no list price the markup comes out as 0,00.
        QTest::newRow("netto10_lordo12,20") << QStringList{"10", "", "", "", "", ""} << A << "22" << 2
                                            << QStringList{"10", "12,20", "", "", "0,00", ""};
        // The reverse direction: 12,20 / 1,22 = 10,00 goes into the net field.
        QTest::newRow("lordo12,20_netto10,00") << QStringList{"", "12,20", "", "", "", ""} << AL << "22" << 2
                                               << QStringList{"10,00", "12,20", "", "", "0,00", ""};
        // 10 x 1,22 = 12,20 gross, and the markup is (10 - 8) / 8 = 25 %. The reference price was
        // 0,00, so it takes the gross list price. The purchase gross stays empty because leaving
        // the list price does not touch it.
        QTest::newRow("acq8_listino10_ricarico25") << QStringList{"8,00", "", "10", "", "", "0,00"} << L << "22" << 2
                                                   << QStringList{"8,00", "", "10", "12,20", "25,00", "12,20"};
        QTest::newRow("riferimento_non_zero_resta") << QStringList{"8,00", "", "10", "", "", "11,00"} << L << "22" << 2
                                                    << QStringList{"8,00", "", "10", "12,20", "25,00", "11,00"};
        // Leaving the VAT field recalculates both gross prices from their nets. The markup is
        // (7,25 - 3,50) / 3,50 = 107,14 %, and an empty reference price counts as 0 and is filled.
        QTest::newRow("iva0_lordo_uguale") << QStringList{"3,50", "", "7,25", "", "", ""} << I << "0" << 2
                                           << QStringList{"3,50", "3,50", "7,25", "7,25", "107,14", "7,25"};
        // The markup divides by the signed purchase price: (10 - (-5)) / -5 = -3, hence -300,00.
        QTest::newRow("acquisto_negativo") << QStringList{"-5,00", "", "10,00", "12,20", "", "1,00"} << A << "22" << 2
                                           << QStringList{"-5,00", "-6,10", "10,00", "12,20", "-300,00", "1,00"};
        // A purchase price of 0 cannot be divided by, so the markup becomes 0,00 and the earlier 9
        // is overwritten.
        QTest::newRow("acquisto_zero") << QStringList{"0", "", "10,00", "", "9", "1"} << L << "22" << 2
                                       << QStringList{"0", "", "10,00", "12,20", "0,00", "1"};
        // 12,20 / 1,22 = 10. With 0 decimals the text keeps its trailing comma, "10,". The setting
        // applies to the converted price only: markup and reference price still show two decimals.
        QTest::newRow("decimali0") << QStringList{"", "", "", "12,20", "", ""} << LL << "22" << 0
                                   << QStringList{"", "", "10,", "12,20", "0,00", "12,20"};
        // 9,6 x 1,22 = 11,712, rounded to 12, while the typed 9,6 keeps its decimal.
        QTest::newRow("decimali0_netto_arrotonda") << QStringList{"9,6", "", "", "", "", ""} << A << "22" << 0
                                                   << QStringList{"9,6", "12,", "", "", "0,00", ""};
        // 1,0025 x 10 % = 0,10025: ties to even at 4 decimals give 0,1002.
        QTest::newRow("decimali4_pari") << QStringList{"1,0025", "", "", "", "", ""} << A << "10" << 4
                                        << QStringList{"1,0025", "1,1027", "", "", "0,00", ""};
        // The other side of the tie: 1,0075 x 10 % = 0,10075 goes up to the even 0,1008, giving
        // 1,1083. Together with the row before, this tells ties to even apart from always rounding
        // up or always down.
        QTest::newRow("decimali4_pari_su") << QStringList{"1,0075", "", "", "", "", ""} << A << "10" << 4
                                           << QStringList{"1,0075", "1,1083", "", "", "0,00", ""};
        // Gross to net in exact decimals: 1,22 / 1,22 is 1, never 0,99.
        QTest::newRow("lordo_esatto") << QStringList{"", "", "", "1,22", "", ""} << LL << "22" << 4
                                      << QStringList{"", "", "1,0000", "1,22", "0,00", "1,22"};
        // On a VAT change the net prices lead: the old gross values of 1 are replaced by 11,00 and
        // 22,00, not converted back.
        QTest::newRow("iva_entrambi") << QStringList{"10,00", "1", "20,00", "1", "", ""} << I << "10" << 2
                                      << QStringList{"10,00", "11,00", "20,00", "22,00", "100,00", "22,00"};
    }
    void ricalcolaPrezzi()
    {
        QFETCH(QStringList, prima);
        QFETCH(int, campo);
        QFETCH(QString, iva);
        QFETCH(int, decimali);
        QFETCH(QStringList, dopo);
        // The initialiser is positional, so the six texts of each row must follow the member order
        // of cCampiPrezzo, the same order in which the comparison below reads them back.
        cCampiPrezzo f{prima[0], prima[1], prima[2], prima[3], prima[4], prima[5]};
        QVERIFY(prezzi::ricalcolaPrezzi(f, Campo(campo), Currency::fromString(iva), decimali));
        // Compared as text, so decimals, commas and untouched input count as well as amounts. The
        // extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{f.acquisto, f.acquistoLordo, f.listino1, f.listino1Lordo, f.ricarico, f.pListino}), dopo);
    }

    // Markup 33,33 on 3: 3,9999 shown as 4,00, gross 4,88, and the markup
    // read back from the shown 4,00 is 33,33 again.
    void ricaricoAndataERitorno()
    {
        cCampiPrezzo f{"3,00", "", "", "", "33,33", ""};
        QVERIFY(prezzi::calcolaRicarico(f, true, c("22"), 2));
        QCOMPARE(f.listino1, QStringLiteral("4,00"));
        QCOMPARE(f.listino1Lordo, QStringLiteral("4,88"));
        QCOMPARE(f.ricarico, QStringLiteral("33,33"));
        QCOMPARE(f.pListino, QStringLiteral("4,88"));
        // The bare function returns the unrounded 3 x 1,3333 = 3,9999; the rounding to 4,00
        // belongs to calcolaRicarico.
        QCOMPARE(prezzi::listinoDaRicarico(c("3"), c("33.33")), c("3.9999"));
    }

    // Markup 0 or purchase 0: the list price "0,00" and nothing else moves.
    void ricaricoZero_data()
    {
        QTest::addColumn<QString>("acquisto");
        QTest::addColumn<QString>("ricarico");
        QTest::newRow("ricarico0") << "3,00" << "0";
        QTest::newRow("ricarico_vuoto") << "3,00" << "";
        QTest::newRow("acquisto0") << "0,00" << "25,00";
    }
    void ricaricoZero()
    {
        QFETCH(QString, acquisto);
        QFETCH(QString, ricarico);
        // The starting prices are consistent (9,00 x 1,22 = 10,98) and not zero, so a gross or
        // reference price recalculated from the new 0,00 would show up in the checks below.
        cCampiPrezzo f{acquisto, "", "9,00", "10,98", ricarico, "10,98"};
        QVERIFY(prezzi::calcolaRicarico(f, true, c("22"), 2));
        QCOMPARE(f.listino1, QStringLiteral("0,00"));
        QCOMPARE(f.listino1Lordo, QStringLiteral("10,98"));
        QCOMPARE(f.pListino, QStringLiteral("10,98"));
        QCOMPARE(f.ricarico, ricarico);
    }

    // VAT -100 %: no net price exists; the conversion fails and leaves the
    // fields as they were.
    void ivaMenoCento()
    {
        // At -100 % the divisor 1 + VAT / 100 is 0. The 5,00 is there to show that the failed call
        // does not overwrite it.
        cCampiPrezzo f{"5,00", "", "", "", "", ""};
        QVERIFY(!prezzi::ricalcolaPrezzi(f, Campo::AcquistoLordo, c("-100"), 2));
        QCOMPARE(f.acquisto, QStringLiteral("5,00"));
    }

    void domandaListino_data()
    {
        QTest::addColumn<QString>("pListino");
        QTest::addColumn<QString>("lordo");
        QTest::addColumn<bool>("opzione");
        QTest::addColumn<bool>("chiede");
        QTest::newRow("diversi") << "10,00" << "12,20" << false << true;
        // The texts differ but the amounts agree at two decimals, so no question is asked.
        QTest::newRow("uguali_a_2_decimali") << "12,20" << "12,2000" << false << false;
        // With the option on, the question is suppressed even though the prices differ.
        QTest::newRow("opzione_PrezzoListino") << "10,00" << "12,20" << true << false;
    }
    void domandaListino()
    {
        QFETCH(QString, pListino);
        QFETCH(QString, lordo);
        QFETCH(bool, opzione);
        QFETCH(bool, chiede);
        cCampiPrezzo f{"", "", "", lordo, "", pListino};
        QCOMPARE(prezzi::chiedereAggiornaListino(f, opzione), chiede);
        // The update itself runs whatever the question's outcome, and rewrites the gross list
        // price at two decimals: "12,2000" becomes "12,20".
        prezzi::aggiornaListino(f);
        QCOMPARE(f.pListino, prezzi::scrivi(prezzi::leggi(lordo), 2));
    }

    void barcode_data()
    {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("atteso");
        const QDateTime m(QDate(2026, 3, 3), QTime(14, 5, 9));
        // 2026-03-03 14:05:09 gives the twelve digits 260303140509. Weighted 1 and 3 in turn they
        // sum to 93, so the check digit is 7.
        QTest::newRow("scheda") << m << 0 << "2603031405097";
        // For a variant the last two digits before the check digit are 60 + k instead of the
        // seconds: 61 here, 70 for k = 10. No clock second reaches those values, which keeps
        // variants apart from the card's own barcode.
        QTest::newRow("variante1") << m << 1 << QStringLiteral("260303140561") + QString::number(getEAN13ChekDigit("260303140561"));
        QTest::newRow("variante10") << m << 10 << QStringLiteral("260303140570") + QString::number(getEAN13ChekDigit("260303140570"));
    }
    void barcode()
    {
        QFETCH(QDateTime, momento);
        QFETCH(int, k);
        QFETCH(QString, atteso);
        const QString b = k == 0 ? prodotti::barcodeDaData(momento) : prodotti::barcodeVariante(momento, k);
        QCOMPARE(b, atteso);
        QVERIFY(prodotti::barcodeNumerico(b));
        // Here the check digit function receives all thirteen digits, and must give the same
        // result as for the first twelve.
        QCOMPARE(QString::number(getEAN13ChekDigit(b)), b.right(1));
    }

    void barcodeSuccessivo()
    {
        // The step is made on the twelve digits without the check digit, ...509 to ...510, and the
        // check digit is then worked out anew.
        QCOMPARE(*prodotti::barcodeSuccessivo(QStringLiteral("2603031405097")),
                 QStringLiteral("260303140510") + QString::number(getEAN13ChekDigit("260303140510")));
        // Twelve nines wrap round to twelve zeros, whose check digit is 0.
        QCOMPARE(*prodotti::barcodeSuccessivo(QStringLiteral("9999999999994")), QStringLiteral("0000000000000"));
        // A text that is not a full barcode has no successor and yields an empty optional.
        QVERIFY(!prodotti::barcodeSuccessivo(QStringLiteral("12345")));
    }

    // A generated barcode another product holds moves on to the next free
    // one when saved; a typed one is stored as typed.
    void barcodeGeneratoLibero()
    {
        cTestEnv env;
        env.useSqlite();
        const QString b = QStringLiteral("2603031405097");
        const QString b2 = *prodotti::barcodeSuccessivo(b);
        const QString b3 = *prodotti::barcodeSuccessivo(b2);
        // Products A and B occupy b and b2, so the save of C has to move twice before it finds b3
        // free.
        QVERIFY(prodotto(QStringLiteral("A"), -1, b) > 0);
        QVERIFY(prodotto(QStringLiteral("B"), -1, b2) > 0);
        cProdotto p;
        p.codice = QStringLiteral("C");
        p.descrizione = QStringLiteral("C");
        p.barcode = b;
        p.barcodeGenerato = true;
        QVERIFY(prodotti::salva(p, QDateTime::currentDateTime(), QStringLiteral("test")));
        // The save writes the barcode it settled on back into the object, so the caller sees b3
        // and not the one it passed in.
        QCOMPARE(p.barcode, b3);
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT BARCODE FROM Prodotti WHERE RID = ?"), {p.rid},
                                     QStringLiteral("test")).toString(), b3);
        // The encoded column must follow the moved barcode; encoding before the search for a free
        // one would leave it describing b.
        QCOMPARE(ado().getValueBySQL(QStringLiteral("SELECT EAN13CODE FROM Prodotti WHERE RID = ?"), {p.rid},
                                     QStringLiteral("test")).toString(), EncodeEAN13(b3));
        // Its own barcode on an update is no clash.
        p.barcodeGenerato = true;
        QVERIFY(prodotti::salva(p, QDateTime::currentDateTime(), QStringLiteral("test")));
        QCOMPARE(p.barcode, b3);
        cProdotto d;
        d.codice = QStringLiteral("D");
        d.descrizione = QStringLiteral("D");
        d.barcode = b;
        // barcodeGenerato is not set on D, so the save accepts a barcode that product A already
        // holds.
        QVERIFY(prodotti::salva(d, QDateTime::currentDateTime(), QStringLiteral("test")));
        QCOMPARE(d.barcode, b);
    }

    void marcaCodice_data()
    {
        QTest::addColumn<bool>("mysql");
        QTest::newRow("sqlite") << false;
        QTest::newRow("mariadb") << true;
    }
    void marcaCodice()
    {
        QFETCH(bool, mysql);
        cTestEnv env;
        if (mysql)
            QUARNELO_REQUIRE_MYSQL(env);
        else
            env.useSqlite();
        const qint32 m1 = marca(QStringLiteral("M1"));
        const qint32 m2 = marca(QStringLiteral("M2"));
        const qint32 senza = prodotto(QStringLiteral("A1"), -1);
        const qint32 conMarca = prodotto(QStringLiteral("B1"), m1);
        QVERIFY(senza > 0 && conMarca > 0);
        const QString o = QStringLiteral("test");
        // Insert: a Null brand matches a Null brand; another brand passes.
        QCOMPARE(prodotti::esisteMarcaCodice(QStringLiteral("A1"), -1, 0, o), std::optional<bool>(true));
        // A brand of 0 is treated like -1: both mean no brand.
        QCOMPARE(prodotti::esisteMarcaCodice(QStringLiteral("A1"), 0, 0, o), std::optional<bool>(true));
        QCOMPARE(prodotti::esisteMarcaCodice(QStringLiteral("A1"), m1, 0, o), std::optional<bool>(false));
        QCOMPARE(prodotti::esisteMarcaCodice(QStringLiteral("B1"), m1, 0, o), std::optional<bool>(true));
        QCOMPARE(prodotti::esisteMarcaCodice(QStringLiteral("B1"), m2, 0, o), std::optional<bool>(false));
        // The code matches without regard to case, on both database kinds.
        QCOMPARE(prodotti::esisteMarcaCodice(QStringLiteral("b1"), m1, 0, o), std::optional<bool>(true));
        QCOMPARE(prodotti::esisteMarcaCodice(QString(), -1, 0, o), std::optional<bool>(false));
        // Update: the product itself does not count, another one does.
        QCOMPARE(prodotti::esisteMarcaCodice(QStringLiteral("A1"), -1, senza, o), std::optional<bool>(false));
        // The excluded RID belongs to A1, so B1 is still found through the other product.
        QCOMPARE(prodotti::esisteMarcaCodice(QStringLiteral("B1"), m1, senza, o), std::optional<bool>(true));
        QCOMPARE(prodotti::esisteMarcaCodice(QStringLiteral("A1"), -1, conMarca, o), std::optional<bool>(true));
    }
};

QTEST_MAIN(TestPrezziCodiciProdotto)
#include "tst_prezziCodiciProdotto.moc"
