// The totals of a document from plain rows: VAT per rate on the rate's sum,
// with prices without VAT (VAT added to the taxable sum) and with prices
// with VAT (VAT taken out of the gross sum), halves rounded away from zero
// at the half cent, the groups by VAT key and rate, lines with no amount,
// returns and the withholding.

#include "rules/bTotaliDocumento.h"

#include <QtTest>

namespace {

Decimale dec(const char* s)
{
    bool ok = false;
    const Decimale d = Decimale::fromVariant(QString::fromLatin1(s), &ok);
    Q_ASSERT(ok);
    return d;
}

Currency eur(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// "chiave:aliquota:imponibile:totale" rows separated by spaces.
QList<cRigaTotali> righe(const char* testo)
{
    QList<cRigaTotali> out;
    for (const QString& r : QString::fromLatin1(testo).split(u' ', Qt::SkipEmptyParts)) {
        const QStringList c = r.split(u':');
        cRigaTotali t;
        t.lIdIva = c.at(0).toInt();
        t.aliquota = dec(c.at(1).toLatin1().constData());
        t.imponibile = eur(c.at(2).toLatin1().constData());
        t.totale = eur(c.at(3).toLatin1().constData());
        out << t;
    }
    return out;
}

// "aliquota imponibile iva totale" of each group, joined by "; ".
QString gruppi(const cTotaliCalcolati& t)
{
    QStringList g;
    for (const cTotaleAliquota& a : t.aliquote)
        g << QString::number(a.lIdIva) + u'@' + a.aliquota.toString() + u' ' + a.imponibile.toString(2) + u' '
                + a.iva.toString(2) + u' ' + a.totale.toString(2);
    return g.join(QStringLiteral("; "));
}

} // namespace

class tst_totaliDocumento : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void totali_data()
    {
        QTest::addColumn<QString>("righe");
        QTest::addColumn<bool>("prezziIva");
        QTest::addColumn<QString>("gruppi");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("totale");

        // Prices without VAT.
        QTest::newRow("vuoto") << "" << false << "" << "0.00" << "0.00" << "0.00";
        // 0.055 and 0.025: each rate rounds up at the half cent, 0.09 in
        // all (one rounding over both rates would give 0.08).
        QTest::newRow("0,25 al 22 e 0,25 al 10")
            << "1:22:0.25:0.31 2:10:0.25:0.28" << false << "1@22 0.25 0.06 0.31; 2@10 0.25 0.03 0.28" << "0.50"
            << "0.09" << "0.59";
        // The VAT on the rate's sum, not line by line: 0.015 three times
        // would be 0.06 rounded line by line, 0.05 on the sum 0.45.
        QTest::newRow("iva sulla somma dell'aliquota")
            << "1:10:0.15:0 1:10:0.15:0 1:10:0.15:0" << false << "1@10 0.45 0.05 0.50" << "0.45" << "0.05"
            << "0.50";
        // Each line's taxable to the cent first: 10.006 -> 10.01, 10.004
        // -> 10.00.
        QTest::newRow("imponibili al centesimo")
            << "1:22:10.006:0 1:22:10.004:0" << false << "1@22 20.01 4.40 24.41" << "20.01" << "4.40" << "24.41";
        // Just under and just at the half cent.
        QTest::newRow("sotto il mezzo centesimo")
            << "1:10:0.04:0" << false << "1@10 0.04 0.00 0.04" << "0.04" << "0.00" << "0.04";
        QTest::newRow("mezzo centesimo") << "1:10:0.05:0" << false << "1@10 0.05 0.01 0.06" << "0.05" << "0.01"
                                         << "0.06";
        // One key, two rates (a rate changed meanwhile): two groups; the
        // same rate under two keys: two groups too.
        QTest::newRow("chiave e aliquota")
            << "1:22:10:0 1:21:10:0 3:22:10:0" << false
            << "1@22 10.00 2.20 12.20; 1@21 10.00 2.10 12.10; 3@22 10.00 2.20 12.20" << "30.00" << "6.50"
            << "36.50";
        // A line with no amount (a description, a free line) makes no group.
        QTest::newRow("righe senza importo")
            << "0:0:0:0 1:22:5:0 2:4:0:0" << false << "1@22 5.00 1.10 6.10" << "5.00" << "1.10" << "6.10";
        // A return: halves away from zero.
        QTest::newRow("reso") << "1:22:-0.25:0 2:10:-0.25:0" << false
                              << "1@22 -0.25 -0.06 -0.31; 2@10 -0.25 -0.03 -0.28" << "-0.50" << "-0.09"
                              << "-0.59";

        // Prices with VAT: the total is the sum of the line totals.
        // 1.22 at 22: 0.22 out of it, 1.00 taxable.
        QTest::newRow("lordo 1,22 al 22") << "1:22:0:1.22" << true << "1@22 1.00 0.22 1.22" << "1.00" << "0.22"
                                          << "1.22";
        // The VAT out of the rate's gross sum 0.66: 0.06.
        QTest::newRow("lordo al 10") << "1:10:0:0.55 1:10:0:0.11" << true << "1@10 0.60 0.06 0.66" << "0.60"
                                     << "0.06" << "0.66";
        // The line total to the cent first: 1.525 -> 1.53; 1.53 x 22/122 =
        // 0.2759 -> 0.28.
        QTest::newRow("lordo al centesimo") << "1:22:0:1.525" << true << "1@22 1.25 0.28 1.53" << "1.25" << "0.28"
                                            << "1.53";
        // The half cent of VAT out of the gross: 0.13 x 4/104 = 0.005 ->
        // 0.01; just under it, 0.12 x 4/104 = 0.0046 -> 0.00.
        QTest::newRow("lordo mezzo centesimo") << "1:4:0:0.13" << true << "1@4 0.12 0.01 0.13" << "0.12" << "0.01"
                                               << "0.13";
        QTest::newRow("lordo sotto il mezzo centesimo")
            << "1:4:0:0.12" << true << "1@4 0.12 0.00 0.12" << "0.12" << "0.00" << "0.12";
        // Three rates: taxable + VAT = gross, rate by rate.
        QTest::newRow("lordo tre aliquote")
            << "1:22:0:10 2:10:0:10 3:4:0:10" << true
            << "1@22 8.20 1.80 10.00; 2@10 9.09 0.91 10.00; 3@4 9.62 0.38 10.00" << "26.91" << "3.09"
            << "30.00";
        QTest::newRow("lordo reso") << "1:22:0:-1.22" << true << "1@22 -1.00 -0.22 -1.22" << "-1.00" << "-0.22"
                                    << "-1.22";
    }

    void totali()
    {
        QFETCH(QString, righe);
        QFETCH(bool, prezziIva);
        const cTotaliCalcolati t = calcolaTotaliDocumento(::righe(righe.toLatin1().constData()), prezziIva);
        QTEST(gruppi(t), "gruppi");
        QTEST(t.imponibile.toString(2), "imponibile");
        QTEST(t.iva.toString(2), "iva");
        QTEST(t.totale.toString(2), "totale");
        // Every amount has two decimals at most, and the rates add up.
        Currency iva;
        for (const cTotaleAliquota& a : t.aliquote)
            iva += a.iva;
        QCOMPARE(iva, t.iva);
        QCOMPARE(t.imponibile + t.iva, t.totale);
        for (Currency c : {t.imponibile, t.iva, t.totale})
            QCOMPARE(c, c.rounded(2));
        QCOMPARE(t.rda, Currency());
        QCOMPARE(t.totPagare, t.totale);
    }

    // The withholding: its rate on its share of the taxable amount, to the
    // cent; the amount to pay is the total less it.
    void ritenuta_data()
    {
        QTest::addColumn<QString>("perc");
        QTest::addColumn<QString>("su");
        QTest::addColumn<QString>("rda");
        QTest::addColumn<QString>("aPagare");
        QTest::newRow("20 sul 50") << "20" << "50" << "100.00" << "1120.00";
        QTest::newRow("nessuna") << "0" << "100" << "0.00" << "1220.00";
        // 1000 x 33.333% = 333.33, x 4% = 13.3332 -> 13.33.
        QTest::newRow("al centesimo") << "4" << "33.333" << "13.33" << "1206.67";
    }
    void ritenuta()
    {
        QFETCH(QString, perc);
        QFETCH(QString, su);
        const cTotaliCalcolati t = calcolaTotaliDocumento(righe("1:22:1000:0"), false, dec(perc.toLatin1().constData()),
                                                          dec(su.toLatin1().constData()));
        QTEST(t.rda.toString(2), "rda");
        QTEST(t.totPagare.toString(2), "aPagare");
    }
};

QTEST_GUILESS_MAIN(tst_totaliDocumento)
#include "tst_totaliDocumento.moc"
