// The derived amounts of a document line in exact decimals: the worked
// example to the last digit, what a partly empty line receives, rounding
// halves to even, and the lines that cannot be computed.

#include "rules/bImportiRiga.h"

#include <QtTest>

Q_DECLARE_METATYPE(CampiRiga)

namespace {

const QVariant N; // Null

QString descrivi(const ImportiRiga& r)
{
    if (!r.ok)
        return QStringLiteral("errore: ") + r.errore;
    QStringList p;
    for (int k = 0; k < NumCampiDerivati; ++k)
        p << (r.ricalcolato[k] ? QStringLiteral("*") : QString()) + r.valori[k].toString();
    return p.join(u' ');
}

CampiRiga riga(QVariant prezzo, QVariant s1, QVariant s2, QVariant s3, QVariant q, QVariant r, QVariant sn = N,
               QVariant pn = N, QVariant tpn = N, QVariant iva = N, QVariant tiva = N, QVariant tr = N)
{
    CampiRiga c;
    c.prezzo = prezzo;
    c.sconto = s1;
    c.sconto2 = s2;
    c.sconto3 = s3;
    c.quantita = q;
    c.valoreIva = r;
    c.scontoNetto = sn;
    c.prezzoNetto = pn;
    c.totPrezzoNetto = tpn;
    c.iva = iva;
    c.totaleIva = tiva;
    c.totaleRiga = tr;
    return c;
}

} // namespace

class tst_importiRiga : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Values: the six fields in order, "*" before a recomputed one.
    void ricalcolo_data()
    {
        QTest::addColumn<CampiRiga>("riga");
        QTest::addColumn<bool>("forzato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("esempio, tutto vuoto") << riga(100.0, 10.0, 5.0, 0.0, 3.0, 20.0) << false
                                              << "*14.5 *85.5 *256.5 *17.1 *51.3 *307.8";
        // Forced: the stored (wrong) values are replaced.
        QTest::newRow("esempio, forzato") << riga(100.0, 10.0, 5.0, 0.0, 3.0, 20.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0)
                                          << true << "*14.5 *85.5 *256.5 *17.1 *51.3 *307.8";
        QTest::newRow("esempio, pieno, non forzato")
            << riga(100.0, 10.0, 5.0, 0.0, 3.0, 20.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0) << false << "1 2 3 4 5 6";
        // The fault this guards: a stored net price that the next step took
        // as 0, giving a net total of 0.
        QTest::newRow("prezzo netto pieno, totale vuoto")
            << riga(100.0, 10.0, 5.0, 0.0, 3.0, 20.0, 14.5, 80.0, N, 16.0, 48.0, N) << false
            << "14.5 80 *240 16 48 *288";
        // A stored net discount with an empty net price: the price follows
        // the stored discount, not the full list price.
        QTest::newRow("sconto netto pieno, prezzo vuoto")
            << riga(100.0, 10.0, 5.0, 0.0, 3.0, 20.0, 20.0, N, N, N, N, N) << false << "20 *80 *240 *16 *48 *288";
        // VAT of the line from the unrounded VAT per unit: 0.3333 x 22% =
        // 0.073326 per unit (stored 0.0733), x 3 = 0.219978, stored 0.22
        // (from the rounded unit VAT it would be 0.2199).
        QTest::newRow("iva unitaria non arrotondata") << riga(0.3333, 0.0, 0.0, 0.0, 3.0, 22.0) << false
                                                      << "*0 *0.3333 *0.9999 *0.0733 *0.22 *1.2199";
        // A net discount of exactly 0.00005 rounds to the even 0.0000.
        QTest::newRow("meta pari") << riga(0.0001, 50.0, 0.0, 0.0, 1.0, 0.0) << false
                                   << "*0 *0.0001 *0.0001 *0 *0 *0.0001";
        QTest::newRow("sconti decimali") << riga(19.99, 33.33, 12.5, 3.0, 7.0, 22.0) << false
                                         << "*8.6784 *11.3116 *79.1812 *2.4886 *17.4199 *96.6011";
        QTest::newRow("sconti vuoti contano zero") << riga(10.0, N, N, N, 2.0, 10.0) << false
                                                   << "*0 *10 *20 *1 *2 *22";
        QTest::newRow("quantita vuota") << riga(10.0, 0.0, 0.0, 0.0, N, 10.0) << false << "errore: campo Quantita vuoto";
        QTest::newRow("prezzo vuoto") << riga(N, 0.0, 0.0, 0.0, 1.0, 10.0) << false << "errore: campo Prezzo vuoto";
        QTest::newRow("aliquota vuota") << riga(10.0, 0.0, 0.0, 0.0, 1.0, N) << false
                                        << "errore: campo ValoreIva vuoto";
        // Only the empty fields need their inputs: a line whose amounts are
        // all there does not need its quantity.
        QTest::newRow("pieno senza quantita") << riga(10.0, 0.0, 0.0, 0.0, N, 10.0, 0.0, 10.0, 10.0, 1.0, 1.0, 11.0)
                                              << false << "0 10 10 1 1 11";
    }
    void ricalcolo()
    {
        QFETCH(CampiRiga, riga);
        QFETCH(bool, forzato);
        QFETCH(QString, atteso);
        QCOMPARE(descrivi(ricalcolaImportiRiga(riga, forzato)), atteso);
    }

    void decimali_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("meta verso pari giu") << "0.00125" << 4 << "0.0012";
        QTest::newRow("meta verso pari su") << "0.00135" << 4 << "0.0014";
        QTest::newRow("negativo") << "-0.00125" << 4 << "-0.0012";
        QTest::newRow("oltre meta") << "2.50001" << 0 << "3";
        QTest::newRow("esponente") << "1.5e-3" << 4 << "0.0015";
    }
    void decimali()
    {
        QFETCH(QString, testo);
        QFETCH(int, decimali);
        QFETCH(QString, atteso);
        bool ok = false;
        const Decimale d = Decimale::fromVariant(testo, &ok);
        QVERIFY(ok);
        QCOMPARE(d.arrotondato(decimali).toString(), atteso);
    }

    // Products of many-digit factors stay exact to far more decimals than
    // money keeps instead of overflowing.
    void prodottoLungo()
    {
        const Decimale a = Decimale::fromDouble(0.666666666666667);
        Decimale p = Decimale::fromCurrency(Currency(1000000));
        for (int i = 0; i < 6; ++i)
            p = p * a;
        QCOMPARE(p.toCurrency().toString(), QStringLiteral("87791.4952"));
    }
};

QTEST_GUILESS_MAIN(tst_importiRiga)
#include "tst_importiRiga.moc"
