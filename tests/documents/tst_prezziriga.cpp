// The line editor's prices, discounts and amounts without the window: the
// arithmetic of a line, the leave rules of the price fields, the discount
// proposal from the rule tables, the purchase-price offer and the price of
// a kit, the lookups on SQLite and on MariaDB.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "rules/bComponentiDistinta.h"
#include "documents/bPrezziRiga.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QtTest>

namespace {

// Runs the line-editor functions on a plain cRigaEditor, whose fields hold the same texts as the
// window, and compares the texts they write back. The context made here carries the number of
// decimals; acquisto and vendita add the two sides of the document to it. The arithmetic class
// needs nothing else, while the database class opens one database, fills it once in initTestCase
// and shares those rows among its slots, so a slot that changes a row has to put it back. Slots
// ending in _data supply the rows for the slot of the same name, matched by column name.
cContestoPrezzi contesto(int dd = 2)
{
    cContestoPrezzi c;
    c.iDecimaliDopo = dd;
    return c;
}

// An editor line with a list price, discounts, VAT rate and quantity as
// the window shows them.
cRigaEditor riga(const QString& listino, const QString& s1, const QString& s2, const QString& s3,
                 const QString& aliquota, const QString& quantita)
{
    // Fields not passed in keep the defaults of cRigaEditor: no product, no net price, no
    // baseline. A test that depends on one of those sets it after this call.
    cRigaEditor r;
    r.sPrezzoListino = listino;
    r.sSconto1 = s1;
    r.sSconto2 = s2;
    r.sSconto3 = s3;
    r.sAliquota = aliquota;
    r.sQuantita = quantita;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// Arithmetic and leave rules (no database)

class TestAritmeticaRiga : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected texts come in two notations. The returned net price is compared through
    // Currency::toString, with a point and no padding ("85.5"), while the fields of the line use a
    // comma, thousands points and six decimals ("85,500000").
    void prezzoNetto_data()
    {
        // Values are streamed in the order of these columns, and QFETCH and QTEST find them by
        // name. A new column therefore needs a value at the same place in each row below.
        QTest::addColumn<QString>("listino");
        QTest::addColumn<QString>("s1");
        QTest::addColumn<QString>("s2");
        QTest::addColumn<QString>("s3");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("scNetto");
        QTest::addColumn<QString>("totNetto");
        QTest::addColumn<QString>("ivaProdotto");
        QTest::addColumn<QString>("totIva");
        QTest::addColumn<QString>("totRiga");

        // The discounts are applied one after the other, not added: 100 less 10 % is 90, less 5 %
        // is 85,5. The discount amount is the difference, 14,5, where a plain sum of 15 % would
        // give 15. VAT is 22 % of 85,5, that is 18,81, and the line comes to 104,31.
        QTest::newRow("100 con 10+5+0") << "100" << "10" << "5" << "0" << "22" << "1" << "85.5" << "14,500000"
                                        << "85,500000" << "18,810000" << "18,810000" << "104,310000";
        // The line VAT enters the line amount as money: 4,4002.
        QTest::newRow("10 con 33,33 iva 22 per 3") << "10" << "33,33" << "0" << "0" << "22" << "3" << "6.667"
                                                   << "3,333000" << "20,001000" << "1,466740" << "4,400220"
                                                   << "24,401200";
        // 4321,87 less 12,5 % is 3781,63625, money 3781,6362 (half to even).
        // Through single precision the unit VAT 831,959964 and the line VAT
        // would move by cents; exact decimals keep every digit.
        QTest::newRow("importo grande") << "4.321,87" << "12,5" << "" << "" << "22" << "347" << "3781.6362"
                                        << "540,233800" << "1.312.227,761400" << "831,959964"
                                        << "288.690,107508" << "1.600.917,868900";
        // A quantity that isn't a number counts as zero, so the three line amounts are zero, yet
        // the unit figures are still computed: VAT on 10 at 10 % is 1. Empty discounts count as
        // zero too.
        QTest::newRow("quantita non numerica") << "10" << "" << "" << "" << "10" << "abc" << "10" << "0,000000"
                                               << "0,000000" << "1,000000" << "0,000000" << "0,000000";
    }

    void prezzoNetto()
    {
        QFETCH(QString, listino);
        QFETCH(QString, s1);
        QFETCH(QString, s2);
        QFETCH(QString, s3);
        QFETCH(QString, aliquota);
        QFETCH(QString, quantita);
        cRigaEditor r = riga(listino, s1, s2, s3, aliquota, quantita);
        // The net price is the return value, and the same call also fills the discount amount, VAT
        // and total fields of r. List price and rate go in already parsed; discounts and quantity
        // are read from the texts in r.
        const Currency n = calcolaPrezzoNetto(r, importoTesto(listino), valoreTesto(aliquota));
        QTEST(n.toString(), "netto");
        QTEST(r.sScNetto, "scNetto");
        QTEST(r.sTotPrezzoNetto, "totNetto");
        QTEST(r.sIvaProdotto, "ivaProdotto");
        QTEST(r.sTotIva, "totIva");
        QTEST(r.sTotRiga, "totRiga");
    }

    // Price with VAT added, on amounts of four decimals. The VAT is rounded before it is added,
    // which the half-to-even row shows: adding first would give 0.01375 and round to 0.0138
    // instead of 0.0137.
    void prezzoLordo_data()
    {
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("lordo");
        QTest::newRow("10 al 22") << "10" << "22" << "12.2";
        QTest::newRow("iva a mezzo decimo di millesimo, pari") << "0.0125" << "10" << "0.0137"; // 0.00125 -> 0.0012
        QTest::newRow("aliquota zero") << "85.5" << "0" << "85.5";
    }

    void prezzoLordo()
    {
        QFETCH(QString, prezzo);
        QFETCH(QString, aliquota);
        bool ok = false;
        // The price column is in the point notation that Currency::fromString reads, unlike the
        // rate, which goes through valoreTesto like a text of the window.
        const Currency p = Currency::fromString(prezzo, &ok);
        QTEST(calcolaPrezzoLordo(p, valoreTesto(aliquota)).toString(), "lordo");
    }

    // A discount field left: net price, reference, price with VAT, line
    // total and the baseline of the purchase-price offer follow.
    void esciScontoRicalcola()
    {
        cRigaEditor r = riga("100,00", "10", "5", "", "22", "2");
        // The last argument is the number of the discount field being left. Here it is the third
        // one, which is empty and comes back as "0,00". The net price is 100 x 0,90 x 0,95 =
        // 85,50, with VAT 104,31, and two pieces make a line total of 171,00.
        esciSconto(r, contesto(2), 3);
        QCOMPARE(r.sSconto3, QStringLiteral("0,00"));
        QCOMPARE(r.sPrezzoNetto, QStringLiteral("85,50"));
        QCOMPARE(r.sNettoRiferimento, QStringLiteral("85,50"));
        QCOMPARE(r.sPrezzoIvaInclusa, QStringLiteral("104,31"));
        // The calculated copy has to match the shown price, because esciPrezzoIvaInclusa takes a
        // difference between the two as a price the user typed.
        QCOMPARE(r.sPrezzoIvaCalcolato, r.sPrezzoIvaInclusa);
        QCOMPARE(r.sTotRigaImponibile, QStringLiteral("171,00"));
        QCOMPARE(r.sPrezzoListinoImpostato, QStringLiteral("100,00"));
        // Tabbing through the net price afterwards changes nothing.
        const cRigaEditor prima = r;
        // The net price still equals sNettoRiferimento, stored by esciSconto, so the rule sees no
        // typed value. Without that reference, merely passing through the field would turn 85,50
        // into the list price and wipe the discounts.
        esciPrezzoNetto(r, contesto(2));
        QCOMPARE(r.sSconto1, prima.sSconto1);
        QCOMPARE(r.sPrezzoListino, prima.sPrezzoListino);
        QCOMPARE(r.sPrezzoNetto, prima.sPrezzoNetto);
    }

    // Empty discount 2 and 3 take DecimaliDopo decimals, discount 1 two.
    void esciScontoVuoto()
    {
        cRigaEditor r = riga("10", "", "", "", "22", "1");
        // A context of three decimals tells the two formats apart: discount 1 keeps two decimals,
        // while discount 2 and the net price follow the context.
        esciSconto(r, contesto(3), 1);
        esciSconto(r, contesto(3), 2);
        QCOMPARE(r.sSconto1, QStringLiteral("0,00"));
        QCOMPARE(r.sSconto2, QStringLiteral("0,000"));
        QCOMPARE(r.sPrezzoNetto, QStringLiteral("10,000"));
        // Without a list price, or without a VAT rate, nothing happens.
        cRigaEditor z = riga("0", "", "", "", "22", "1");
        // The early exit comes before any formatting: the discount stays empty instead of becoming
        // "0,00", and no net price is written.
        esciSconto(z, contesto(2), 1);
        QCOMPARE(z.sSconto1, QString());
        QCOMPARE(z.sPrezzoNetto, QString());
        cRigaEditor senzaIva = riga("10", "", "", "", "", "1");
        esciSconto(senzaIva, contesto(2), 1);
        QCOMPARE(senzaIva.sSconto1, QString());
    }

    void esciQuantitaNonNumerica()
    {
        cRigaEditor r = riga("10,00", "0,00", "0,00", "0,00", "22", "tre");
        r.sPrezzoNetto = QStringLiteral("10,00");
        // The text "tre" is replaced by a zero with the decimals of the context, and the line
        // total follows from it, 0 x 10,00. Both fields are rewritten, so the unreadable text does
        // not stay in the line.
        esciQuantita(r, contesto(3));
        QCOMPARE(r.sQuantita, QStringLiteral("0,000"));
        QCOMPARE(r.sTotRigaImponibile, QStringLiteral("0,000"));
    }

    // The price including VAT drives: net price, then the list price back
    // through the discounts.
    void setPrezziDaLordo_data()
    {
        // The expected list price is the net price divided by what each discount leaves, then
        // rounded to the decimals in the dd column.
        QTest::addColumn<QString>("lordo");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("s1");
        QTest::addColumn<QString>("s2");
        QTest::addColumn<int>("dd");
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("listino");

        // 122 / 1,22 is 100 net, and 100 / 0,90 is 111,111..., shown with two decimals here and
        // with three in the next row.
        QTest::newRow("122 al 22 con 10") << "122,00" << "22" << "10" << "0" << 2 << "100,00" << "111,11";
        QTest::newRow("tre decimali") << "122,00" << "22" << "10" << "0" << 3 << "100,000" << "111,111";
        // Both discounts are undone: 61 / 1,22 = 50, then 50 / 0,50 = 100 and 100 / 0,80 = 125.
        QTest::newRow("due sconti") << "61,00" << "22" << "50" << "20" << 2 << "50,00" << "125,00";
        // A discount of 100 leaves no list price to go back to: it stays.
        QTest::newRow("sconto 100") << "122,00" << "22" << "100" << "0" << 2 << "100,00" << "77,00";
        // 120 % would leave a factor of -0,20 and turn 100 into a list price of -500. The old list
        // price is kept instead, as with the zero factor of the row above; the net price is still
        // updated.
        QTest::newRow("sconto oltre 100") << "122,00" << "22" << "0" << "120" << 2 << "100,00" << "77,00";
    }

    void setPrezziDaLordo()
    {
        QFETCH(QString, lordo);
        QFETCH(QString, aliquota);
        QFETCH(QString, s1);
        QFETCH(QString, s2);
        QFETCH(int, dd);
        // The starting list price of 77,00 is a marker: no row computes it, so finding it
        // afterwards proves that the list price was left alone.
        cRigaEditor r = riga("77,00", s1, s2, "0", aliquota, "1");
        r.sPrezzoIvaInclusa = lordo;
        // The last argument, true, makes the price including VAT the source and the net price the
        // result.
        setPrezzi(r, contesto(dd), true);
        QTEST(r.sPrezzoNetto, "netto");
        QTEST(r.sPrezzoListino, "listino");
        // The baseline follows the list price even where that was kept, so it is 77,00 in the two
        // rows without a way back.
        QCOMPARE(r.sPrezzoListinoImpostato, r.sPrezzoListino);
    }

    void esciPrezzoIvaInclusaDigitato()
    {
        // Computed from list 10 at 22 %: 12,20; typing the same does nothing.
        cRigaEditor r = riga("10,00", "10,00", "0,00", "0,00", "22", "2");
        // List 10 less 10 % is 9, and 22 % VAT makes it 10,98. The call also stores this as the
        // calculated price, against which the next call compares the field.
        esciSconto(r, contesto(2), 1);
        QCOMPARE(r.sPrezzoIvaInclusa, QStringLiteral("10,98"));
        const cRigaEditor prima = r;
        esciPrezzoIvaInclusa(r, contesto(2));
        QCOMPARE(r.sSconto1, prima.sSconto1);
        QCOMPARE(r.sPrezzoListino, prima.sPrezzoListino);

        // 12,20 typed: net 10, which the net-price rule makes the list price.
        r.sPrezzoIvaInclusa = QStringLiteral("12,20");
        // 12,20 differs from the stored 10,98, so it counts as typed: 12,20 / 1,22 = 10. Going
        // back through the 10 % discount would give a list price of 11,11, but the net-price rule
        // then takes 10,00 as list price and clears the discounts. Two pieces make 20,00.
        esciPrezzoIvaInclusa(r, contesto(2));
        QCOMPARE(r.sPrezzoNetto, QStringLiteral("10,00"));
        QCOMPARE(r.sPrezzoListino, QStringLiteral("10,00"));
        QCOMPARE(r.sSconto1, QStringLiteral("0,00"));
        QCOMPARE(r.sPrezzoIvaInclusa, QStringLiteral("12,20"));
        QCOMPARE(r.sPrezzoIvaCalcolato, QStringLiteral("12,20"));
        QCOMPARE(r.sTotRigaImponibile, QStringLiteral("20,00"));
    }

    void nettoDigitatoDiventaListino()
    {
        cRigaEditor r = riga("10,00", "10", "5", "0", "22", "1");
        // This call stores the reference for the net price, 10 x 0,90 x 0,95 = 8,55. The 8 entered
        // next is recognised as typed only because it differs from that.
        esciSconto(r, contesto(2), 1);
        QCOMPARE(r.sPrezzoNetto, QStringLiteral("8,55"));
        r.sPrezzoNetto = QStringLiteral("8");
        esciPrezzoNetto(r, contesto(2));
        QCOMPARE(r.sSconto1, QStringLiteral("0,00"));
        QCOMPARE(r.sSconto2, QStringLiteral("0,00"));
        QCOMPARE(r.sSconto3, QStringLiteral("0,00"));
        QCOMPARE(r.sPrezzoListino, QStringLiteral("8,00"));
        QCOMPARE(r.sPrezzoListinoImpostato, QStringLiteral("8,00"));
        // The reference is compared as an amount, not as text, so the test does not depend on how
        // many decimals it is written with. The price with VAT is 8 x 1,22 = 9,76.
        QCOMPARE(importoTesto(r.sNettoRiferimento), Currency(8));
        QCOMPARE(r.sPrezzoIvaInclusa, QStringLiteral("9,76"));
        // Left again: it now equals the reference, nothing changes.
        r.sSconto1 = QStringLiteral("0,00");
        esciPrezzoNetto(r, contesto(2));
        QCOMPARE(r.sPrezzoListino, QStringLiteral("8,00"));
    }

    void listinoVuotoAzzera()
    {
        // The other fields start with figures of an earlier calculation, so it shows which of them
        // the rule clears and which it leaves.
        cRigaEditor r = riga("", "10,00", "5,00", "0,00", "22", "1");
        r.sPrezzoNetto = QStringLiteral("8,55");
        r.sPrezzoNettoPieno = QStringLiteral("8,55");
        r.sPrezzoIvaInclusa = QStringLiteral("10,43");
        r.sTotRigaImponibile = QStringLiteral("8,55");
        esciPrezzoListino(r, contesto(2));
        // The list price and its baseline become a bare "0", while net price, discounts and prices
        // with VAT take the decimals of the context. Code that compares these texts has to expect
        // both forms.
        QCOMPARE(r.sPrezzoListino, QStringLiteral("0"));
        QCOMPARE(r.sPrezzoListinoImpostato, QStringLiteral("0"));
        QCOMPARE(r.sPrezzoNetto, QStringLiteral("0,00"));
        QCOMPARE(r.sSconto1, QStringLiteral("0,00"));
        QCOMPARE(r.sSconto2, QStringLiteral("0,00"));
        QCOMPARE(r.sPrezzoIvaInclusa, QStringLiteral("0,00"));
        QCOMPARE(r.sPrezzoIvaCalcolato, QStringLiteral("0,00"));
        // The full-precision net price and the line total stay.
        QCOMPARE(r.sPrezzoNettoPieno, QStringLiteral("8,55"));
        QCOMPARE(r.sTotRigaImponibile, QStringLiteral("8,55"));
    }

    // Without a VAT code the list price still leaves the fields at zero.
    void listinoSenzaIva()
    {
        cRigaEditor r = riga("10,00", "", "", "", "", "1");
        // The missing rate does not stop this rule as it stops esciSconto: the price fields are
        // written as zero even though the list price is 10,00.
        esciPrezzoListino(r, contesto(2));
        QCOMPARE(r.sPrezzoNetto, QStringLiteral("0,00"));
        QCOMPARE(r.sPrezzoIvaInclusa, QStringLiteral("0,00"));
    }
};

// ---------------------------------------------------------------------------
// With a database

class TestPrezziRigaDb : public QObject
{
    Q_OBJECT
public:
    // The type is only stored here; the database is opened in initTestCase, where a failure can be
    // reported as a failed test.
    explicit TestPrezziRigaDb(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    // Created in initTestCase and released in cleanupTestCase, so its life is that of the test run
    // and not that of this object. It also holds the scripted message boxes, which record
    // questions and give the prepared answers.
    std::unique_ptr<cTestEnv> m_env;

    // Reads a stored value with its own SQL, so a check on the tables does not pass through the
    // price functions being tested. The value is copied into v before the connection is dropped
    // and stays usable afterwards.
    QVariant valore(const QString& sql)
    {
        const QVariant v = ado().getValueBySQL(sql, QStringLiteral("test"));
        ado().disconnect();
        return v;
    }

    // Keys of the fixture.
    enum : qint32 {
        // The same numbers recur in different tables, so 901 is a category, a band, a brand, a
        // supplier or a product depending on the column. The test rows cast these names to qint32
        // because a QTest column accepts only its own type, and an enumerator has the type of the
        // enum.
        kDisc = 901, kNetti = 902, kDisc2 = 903,          // discount categories
        kF1 = 901, kF2 = 902,                              // customer bands
        kM1 = 901, kM2 = 902,                              // brands
        kS1 = 901, kS2 = 902, kS3 = 903,                   // suppliers
        kCF1 = 911, kCSenza = 912,                         // customers: band 1, no band
        kPSconto = 901, kPM1 = 902, kPM2 = 903, kPNoMarca = 904, kPNetto = 905, kPM1b = 906,
        kPOfferta = 907, kPZero = 908, kPKit = 909,
    };

    // A purchase goes from side 2, the supplier, to side 3, the warehouse, so the supplier's key
    // is the origin. The counterpart's discount is zero unless given, and lCatPrezziNetti names
    // the category whose rules hold prices instead of discounts.
    cContestoPrezzi acquisto(qint32 lFornitore, Currency scontoControparte = Currency())
    {
        cContestoPrezzi c = contesto(2);
        c.iOrigine = 2;
        c.iDestinazione = 3;
        c.lOrigine = lFornitore;
        c.scontoControparte = scontoControparte;
        c.lCatPrezziNetti = kNetti;
        return c;
    }

    // The mirror of acquisto: from the warehouse to side 1, the customer, whose key is therefore
    // the destination. Swapping the two keys would look up the discounts for the wrong party.
    cContestoPrezzi vendita(qint32 lCliente, Currency scontoControparte = Currency())
    {
        cContestoPrezzi c = contesto(2);
        c.iOrigine = 3;
        c.iDestinazione = 1;
        c.lDestinazione = lCliente;
        c.scontoControparte = scontoControparte;
        c.lCatPrezziNetti = kNetti;
        return c;
    }

private Q_SLOTS:
    // Qt Test runs this once, before the other slots, so the rows below are common to the whole
    // class. If it fails, the test slots are not run.
    void initTestCase()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        // Headers come before the rows that refer to them, as foreign keys require where they are
        // enforced. Some orders are deliberate: the components of the kit go in with position 3
        // first, so the position order checked in componentiDistinta doesn't come from the order
        // of insertion. A new row can change which rule wins elsewhere, since lower keys and
        // missing brands have a meaning in the lookups.
        const char* righe[] = {
            "INSERT INTO CategorieSconti (RID, CODICE) VALUES (901, 'DISC')",
            "INSERT INTO CategorieSconti (RID, CODICE) VALUES (902, 'NETTI')",
            "INSERT INTO CategorieSconti (RID, CODICE) VALUES (903, 'DISC2')",
            "INSERT INTO FasceClienti (RID, CODICE) VALUES (901, 'F1')",
            "INSERT INTO FasceClienti (RID, CODICE) VALUES (902, 'F2')",
            "INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (901, 'M1', 'Marca uno')",
            "INSERT INTO Marche (RID, CODICE, DESCRIZIONE) VALUES (902, 'M2', 'Marca due')",
            "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, 'T22', 'Iva 22%', 22)",
            "INSERT INTO UnitaMisura (RID, CODICE, DESCRIZIONE) VALUES (901, 'PZ', 'Pezzi')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (901, 'F', 1, 'Fornitore uno')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (902, 'F', 2, 'Fornitore due')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (903, 'F', 3, 'Fornitore tre')",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE, FK_FASCIACLIENTE, LISTINO) "
            "VALUES (911, 'C', 11, 'Cliente fascia uno', 901, 2)",
            "INSERT INTO Anagrafiche (RID, TIPO, NUMERO, DENOMINAZIONE) VALUES (912, 'C', 12, 'Cliente senza fascia')",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, SCONTO, FK_MARCA, FK_CATSCOACQ, FK_CATSCOVEN) "
            "VALUES (901, 'PSC', 'Con sconto', 5, 901, 901, 901)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA, FK_CATSCOACQ, FK_CATSCOVEN, LISTINO1, LISTINO2) "
            "VALUES (902, 'PM1', 'Marca uno', 901, 901, 901, 20, 18)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA, FK_CATSCOACQ, FK_CATSCOVEN) "
            "VALUES (903, 'PM2', 'Marca due', 902, 901, 901)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_CATSCOACQ, FK_CATSCOVEN) "
            "VALUES (904, 'PNM', 'Senza marca', 901, 901)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA, FK_CATSCOACQ, FK_CATSCOVEN) "
            "VALUES (905, 'PNET', 'Prezzo netto', 901, 902, 902)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, FK_MARCA, FK_CATSCOACQ) VALUES (906, 'PM1B', 'Cat due', 901, 903)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, PREZZOACQUISTO, LISTINO1) VALUES (907, 'POF', 'Offerta', 10, 15)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, PREZZOACQUISTO, LISTINO1) VALUES (908, 'PZE', 'Senza acquisto', 0, 15)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, DISTINTABASE) VALUES (909, '#KIT', 'Kit', 1)",
            "INSERT INTO Listini (FK_ANAGRAFE, FK_PRODOTTO, PREZZO) VALUES (912, 903, 7.5)",
            // Supplier 1, brand 1: 1-10 and 11-100, and 50-200 stored first
            // (lower key) overlapping 11-100: the lower bound decides.
            "INSERT INTO CatScAcquisto (RID, FK_Categoria, FK_Fornitore, FK_Marca) VALUES (901, 901, 901, 901)",
            "INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
            "VALUES (901, 901, 50, 200, 30, 0, 0)",
            "INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
            "VALUES (902, 901, 1, 10, 10, 5, 0)",
            "INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
            "VALUES (903, 901, 11, 100, 20, 0, 0)",
            // Supplier 2: all brands only.
            "INSERT INTO CatScAcquisto (RID, FK_Categoria, FK_Fornitore, FK_Marca) VALUES (902, 901, 902, NULL)",
            "INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
            "VALUES (904, 902, 1, 100, 3, 0, 0)",
            // Category 2, supplier 1: brand rule for 1-5 and an all-brands rule.
            "INSERT INTO CatScAcquisto (RID, FK_Categoria, FK_Fornitore, FK_Marca) VALUES (903, 903, 901, 901)",
            "INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
            "VALUES (905, 903, 1, 5, 8, 0, 0)",
            "INSERT INTO CatScAcquisto (RID, FK_Categoria, FK_Fornitore, FK_Marca) VALUES (904, 903, 901, NULL)",
            "INSERT INTO CatScAcquistoSconti (RID, FK_CatScAcquisto, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
            "VALUES (906, 904, 1, 100, 4, 2, 1)",
            // Sale: band 2 first (lowest key), then band 1, both brand 1.
            "INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (901, 901, 902, 901)",
            "INSERT INTO CatScVenditeSconti (RID, FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
            "VALUES (901, 901, 1, 100, 15, 0, 0)",
            "INSERT INTO CatScVendita (RID, FK_Categoria, FK_Fascia, FK_Marca) VALUES (902, 901, 901, 901)",
            "INSERT INTO CatScVenditeSconti (RID, FK_CatScVendite, RangeMin, RangeMax, Sconto1, Sconto2, Sconto3) "
            "VALUES (902, 902, 1, 100, 12, 0, 0)",
            // Net price of the net-price product for band 1.
            "INSERT INTO CatScProdVendita (RID, FK_Categoria, FK_Fascia, FK_Prodotto) VALUES (901, 902, 901, 905)",
            "INSERT INTO CatScVenditaProd (RID, FK_CatScVenditeProd, RangeMin, RangeMax, Prezzo) "
            "VALUES (901, 901, 1, 100, 42.5)",
            // A kit: a component priced by its product, one with a stored
            // price and no VAT row, a free-text one.
            "INSERT INTO DistintaBase (RID, CODICE, DESCRIZIONE) VALUES (901, '#KIT', 'Kit')",
            "INSERT INTO DistintaBaseDettagli (RID, FK_DistintaBase, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, FK_Iva, ValoreIva, Pos, FK_UM) VALUES (903, 901, NULL, 'TESTO', 'Montaggio', 1, 12.5, 901, 22, 3, NULL)",
            "INSERT INTO DistintaBaseDettagli (RID, FK_DistintaBase, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, FK_Iva, ValoreIva, Pos, FK_UM) VALUES (901, 901, 902, 'PM1', 'Marca uno', 2, 0, 901, 22, 1, 901)",
            "INSERT INTO DistintaBaseDettagli (RID, FK_DistintaBase, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, FK_Iva, ValoreIva, Pos, FK_UM) VALUES (902, 901, 903, 'PM2', 'Marca due', 1.5, 3.3333, NULL, 10, 2, NULL)",
        };
        // The first statement that fails ends the setup, and its SQL is the failure message, so
        // the row at fault can be read from the log.
        for (const char* s : righe)
            QVERIFY2(esegui(QString::fromUtf8(s)), s);
    }

    void cleanupTestCase() { m_env.reset(); }

    // Runs before each test slot and each of its data rows, so the number of recorded messages
    // starts from zero. A slot that loops over cases by itself has to clear them again.
    void init() { m_env->msg().clear(); }

    // The discount sources in order, purchase side.
    void scontiAcquisto_data()
    {
        // The expected text joins the three discounts with "+". Supplier 2 has an all-brands rule
        // of 3 %, but that figure comes out in neither of its rows: a brand rule of another
        // supplier goes before it, and without any rule for the brand no rule discount is given.
        QTest::addColumn<qint32>("prodotto");
        QTest::addColumn<qint32>("fornitore");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("controparte");
        QTest::addColumn<QString>("sconti");

        QTest::newRow("quantita 10 nel primo") << qint32(kPM1) << qint32(kS1) << "10" << "0" << "10,00+5,00+0,00";
        QTest::newRow("quantita 11 nel secondo") << qint32(kPM1) << qint32(kS1) << "11" << "0" << "20,00+0,00+0,00";
        // The ranges are 1-10 and 11-100, both ends included, so 10,5 lies in the gap. The
        // quantity is not rounded into a neighbouring range.
        QTest::newRow("quantita 10,5 in nessuno") << qint32(kPM1) << qint32(kS1) << "10,5" << "0" << "0,00+0,00+0,00";
        // With no range found, the counterpart's own discount is used as the first discount and
        // the other two are zero.
        QTest::newRow("10,5 con sconto controparte") << qint32(kPM1) << qint32(kS1) << "10,5" << "7" << "7,00+0,00+0,00";
        // 50-200 (stored first) and 11-100 both hold 60: the lower bound wins.
        QTest::newRow("fasce sovrapposte") << qint32(kPM1) << qint32(kS1) << "60" << "0" << "20,00+0,00+0,00";
        // 150 is above the 11-100 range, so only 50-200 holds it and its 30 % applies.
        QTest::newRow("oltre le fasce sovrapposte") << qint32(kPM1) << qint32(kS1) << "150" << "0" << "30,00+0,00+0,00";
        // Supplier 2 has only an all-brands rule; supplier 1 has one for
        // brand 1: supplier 2 is priced with supplier 1's rules.
        QTest::newRow("fornitore sostituito") << qint32(kPM1) << qint32(kS2) << "5" << "0" << "10,00+5,00+0,00";
        // Nobody has a rule for brand 2: no rule discount.
        QTest::newRow("nessuna regola per la marca") << qint32(kPM2) << qint32(kS2) << "5" << "0" << "0,00+0,00+0,00";
        // The category has rules for this supplier, but a product without a brand gets none of
        // them; what remains is the counterpart's 2 %.
        QTest::newRow("senza marca") << qint32(kPNoMarca) << qint32(kS1) << "5" << "2" << "2,00+0,00+0,00";
        // No brand range holds 50: the all-brands range of the supplier.
        QTest::newRow("tutte le marche") << qint32(kPM1b) << qint32(kS1) << "50" << "0" << "4,00+2,00+1,00";
        // Quantity 3 is in both the brand range 1-5 (8 %) and the all-brands range 1-100 (4+2+1).
        // The brand rule wins as a whole, and the discounts of the two are not combined.
        QTest::newRow("marca prima di tutte") << qint32(kPM1b) << qint32(kS1) << "3" << "0" << "8,00+0,00+0,00";
        // The product's own discount counts only on a sale.
        QTest::newRow("sconto prodotto ignorato") << qint32(kPSconto) << qint32(kS1) << "5" << "0" << "10,00+5,00+0,00";
    }

    void scontiAcquisto()
    {
        QFETCH(qint32, prodotto);
        QFETCH(qint32, fornitore);
        QFETCH(QString, quantita);
        QFETCH(QString, controparte);
        cRigaEditor r;
        r.sQuantita = quantita;
        // A leftover 99 shows that the proposal overwrites the old discount, also where the result
        // is zero.
        r.sSconto1 = QStringLiteral("99");
        // True means that discounts were proposed, even when all three are zero. The editor line
        // is new, without a grid position, which is what lets the proposal run while the last
        // argument is false.
        QVERIFY(setSconti(r, acquisto(fornitore, importoTesto(controparte)), prodotto, false));
        QTEST(QString(r.sSconto1 + u'+' + r.sSconto2 + u'+' + r.sSconto3), "sconti");
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    void scontiVendita_data()
    {
        // The quantity is 5 in all these rows, so they differ only in product, customer and the
        // customer's discount. An empty listino means that the list price was not replaced.
        QTest::addColumn<qint32>("prodotto");
        QTest::addColumn<qint32>("cliente");
        QTest::addColumn<QString>("controparte");
        QTest::addColumn<QString>("sconti");
        QTest::addColumn<QString>("listino");    // empty: untouched
        QTest::addColumn<int>("colore");

        // The product's own discount comes first on a sale, whatever the
        // rules and the customer's discount.
        QTest::newRow("sconto prodotto") << qint32(kPSconto) << qint32(kCF1) << "9" << "5,00+0,00+0,00" << "" << 0;
        // Band 1 belongs to header 902, which gives 12 %. The 15 % of band 2 has the lower key and
        // would come out if the customer's band were ignored.
        QTest::newRow("fascia del cliente") << qint32(kPM1) << qint32(kCF1) << "0" << "12,00+0,00+0,00" << "" << 0;
        // Without a band: the first band (lowest header key) with a rule.
        QTest::newRow("cliente senza fascia") << qint32(kPM1) << qint32(kCSenza) << "0" << "15,00+0,00+0,00" << "" << 0;
        // A customer key that does not exist is treated like a customer without a band and gets
        // the 15 % of the first header, with no error.
        QTest::newRow("cliente inesistente") << qint32(kPM1) << qint32(4242) << "0" << "15,00+0,00+0,00" << "" << 0;
        QTest::newRow("senza marca") << qint32(kPNoMarca) << qint32(kCF1) << "0" << "0,00+0,00+0,00" << "" << 0;
        // A net price, in blue; the customer's discount lands on top.
        QTest::newRow("prezzo netto") << qint32(kPNetto) << qint32(kCF1) << "3" << "3,00+0,00+0,00" << "42,50"
                                      << int(ColoreListino::Blu);
        // The only net price stored is for band 1, and a customer without a band still gets it, as
        // with the discounts.
        QTest::newRow("prezzo netto senza fascia") << qint32(kPNetto) << qint32(kCSenza) << "0" << "0,00+0,00+0,00"
                                                   << "42,50" << int(ColoreListino::Blu);
    }

    void scontiVendita()
    {
        QFETCH(qint32, prodotto);
        QFETCH(qint32, cliente);
        QFETCH(QString, controparte);
        QFETCH(QString, listino);
        cRigaEditor r;
        r.sQuantita = QStringLiteral("5");
        // A price of 1,00 matches no rule, so it shows whether the list price was touched. When a
        // net price replaces it, the baseline becomes 42,50 as well; otherwise the baseline stays
        // empty.
        r.sPrezzoListino = QStringLiteral("1,00");
        QVERIFY(setSconti(r, vendita(cliente, importoTesto(controparte)), prodotto, false));
        QTEST(QString(r.sSconto1 + u'+' + r.sSconto2 + u'+' + r.sSconto3), "sconti");
        QCOMPARE(r.sPrezzoListino, listino.isEmpty() ? QStringLiteral("1,00") : listino);
        QCOMPARE(r.sPrezzoListinoImpostato, listino);
        QTEST(int(r.coloreListino), "colore");
    }

    // A line loaded from the grid proposes nothing unless its product
    // changed; its discounts stay.
    void rigaDallaGriglia()
    {
        cRigaEditor r;
        // A grid position marks the line as already stored. That, together with the false passed
        // below, is what stops the proposal.
        r.iPos = 3;
        r.sQuantita = QStringLiteral("5");
        r.sSconto1 = QStringLiteral("33,00");
        r.lIdProdotto = kPM1;
        QVERIFY(!setSconti(r, acquisto(kS1), kPM1, false));
        QCOMPARE(r.sSconto1, QStringLiteral("33,00"));
        // The quantity leave rule on such a line only updates the total.
        r.sPrezzoNetto = QStringLiteral("4,00");
        // The recalculation of the line would write an amount into this field, so an "x" that
        // survives proves it was skipped. Only the total is renewed: 5 x 4,00 = 20,00.
        r.sScNetto = QStringLiteral("x");
        esciQuantita(r, acquisto(kS1));
        QCOMPARE(r.sSconto1, QStringLiteral("33,00"));
        QCOMPARE(r.sScNetto, QStringLiteral("x"));
        QCOMPARE(r.sTotRigaImponibile, QStringLiteral("20,00"));
        // With the last argument true, the product counts as changed and the grid position no
        // longer protects the discounts: quantity 5 falls in the range 1-10, and 33,00 gives way
        // to 10,00.
        QVERIFY(setSconti(r, acquisto(kS1), kPM1, true));
        QCOMPARE(r.sSconto1, QStringLiteral("10,00"));
    }

    // A new line: leaving the quantity proposes and recomputes the line.
    void quantitaPropone()
    {
        cRigaEditor r;
        r.lIdProdotto = kPM1;
        r.sQuantita = QStringLiteral("11");
        r.sPrezzoListino = QStringLiteral("10,00");
        r.sAliquota = QStringLiteral("22");
        // The discount has to be proposed before the amounts are computed: 11 pieces fall in the
        // 20 % range, so 10,00 becomes 8,00 net and the total 88,00. In the opposite order the
        // total would still be 110,00.
        esciQuantita(r, acquisto(kS1));
        QCOMPARE(r.sSconto1, QStringLiteral("20,00"));
        QCOMPARE(r.sPrezzoNetto, QStringLiteral("8,00"));
        QCOMPARE(r.sTotPrezzoNetto, QStringLiteral("88,000000"));
        QCOMPARE(r.sTotRigaImponibile, QStringLiteral("88,00"));
    }

    void fasciaCliente()
    {
        // Zero stands both for a customer without a band and for one that doesn't exist, so a
        // caller cannot tell the two apart from this value.
        QCOMPARE(getFasciaCliente(kCF1), qint32(kF1));
        QCOMPARE(getFasciaCliente(kCSenza), 0);
        QCOMPARE(getFasciaCliente(4242), 0);
    }

    // The price proposed by the sides of the document.
    void prezzoProposto_data()
    {
        // The sides are coded 1 for a customer, 2 for a supplier and 3 for a warehouse. The price
        // follows the customer wherever it stands, as origin or as destination; with no customer
        // the purchase price is proposed.
        QTest::addColumn<int>("origine");
        QTest::addColumn<int>("destinazione");
        QTest::addColumn<qint32>("prodotto");
        QTest::addColumn<QString>("listino");   // "-": nothing proposed
        QTest::addColumn<int>("colore");

        // This customer is set to list 2, so the price is 18 and not the 20 of list 1.
        QTest::newRow("cliente con listino 2") << 3 << 1 << qint32(kPM1) << "18,00" << 0;
        // A price stored for this customer and product goes before the price lists and is shown in
        // red. The customer is the origin here, so the lookup has to take the key from that side.
        QTest::newRow("prezzo proprio del cliente") << 1 << 3 << qint32(kPM2) << "7,50" << int(ColoreListino::Rosso);
        QTest::newRow("fornitore") << 2 << 3 << qint32(kPOfferta) << "10,00" << 0;
        QTest::newRow("due magazzini") << 3 << 3 << qint32(kPOfferta) << "10,00" << 0;
        // A destination of -1 is no side at all: nothing is proposed, although the product has
        // both a purchase price and a list price.
        QTest::newRow("nessun lato") << 3 << -1 << qint32(kPOfferta) << "-" << 0;
    }

    void prezzoProposto()
    {
        QFETCH(int, origine);
        QFETCH(int, destinazione);
        QFETCH(qint32, prodotto);
        QFETCH(QString, listino);
        cContestoPrezzi c = contesto(2);
        c.iOrigine = qint16(origine);
        c.iDestinazione = qint16(destinazione);
        // The origin key has to suit the kind of side. The destination key is always customer 911,
        // even where the destination is a warehouse, so the 7,50 of customer 912 proves that the
        // side code decides which key is read.
        c.lOrigine = origine == 1 ? kCSenza : kS1;
        c.lDestinazione = kCF1;
        cRigaEditor r;
        r.lIdProdotto = prodotto;
        // The dash is both the starting text and the expected result where nothing is proposed, so
        // one comparison also covers the field that must stay untouched.
        r.sPrezzoListino = QStringLiteral("-");
        QCOMPARE(proponiPrezzo(r, c), listino != QStringLiteral("-"));
        QCOMPARE(r.sPrezzoListino, listino);
        QTEST(int(r.coloreListino), "colore");
    }

    void ricarico_data()
    {
        QTest::addColumn<qint32>("prodotto");
        QTest::addColumn<QString>("ricarico");
        // The markup is (15 - 10) / 10 = 50 %. A purchase price of zero would mean dividing by
        // zero, so the result is 0, the same as for an unknown product, and no message appears.
        QTest::newRow("15 su 10") << qint32(kPOfferta) << "50.00";
        QTest::newRow("acquisto zero") << qint32(kPZero) << "0";
        QTest::newRow("prodotto inesistente") << qint32(4242) << "0";
    }

    void ricarico()
    {
        QFETCH(qint32, prodotto);
        QTEST(getRicaricoProdotto(prodotto, 2).toString(), "ricarico");
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The purchase-price offer: 10 to 12 with list 1 at 15 stores 12 and
    // 18; a purchase price of 0 writes nothing and shows no error.
    void offertaPrezzoAcquisto()
    {
        cContestoPrezzi c = acquisto(kS1);
        c.bModificaPrezzoAcquisto = true;
        // The product with purchase price zero goes first. The question is asked for it too and
        // answered Yes, and only the checks after the loop show that its row was not changed.
        for (qint32 prodotto : {qint32(kPZero), qint32(kPOfferta)}) {
            m_env->msg().clear();
            cRigaEditor r;
            r.lIdProdotto = prodotto;
            r.sCodiceProdotto = QStringLiteral("POF");
            r.sAliquota = QStringLiteral("22");
            r.sPrezzoListino = QStringLiteral("10,00");
            r.sPrezzoListinoImpostato = QStringLiteral("10,00");
            // Unchanged: no question.
            esciPrezzoListino(r, c);
            QCOMPARE(m_env->msg().calls().size(), 0);
            r.sPrezzoListino = QStringLiteral("12");
            // The answer has to be in place before the field is left, because the question is
            // asked inside that call.
            m_env->msg().answer(MsgResult::Yes);
            esciPrezzoListino(r, c);
            QCOMPARE(m_env->msg().calls().size(), 1);
            const cScriptedCall& q = m_env->msg().calls().first();
            // The price in brackets is the baseline of the line, not a fresh reading of the table:
            // the text says 10,00 also for product 908, whose stored purchase price is 0.
            QCOMPARE(q.text, QStringLiteral("Il Prezzo di Acquisto è diverso rispetto a quello impostato in "
                                            "Anagrafica Prodotti [10,00].\rSi desidera modificare il Prezzo di "
                                            "Acquisto in Anagrafica Prodotti e ricalcolare il Prezzo di Vendita?"));
            QCOMPARE(q.buttons, MsgButtons::YesNo);
            QCOMPARE(q.icon, MsgIcon::Question);
            // The line keeps the typed price and it becomes the baseline.
            QCOMPARE(r.sPrezzoListino, QStringLiteral("12"));
            QCOMPARE(r.sPrezzoNetto, QStringLiteral("12,00"));
            // With 12 as the new baseline, leaving the field again would find no difference and
            // would not repeat the question.
            QCOMPARE(r.sPrezzoListinoImpostato, QStringLiteral("12"));
        }
        QCOMPARE(Currency::fromVariant(valore(QStringLiteral("SELECT PREZZOACQUISTO FROM Prodotti WHERE RID = 908"))),
                 Currency(0));
        QCOMPARE(Currency::fromVariant(valore(QStringLiteral("SELECT LISTINO1 FROM Prodotti WHERE RID = 908"))),
                 Currency(15));
        QCOMPARE(Currency::fromVariant(valore(QStringLiteral("SELECT PREZZOACQUISTO FROM Prodotti WHERE RID = 907"))),
                 Currency(12));
        // The markup is kept: 15 on 10 is 50 %, so 12 becomes 18.
        QCOMPARE(Currency::fromVariant(valore(QStringLiteral("SELECT LISTINO1 FROM Prodotti WHERE RID = 907"))),
                 Currency(18));
        // Puts the shared row back. The slots run in the order they are declared, and
        // offertaNonFatta expects a purchase price of 10.
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET PREZZOACQUISTO = 10, LISTINO1 = 15 WHERE RID = 907")));
    }

    // No offer on a code beginning with "/", an empty code, a type that does
    // not allow it, or when the user answers No.
    void offertaNonFatta()
    {
        // One round of the loop: the product code typed, whether the document type allows the
        // offer, and what the user would answer.
        struct Caso {
            const char* codice;
            bool bConsentita;
            bool bRisposta;
        };
        for (const Caso& k : {Caso{"/D", true, true}, Caso{"", true, true}, Caso{"POF", false, true},
                              Caso{"POF", true, false}}) {
            m_env->msg().clear();
            cContestoPrezzi c = acquisto(kS1);
            c.bModificaPrezzoAcquisto = k.bConsentita;
            cRigaEditor r;
            r.lIdProdotto = kPOfferta;
            r.sCodiceProdotto = QString::fromLatin1(k.codice);
            r.sAliquota = QStringLiteral("22");
            r.sPrezzoListino = QStringLiteral("11,00");
            // List price 11,00 against a baseline of 10,00 is a difference that would raise the
            // question, so when none appears the code or the document type is the reason.
            r.sPrezzoListinoImpostato = QStringLiteral("10,00");
            // Only the code "POF" begins with P. For the empty code the test reads the closing
            // null character, which is not a P, so that round expects no question. Of the four
            // rounds only the last one asks.
            const bool bDomanda = k.bConsentita && *k.codice == 'P';
            if (bDomanda)
                m_env->msg().answer(k.bRisposta ? MsgResult::Yes : MsgResult::No);
            esciPrezzoListino(r, c);
            QCOMPARE(m_env->msg().calls().size(), bDomanda ? 1 : 0);
            // The table is read in each round: neither a skipped question nor a No may change the
            // stored price.
            QCOMPARE(Currency::fromVariant(valore(QStringLiteral("SELECT PREZZOACQUISTO FROM Prodotti WHERE RID = 907"))),
                     Currency(10));
        }
    }

    // Every component is read, in position order, also the one whose VAT
    // row is missing, with its stored rate.
    void componentiDistinta()
    {
        bool ok = false;
        const QList<cComponenteDistinta> c = leggiComponentiDistinta(QStringLiteral("#KIT"), &ok);
        QVERIFY(ok);
        // QCOMPARE leaves the slot when it fails, so the indexes 0 to 2 below are not reached with
        // a shorter list.
        QCOMPARE(c.size(), 3);
        QCOMPARE(c[0].lIdProdotto, qint32(kPM1));
        QCOMPARE(c[0].sMarca, QStringLiteral("M1"));
        QCOMPARE(c[0].sCodIva, QStringLiteral("T22"));
        QCOMPARE(c[0].sUM, QStringLiteral("PZ"));
        QCOMPARE(c[0].quantita.toString(), QStringLiteral("2"));
        QCOMPARE(c[1].sCodice, QStringLiteral("PM2"));
        // The second component has no VAT row: key 0 and an empty code, while the rate of 10 comes
        // from the component's own row. Dropping such a component would make the kit too cheap.
        QCOMPARE(c[1].lIdIva, 0);
        QCOMPARE(c[1].sCodIva, QString());
        QCOMPARE(c[1].valoreIva.toString(), QStringLiteral("10"));
        QCOMPARE(c[1].quantita.toString(), QStringLiteral("1.5"));
        // fromRaw counts ten-thousandths, so 33333 is exactly 3,3333, without passing through a
        // floating-point number.
        QCOMPARE(c[1].prezzo, Currency::fromRaw(33333));
        QCOMPARE(c[2].lIdProdotto, 0);
        QCOMPARE(c[2].sDescrizione, QStringLiteral("Montaggio"));
        QCOMPARE(c[2].iPos, 3);
        // An unknown kit is not an error: the list is empty and ok stays true. A caller that wants
        // to treat the two differently has to look at both.
        QVERIFY(leggiComponentiDistinta(QStringLiteral("#NESSUNO"), &ok).isEmpty());
        QVERIFY(ok);
    }

    // The kit's price: 2 x 20 (the component's list price 1 for this
    // customer, its stored price being 0) + 1,5 x 3,3333 (5,0000 as money,
    // half to even from 4,99995) + 1 x 12,5 = 57,50.
    void prezzoDistinta()
    {
        // This customer has a price of its own for PM2, 7,5, yet the component counts at its
        // stored 3,3333. The lookup by customer is used only for the component whose stored price
        // is zero.
        cContestoPrezzi c = vendita(kCSenza);
        cRigaEditor r;
        r.sAliquota = QStringLiteral("22");
        r.sQuantita = QStringLiteral("2");
        getPrezzoTotaleDistinta(r, c, QStringLiteral("#KIT"));
        QCOMPARE(r.sPrezzoListino, QStringLiteral("57,50"));
        QCOMPARE(r.sPrezzoNetto, QStringLiteral("57,50"));
        QCOMPARE(r.sPrezzoListinoImpostato, QStringLiteral("57,50"));
        QCOMPARE(importoTesto(r.sPrezzoNettoPieno), Currency::fromRaw(575000));
        // The rate is that of the line, 22 %, applied to the whole kit: 57,50 x 1,22 = 70,15. The
        // 10 % stored with the second component plays no part. The total is 2 x 57,50 = 115,00.
        QCOMPARE(r.sPrezzoIvaInclusa, QStringLiteral("70,15"));
        QCOMPARE(r.sPrezzoIvaCalcolato, r.sPrezzoIvaInclusa);
        QCOMPARE(r.sTotRigaImponibile, QStringLiteral("115,00"));

        cRigaEditor vuota;
        vuota.sAliquota = QStringLiteral("22");
        // A kit without components is priced at zero with the usual decimals, "0,00", so the
        // fields are filled and not left empty.
        getPrezzoTotaleDistinta(vuota, c, QStringLiteral("#NESSUNO"));
        QCOMPARE(vuota.sPrezzoListino, QStringLiteral("0,00"));
        QCOMPARE(vuota.sPrezzoIvaInclusa, QStringLiteral("0,00"));
    }
};

// Of the two classes only TestPrezziRigaDb has a constructor that takes a TipoDb, so it can be run
// on each kind of database. TestAritmeticaRiga takes no argument and opens no environment.
QUARNELO_TEST_MAIN_PER_TIPO(TestPrezziRigaDb, TestAritmeticaRiga)

#include "tst_prezziriga.moc"
