// The register's wire format and the receipt builder: bytes, checksums,
// code page, replies read across arrivals, and totals equal to what the
// register computes.

#include "client/startup/bRegCassa.h"
#include "client/startup/bScontrino.h"
#include "support/cRegistratoreSimulato.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace client;

namespace {
// The field separator ends each field, the last one included; the one below stands between records
// and doesn't follow the last. The expected texts in this file depend on that difference.
const QString S = QString(QChar(0x00A4));
const QString Y = QString(QChar(0x00A5));

// Takes amounts as text so that a row shows them as written and no binary fraction comes in
// between. They use a decimal point.
cRigaScontrino riga(const QString& cod, const QString& desc, const char* q, const char* p, const char* iva = "22")
{
    return {cod, desc, Currency::fromString(QLatin1String(q)), Currency::fromString(QLatin1String(p)),
            Currency::fromString(QLatin1String(iva))};
}

// The two-line sale every driver is checked against.
QList<cRigaScontrino> venditaEsempio()
{
    // 2 x 1.50 + 1 x 3.00 = 6. Prices with trailing zeros are used on purpose, as the wire carries
    // "1.5" and "3".
    return {riga("A100", "PENNA BLU", "2", "1.50"), riga("B200", "QUADERNO A4", "1", "3.00")};
}
}

// These tests call the functions directly, without a socket. What the simulated register
// contributes is its error frames and its way of computing a line, used as the other side to
// compare with.
class tst_RegCassaCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frame_data();
    void frame();
    void esempio82Byte();
    void batchSenzaSeparatore();
    void codePage_data();
    void codePage();
    void campiCheRompono_data();
    void campiCheRompono();
    void lettoreRisposte();
    void erroreRegistratore_data();
    void erroreRegistratore();
    void scontrino_data();
    void scontrino();
    void totaleComeIlRegistratore();
};

void tst_RegCassaCodec::frame_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("atteso");
    // The checksum is the end of the decimal sum of the record's bytes: 82 + 83 + 84 = 249 gives
    // "49", sent as the digits 34 39 in hex. STX and ETX are not part of the sum.
    QTest::newRow("RST") << "RST" << QByteArray::fromHex("02525354343903");
    QTest::newRow("OFF") << "OFF" << QByteArray::fromHex("024f4646313903");
    // The sum is 0 and is written with one digit, so this frame has three bytes. Code that reads a
    // frame can't count on two checksum digits.
    QTest::newRow("vuoto: una cifra") << "" << QByteArray::fromHex("023003");
    // 2401: the zero before the last digit stays.
    QTest::newRow("somma 2401") << QString("REPA100" + S + "PENNA BLU" + S + "2" + S + "1.5" + S + "1" + S + "22" + S)
                                << QByteArray::fromHex("0252455041313030a450454e4e4120424c55a432a4312e35a431a43232a4303103");
    // The single byte 5 gives the checksum "5", not "05": short sums are not padded.
    QTest::newRow("somma sotto 10") << QString(QChar(0x05)) << QByteArray::fromHex("02053503");
}

void tst_RegCassaCodec::frame()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, atteso);
    QCOMPARE(componiFrame(record), atteso);
}

void tst_RegCassaCodec::esempio82Byte()
{
    const QString testo = testoScontrino(venditaEsempio());
    // The records are joined by the separator, with none after "TOT". Amounts lose their trailing
    // zeros, so 1.50 is sent as "1.5" and 3.00 as "3".
    QCOMPARE(testo, QString("REPA100" + S + "PENNA BLU" + S + "2" + S + "1.5" + S + "1" + S + "22" + S + Y + "REPB200" + S
                            + "QUADERNO A4" + S + "1" + S + "3" + S + "1" + S + "22" + S + Y + "TOT6" + S));
    const QByteArray atteso = QByteArray::fromHex(
        "02525354343903"
        "0252455041313030a450454e4e4120424c55a432a4312e35a431a43232a4303103"
        "0252455042323030a45155414445524e4f204134a431a433a431a43232a4333203"
        "02544f5436a4363503");
    const QByteArray b = componiBatch(testo);
    QCOMPARE(b.size(), 82);
    QCOMPARE(b, atteso);
    // Three records but four frames, since componiBatch() puts an "RST" in front of them.
    QCOMPARE(b.count(char(kSTX)), 4);
}

void tst_RegCassaCodec::batchSenzaSeparatore()
{
    // A receipt has at least one line and a "TOT", so a text without a record separator gives no
    // bytes at all, not even the "RST". An empty text is a case apart and gives the "RST" alone.
    QVERIFY(componiBatch(QStringLiteral("TOT6") + S).isEmpty());
    QCOMPARE(componiBatch(QString()), QByteArray::fromHex("02525354343903"));
    // A text ending in the separator adds the empty record.
    QCOMPARE(componiBatch(QStringLiteral("TOT6") + S + Y).right(3), QByteArray::fromHex("023003"));
}

void tst_RegCassaCodec::codePage_data()
{
    QTest::addColumn<QString>("carattere");
    QTest::addColumn<QByteArray>("byte");
    QTest::newRow("separatore di campo") << QString(QChar(0x00A4)) << QByteArray::fromHex("a4");
    // The euro, the double dagger and the bullet have code points above 255 but one byte each in
    // Windows-1252. A Latin-1 conversion would lose them, while the "è" would pass either way.
    QTest::newRow("euro") << QString(QChar(0x20AC)) << QByteArray::fromHex("80");
    QTest::newRow("doppia croce") << QString(QChar(0x2021)) << QByteArray::fromHex("87");
    QTest::newRow("punto elenco") << QString(QChar(0x2022)) << QByteArray::fromHex("95");
    QTest::newRow("e accentata") << QString(QChar(0x00E8)) << QByteArray::fromHex("e8");
    // A character without a byte in the code page becomes "?", so the frame keeps one byte for
    // each character.
    QTest::newRow("fuori dalla tabella") << QString(QChar(0x03A9)) << QByteArray("?");
}

void tst_RegCassaCodec::codePage()
{
    QFETCH(QString, carattere);
    QFETCH(QByteArray, byte);
    const QByteArray f = componiFrame(QStringLiteral("REPX") + carattere + S);
    // STX is at 0 and "REPX" fills 1 to 4, so the character under test starts at 5.
    QCOMPARE(f.mid(5, byte.size()), byte);
    // The checksum is that of the bytes sent.
    QCOMPARE(getCKS(f.mid(1, f.size() - 4)), QString::fromLatin1(f.mid(f.size() - 3, 2)));
    // "?" is skipped since the original character can't be recovered from it.
    if (byte != "?")
        QCOMPARE(daWindows1252(byte), carattere);
}

void tst_RegCassaCodec::campiCheRompono_data()
{
    QTest::addColumn<QString>("descrizione");
    QTest::newRow("separatore di campo") << QString("PENNA" + S + "BLU");
    QTest::newRow("separatore di record") << QString("PENNA" + Y + "BLU");
    // The literals are split because "B" is a hex digit and would be read as part of the escape
    // before it.
    QTest::newRow("STX ed ETX") << QString("PENNA\x02" "BLU\x03");
    QTest::newRow("ACK e NAK") << QString("PENNA\x06" "BLU\x15");
    QTest::newRow("a capo") << QString("PENNA\r\nBLU");
}

void tst_RegCassaCodec::campiCheRompono()
{
    QFETCH(QString, descrizione);
    // The article code holds a field separator too, so the cleaning is checked on both text fields
    // and not on the description alone.
    const QString testo = testoScontrino({riga("A" + S + "1", descrizione, "1", "2")});
    const QStringList records = testo.split(Y);
    QCOMPARE(records.size(), 2);
    // Six fields, each ended by a separator, split into seven parts with the last one empty. A
    // separator left inside a text would give eight and shift the quantity and price.
    QCOMPARE(records.at(0).split(S).size(), 7);
    const QByteArray b = componiBatch(testo);
    // "RST", the article line and "TOT": one STX and one ETX each. One more would let the register
    // see a frame begin or end in the middle of a description.
    QCOMPARE(b.count(char(kSTX)), 3);
    QCOMPARE(b.count(char(kETX)), 3);
    QCOMPARE(b.count(char(kACK)) + b.count(char(kNAK)), 0);
}

void tst_RegCassaCodec::lettoreRisposte()
{
    // The same reader is used throughout, as on a connection: aggiungi() appends the bytes that
    // arrive, and each prossima() takes out one reply or returns false, keeping what is
    // incomplete.
    cLettoreRisposte l;
    cRispostaRegCassa r;
    // Two ACKs in one arrival are two replies.
    l.aggiungi(QByteArray("\x06\x06"));
    QVERIFY(l.prossima(r));
    QCOMPARE(r.tipo, cRispostaRegCassa::Ack);
    QVERIFY(l.prossima(r));
    QCOMPARE(r.tipo, cRispostaRegCassa::Ack);
    QVERIFY(!l.prossima(r));
    // A reply frame split over two arrivals is read whole.
    const QByteArray err = cRegistratoreSimulato::frameErr(5, QStringLiteral("CARTA ESAURITA"));
    l.aggiungi(err.left(6));
    QVERIFY(!l.prossima(r));
    // The rest of the frame arrives together with a NAK. The frame must end at its ETX and leave
    // the NAK as a reply of its own.
    l.aggiungi(err.mid(6) + QByteArray("\x15"));
    QVERIFY(l.prossima(r));
    QCOMPARE(r.tipo, cRispostaRegCassa::Frame);
    QCOMPARE(r.dati, err);
    QVERIFY(l.prossima(r));
    QCOMPARE(r.tipo, cRispostaRegCassa::Nak);
    // Noise between replies is passed back, not taken for a reply.
    QByteArray scartati;
    // The two stray bytes come out with the reply that follows them, so the ACK isn't lost.
    l.aggiungi(QByteArray("xy\x06"));
    QVERIFY(l.prossima(r, &scartati));
    QCOMPARE(scartati, QByteArray("xy"));
}

void tst_RegCassaCodec::erroreRegistratore_data()
{
    QTest::addColumn<QByteArray>("risposta");
    QTest::addColumn<bool>("err");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("carta esaurita") << cRegistratoreSimulato::frameErr(5, QStringLiteral("CARTA ESAURITA")) << true
                                    << true << 5 << "CARTA ESAURITA";
    QTest::newRow("euro nel messaggio") << cRegistratoreSimulato::frameErr(12, QString(QChar(0x20AC)) + " NO") << true
                                        << true << 12 << QString(QChar(0x20AC)) + " NO";
    // A code that isn't a number gives 0 and the message is still delivered. The "12" before the
    // ETX stands in the place of the checksum and is not part of the text.
    QTest::newRow("codice non numerico") << QByteArray("\x02" "ERRx5 ABC12\x03") << true << true << 0 << "ABC";
    QTest::newRow("messaggio vuoto") << QByteArray("\x02" "ERR07 12\x03") << true << true << 7 << "";
    // It is recognised as an error but ends before any message or checksum, so it is marked not
    // valid, and its code and message aren't compared.
    QTest::newRow("troppo corta") << QByteArray("\x02" "ERR05\x03") << true << false << 0 << "";
    QTest::newRow("altra risposta") << QByteArray("\x02" "OKK05 PRONTO12\x03") << false << false << 0 << "";
}

void tst_RegCassaCodec::erroreRegistratore()
{
    QFETCH(QByteArray, risposta);
    QFETCH(bool, err);
    QFETCH(bool, valido);
    QFETCH(int, codice);
    QFETCH(QString, messaggio);
    // The bytes are turned into text before they are analysed, which is how the euro row gets its
    // sign back from the single byte it travels as.
    const cErroreRegistratore e = analizzaErr(daWindows1252(risposta));
    QCOMPARE(e.bErr, err);
    QCOMPARE(e.bValido, valido);
    if (valido) {
        QCOMPARE(e.iCodice, codice);
        QCOMPARE(e.sMessaggio, messaggio);
    }
}

void tst_RegCassaCodec::scontrino_data()
{
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("p");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("tot");
    // 3 x 8.13 = 24.39. The 22 of the last field is sent along but adds nothing to the total.
    QTest::newRow("3 x 8.13") << "3" << "8.13" << "3" + S + "8.13" << "24.39";
    QTest::newRow("reso") << "-1" << "3.00" << "-1" + S + "3" << "-3";
    // 0.125 x 8.13 = 1.01625, which goes up to 1.02.
    QTest::newRow("0,125 x 8.13") << "0.125" << "8.13" << "0.125" + S + "8.13" << "1.02";
    // 1.00495: rounding to four decimals first would give 1.01.
    QTest::newRow("arrotondamento in un passo") << "0.0995" << "10.10" << "0.0995" + S + "10.1" << "1";
    // The exact amount is -0.025. A half cent is rounded away from zero, so a return gives the
    // same figure as the sale with the sign changed.
    QTest::newRow("reso a metà centesimo") << "-0.5" << "0.05" << "-0.5" + S + "0.05" << "-0.03";
    QTest::newRow("migliaia senza separatore") << "1" << "1234.50" << "1" + S + "1234.5" << "1234.5";
}

void tst_RegCassaCodec::scontrino()
{
    QFETCH(QString, q);
    QFETCH(QString, p);
    QFETCH(QString, rep);
    QFETCH(QString, tot);
    const QList<cRigaScontrino> righe{
        {QStringLiteral("X1"), QStringLiteral("ARTICOLO"), Currency::fromString(q), Currency::fromString(p),
         Currency::fromString(QStringLiteral("22"))}};
    const QStringList records = testoScontrino(righe).split(Y);
    QCOMPARE(records.at(0), "REPX1" + S + "ARTICOLO" + S + rep + S + "1" + S + "22" + S);
    QCOMPARE(records.at(1), "TOT" + tot + S);
    // The register's own computation is checked against the same written amount, so both sides
    // must be right and not merely agree.
    const Currency reg = cRegistratoreSimulato::importoRiga(Currency::fromString(q), Currency::fromString(p));
    QCOMPARE(reg.toString(), tot);
}

void tst_RegCassaCodec::totaleComeIlRegistratore()
{
    // Receipts of generated lines: the "TOT" sent equals the sum the register
    // computes from the quantities and prices it prints.
    QRandomGenerator g(58);
    for (int s = 0; s < 300; ++s) {
        QList<cRigaScontrino> righe;
        const int n = 1 + int(g.bounded(12));
        for (int i = 0; i < n; ++i) {
            // A raw unit is a ten-thousandth, so the quantities run from -2.000 to 17.999 and the
            // prices below from 0.00 to 1999.99.
            const int64_t q = (int64_t(g.bounded(20000)) - 2000) * 10; // three decimals, returns too
            const int64_t p = int64_t(g.bounded(200000)) * 100;         // cents
            righe << cRigaScontrino{QStringLiteral("C%1").arg(i), QStringLiteral("R"), Currency::fromRaw(q),
                                    Currency::fromRaw(p), Currency(22)};
        }
        const QStringList records = testoScontrino(righe).split(Y);
        Currency totReg;
        for (int i = 0; i < n; ++i) {
            const QStringList c = records.at(i).mid(3).split(S);
            // Each line is rounded before it is added. Two lines of 0.125 x 8.13 make 1.02 + 1.02
            // = 2.04, while rounding just the sum of 2.0325 would give 2.03 and the register would
            // refuse the receipt.
            totReg += cRegistratoreSimulato::importoRiga(Currency::fromString(c.at(2)), Currency::fromString(c.at(3)));
        }
        // Drops "TOT" in front and the field separator at the end, leaving the bare amount to
        // compare as text.
        QString tot = records.last().mid(3);
        tot.chop(1);
        QCOMPARE(tot, totReg.toString());
    }
}

QTEST_GUILESS_MAIN(tst_RegCassaCodec)
#include "tst_regcassacodec.moc"
