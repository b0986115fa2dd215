// Barcode labels without their window: the search conditions, the reading
// of quantities and the counters; then on both database kinds the product
// list a caller hands over, the search, and the print database of a print
// (numbers, texts, prices, the bars only for valid barcodes, one file per
// print); on the SQLite file the label sheet itself, drawn as a PDF,
// rasterised and read back along a line through the bars.

#include "common/bCodiciFiscali.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cEan13.h"
#include "platform/cPaths.h"
#include "platform/ui/cReportRenderer.h"
#include "printing/bStampaDocumento.h"
#include "printing/cDatabaseFile.h"
#include "printing/ui/bStampa.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "views/bStampaBarCode.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QtTest>

namespace {

// The rows of a print database's table, each as its columns' texts joined
// by "|" ("NULL" for Null).
QStringList righeFile(const QString& file, const QString& select)
{
    // The inner block below ends the life of the database object and of the query before
    // removeDatabase is called; Qt warns that a connection is still in use when either one is
    // alive at that moment.
    QStringList out;
    // A name of its own for each read keeps this connection apart from the application's and from
    // an earlier read; addDatabase with a name already taken would replace that connection.
    const QString nome = QStringLiteral("lettura_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        if (!db.open())
            return {QStringLiteral("<non aperto>")};
        QSqlQuery q(db);
        // A failed query comes back as a single row holding the driver's error text, so the
        // caller's comparison fails and shows the reason.
        if (!q.exec(select))
            return {q.lastError().text()};
        while (q.next()) {
            QStringList c;
            // Null is written as NULL while an empty text stays empty, so the expected rows can
            // tell a missing price (BC2) from a label whose bar text is merely blank (BC3).
            for (int i = 0; i < q.record().count(); ++i)
                c << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << c.join(u'|');
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return out;
}

// Sorted by NUMERO so that the comparison also proves the numbering, and not just the set of
// labels. A row reads like "6||BC3-Acme|zz dodici cifre|1": number, bar text, two texts, price.
QStringList etichette(const QString& file)
{
    return righeFile(file, QStringLiteral("SELECT NUMERO, EAN13CODE, TESTO1, TESTO2, PLISTINO FROM BARCODE ORDER BY NUMERO"));
}

// Description and brand may be left out, since the counting tests need just the key, the quantity
// and the code.
RigaEtichette riga(qint32 rid, const QString& q, const QString& codice, const QString& descrizione = QString(),
                   const QString& marca = QString())
{
    RigaEtichette r;
    r.rid = rid;
    r.quantita = q;
    r.codice = codice;
    r.descrizione = descrizione;
    r.marca = marca;
    return r;
}

// The standard's digit patterns, written out here on their own: set A
// (odd parity), set B (even parity) and set C of the right half, and the
// parity of the left half chosen by the first digit.
const char* const kA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                            "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const kC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                            "1001110", "1010000", "1000100", "1001000", "1110100"};
// Indexed by the first digit, one letter for each of the next six. For 5901234123457 the first
// digit 5 gives ABBAAB, so 9 is drawn from set A, 0 and 1 from set B, 2 and 3 from set A, and 4
// from set B.
const char* const kParita[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Builds the expected modules, 1 for dark and 0 for light: 3 of guard, 6 x 7 of left half, 5 of
// centre, 6 x 7 of right half, 3 of guard, 95 in all. The argument must hold 13 digits, as neither
// length nor content is checked here.
QString riferimento(const QString& cifre)
{
    QString m = QStringLiteral("101");
    // The first digit gets no pattern of its own; it shows only through the choice between sets A
    // and B in the left half.
    const int primo = cifre[0].digitValue();
    for (int i = 0; i < 6; ++i) {
        const int d = cifre[1 + i].digitValue();
        m += QString::fromLatin1(kParita[primo][i] == 'A' ? kA[d] : kB[d]);
    }
    m += QStringLiteral("01010");
    for (int i = 0; i < 6; ++i)
        m += QString::fromLatin1(kC[cifre[7 + i].digitValue()]);
    return m + QStringLiteral("101");
}

// The 13 digits of 95 modules, empty when they are not a barcode.
QString decodifica(const QString& m)
{
    // Length and the three guards are checked first, so the fixed offsets used below are known to
    // lie within the string: left digits from 3, centre from 45, right digits from 50.
    if (m.size() != 95 || m.left(3) != QLatin1String("101") || m.mid(45, 5) != QLatin1String("01010")
        || m.right(3) != QLatin1String("101"))
        return {};
    QString cifre, parita;
    // Each left digit is looked up in both sets, and the set where it is found is noted in parita.
    // No pattern occurs in both sets, so a match settles the digit and its parity together.
    for (int i = 0; i < 6; ++i) {
        const QString p = m.mid(3 + 7 * i, 7);
        int d = -1;
        for (int k = 0; k < 10; ++k) {
            if (p == QLatin1String(kA[k])) {
                d = k;
                parita += u'A';
            } else if (p == QLatin1String(kB[k])) {
                d = k;
                parita += u'B';
            }
        }
        if (d < 0)
            return {};
        cifre += QString::number(d);
    }
    // The six letters collected are looked up in the parity table to recover the undrawn first
    // digit. A sequence not in the table, such as BBBBBB, means the modules are not a barcode.
    int primo = -1;
    for (int k = 0; k < 10; ++k)
        if (parita == QLatin1String(kParita[k]))
            primo = k;
    if (primo < 0)
        return {};
    // The right half starts at 50 = 3 + 42 + 5 and uses set C alone, so it adds nothing to the
    // parity.
    for (int i = 0; i < 6; ++i) {
        const QString p = m.mid(50 + 7 * i, 7);
        int d = -1;
        for (int k = 0; k < 10; ++k)
            if (p == QLatin1String(kC[k]))
                d = k;
        if (d < 0)
            return {};
        cifre += QString::number(d);
    }
    // The first digit goes in front only now, which brings the string to 13 digits and puts the
    // check digit at index 12.
    cifre.prepend(QString::number(primo));
    // A last test on the digits themselves: patterns that are each valid but do not agree with the
    // check digit still give an empty result.
    return getEAN13ChekDigit(cifre) == cifre[12].digitValue() ? cifre : QString();
}

} // namespace

// --- Without a database ----------------------------------------------------------

class tst_stampaBarCode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void condizioni_data()
    {
        // The columns follow the order in which FiltriStampaBarCode is filled in condizioni(); the
        // expected text is compared to the letter, doubled spaces included.
        QTest::addColumn<int>("prodotto");
        QTest::addColumn<int>("marca");
        QTest::addColumn<int>("categoria");
        QTest::addColumn<int>("gruppo");
        QTest::addColumn<int>("collezione");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("nessun filtro") << -1 << -1 << -1 << -1 << -1 << "";
        // Both -1 and 0 mean that a filter is not set. With every filter unset the text is empty,
        // without even the word WHERE.
        QTest::newRow("chiave 0 non filtra") << 0 << 0 << -1 << 0 << -1 << "";
        QTest::newRow("marca e gruppo") << -1 << 3 << -1 << 5 << -1 << "WHERE  P.FK_MARCA = 3 AND  P.FK_GRUPPO = 5 ";
        QTest::newRow("tutti, in ordine") << 1 << 2 << 3 << 4 << 5
                                          << "WHERE  P.RID = 1 AND  P.FK_MARCA = 2 AND  P.FK_CATEGORIA = 3 AND  "
                                             "P.FK_GRUPPO = 4 AND  P.FK_COLLEZIONE = 5 ";
    }
    void condizioni()
    {
        QFETCH(int, prodotto);
        QFETCH(int, marca);
        QFETCH(int, categoria);
        QFETCH(int, gruppo);
        QFETCH(int, collezione);
        QFETCH(QString, attesa);
        // Filled by position, so the order of the structure's fields matters: swapping two of them
        // would still compile and would filter on the wrong column.
        FiltriStampaBarCode f{prodotto, marca, categoria, gruppo, collezione};
        QCOMPARE(condizioniStampaBarCode(f), attesa);
        // The conditions must stand right before the ORDER BY. With no filter this checks just
        // that the statement ends with the sorting.
        QVERIFY(sqlStampaBarCode(f).endsWith(attesa + QStringLiteral(" ORDER BY P.DESCRIZIONE ")));
    }

    void quantita_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("accettata");
        // The column is qint64, so the rows below write qint64(3) and not a plain 3: Qt Test
        // demands that the value's type match the column's exactly.
        QTest::addColumn<qint64>("etichette");
        QTest::newRow("intera") << "3" << true << qint64(3);
        QTest::newRow("3x resta e conta 3") << "3x" << true << qint64(3);
        // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0. Ordinary
        // rounding up would give 3, 4 and 1.
        QTest::newRow("2.5 conta 2") << "2.5" << true << qint64(2);
        QTest::newRow("3.5 conta 4") << "3.5" << true << qint64(4);
        // Acceptance looks at the number read being above zero, not at the labels it makes, so 0.5
        // is accepted and yet prints none. That is why the two results have separate columns.
        QTest::newRow("0.5 accettata, nessuna etichetta") << "0.5" << true << qint64(0);
        QTest::newRow("zero") << "0" << false << qint64(0);
        QTest::newRow("negativa") << "-2" << false << qint64(0);
        QTest::newRow("vuota") << "" << false << qint64(0);
        QTest::newRow("parola") << "tre" << false << qint64(0);
        // A comma ends the reading here, so "2,5" is 2. The list a caller hands over is different:
        // there the comma is a decimal mark, as lista_data() shows.
        QTest::newRow("virgola non decimale") << "2,5" << true << qint64(2);
        QTest::newRow("spazi e segno") << "  +4.5 pezzi" << true << qint64(4);
        QTest::newRow("punto senza cifre dopo") << "3." << true << qint64(3);
        // A number may start with the point: .6 is read as 0.6 and rounds to 1, while a point or a
        // sign alone has no digit and is refused.
        QTest::newRow("punto davanti") << ".6" << true << qint64(1);
        QTest::newRow("solo un punto") << "." << false << qint64(0);
        QTest::newRow("solo un segno") << "-" << false << qint64(0);
    }
    void quantita()
    {
        QFETCH(QString, testo);
        QFETCH(bool, accettata);
        QFETCH(qint64, etichette);
        QCOMPARE(quantitaAccettata(testo), accettata);
        QCOMPARE(etichetteDaQuantita(leggiQuantita(testo)), etichette);
    }

    void contatori()
    {
        // The same count is written in two ways: plain in the outcome of a search, with the
        // thousands point in the counter.
        QCOMPARE(testoEsitoRicerca(1234), QStringLiteral("1234 Prodotti trovati."));
        QCOMPARE(testoProdottiTrovati(1234), QStringLiteral("1.234 Prodotti trovati"));
        QCOMPARE(testoEtichette({}), QStringLiteral("0 Etichette per 0 Prodotti selezionati"));
        // Rounded after each row: 2.5 gives 2, then 2 + 3.5 gives 6 (5.5 to even).
        QCOMPARE(testoEtichette({riga(1, "2.5", "A"), riga(2, "3.5", "B")}),
                 QStringLiteral("6 Etichette per 2 Prodotti selezionati"));
        // "3x" counts as 3, so the total is 1000 + 3, and the thousands point appears in the label
        // count as well.
        QCOMPARE(testoEtichette({riga(1, "1000", "A"), riga(2, "3x", "B")}),
                 QStringLiteral("1.003 Etichette per 2 Prodotti selezionati"));
    }

    void aggiunte()
    {
        // The rows are offered as a, b, a, b with an empty quantity. The first time a product is
        // seen it counts 1, the second time its row goes up to 2, and no second row is made for
        // the same key.
        QList<RigaEtichette> stampa;
        const RigaEtichette a = riga(7, QString(), "A", "vite", "Acme");
        const RigaEtichette b = riga(8, QString(), "B", "dado", QString());
        for (int i = 0; i < 2; ++i)
            for (const RigaEtichette& r : {a, b})
                aggiungiEtichetta(stampa, r);
        QCOMPARE(stampa.size(), 2);
        QCOMPARE(stampa[0].quantita, QStringLiteral("2"));
        QCOMPARE(stampa[1].quantita, QStringLiteral("2"));
        QCOMPARE(stampa[0].chiave(), QStringLiteral("P_7"));
        // A quantity typed as "3x" goes up from what it reads.
        stampa[0].quantita = QStringLiteral("3x");
        // The new quantity is the number read plus one, 3 + 1, and is written back as a clean "4",
        // so the typed "x" is lost.
        aggiungiEtichetta(stampa, a);
        QCOMPARE(stampa[0].quantita, QStringLiteral("4"));

        // Many at once make the list one at a time makes, rows in order,
        // the progress heard every so many products.
        const RigaEtichette c = riga(9, QString(), "C", "rondella", QString());
        // The list mixes products already in the print (a, b), a new one met twice (c), and then a
        // long tail. The four extra rows take the total past one progress step without reaching a
        // second.
        QList<RigaEtichette> trovati{b, c, a, c};
        // The remainder keeps the keys between 100 and 106, so the tail repeats the same products
        // and exercises merging as well as appending.
        for (int i = 0; i < kEtichetteAvanzamento; ++i)
            trovati << riga(100 + i % 7, QString(), "X", "x", QString());
        // Both ways start from the same state, a = 4 and b = 2, on separate copies, so the results
        // can be compared directly.
        QList<RigaEtichette> uno = stampa, insieme = stampa;
        for (const RigaEtichette& r : std::as_const(trovati))
            aggiungiEtichetta(uno, r);
        QList<qsizetype> sentiti;
        // On a failed check QCOMPARE returns from this lambda alone, not from the test; the
        // failure is still recorded. The lambda must therefore return void.
        aggiungiEtichette(insieme, trovati, [&](qsizetype i, qsizetype n) {
            QCOMPARE(n, trovati.size());
            sentiti << i;
        });
        const auto testi = [](const QList<RigaEtichette>& l) {
            QStringList t;
            for (const RigaEtichette& r : l)
                t << QString::number(r.rid) + u'=' + r.quantita;
            return t;
        };
        QCOMPARE(testi(insieme), testi(uno));
        // a goes from 4 to 5 and b from 2 to 3 in their old places; c comes after them with 2,
        // from its two appearances.
        QCOMPARE(testi(insieme).mid(0, 3), QStringList({"7=5", "8=3", "9=2"}));
        QCOMPARE(sentiti, QList<qsizetype>{kEtichetteAvanzamento});
    }

    void barre_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("ean13");
        QTest::addColumn<bool>("valide");
        // In most rows the encoded text is made from the very barcode under test, so a refusal
        // comes from the barcode and not from a mismatch between the two.
        const QString buono = QStringLiteral("5901234123457");
        QTest::newRow("valido") << buono << EncodeEAN13(buono) << true;
        QTest::newRow("12 cifre") << "590123412345" << EncodeEAN13(QStringLiteral("590123412345")) << false;
        QTest::newRow("cifra di controllo sbagliata") << "5901234123458" << EncodeEAN13(QStringLiteral("5901234123458"))
                                                      << false;
        QTest::newRow("lettere") << "59012341234AB" << EncodeEAN13(QStringLiteral("59012341234AB")) << false;
        // Here the barcode is valid but the text encodes another one. Drawing it would put a
        // different product's bars on the label, so the pair is refused.
        QTest::newRow("testo vecchio") << buono << EncodeEAN13(QStringLiteral("4006381333931")) << false;
        QTest::newRow("testo vuoto") << buono << "" << false;
        QTest::newRow("14 cifre") << "59012341234570" << EncodeEAN13(QStringLiteral("59012341234570")) << false;
    }
    void barre()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, ean13);
        QFETCH(bool, valide);
        QCOMPARE(barreValide(barcode, ean13), valide);
    }

    void cifraDiControllo()
    {
        // Weights 1 and 3 alternate from the left: 1+3+5+7+9+1 = 26, and 3 x (2+4+6+8+0+2) = 66.
        // The sum is 92, and 8 more reach 100.
        QCOMPARE(getEAN13ChekDigit(QStringLiteral("123456789012")), short(8));
        QCOMPARE(getEAN13ChekDigit(QStringLiteral("590123412345")), short(7));
    }
};

// --- On both kinds -------------------------------------------------------------------

class tst_stampaBarCode_sql : public QObject
{
    Q_OBJECT
public:
    explicit tst_stampaBarCode_sql(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    qint32 m_acme = 0, m_vuota = 0;
    // Filled by prodotto(), so the tests name products by code and do not depend on the keys the
    // database hands out.
    QHash<QString, qint32> m_p; // code -> key
    // 61 characters, more than the 50 a label text holds, with accented letters before the cut: a
    // cut counted in UTF-8 bytes would fall elsewhere and show up in the comparison.
    const QString m_lungo = QStringLiteral("Caffè già macinato àèìòù qualità superiore extra fine 1234567");

    // The product is first made with the common test data and then given its barcode, text, brand
    // and price by an update. Setting the two barcode columns directly allows pairs that do not
    // agree. Returns 0 when either step fails, which the callers' QVERIFY catches.
    qint32 prodotto(const QString& codice, const QString& descrizione, const QVariant& barcode, const QVariant& ean13,
                    const QVariant& marca, const QVariant& listino)
    {
        cDatiTest d;
        cDatiTest::Prodotto p;
        p.codice = codice;
        p.descrizione = descrizione;
        const qint32 k = d.prodotto(p);
        if (k <= 0)
            return 0;
        if (!esegui(QStringLiteral("UPDATE Prodotti SET BARCODE = ?, EAN13CODE = ?, FK_MARCA = ?, PLISTINO = ? WHERE RID = ?"),
                    {barcode, ean13, marca, listino, k}))
            return 0;
        m_p.insert(codice, k);
        return k;
    }

    qint32 marca(const QString& codice, const QString& descrizione)
    {
        esegui(QStringLiteral("INSERT INTO Marche (CODICE, DESCRIZIONE) VALUES (?, ?)"), {codice, descrizione});
        // The key is read back by code, so each brand needs a code of its own. When nothing is
        // found the result is 0, and initTestCase() stops on it.
        const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT RID FROM Marche WHERE CODICE = ?"), {codice},
                                               QStringLiteral("test"));
        ado().disconnect();
        return v.toInt();
    }

    QString lista(const QList<QPair<QString, QString>>& righe)
    {
        QString s;
        for (const auto& r : righe)
            s += r.first + u'\t' + r.second + u'\r';
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        const QString reports = m_env->programFolder() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        // The slash at the end is needed: the tests join the report's file name straight onto this
        // path.
        gReportPath = reports + u'/';
        const QString sorgente =
            QDir::cleanPath(qEnvironmentVariable("QUARNELO_TEST_DATA") + QStringLiteral("/../../reports/BarCode.qrp"));
        QVERIFY2(QFile::copy(sorgente, reports + QStringLiteral("/BarCode.qrp")), qPrintable(sorgente));
        // The brands come before the products, because the products below store m_acme as their
        // brand key. The second brand stays empty for the search that must find nothing.
        m_acme = marca(QStringLiteral("AC"), QStringLiteral("Acme"));
        m_vuota = marca(QStringLiteral("VU"), QStringLiteral("Marca senza prodotti"));
        QVERIFY(m_acme > 0 && m_vuota > 0);
        const QString buono = QStringLiteral("5901234123457");
        const QString secondo = QStringLiteral("8001234567897"); // 800123456789 + its check digit 7
        QCOMPARE(getEAN13ChekDigit(secondo), short(7));
        // Only BC1 and BC2 have a barcode and a text that agree. BC3 is a digit short, BC4 has a
        // wrong check digit, BC5 carries the text of another barcode and BC6 has neither. BC2 also
        // lacks brand and price, for the Null cases.
        QVERIFY(prodotto("BC1", "zz vite", buono, EncodeEAN13(buono), m_acme, QVariant::fromValue(Currency::fromString("12.5"))));
        QVERIFY(prodotto("BC2", m_lungo, secondo, EncodeEAN13(secondo), QVariant(), QVariant()));
        QVERIFY(prodotto("BC3", "zz dodici cifre", "590123412345", EncodeEAN13("590123412345"), m_acme, 1));
        QVERIFY(prodotto("BC4", "zz controllo errato", "5901234123458", EncodeEAN13("5901234123458"), m_acme, 2));
        QVERIFY(prodotto("BC5", "zz testo vecchio", buono, EncodeEAN13(secondo), m_acme, 3));
        QVERIFY(prodotto("BC6", "aa dado", QVariant(), QVariant(), m_acme, 4));
    }
    void cleanupTestCase() { m_env.reset(); }

    // The product list a caller hands over.
    void lista_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("attese"); // code=quantity, in order
        // Qt Test calls the data function after initTestCase(), so the keys are already known
        // here.
        const QString k1 = QString::number(m_p.value("BC1"));
        const QString k2 = QString::number(m_p.value("BC2"));
        QTest::newRow("vuota") << "" << QStringList();
        // A row counts only once its closing CR has been met; without it the text gives no rows at
        // all.
        QTest::newRow("una riga senza CR finale") << k1 + "\t3" << QStringList();
        QTest::newRow("una riga") << k1 + "\t3\r" << QStringList{"BC1=3"};
        // The refused quantities stand on BC1 and the good one on BC2, so a skipped row must
        // neither stop the reading nor leave an empty entry behind.
        QTest::newRow("quantità 0, -1 e parola saltate")
            << k1 + "\t0\r" + k1 + "\t-1\r" + k1 + "\ttre\r" + k2 + "\t2\r" << QStringList{"BC2=2"};
        QTest::newRow("chiave sconosciuta saltata") << "999999\t4\r" + k1 + "\t1\r" << QStringList{"BC1=1"};
        QTest::newRow("righe vuote e campi in più") << "\r" + k2 + "\t1\textra\r\r" << QStringList{"BC2=1"};
        // Rows of the same product are summed, 2 + 3 = 5, and the product keeps the place of its
        // first appearance.
        QTest::newRow("stesso prodotto su due righe") << k1 + "\t2\r" + k2 + "\t1\r" + k1 + "\t3\r"
                                                      << QStringList{"BC1=5", "BC2=1"};
        QTest::newRow("virgola decimale del documento") << k1 + "\t3,5\r" + k2 + "\t2,5\r"
                                                        << QStringList{"BC1=3.5", "BC2=2.5"};
        QTest::newRow("testo dopo l'ultimo CR ignorato") << k1 + "\t1\r" + k2 + "\t9" << QStringList{"BC1=1"};
    }
    void lista()
    {
        QFETCH(QString, testo);
        QFETCH(QStringList, attese);
        QStringList lette;
        const QList<RigaEtichette> righe = leggiListaEtichette(testo);
        for (const RigaEtichette& r : righe)
            lette << r.codice + u'=' + r.quantita;
        QCOMPARE(lette, attese);
        // Checked for every data row, the empty list included: the reading must not leave a
        // transaction open on the shared connection.
        QVERIFY(!ado().inTransaction());
        if (!righe.isEmpty() && righe[0].codice == QLatin1String("BC1")) {
            QCOMPARE(righe[0].marca, QStringLiteral("Acme"));
            QCOMPARE(righe[0].descrizione, QStringLiteral("zz vite"));
        }
        // A document's 3,5 prints 4 labels, as an edited 3.5 does.
        if (QTest::currentDataTag() == QLatin1String("virgola decimale del documento"))
            QCOMPARE(testoEtichette(righe), QStringLiteral("6 Etichette per 2 Prodotti selezionati"));
    }

    void ricerca()
    {
        QList<RigaEtichette> righe;
        FiltriStampaBarCode f;
        f.marca = m_acme;
        QVERIFY(cercaProdottiEtichette(f, &righe));
        QStringList codici;
        for (const RigaEtichette& r : righe)
            codici << r.codice + u'/' + r.marca;
        // By description.
        QCOMPARE(codici, QStringList({"BC6/Acme", "BC4/Acme", "BC3/Acme", "BC5/Acme", "BC1/Acme"}));
        // The brand filter is still set, so both conditions apply together. The same list is
        // passed again, and its size of 1 shows that a search replaces the rows of the one before.
        f.prodotto = m_p.value("BC1");
        QVERIFY(cercaProdottiEtichette(f, &righe));
        QCOMPARE(righe.size(), 1);
        QCOMPARE(righe[0].descrizione, QStringLiteral("zz vite"));
        f = FiltriStampaBarCode();
        f.marca = m_vuota;
        QVERIFY(cercaProdottiEtichette(f, &righe));
        QVERIFY(righe.isEmpty());
        // No filter: every product, the ones without brand too.
        QVERIFY(cercaProdottiEtichette(FiltriStampaBarCode(), &righe));
        QVERIFY(std::any_of(righe.begin(), righe.end(), [](const RigaEtichette& r) { return r.codice == "BC2"; }));
    }

    void etichetteDiUnaStampa()
    {
        // Messages left by earlier tests are dropped, so the count of zero at the end speaks of
        // this print alone.
        m_env->msg().clear();
        const qint32 k7 = prodotto("BC7", "zz da cancellare", "5901234123457", EncodeEAN13("5901234123457"), m_acme, 5);
        QVERIFY(k7 > 0);
        const QList<RigaEtichette> stampa = {
            riga(m_p.value("BC1"), "2", "BC1", "zz vite", "Acme"),
            riga(k7, "4", "BC7", "zz da cancellare", "Acme"),
            riga(m_p.value("BC2"), "3x", "BC2", m_lungo, QString()),
            riga(m_p.value("BC3"), "1", "BC3", "zz dodici cifre", "Acme"),
            riga(m_p.value("BC4"), "1", "BC4", "zz controllo errato", "Acme"),
            riga(m_p.value("BC5"), "2.5", "BC5", "zz testo vecchio", "Acme"),
        };
        // Deleted after being listed: no labels.
        QVERIFY(esegui(QStringLiteral("DELETE FROM Prodotti WHERE RID = ?"), {k7}));
        QList<QPair<int, int>> avanzamento;
        const EsitoEtichette e = preparaEtichette(stampa, [&](int i, int n) { avanzamento << qMakePair(i, n); });
        QVERIFY(e.ok);
        QVERIFY(QFileInfo::exists(e.file));
        // The guard removes the file on every way out, also when a failed check returns from the
        // middle of the test.
        auto rimuovi = qScopeGuard([&] { rimuoviFileStampa(e.file); });
        // Progress counts the rows of the list, not the labels: six calls, the deleted product's
        // included.
        QCOMPARE(avanzamento.size(), stampa.size());
        QCOMPARE(avanzamento.last(), qMakePair(6, 6));
        const QString bc1 = EncodeEAN13(QStringLiteral("5901234123457"));
        const QString bc2 = EncodeEAN13(QStringLiteral("8001234567897"));
        const QString testo2 = m_lungo.left(50);
        QCOMPARE(testo2.size(), 50);
        // The numbers run from 1 to 9 without a gap where BC7 was: 2 + 3 + 1 + 1 + 2. The price
        // comes from the database, since the rows handed over carry none. Without a brand the dash
        // stays, as in "BC2-".
        QCOMPARE(etichette(e.file),
                 QStringList({"1|" + bc1 + "|BC1-Acme|zz vite|12.5", "2|" + bc1 + "|BC1-Acme|zz vite|12.5",
                              "3|" + bc2 + "|BC2-|" + testo2 + "|NULL", "4|" + bc2 + "|BC2-|" + testo2 + "|NULL",
                              "5|" + bc2 + "|BC2-|" + testo2 + "|NULL", "6||BC3-Acme|zz dodici cifre|1",
                              "7||BC4-Acme|zz controllo errato|2", "8||BC5-Acme|zz testo vecchio|3",
                              "9||BC5-Acme|zz testo vecchio|3"}));
        QCOMPARE(e.etichette, 9);
        // Each code is named once even when it has several labels, as BC5 with two; the order is
        // that of the print list.
        QCOMPARE(e.senzaBarre, QStringList({"BC3", "BC4", "BC5"}));
        const QString msg = testoSenzaBarre(e.senzaBarre);
        QVERIFY(msg.contains(QStringLiteral("BC3, BC4, BC5")));
        QVERIFY(!ado().inTransaction());
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // A long first text is cut as a whole: code, "-" and brand.
    void testoUnoTagliato()
    {
        // The stored brand of BC1 is Acme, so finding the M's in the result also shows that the
        // text is taken from the row handed over. "BC1-" uses four characters and leaves room for
        // 46 of the 60.
        const QString marcaLunga = QString(60, u'M');
        const QList<RigaEtichette> stampa = {riga(m_p.value("BC1"), "1", "BC1", "zz vite", marcaLunga)};
        const EsitoEtichette e = preparaEtichette(stampa);
        QVERIFY(e.ok);
        auto rimuovi = qScopeGuard([&] { rimuoviFileStampa(e.file); });
        const QStringList r = righeFile(e.file, QStringLiteral("SELECT TESTO1 FROM BARCODE"));
        QCOMPARE(r, QStringList({QString("BC1-" + marcaLunga).left(50)}));
    }

    // Each print has a file of its own: a second print, made while the
    // first one's preview is open, leaves the first one's labels as they
    // were; filling a table again starts from empty.
    void stampeSeparate()
    {
        const EsitoEtichette a = preparaEtichette({riga(m_p.value("BC1"), "2", "BC1", "zz vite", "Acme")});
        const EsitoEtichette b = preparaEtichette({riga(m_p.value("BC2"), "1", "BC2", m_lungo, QString())});
        auto rimuovi = qScopeGuard([&] {
            rimuoviFileStampa(a.file);
            rimuoviFileStampa(b.file);
        });
        QVERIFY(a.ok && b.ok);
        QVERIFY(a.file != b.file);
        QCOMPARE(righeFile(a.file, "SELECT NUMERO, TESTO1 FROM BARCODE ORDER BY NUMERO"),
                 QStringList({"1|BC1-Acme", "2|BC1-Acme"}));
        QCOMPARE(righeFile(b.file, "SELECT NUMERO, TESTO1 FROM BARCODE ORDER BY NUMERO"), QStringList({"1|BC2-"}));

        cDatabaseFile db(a.file);
        EsitoEtichette e;
        // The caller of fillBorcodesToPrint opens and commits the transaction around it, here on
        // the print file's own connection.
        QVERIFY(db.run([&](cAdoSqlServer& s) { return s.beginTrasaction(QStringLiteral("test")); }));
        QVERIFY(fillBorcodesToPrint(db.ado(), {riga(m_p.value("BC6"), "1", "BC6", "aa dado", "Acme")}, &e, {},
                                    QStringLiteral("test")));
        QVERIFY(db.run([&](cAdoSqlServer& s) { return s.commitTrasaction(QStringLiteral("test")); }));
        // The connection is closed before the file is read again through a separate one.
        db.ado().TerminateConnection();
        // The two BC1 labels are gone and the numbering starts again from 1. BC6 has a Null
        // barcode, and its text is stored as an empty one.
        QCOMPARE(righeFile(a.file, "SELECT NUMERO, TESTO1, EAN13CODE FROM BARCODE ORDER BY NUMERO"),
                 QStringList({"1|BC6-Acme|"}));
    }

    // The print database cannot be made (no folder can be written): no
    // labels, the failure told to the caller for its message.
    void fileNonCreato()
    {
        if (m_tipo != TipoDb::Sqlite)
            return; // the folders are the same on both kinds
        m_env->msg().clear();
        const QString programma = cPaths::programFolder();
        const QString dati = cPaths::userDataFolder();
        // A plain file where the folders should be: nothing can be made
        // under it, whoever runs the test.
        const QString file = m_env->dir() + QStringLiteral("/non-una-cartella");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        cPaths::setProgramFolder(file);
        cPaths::setUserDataFolder(file + QStringLiteral("/dati"));
        const EsitoEtichette e = preparaEtichette({riga(m_p.value("BC1"), "1", "BC1", "zz vite", "Acme")});
        // The folders are put back before any check, because a failed QVERIFY returns at once and
        // would leave the later tests with unusable paths.
        cPaths::setProgramFolder(programma);
        cPaths::setUserDataFolder(dati);
        QVERIFY(!e.ok);
        QVERIFY(e.fileNonCreato);
        QVERIFY(e.file.isEmpty());
        // The preparation itself stays silent and only sets fileNonCreato; the message appears
        // when the caller asks for it with segnalaFileNonCreato().
        QVERIFY(m_env->msg().calls().isEmpty());
        segnalaFileNonCreato();
        QCOMPARE(m_env->msg().texts(),
                 QStringList({QStringLiteral("Si è verificato un errore durante la preparazione del DataBase di stampa. "
                                             "[Rif: Creazione TEMP_DB].\nImpossibile continuare")}));
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Critical);
    }

    // The sheet: three labels across, the texts and prices, the bars of the
    // valid barcodes only; drawn as a PDF and rasterised at 300 and 600 dpi,
    // the bars of the first label read back to the product's barcode, every
    // bar and space a whole number of modules, the quiet zones kept.
    void foglioEtichette()
    {
        const QList<RigaEtichette> stampa = {
            riga(m_p.value("BC1"), "1", "BC1", "zz vite", "Acme"),
            riga(m_p.value("BC2"), "1", "BC2", m_lungo, QString()),
            riga(m_p.value("BC4"), "1", "BC4", "zz controllo errato", "Acme"),
            riga(m_p.value("BC6"), "1", "BC6", "aa dado", "Acme"),
        };
        const EsitoEtichette e = preparaEtichette(stampa);
        QVERIFY(e.ok);
        auto rimuovi = qScopeGuard([&] { rimuoviFileStampa(e.file); });
        const qint16 decimali = gDecimaliDopo;
        // Three decimals make the prices depend on the setting: 12.5 must come out as 12,500. It
        // is set before the report is prepared, and the guard puts the old value back for the
        // other tests.
        gDecimaliDopo = 3;
        auto ripristina = qScopeGuard([&] { gDecimaliDopo = decimali; });
        QString errore;
        bool riferito = false;
        cReportPreparato r = preparaReport(gReportPath + QStringLiteral("BarCode.rpt"), QString(), formuleEtichette(),
                                           false, QString(), connessioneReport(QStringLiteral("DSN=") + e.file),
                                           &errore, &riferito);
        QVERIFY2(r.run, qPrintable(errore));
        auto doc = cReportRenderer::layout(*r.run, 0, &errore);
        QVERIFY2(doc, qPrintable(errore));
        QCOMPARE(doc->pageCount(), 1);
        // Bars: 30 for each of the two valid barcodes.
        int barre = 0;
        // A filled rectangle is taken to be a bar. Each barcode has 30: two in each of the three
        // guards and two in each of the 12 drawn digits.
        for (const cReportItem& it : doc->pages[0].items)
            if (it.kind == cReportItem::Kind::Rect && it.fill.isValid())
                ++barre;
        QCOMPARE(barre, 60);
        if (m_tipo != TipoDb::Sqlite)
            return; // the drawing is the same on both kinds
        const QString pdf = m_env->dir() + QStringLiteral("/etichette.pdf");
        QVERIFY2(doc->writePdf(pdf, &errore), qPrintable(errore));
        QProcess testo;
        // pdftotext and pdftoppm are outside programs that must be on the search path; if one
        // cannot start, waitForFinished returns false and the test fails.
        testo.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(testo.waitForFinished(30000));
        const QString t = QString::fromUtf8(testo.readAllStandardOutput());
        QVERIFY2(t.contains(QStringLiteral("BC1-Acme")) && t.contains(QStringLiteral("BC2-")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("€ 12,500")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("€ 4,000")));
        QCOMPARE(t.count(QStringLiteral("€")), 3); // BC2 has no list price
        // The two groups of six digits under the bars are looked for separately, as the text is
        // laid out in parts.
        QVERIFY(t.contains(QStringLiteral("901234")) && t.contains(QStringLiteral("123457")));

        for (int dpi : {300, 600}) {
            const QString base = m_env->dir() + QStringLiteral("/foglio") + QString::number(dpi);
            // A line across the first label, through its bars: a strip of
            // the page around it.
            const int y = qRound((0.5 + 13 + 8) * dpi / 25.4);
            const int fine = qRound(70 * dpi / 25.4);
            QProcess p;
            // Only a strip 70 mm wide and two rows high is drawn, and its first row is read. With
            // -singlefile the picture is named after the base without a page number, which is why
            // ".png" is enough below.
            p.start(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"),
                     QString::number(y), QStringLiteral("-W"), QString::number(fine), QStringLiteral("-H"),
                     QStringLiteral("2"), pdf, base});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 0);
            const QImage img(base + QStringLiteral(".png"));
            QVERIFY(!img.isNull());
            QCOMPARE(img.width(), fine);
            // The row of pixels is turned into runs of equal shade. 128, half the grey scale,
            // decides about the softened pixels at the edges.
            QList<QPair<bool, int>> corse; // dark?, length
            for (int x = 0; x < fine; ++x) {
                const bool scuro = qGray(img.pixel(x, 0)) < 128;
                if (!corse.isEmpty() && corse.last().first == scuro)
                    ++corse.last().second;
                else
                    corse << qMakePair(scuro, 1);
            }
            // Light, 59 runs of bars and spaces, light to the label's end.
            QVERIFY2(corse.size() == 61, qPrintable(QString::number(corse.size())));
            const int modulo = corse.at(1).second; // the first guard bar
            // 0.33 mm is 3.9 dots at 300 dpi and 7.8 at 600, rounded to 4 and 8. The module is
            // thus about 0.339 mm wide at both resolutions.
            QCOMPARE(modulo, dpi == 300 ? 4 : 8);
            QString moduli;
            for (int i = 1; i < 60; ++i) {
                // Bars and spaces are one to four modules wide; a width that is not a multiple
                // would mean that edges were rounded one by one, and scanners read such bars
                // badly.
                QVERIFY2(corse.at(i).second % modulo == 0,
                         qPrintable(QStringLiteral("corsa %1 di %2 punti").arg(i).arg(corse.at(i).second)));
                moduli += QString(corse.at(i).second / modulo, corse.at(i).first ? u'1' : u'0');
            }
            QCOMPARE(decodifica(moduli), QStringLiteral("5901234123457"));
            // The quiet zones are 11 modules on the left and 7 on the right: at 300 dpi at least
            // 44 and 28 dots without anything dark.
            QVERIFY(corse.first().second >= 11 * modulo);
            QVERIFY(corse.last().second >= 7 * modulo);
        }
    }

    // The element draws the 95 modules of each barcode as the standard
    // gives them, whatever the first digit.
    void elemento_data()
    {
        QTest::addColumn<QString>("cifre");
        QTest::newRow("5901234123457") << "5901234123457";
        // Ten barcodes differing in the first digit, and so in the check digit, use every row of
        // the parity table.
        for (int primo = 0; primo <= 9; ++primo) {
            QString c = QString::number(primo) + QStringLiteral("12345678901");
            c += QString::number(getEAN13ChekDigit(c));
            QTest::newRow(qPrintable(QStringLiteral("prima cifra %1").arg(primo))) << c;
        }
    }
    void elemento()
    {
        if (m_tipo != TipoDb::Sqlite)
            return;
        QFETCH(QString, cifre);
        // The reference of 5901234123457, written out whole.
        if (cifre == QLatin1String("5901234123457"))
            QCOMPARE(riferimento(cifre),
                     QStringLiteral("10100010110100111011001100100110111101001110101010110011011011001000010101110010011101000100101"));
        // The column may hold the bare digits or the encoded text, and both must give the same
        // bars.
        for (const QString& valore : {cifre, EncodeEAN13(cifre)}) {
            // An empty list still makes a print database with its table, and the row under test is
            // then inserted directly. This goes round the barcode check of the preparation, so
            // that the drawing is tested alone.
            const EsitoEtichette e = preparaEtichette({});
            QVERIFY(e.ok);
            auto rimuovi = qScopeGuard([&] { rimuoviFileStampa(e.file); });
            cDatabaseFile db(e.file);
            QVERIFY(db.run([&](cAdoSqlServer& s) {
                return s.executeSQL(QStringLiteral("INSERT INTO BARCODE (NUMERO, EAN13CODE, TESTO1, TESTO2) VALUES (1, ?, 'x', 'y')"),
                                    {valore}, QStringLiteral("test"));
            }));
            db.ado().TerminateConnection();
            QString errore;
            bool riferito = false;
            cReportPreparato r = preparaReport(gReportPath + QStringLiteral("BarCode.rpt"), QString(), formuleEtichette(),
                                               false, QString(), connessioneReport(QStringLiteral("DSN=") + e.file),
                                               &errore, &riferito);
            QVERIFY2(r.run, qPrintable(errore));
            auto doc = cReportRenderer::layout(*r.run, 0, &errore);
            QVERIFY2(doc, qPrintable(errore));
            // All modules start light and only the bars are marked, so a missing bar shows up as
            // zeros in the comparison.
            QString moduli(95, u'0');
            for (const cReportItem& it : doc->pages[0].items) {
                if (it.kind != cReportItem::Kind::Rect || !it.fill.isValid())
                    continue;
                QVERIFY(it.barModule > 0);
                // barStart and barRun are counted in modules from the first guard bar, not in
                // millimetres, so the result does not depend on the size of the drawing.
                for (int m = int(it.barStart); m < int(it.barStart + it.barRun); ++m)
                    moduli[m] = u'1';
            }
            QCOMPARE(moduli, riferimento(cifre));
            QCOMPARE(decodifica(moduli), cifre);
        }
    }

    void moduloDelDispositivo()
    {
        const double mm = 25.4;
        // Dots per millimetre times the module, rounded to a whole dot: 203 dpi is 7.99 dots per
        // mm, times 0.33 gives 2.64, so 3.
        QCOMPARE(cEan13Stampa::puntiModulo(0.33, 203 / mm), 3);
        QCOMPARE(cEan13Stampa::puntiModulo(0.33, 300 / mm), 4);
        QCOMPARE(cEan13Stampa::puntiModulo(0.33, 600 / mm), 8);
        QCOMPARE(cEan13Stampa::puntiModulo(0.33, 1200 / mm), 16);
        // Never under 0.264 mm: two dots on a 96 dpi screen would be 0.53;
        // one dot is 0.2646, still allowed.
        QCOMPARE(cEan13Stampa::puntiModulo(0.33, 96 / mm), 1);
        QCOMPARE(cEan13Stampa::puntiModulo(0.33, 150 / mm), 2);
        QCOMPARE(cEan13Stampa::moduloElemento(44), 0.33);
        // The lower limit of 0.264 mm holds here too: a small element gets that module and not one
        // shrunk in proportion.
        QCOMPARE(cEan13Stampa::moduloElemento(10), 0.264);
    }
};

// The sheet is laid out with fonts: a GUI application (offscreen).
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The result is the process's exit code, by which the test runner learns of a failure. The
    // first class is built with a database kind, the second needs none.
    return eseguiPerTipo<tst_stampaBarCode_sql, tst_stampaBarCode>(argc, argv);
}

#include "tst_stampaBarCode_sql.moc"
