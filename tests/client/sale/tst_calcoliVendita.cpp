// The till's arithmetic without a window: the working values of the line
// being entered, the sale's totals (removed lines, kit lines, an empty
// bill-of-materials marker, returns, VAT taken out per rate), the balance
// and the credit warning, and the agreed total with its percentage, its
// second application and the base of zero.

#include "client/sale/bCalcoliVendita.h"

#include <QtTest>

using namespace client;

// QFETCH and addColumn carry values through QVariant, so the list of lines must be a declared
// metatype before it can be a data column. The macro has to stay at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(QList<client::cRigaConto>)

namespace {

// Builds an amount from text with a decimal point, so the expected values never pass through a
// binary double.
Currency c(const char* s)
{
    bool ok = false;
    const Currency r = Currency::fromString(QString::fromLatin1(s), &ok);
    // With asserts enabled, a mistyped literal stops the run here instead of slipping in as a
    // wrong expected value.
    Q_ASSERT(ok);
    return r;
}

// The counterpart of c() for rates, discounts, quantities and percentages, which use the other
// decimal type.
Decimale d(const char* s)
{
    bool ok = false;
    const Decimale r = Decimale::fromVariant(QString::fromLatin1(s), &ok);
    Q_ASSERT(ok);
    return r;
}

// A line as the grid holds it, its total written by the line rule.
cRigaConto riga(const char* codice, const char* listino, const char* s1, const char* s2, const char* s3,
                const char* iva, const char* quantita, int gestione = 1, qint32 idIva = 1)
{
    cRigaConto r;
    r.iGestione = gestione;
    r.sCodice = QString::fromLatin1(codice);
    r.lIdIva = idIva;
    r.aliquota = d(iva);
    r.quantita = d(quantita);
    r.prezzoListino = c(listino);
    // The discounts go only into this calculation and are not copied to the line. Totals at list
    // price therefore have to start again from prezzoListino, while totale and iva are summed as
    // stored here. For 100 less 10 and 5, at 22 and 3 pieces, totale is 312.93 and iva 56.43.
    const cImportiVendita i = calcolaImportiVendita(r.prezzoListino, d(s1), d(s2), d(s3), r.aliquota, r.quantita);
    r.totale = i.totaleRiga;
    r.iva = i.ivaRiga;
    return r;
}

// Joins the totals in the order of the "atteso" column: due, net, at list prices, quantity, lines.
// Comparing one text means a failure shows all five figures together.
QString descrivi(const cTotaliVendita& t)
{
    return QStringList{t.totale.toString(), t.totaleNetto.toString(), t.totaleLordo.toString(),
                       t.quantita.toString(), QString::number(t.iRighe)}
        .join(u' ');
}

} // namespace

// Each test slot takes its rows from the slot of the same name ending in _data; the one without
// such a partner holds its own values. The class has no fields and no init step, so no test
// depends on another having run.
class tst_calcoliVendita : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Field texts read exactly, the Italian way; anything else is 0.
    void lettura_data()
    {
        QTest::addColumn<QVariant>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("migliaia e decimali") << QVariant(QStringLiteral("1.234,50")) << QStringLiteral("1234.5");
        QTest::newRow("sconto") << QVariant(QStringLiteral("33,33")) << QStringLiteral("33.33");
        QTest::newRow("reso") << QVariant(QStringLiteral("-3,00")) << QStringLiteral("-3");
        QTest::newRow("vuoto") << QVariant(QString()) << QStringLiteral("0");
        QTest::newRow("non numero") << QVariant(QStringLiteral("abc")) << QStringLiteral("0");
        // A QVariant without a value stands for a database Null, distinct from the empty text two
        // rows above; both must read as 0.
        QTest::newRow("Null") << QVariant() << QStringLiteral("0");
        // The double nearest to 0.1 is not exactly 0.1, so this row requires the reading to give
        // the short decimal and not the binary expansion.
        QTest::newRow("double") << QVariant(0.1) << QStringLiteral("0.1");
    }

    void lettura()
    {
        QFETCH(QVariant, testo);
        QFETCH(QString, atteso);
        // The expected text is parsed too, so the comparison is between numbers and not between
        // two ways of writing them.
        QVERIFY2(leggiDecimale(testo) == d(qPrintable(atteso)), qPrintable(leggiDecimale(testo).toString()));
    }

    // What the entry row shows of the line, 6 decimals in the Italian way.
    void etichetteRiga_data()
    {
        QTest::addColumn<QString>("listino");
        QTest::addColumn<QString>("sconto1");
        QTest::addColumn<QString>("quantita");
        // In order: discount per piece, net total, VAT per piece, VAT total, line total.
        QTest::addColumn<QStringList>("attese");
        QTest::newRow("100, 10+5+0, 3 pezzi")
            << "100" << "10" << "3"
            << QStringList{"14,500000", "256,500000", "18,810000", "56,430000", "312,930000"};
        // The figures show where rounding happens. 5611.6718 plus 22% is 6846.239596, rounded to
        // 6846.24 per piece, and 1000 pieces make 6846240.00. The net total is taken back out of
        // that: 6846240 / 1.22 = 5611672.13, not 1000 times the list price. The VAT per piece is
        // likewise 6846.24 - 5611.6718 = 1234.5682.
        QTest::newRow("migliaia")
            << "5611.6718" << "0" << "1000"
            << QStringList{"0,000000", "5.611.672,130000", "1.234,568200", "1.234.567,870000", "6.846.240,000000"};
        // A return turns the three totals negative, while the VAT per piece stays positive because
        // it does not depend on the quantity.
        QTest::newRow("reso") << "10" << "0" << "-1"
                              << QStringList{"0,000000", "-10,000000", "2,200000", "-2,200000", "-12,200000"};
    }

    void etichetteRiga()
    {
        QFETCH(QString, listino);
        QFETCH(QString, sconto1);
        QFETCH(QString, quantita);
        // The second discount has no column of its own: it is 5 in rows whose first discount is
        // written "10" and zero in the others. A new row using "10" gets the 5 as well.
        const Decimale s2 = sconto1 == QLatin1String("10") ? d("5") : Decimale();
        const cImportiVendita imp =
            calcolaPrezzoNetto(Currency::fromString(listino), d(qPrintable(sconto1)), s2, Decimale(), d("22"),
                               d(qPrintable(quantita)));
        const cTestiImporti t = testiImporti(imp);
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments.
        QTEST((QStringList{t.sScNetto, t.sTotPrezzoNetto, t.sIvaProdotto, t.sTotIVA, t.sTotRiga}), "attese");
    }

    // Expected: amount due, taxable, at list prices, quantity, lines.
    void totali_data()
    {
        QTest::addColumn<QList<cRigaConto>>("righe");
        QTest::addColumn<QString>("distintaBase");
        QTest::addColumn<QString>("atteso");
        // 312,93 at list 366; 24,40 without discount.
        const cRigaConto a = riga("P1", "100", "10", "5", "0", "22", "3");
        const cRigaConto b = riga("P2", "10", "0", "0", "0", "22", "2");
        QTest::newRow("solo intestazione") << QList<cRigaConto>{} << "#" << "0 0 0 0 0";
        // The second line has no discount, so it must add its full 24.40 to 312.93. At list prices
        // the sum is 366 + 24.40 = 390.40.
        QTest::newRow("sconti non riportati alla riga dopo")
            << QList<cRigaConto>{a, b} << "#" << "337.33 276.5 390.4 5 2";
        // 6.667 plus 22% is 8.13374, rounded to 8.13, and three pieces make 24.39. Multiplying
        // before rounding would give 24.40, so the total at list prices must round per piece as
        // the line does, or an undiscounted sale would seem to have a discount.
        QTest::newRow("riga senza sconti: lordo uguale all'importo")
            << QList<cRigaConto>{riga("P3", "6.667", "0", "0", "0", "22", "3")} << "#" << "24.39 19.99 24.39 3 1";
        cRigaConto tolta = b;
        // A line with iGestione 3 counts as removed: it stays in the list but adds nothing to
        // amounts, quantity or line count.
        tolta.iGestione = 3;
        QTest::newRow("riga eliminata") << QList<cRigaConto>{a, tolta} << "#" << "312.93 256.5 366 3 1";
        cRigaConto kit = riga("#KIT", "50", "0", "0", "0", "22", "1");
        // An absurd total on the kit line makes any accidental inclusion obvious. Only the
        // component is expected: 24.40, two pieces, one line.
        kit.totale = c("999");
        QTest::newRow("riga kit esclusa, componenti contati")
            << QList<cRigaConto>{kit, riga("C1", "10", "0", "0", "0", "22", "2")} << "#" << "24.4 20 24.4 2 1";
        // An empty marker excludes the line with an empty code but must still count P2. A bare
        // startsWith test would not do, since every string starts with the empty one.
        QTest::newRow("DistintaBase vuota: codice vuoto escluso")
            << QList<cRigaConto>{riga("", "100", "10", "5", "0", "22", "3"), b} << "" << "24.4 20 24.4 2 1";
        QTest::newRow("codice vuoto contato con DistintaBase impostata")
            << QList<cRigaConto>{riga("", "10", "0", "0", "0", "22", "2")} << "#" << "24.4 20 24.4 2 1";
        // The return lowers the amounts, 312.93 - 104.31 = 208.62, and counts as a line, but the
        // quantity stays 3 instead of dropping to 2. The next row shows the same rule with a
        // return alone: quantity 0, one line.
        QTest::newRow("reso") << QList<cRigaConto>{a, riga("P1", "100", "10", "5", "0", "22", "-1")} << "#"
                              << "208.62 171 244 3 2";
        QTest::newRow("solo reso") << QList<cRigaConto>{riga("P1", "10", "0", "0", "0", "22", "-2")} << "#"
                                   << "-24.4 -20 -24.4 0 1";
        QTest::newRow("due aliquote") << QList<cRigaConto>{a, riga("P4", "10", "0", "0", "0", "10", "1", 1, 2)}
                                      << "#" << "323.93 266.5 377 4 2";
        // Two lines of 0,31 each hold 0,06 of VAT, and the document stores
        // their 0,12: the net total is 0,50, not the rate's 0,62 - 0,11.
        const cRigaConto m = riga("P5", "0.25", "0", "0", "0", "22", "1");
        // Each line is 0.25 plus 22%, or 0.305, which rounds up to 0.31.
        QTest::newRow("IVA delle righe, come il documento") << QList<cRigaConto>{m, m} << "#" << "0.62 0.5 0.62 2 2";
        // 12.20 for 0.125 pieces is 1.525, rounded to 1.53, of which 1.25 is net. The line at rate
        // 0 adds 2.50 to both sums, giving 4.03 and 3.75. The quantity keeps its three decimals
        // here; only the display shortens it.
        QTest::newRow("quantita frazionarie")
            << QList<cRigaConto>{riga("P6", "10", "0", "0", "0", "22", "0.125"),
                                 riga("P7", "1", "0", "0", "0", "0", "2.5", 1, 3)}
            << "#" << "4.03 3.75 4.03 2.625 2";
    }

    void totali()
    {
        QFETCH(QList<cRigaConto>, righe);
        QFETCH(QString, distintaBase);
        const cTotaliVendita t = calcolaTotali(righe, distintaBase);
        QTEST(descrivi(t), "atteso");
        // The document stores what the till showed.
        QCOMPARE(t.documento.totale, t.totale);
        QCOMPARE(t.documento.imponibile, t.totaleNetto);
    }

    // The displays: a sale without lines shows zeros, amounts group their
    // thousands, the quantity keeps two decimals.
    void testiTotali_data()
    {
        QTest::addColumn<QList<cRigaConto>>("righe");
        QTest::addColumn<QStringList>("attesi");
        QTest::newRow("solo intestazione")
            << QList<cRigaConto>{} << QStringList{"0,00", "0,00", "0,00", "0,00", "0"};
        // 1000 less 10% plus VAT is 1098, times 1.125 is 1235.25; at list price 1220 times 1.125
        // is 1372.50. The quantity 1.125 is shown as 1,13.
        QTest::newRow("migliaia e quantita frazionaria")
            << QList<cRigaConto>{riga("P1", "1000", "10", "0", "0", "22", "1.125")}
            << QStringList{"1.235,25", "1.012,50", "1.372,50", "1,13", "1"};
    }

    void testiTotali()
    {
        QFETCH(QList<cRigaConto>, righe);
        // The namespace must be written out: inside the class, the plain name finds this test slot
        // and hides the function under test.
        const cTestiTotali t = client::testiTotali(calcolaTotali(righe, QStringLiteral("#")));
        QTEST((QStringList{t.sMainDisplay, t.sTotNetto, t.sTotLordo, t.sTotQta, t.sTotRighe}), "attesi");
    }

    // Balance = books + due - already in the books; the warning only with
    // the check exactly "1" and strictly above the limit.
    void saldoFido_data()
    {
        QTest::addColumn<Currency>("libri");
        QTest::addColumn<Currency>("totale");
        QTest::addColumn<Currency>("inLibri");
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<Currency>("fido");
        QTest::addColumn<Currency>("saldo");
        QTest::addColumn<bool>("controlla");
        QTest::addColumn<bool>("avviso");
        QTest::newRow("controllo spento, sopra il fido")
            << c("100") << c("50") << c("0") << "0" << c("120") << c("150") << false << false;
        QTest::newRow("controllo vuoto") << c("100") << c("50") << c("0") << "" << c("120") << c("150") << false << false;
        // Only the text "1" turns the check on, so "-1" gives neither check nor warning although
        // 150 is above 120.
        QTest::newRow("controllo -1 non vale 1")
            << c("100") << c("50") << c("0") << "-1" << c("120") << c("150") << false << false;
        // 100 + 50 - 30 = 120, exactly the limit, so no warning; the next row takes off one cent
        // less and gets one.
        QTest::newRow("uguale al fido") << c("100") << c("50") << c("30") << "1" << c("120") << c("120") << true << false;
        QTest::newRow("sopra il fido di un centesimo")
            << c("100") << c("50") << c("29.99") << "1" << c("120") << c("120.01") << true << true;
        QTest::newRow("sotto il fido") << c("10") << c("5") << c("0") << "1" << c("120") << c("15") << true << false;
        // The 50 of this sale is already part of the 200, so the balance stays 200 and not 250.
        QTest::newRow("vendita gia nei libri contata una volta")
            << c("200") << c("50") << c("50") << "1" << c("150") << c("200") << true << true;
        // A limit of zero does not switch the check off: bControlla is still true, and no warning
        // comes because -80 is below 0.
        QTest::newRow("saldo negativo") << c("-80") << c("0") << c("0") << "1" << c("0") << c("-80") << true << false;
    }

    void saldoFido()
    {
        QFETCH(Currency, libri);
        QFETCH(Currency, totale);
        QFETCH(Currency, inLibri);
        QFETCH(QString, controllo);
        QFETCH(Currency, fido);
        const cSaldoFido s = aggiornaSaldoFido(libri, totale, inLibri, controllo, fido);
        QTEST(s.saldo, "saldo");
        QTEST(s.bControlla, "controlla");
        QTEST(s.bAvviso, "avviso");
    }

    // The agreed total against the display and the base total.
    void totaleConcordato_data()
    {
        QTest::addColumn<Currency>("concordato");
        QTest::addColumn<Currency>("display");
        QTest::addColumn<QString>("base"); // empty: not computed yet
        QTest::addColumn<Currency>("totaleRighe");
        QTest::addColumn<bool>("cambiato");
        QTest::addColumn<QString>("percentuale"); // empty: nothing spread
        QTest::addColumn<Currency>("nuovoDisplay");
        QTest::addColumn<Currency>("nuovaBase");
        QTest::addColumn<bool>("messaggio");
        const QString nessuna;
        // The test stops after bCambiato in this row, so the zeros given for the new display and
        // base are never compared.
        QTest::newRow("uguale al display: nulla cambia")
            << c("50") << c("50") << QStringLiteral("50") << c("50") << false << nessuna << c("0") << c("0") << false;
        QTest::newRow("sconto del 10") << c("45") << c("50") << QStringLiteral("50") << c("50") << true
                                       << QStringLiteral("10") << c("45") << c("45") << false;
        // A total above the base gives a negative discount: (50 - 55) / 50 is -10%.
        QTest::newRow("rincaro del 10") << c("55") << c("50") << QStringLiteral("50") << c("50") << true
                                        << QStringLiteral("-10") << c("55") << c("55") << false;
        QTest::newRow("concordato zero") << c("0") << c("50") << QStringLiteral("50") << c("50") << true
                                         << QStringLiteral("100") << c("0") << c("0") << false;
        QTest::newRow("periodico") << c("20") << c("30") << QStringLiteral("30") << c("30") << true
                                   << QStringLiteral("33.333333") << c("20") << c("20") << false;
        // The agreed total is rounded to 33.33 before the percentage is taken: (50 - 33.33) / 50 =
        // 33.34%. Unrounded it would be 33.334%.
        QTest::newRow("al centesimo come il display") << c("33.333") << c("50") << QStringLiteral("50") << c("50")
                                                      << true << QStringLiteral("33.34") << c("33.33") << c("33.33")
                                                      << false;
        // Without a base there is nothing to take a percentage of, so the agreed total simply
        // becomes both display and base, with no message. This differs from a base of 0, tested
        // below.
        QTest::newRow("base non ancora calcolata")
            << c("45") << c("50") << QString() << c("50") << true << nessuna << c("45") << c("45") << false;
        // A base of 0 cannot be divided by: no percentage results, the message appears, and
        // display and base fall back to the sum of the lines, not to the 45 asked for.
        QTest::newRow("base zero senza righe")
            << c("45") << c("0") << QStringLiteral("0") << c("0") << true << nessuna << c("0") << c("0") << true;
        QTest::newRow("base zero, righe a 12,20")
            << c("45") << c("0") << QStringLiteral("0") << c("12.2") << true << nessuna << c("12.2") << c("12.2")
            << true;
    }

    void totaleConcordato()
    {
        QFETCH(Currency, concordato);
        QFETCH(Currency, display);
        QFETCH(QString, base);
        QFETCH(Currency, totaleRighe);
        QFETCH(bool, cambiato);
        QFETCH(QString, percentuale);
        QFETCH(bool, messaggio);
        // An empty text becomes nullopt, which keeps "not computed yet" apart from a base of "0".
        const std::optional<Currency> b =
            base.isEmpty() ? std::nullopt : std::optional<Currency>(Currency::fromString(base));
        const cTotaleConcordato r = applicaTotaleConcordato(concordato, display, b, totaleRighe);
        QCOMPARE(r.bCambiato, cambiato);
        if (!cambiato)
            return;
        // Presence is checked before the value, so a percentage that is missing or unexpected
        // fails here and the line below never reads an empty optional.
        QCOMPARE(bool(r.percentuale), !percentuale.isEmpty());
        if (r.percentuale)
            QVERIFY2(*r.percentuale == d(qPrintable(percentuale)), qPrintable(r.percentuale->toString()));
        QTEST(r.display, "nuovoDisplay");
        QTEST(r.base, "nuovaBase");
        QCOMPARE(r.sMessaggio,
                 messaggio ? QStringLiteral("Nessun importo da scontare: il totale concordato non può essere applicato.")
                           : QString());
    }

    // Two agreed totals without a change of the lines: the second is taken
    // against the first; the base stays usable after a base of zero.
    void dueTotaliConcordati()
    {
        cTotaleConcordato r = applicaTotaleConcordato(c("45"), c("50"), c("50"), c("50"));
        QVERIFY(r.percentuale);
        QCOMPARE(*r.percentuale, d("10"));
        // Display and base come from the first result, so 40.50 is 10% off 45. Against the
        // original 50 it would be 19%.
        r = applicaTotaleConcordato(c("40.5"), r.display, r.base, c("50"));
        QVERIFY(r.percentuale);
        QCOMPARE(*r.percentuale, d("10"));
        QCOMPARE(r.base, c("40.5"));

        // The base of 0 yields no percentage but leaves the lines' 20 as the new base, so asking
        // for 10 again gives 50% and no message.
        r = applicaTotaleConcordato(c("10"), c("0"), c("0"), c("20"));
        QVERIFY(!r.percentuale);
        QCOMPARE(r.base, c("20"));
        r = applicaTotaleConcordato(c("10"), r.display, r.base, c("20"));
        QVERIFY(r.percentuale);
        QCOMPARE(*r.percentuale, d("50"));
        QVERIFY(r.sMessaggio.isEmpty());
    }
};

// This main creates no application object, which is enough because the tests only call functions
// and need no event loop.
QTEST_APPLESS_MAIN(tst_calcoliVendita)

#include "tst_calcoliVendita.moc"
