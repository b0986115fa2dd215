// The component lines of a bill of materials without a window: the row
// states the save relies on, merging of identical lines, inserting before a
// row, deleting and restoring, the cells as the list shows them and the
// totals. A state left "" where the save needs "2" loses a change; a "1"
// on a stored row stores it twice.

#include "orders/cRigheDistinta.h"

#include <QtTest>
#include <functional>

namespace {

// Amounts are built from decimal text, not from doubles, so a value like 1.005 reaches the
// comparisons with its exact digits. The text takes a point; the cells under test show a comma.
Currency c(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// Code, descriptions and ids all derive from the two id arguments, so two calls with the same
// prodotto and iva differ only in price, quantity and percentage. The percentage does not follow
// iva: id 2 still carries 22 unless another value is passed.
cValoriRigaDistinta valori(qint32 prodotto, qint32 iva, const char* prezzo, const char* quantita = "1",
                           const char* percentuale = "22")
{
    cValoriRigaDistinta v;
    v.sCodice = QStringLiteral("P%1").arg(prodotto);
    v.lIdProdotto = prodotto;
    v.sDescrizione = QStringLiteral("Prodotto %1").arg(prodotto);
    v.lIdIva = iva;
    v.sCodIva = QStringLiteral("I%1").arg(iva);
    v.sDescIva = QStringLiteral("Aliquota %1").arg(iva);
    v.cPercentualeIva = c(percentuale);
    v.cQuantita = c(quantita);
    v.lIdUM = -1;
    v.cPrezzo = c(prezzo);
    return v;
}

// n stored rows (RID 100+i, product i, price i), as the loader gives them.
void caricate(cRigheDistinta& r, int n)
{
    // The amount handed over is 1 for each row, whatever its price. The tests that use this helper
    // read states, products and quantities; one that checks amounts must pass its own.
    for (int i = 1; i <= n; ++i) {
        const QByteArray prezzo = QByteArray::number(i);
        r.aggiungiRigaCaricata(valori(i, 1, prezzo.constData()), c("1"), 100 + i);
    }
}

// Deleted rows stay in righe(), so they appear here as "3" at their old place and the expected
// lists must count them.
QStringList stati(const cRigheDistinta& r)
{
    QStringList s;
    for (const cRigaDistinta& riga : r.righe())
        s << riga.sGestione;
    return s;
}

// One scenario: azione runs on a formatted, empty list and attesi holds the states afterwards, in
// row order. A QCOMPARE failing inside azione leaves only the lambda; the slot goes on to compare
// the states, but the test is already marked as failed.
struct Caso {
    const char* nome;
    std::function<void(cRigheDistinta&)> azione;
    QStringList attesi;
};

const QList<Caso>& casi()
{
    static const QList<Caso> k = {
        {"nuova riga", [](cRigheDistinta& r) { r.applica(valori(1, 1, "5"), -1, false, 0); }, {"1"}},
        {"unione in una riga memorizzata",
         [](cRigheDistinta& r) {
             // Stored row 1 has product 1, VAT 1 and price 1, so the new line merges into it. Its
             // state must go from "" to "2", or the added quantity would not reach the database.
             caricate(r, 1);
             r.applica(valori(1, 1, "1", "3"), -1, false, 0);
         },
         {"2"}},
        {"unione in una riga nuova",
         [](cRigheDistinta& r) {
             // The row that receives the merge is not stored yet, so it stays "1"; "2" would ask
             // the save to update a row that does not exist.
             r.applica(valori(1, 1, "5"), -1, false, 0);
             r.applica(valori(1, 1, "5"), -1, false, 0);
         },
         {"1"}},
        {"modifica invariata di una riga memorizzata",
         [](cRigheDistinta& r) {
             // The second argument selects the row to change and -1 means a new line. The row's
             // own values are passed back: applying is enough to mark it "2", without any
             // comparison with the old values.
             caricate(r, 2);
             r.applica(r.riga(2), 2, false, 0);
         },
         {"", "2"}},
        {"modifica di una riga nuova",
         [](cRigheDistinta& r) {
             r.applica(valori(1, 1, "5"), -1, false, 0);
             r.applica(valori(7, 1, "6"), 1, false, 0);
         },
         {"1"}},
        {"inserimento prima della riga 2",
         [](cRigheDistinta& r) {
             // Before the insert the states are "", "", "", "1". The new line takes index 2,
             // stored rows 2 and 3 move down and become "2", the unsaved row moves from 4 to 5 and
             // keeps "1", and row 1, which does not move, stays "".
             caricate(r, 3);
             r.applica(valori(4, 1, "4"), -1, false, 0);
             QCOMPARE(r.applica(valori(9, 1, "9"), -1, true, 2), 2);
             QCOMPARE(r.riga(2).lIdProdotto, 9);
             QCOMPARE(r.riga(5).lIdProdotto, 4);
         },
         {"", "1", "2", "2", "1"}},
        {"aggiunta prima con la lista vuota",
         [](cRigheDistinta& r) { r.applica(valori(1, 1, "5"), -1, true, 0); }, {"1"}},
        {"aggiunta prima senza riga selezionata",
         [](cRigheDistinta& r) {
             // Insert mode with row 0 has no row to insert before, so the line goes to the end as
             // row 3 and no stored row changes state.
             caricate(r, 2);
             QCOMPARE(r.applica(valori(9, 1, "9"), -1, true, 0), 3);
         },
         {"", "", "1"}},
        {"inserimento prima di righe gia' cambiate",
         [](cRigheDistinta& r) {
             // Moving down must not hide an earlier change: the untouched row 1 becomes "2", the
             // changed row stays "2" and the deleted one stays "3". Turning that "3" into "2"
             // would lose the deletion.
             caricate(r, 3);
             r.elimina(3);
             r.applica(r.riga(2), 2, false, 0);
             r.applica(valori(9, 1, "9"), -1, true, 1);
         },
         {"1", "2", "2", "3"}},
        {"eliminazione",
         [](cRigheDistinta& r) {
             // Deleting only marks the row, also one that was never stored, so the indexes hold
             // and row 2 is still row 2 after row 1 is deleted.
             caricate(r, 1);
             r.applica(valori(5, 1, "5"), -1, false, 0);
             r.elimina(1);
             r.elimina(2);
         },
         {"3", "3"}},
        {"ripristino di una riga memorizzata",
         [](cRigheDistinta& r) {
             // The row was "2" before its deletion, yet restoring gives "0", not the earlier state
             // and not "".
             caricate(r, 1);
             r.applica(r.riga(1), 1, false, 0);
             r.elimina(1);
             r.ripristina(1);
         },
         {"0"}},
        {"ripristino di una riga mai memorizzata",
         [](cRigheDistinta& r) {
             // A row without a RID must come back as "1", otherwise the save would no longer
             // insert it.
             r.applica(valori(5, 1, "5"), -1, false, 0);
             r.elimina(1);
             r.ripristina(1);
         },
         {"1"}},
    };
    return k;
}

} // namespace

class TestRigheDistinta : public QObject
{
    Q_OBJECT
private slots:
    void stati_data()
    {
        // The column carries the index into casi() rather than the scenario, so the std::function
        // needs no meta-type registration.
        QTest::addColumn<int>("caso");
        for (int i = 0; i < casi().size(); ++i)
            QTest::newRow(casi().at(i).nome) << i;
    }

    void stati()
    {
        QFETCH(int, caso);
        cRigheDistinta r(2);
        r.formattaLista();
        casi().at(caso).azione(r);
        // The slot has the same name as the free function and hides it inside the class; the ::
        // reaches the helper.
        QCOMPARE(::stati(r), casi().at(caso).attesi);
    }

    void unioneSommaLeQuantitaNellUltimaRigaIdentica()
    {
        cRigheDistinta r(2);
        r.formattaLista();
        r.applica(valori(1, 1, "5", "1"), -1, false, 0);
        r.applica(valori(1, 1, "6", "1"), -1, false, 0);
        // The change mode never merges: row 2 becomes identical to row 1.
        r.applica(valori(1, 1, "5", "2"), 2, false, 0);
        QCOMPARE(r.count(), 2);
        // Both rows now match the new line. The last one receives it, 2 + 3 = 5, row 1 keeps its
        // 1, and the returned index is that of the row merged into, not of a new one.
        QCOMPARE(r.applica(valori(1, 1, "5", "3"), -1, false, 0), 2);
        QCOMPARE(r.count(), 2);
        QCOMPARE(r.riga(1).cQuantita, c("1"));
        QCOMPARE(r.riga(2).cQuantita, c("5"));
        // The amount follows the summed quantity: 5 x 5 x 1,22.
        QCOMPARE(r.testo(2, cRigheDistinta::IM), QStringLiteral("30,50"));
    }

    void unioneSoloConStessoProdottoIvaEPrezzo_data()
    {
        QTest::addColumn<int>("iva");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<int>("righe");
        QTest::newRow("identica") << 1 << "5" << 1;
        // Both lines carry 22 %, so what keeps them apart is the VAT id and the texts made from
        // it, not the percentage.
        QTest::newRow("altra aliquota") << 2 << "5" << 2;
        QTest::newRow("altro prezzo") << 1 << "5.5" << 2;
        // The row shows 5,00; a typed price with more decimals never matches.
        QTest::newRow("prezzo con piu' decimali") << 1 << "5.001" << 2;
    }

    void unioneSoloConStessoProdottoIvaEPrezzo()
    {
        QFETCH(int, iva);
        QFETCH(QString, prezzo);
        QFETCH(int, righe);
        cRigheDistinta r(2);
        r.formattaLista();
        r.applica(valori(1, 1, "5"), -1, false, 0);
        // The temporary byte array lives until the end of this statement, long enough for valori()
        // to read the pointer.
        r.applica(valori(1, iva, prezzo.toLatin1().constData()), -1, false, 0);
        QCOMPARE(r.count(), righe);
    }

    void unaRigaEliminataNonRiceveUnione()
    {
        cRigheDistinta r(2);
        r.formattaLista();
        caricate(r, 1);
        r.elimina(1);
        // The deleted row has the same product, VAT and price, yet the search answers -1. Starting
        // q at 7 shows that the quantity is left alone when nothing matches.
        Currency q = c("7");
        QCOMPARE(r.controllaPresenzaElemento(valori(1, 1, "1"), q), -1);
        QCOMPARE(q, c("7"));
        r.applica(valori(1, 1, "1", "2"), -1, false, 0);
        QCOMPARE(::stati(r), (QStringList{"3", "1"}));
        QCOMPARE(r.riga(1).cQuantita, c("1"));
    }

    void celleComeLaListaLeMostra()
    {
        // Three decimals here, against two in the other tests, tell the cells that follow the
        // setting (quantity, price, computed amount) from those fixed at two (percentage, loaded
        // amount).
        cRigheDistinta r(3);
        r.formattaLista();
        r.applica(valori(1, 1, "1234.5", "2.5", "4"), -1, false, 0);
        r.aggiungiRigaCaricata(valori(2, 3, "10", "1", "22"), c("12.2"), 42);
        QCOMPARE(r.testo(1, cRigheDistinta::VS), QStringLiteral("4,00"));
        QCOMPARE(r.testo(1, cRigheDistinta::QT), QStringLiteral("2,500"));
        QCOMPARE(r.testo(1, cRigheDistinta::PZ), QStringLiteral("1.234,500"));
        // 2,5 x 1234,5 x 1,04 = 3209,7 with the program's decimals.
        QCOMPARE(r.testo(1, cRigheDistinta::IM), QStringLiteral("3.209,700"));
        QCOMPARE(r.testo(1, cRigheDistinta::IDUM), QStringLiteral("-1"));
        QCOMPARE(r.testo(1, cRigheDistinta::UM), QString());
        QCOMPARE(r.testo(1, cRigheDistinta::GS), QStringLiteral("1"));
        QCOMPARE(r.testo(1, cRigheDistinta::RD), QString());
        // A loaded amount keeps 2 decimals.
        QCOMPARE(r.testo(2, cRigheDistinta::IM), QStringLiteral("12,20"));
        QCOMPARE(r.testo(2, cRigheDistinta::RD), QStringLiteral("42"));
        QCOMPARE(r.riga(2).sChiave, QStringLiteral("DD_42"));
        QCOMPARE(r.testo(2, cRigheDistinta::GS), QString());
    }

    void valoriArrotondatiComeMostrati()
    {
        // What the save receives is what the list shows, not the typed digits.
        cRigheDistinta r(2);
        r.formattaLista();
        r.applica(valori(1, 1, "0.125", "1.005"), -1, false, 0);
        // Both typed values lie exactly halfway and go away from zero; rounding to even would give
        // 0.12 and 1.00. The rounding is done on applying, so riga() already returns the shown
        // value.
        QCOMPARE(r.riga(1).cPrezzo, c("0.13"));
        QCOMPARE(r.riga(1).cQuantita, c("1.01"));
        QCOMPARE(r.testo(1, cRigheDistinta::PZ), QStringLiteral("0,13"));
    }

    void totali_data()
    {
        QTest::addColumn<QStringList>("prezzi");
        QTest::addColumn<QString>("percentuale");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("totale");
        QTest::newRow("10 x 2 al 22") << QStringList{"10"} << "22" << "2" << "20,00" << "4,40" << "24,40";
        // Each line's VAT 0,004 is summed unrounded.
        QTest::newRow("tre righe da 0,10 al 4") << QStringList{"0.1", "0.1", "0.1"} << "4" << "1" << "0,30"
                                                << "0,01" << "0,31";
        // Each taxable amount is rounded to 2 decimals, halves away from zero.
        QTest::newRow("imponibile arrotondato") << QStringList{"0.05", "0.05"} << "0" << "0.5" << "0,06"
                                                << "0,00" << "0,06";
    }

    void totali()
    {
        QFETCH(QStringList, prezzi);
        QFETCH(QString, percentuale);
        QFETCH(QString, quantita);
        QFETCH(QString, imponibile);
        QFETCH(QString, iva);
        QFETCH(QString, totale);
        cRigheDistinta r(2);
        r.formattaLista();
        // Each line needs its own product, or equal prices would merge: the two 0.05 lines would
        // become one of quantity 1, with a taxable amount of 0.05 instead of 0.06.
        int prodotto = 0;
        for (const QString& p : prezzi)
            r.applica(valori(++prodotto, 1, p.toLatin1().constData(), quantita.toLatin1().constData(),
                             percentuale.toLatin1().constData()),
                      -1, false, 0);
        const auto t = r.calcolaTotali();
        QVERIFY(t);
        QCOMPARE(cRigheDistinta::formatta(t->cImponibile, 2), imponibile);
        QCOMPARE(cRigheDistinta::formatta(t->cIva, 2), iva);
        QCOMPARE(cRigheDistinta::formatta(t->cTotale, 2), totale);
    }

    void totaliSenzaRigheEliminateEConLeRipristinate()
    {
        cRigheDistinta r(2);
        // Before formattaLista() there are no totals at all; after it an empty list gives totals
        // of zero. Callers must test the result before using it.
        QVERIFY(!r.calcolaTotali());
        r.formattaLista();
        QCOMPARE(r.calcolaTotali()->cTotale, Currency());
        r.applica(valori(1, 1, "10", "2"), -1, false, 0);
        r.applica(valori(2, 1, "100", "1"), -1, false, 0);
        r.elimina(2);
        // Only row 1 counts: 10 x 2 x 1.22 = 24.4. With row 2 restored the taxable amount is 20 +
        // 100 = 120 and the total 146.4.
        QCOMPARE(r.calcolaTotali()->cTotale, c("24.4"));
        r.ripristina(2);
        QCOMPARE(r.calcolaTotali()->cImponibile, c("120"));
        QCOMPARE(r.calcolaTotali()->cTotale, c("146.4"));
    }

    void importoEsatto()
    {
        // Double arithmetic gives 1,0049999... for 1,005 here; the amount
        // comes from the exact product.
        QCOMPARE(cRigheDistinta::importoRiga(c("1"), c("1.005"), c("0"), 2), c("1.01"));
        // Negative quantities are accepted and keep their sign: -3 x 2 = -6, and 10 % more makes
        // -6.6.
        QCOMPARE(cRigheDistinta::importoRiga(c("-3"), c("2"), c("10"), 2), c("-6.6"));
    }
};

// This main creates no GUI application, so a widget cannot be built in these tests.
QTEST_GUILESS_MAIN(TestRigheDistinta)
#include "tst_righeDistinta.moc"
