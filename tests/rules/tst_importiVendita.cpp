// The amounts of a counter-sale line: worked examples to the cent, a price
// that the old chain of roundings priced three ways, prices ending in half
// a cent, return lines, fractional quantities, the usual VAT rates, and
// over a few thousand generated lines the two identities that keep the
// screen, the register and the books together: T = net + VAT and
// T = quantity x G to the cent.

#include "rules/bTotaliDocumento.h"

#include <QRandomGenerator>
#include <cmath>
#include <QtTest>

namespace {

Currency c(const char* s)
{
    bool ok = false;
    const Currency r = Currency::fromString(QString::fromLatin1(s), &ok);
    Q_ASSERT(ok);
    return r;
}

Decimale d(const char* s)
{
    bool ok = false;
    const Decimale r = Decimale::fromVariant(QString::fromLatin1(s), &ok);
    Q_ASSERT(ok);
    return r;
}

QString descrivi(const cImportiVendita& r)
{
    return QStringList{r.scontoUnitario.toString(), r.prezzoNetto.toString(), r.prezzoIvato.toString(),
                       r.totaleRiga.toString(),     r.ivaRiga.toString(),     r.totaleNetto.toString(),
                       r.ivaUnitaria.toString()}
        .join(u' ');
}

} // namespace

class tst_importiVendita : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The checked forms: a line within the money type gives the same
    // amounts as the plain form; one beyond it gives none, where the plain
    // form stops at the range's end instead of wrapping to a negative total.
    void importiControllati_data()
    {
        QTest::addColumn<QString>("listino");
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<bool>("ok");
        QTest::newRow("riga ordinaria") << "10" << "10" << "3" << true;
        QTest::newRow("99.999.999 pezzi") << "10" << "0" << "99999999" << true;
        QTest::newRow("codice a barre a 10,00") << "10" << "0" << "8001234567892" << true;
        QTest::newRow("codice a barre a 200,00") << "200" << "0" << "8001234567892" << false;
        QTest::newRow("reso oltre il limite") << "200" << "0" << "-8001234567892" << false;
        QTest::newRow("maggiorazione enorme") << "10" << "-10000000000000000" << "1" << false;
    }
    void importiControllati()
    {
        QFETCH(QString, listino);
        QFETCH(QString, sconto);
        QFETCH(QString, quantita);
        QFETCH(bool, ok);
        const Currency l = c(listino.toLatin1().constData());
        const Decimale s = d(sconto.toLatin1().constData());
        const Decimale q = d(quantita.toLatin1().constData());
        const Decimale zero;
        const std::optional<cImportiVendita> r = calcolaImportiVenditaControllati(l, s, zero, zero, d("22"), q);
        QCOMPARE(r.has_value(), ok);
        const cImportiVendita semplice = calcolaImportiVendita(l, s, zero, zero, d("22"), q);
        if (r) {
            QCOMPARE(descrivi(*r), descrivi(semplice));
            QVERIFY(calcolaImportiVenditaNettoControllati(r->prezzoNetto, d("22"), q).has_value());
        } else {
            // Stopped at the end of the range, with the line's own sign.
            QVERIFY(q.segno() < 0 ? semplice.totaleRiga.raw() < 0 : semplice.totaleRiga.raw() > 0);
        }
    }

    void decimaleInDenaro_data()
    {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<bool>("ok");
        QTest::newRow("importo") << "1234.56785" << true;
        QTest::newRow("al limite") << "922337203685477.5807" << true;
        QTest::newRow("oltre") << "922337203685477.5808" << false;
        QTest::newRow("oltre, negativo") << "-922337203685477.5809" << false;
        QTest::newRow("molto oltre") << "97613060305282424000000" << false;
    }
    void decimaleInDenaro()
    {
        QFETCH(QString, valore);
        QFETCH(bool, ok);
        bool letto = false;
        const Decimale v = Decimale::fromVariant(valore, &letto);
        QVERIFY(letto);
        const std::optional<Currency> r = v.toCurrencyChecked();
        QCOMPARE(r.has_value(), ok);
        if (r)
            QCOMPARE(*r, v.toCurrency());
        else
            QCOMPARE(v.toCurrency().raw(), v.segno() < 0 ? INT64_MIN : INT64_MAX);
    }

    // Expected: unit discount, N, G, T, line VAT, line net total, unit VAT.
    void regola_data()
    {
        QTest::addColumn<QString>("listino");
        QTest::addColumn<QString>("s1");
        QTest::addColumn<QString>("s2");
        QTest::addColumn<QString>("s3");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("atteso");
        auto riga = [](const char* nome, const char* l, const char* s1, const char* s2, const char* s3,
                       const char* v, const char* q, const char* atteso) {
            QTest::newRow(nome) << QString::fromLatin1(l) << QString::fromLatin1(s1) << QString::fromLatin1(s2)
                                << QString::fromLatin1(s3) << QString::fromLatin1(v) << QString::fromLatin1(q)
                                << QString::fromLatin1(atteso);
        };
        riga("100, 10+5+0, IVA 22, 3 pezzi", "100", "10", "5", "0", "22", "3",
             "14.5 85.5 104.31 312.93 56.43 256.5 18.81");
        riga("sconto immediato 10 su 100, 2 pezzi", "100", "10", "0", "0", "22", "2", "10 90 109.8 219.6 39.6 180 19.8");
        // Screen, receipt and register all read 3 x 8,13.
        riga("10 al 33,33 %, 3 pezzi", "10", "33.33", "0", "0", "22", "3", "3.333 6.667 8.13 24.39 4.4 19.99 1.463");
        // A row price of 10,00 for 3 pieces has no unit price in cents:
        // the nearest amount the register can print.
        riga("prezzo riga 10 per 3 pezzi", "2.7322", "0", "0", "0", "22", "3", "0 2.7322 3.33 9.99 1.8 8.19 0.5978");
        riga("prezzo ivato a mezzo centesimo, 22", "0.25", "0", "0", "0", "22", "1", "0 0.25 0.31 0.31 0.06 0.25 0.06");
        riga("prezzo ivato a mezzo centesimo, 10", "0.15", "0", "0", "0", "10", "1", "0 0.15 0.17 0.17 0.02 0.15 0.02");
        // N = 0,50005: halves to even at the fourth decimal.
        riga("netto a mezzo decimillesimo", "1.0001", "50", "0", "0", "0", "1", "0.5001 0.5 0.5 0.5 0 0.5 0");
        riga("reso", "100", "10", "5", "0", "22", "-3", "14.5 85.5 104.31 -312.93 -56.43 -256.5 18.81");
        riga("reso a mezzo centesimo", "1", "0", "0", "0", "0", "-0.125", "0 1 1 -0.13 0 -0.13 0");
        riga("quantita 0,125", "10", "0", "0", "0", "22", "0.125", "0 10 12.2 1.53 0.28 1.25 2.2");
        riga("quantita 0", "10", "0", "0", "0", "22", "0", "0 10 12.2 0 0 0 2.2");
        riga("IVA 0", "10", "0", "0", "0", "0", "3", "0 10 10 30 0 30 0");
        riga("IVA 4", "9.99", "0", "0", "0", "4", "7", "0 9.99 10.39 72.73 2.8 69.93 0.4");
        riga("IVA 10", "3.3333", "0", "0", "0", "10", "3", "0 3.3333 3.67 11.01 1 10.01 0.3367");
        // In single precision this line's VAT came out 1.234.567,75.
        riga("importi grandi", "5611.6718", "0", "0", "0", "22", "1000",
             "0 5611.6718 6846.24 6846240 1234567.87 5611672.13 1234.5682");
        riga("sconti oltre 100", "10", "110", "0", "0", "22", "1", "11 -1 -1.22 -1.22 -0.22 -1 -0.22");
        riga("sconto negativo", "10", "-10", "0", "0", "22", "2", "-1 11 13.42 26.84 4.84 22 2.42");
    }

    void regola()
    {
        QFETCH(QString, listino);
        QFETCH(QString, s1);
        QFETCH(QString, s2);
        QFETCH(QString, s3);
        QFETCH(QString, iva);
        QFETCH(QString, quantita);
        auto dd = [](const QString& s) {
            bool ok = false;
            const Decimale r = Decimale::fromVariant(s, &ok);
            Q_ASSERT(ok);
            return r;
        };
        const Currency l = Currency::fromString(listino);
        const cImportiVendita r = calcolaImportiVendita(l, dd(s1), dd(s2), dd(s3), dd(iva), dd(quantita));
        QTEST(descrivi(r), "atteso");
    }

    // A net price already known gives what the discounts that lead to it give.
    void daNetto()
    {
        const cImportiVendita a = calcolaImportiVendita(c("100"), d("10"), d("5"), d("0"), d("22"), d("3"));
        const cImportiVendita b = calcolaImportiVenditaNetto(c("85.5"), d("22"), d("3"));
        QCOMPARE(descrivi(b), QStringLiteral("0 85.5 104.31 312.93 56.43 256.5 18.81"));
        QCOMPARE(b.totaleRiga, a.totaleRiga);
        QCOMPARE(b.ivaRiga, a.ivaRiga);
    }

    // The register multiplies each receipt price by its quantity and sums:
    // 2 x 12,50 + 1 x 3,00 = 28, and the lines say the same.
    void scontrino()
    {
        const cImportiVendita a = calcolaImportiVendita(c("10.2459"), d("0"), d("0"), d("0"), d("22"), d("2"));
        const cImportiVendita b = calcolaImportiVendita(c("2.459"), d("0"), d("0"), d("0"), d("22"), d("1"));
        QCOMPARE(a.prezzoIvato, c("12.5"));
        QCOMPARE(b.prezzoIvato, c("3"));
        QCOMPARE(a.totaleRiga + b.totaleRiga, c("28"));
    }

    // Generated lines: list prices with 4 decimals, discounts with 2,
    // quantities with 3 (returns among them), the VAT rates in use.
    void proprieta()
    {
        QRandomGenerator gen(20261218);
        const int aliquote[] = {0, 4, 5, 10, 22};
        for (int i = 0; i < 5000; ++i) {
            const Currency listino = Currency::fromRaw(gen.bounded(0, 100000000));
            const Decimale s1 = Decimale::fromInt(gen.bounded(0, 6000)).diviso10(2);
            const Decimale s2 = Decimale::fromInt(gen.bounded(0, 3000)).diviso10(2);
            const Decimale s3 = gen.bounded(4) == 0 ? Decimale::fromInt(gen.bounded(0, 2000)).diviso10(2) : Decimale();
            const int v = aliquote[gen.bounded(5)];
            const qint64 qMillesimi = gen.bounded(-100000, 1000000);
            const Decimale q = Decimale::fromInt(qMillesimi).diviso10(3);
            const Decimale iva = Decimale::fromInt(v);
            const cImportiVendita r = calcolaImportiVendita(listino, s1, s2, s3, iva, q);
            const QString caso = QStringLiteral("listino %1 sconti %2+%3+%4 IVA %5 quantita %6: %7")
                                     .arg(listino.toString(), s1.toString(), s2.toString(), s3.toString())
                                     .arg(v)
                                     .arg(q.toString(), descrivi(r));

            // Amounts in cents.
            QVERIFY2(r.prezzoIvato.raw() % 100 == 0, qPrintable(caso));
            QVERIFY2(r.totaleRiga.raw() % 100 == 0, qPrintable(caso));
            QVERIFY2(r.ivaRiga.raw() % 100 == 0, qPrintable(caso));
            // T = net + VAT, and N + unit VAT = G.
            QVERIFY2(r.totaleRiga == r.totaleNetto + r.ivaRiga, qPrintable(caso));
            QVERIFY2(r.prezzoNetto + r.ivaUnitaria == r.prezzoIvato, qPrintable(caso));
            QVERIFY2(r.prezzoNetto + r.scontoUnitario == listino, qPrintable(caso));
            // T = quantity x G to the cent, halves away from zero, worked out
            // here in whole numbers: cents x thousandths.
            const __int128 prodotto = __int128(r.prezzoIvato.raw() / 100) * qMillesimi;
            __int128 centesimi = (prodotto < 0 ? -prodotto : prodotto);
            centesimi = (centesimi + 500) / 1000;
            if (prodotto < 0)
                centesimi = -centesimi;
            QVERIFY2(r.totaleRiga.raw() == qint64(centesimi) * 100, qPrintable(caso));
            // G within half a cent of N x (1 + V/100), the VAT within half
            // a cent of what T holds at its rate.
            const double g = r.prezzoNetto.toDouble() * (1 + v / 100.0);
            QVERIFY2(std::abs(r.prezzoIvato.toDouble() - g) <= 0.005 + 1e-9, qPrintable(caso));
            const double ivaAttesa = r.totaleRiga.toDouble() * v / (100.0 + v);
            QVERIFY2(std::abs(r.ivaRiga.toDouble() - ivaAttesa) <= 0.005 + 1e-9, qPrintable(caso));
            // A return is its sale with the sign turned.
            const cImportiVendita m = calcolaImportiVendita(listino, s1, s2, s3, iva, Decimale() - q);
            QVERIFY2(m.totaleRiga == -r.totaleRiga && m.ivaRiga == -r.ivaRiga, qPrintable(caso));
        }
    }
};

QTEST_APPLESS_MAIN(tst_importiVendita)

#include "tst_importiVendita.moc"
