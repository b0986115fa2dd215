// The line operations of the document model without any window: adding,
// merging, rewriting, replacing and inserting lines, deleting with the
// components of a kit, copying and pasting, highlighting and finding rows;
// with a database, the expansion of kits and their changes.

#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "documents/cRigheDocumento.h"
#include "support/cDatiTest.h"
#include "support/cPerTipo.h"
#include "support/cTestEnv.h"

#include <QtTest>

namespace {

Currency eur(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

// Discounts, rates and quantities are held as Decimale and prices as Currency, so this is the
// counterpart of eur() for the first group.
Decimale dec(const char* s)
{
    bool ok = false;
    return Decimale::fromVariant(QString::fromLatin1(s), &ok);
}

QString txt(Currency c)
{
    return c.toString(2);
}

// Goes through Currency to two decimals, so a comparison made with it sees hundredths only. Where
// the exact value counts, as for quantitaPerKit in kitECambio, the Decimale itself is compared.
QString txt(const Decimale& d)
{
    return d.toCurrency().toString(2);
}

// A line as the editor hands it over: the net price from the list price
// and the discounts, the VAT per unit from the net price.
cDatiRiga dati(qint32 lProdotto, const QString& sDescrizione, const char* listino, const char* quantita,
               const char* s1 = "0", const char* s2 = "0", const char* s3 = "0", qint32 lIva = 1,
               const char* aliquota = "22")
{
    cDatiRiga d;
    d.lIdProdotto = lProdotto;
    d.sCodice = QStringLiteral("P%1").arg(lProdotto);
    d.sDescrizione = sDescrizione;
    d.lIdIva = lIva;
    d.sCodIva = QStringLiteral("T22");
    d.valoreIva = dec(aliquota);
    d.quantita = dec(quantita);
    d.prezzoListino = eur(listino);
    d.sconto1 = dec(s1);
    d.sconto2 = dec(s2);
    d.sconto3 = dec(s3);
    // The three discounts are applied one after the other, not added up: list 100 with 10 and 5
    // gives 100 x 0.90 x 0.95 = 85.50, while a single 15 would give 85.00.
    const Decimale uno = Decimale::fromInt(1);
    const Decimale netto = Decimale::fromCurrency(d.prezzoListino) * (uno - d.sconto1.diviso10(2))
                           * (uno - d.sconto2.diviso10(2)) * (uno - d.sconto3.diviso10(2));
    d.prezzoNetto = netto.toCurrency();
    d.scontoNetto = d.prezzoListino - d.prezzoNetto;
    // The VAT starts from netto, before its conversion to Currency, so rounding the price does not
    // feed into the tax. With netto 85.50 and rate 22 it is 18.81 per unit.
    d.ivaUnitaria = (netto * d.valoreIva.diviso10(2)).toCurrency();
    return d;
}

// A line of the document as written by the editor, then given a state.
cRigaDocumento riga(const cDatiRiga& d, StatoRiga stato = StatoRiga::Invariata, qint32 lRid = 0)
{
    // The line is built by addElement itself on an empty document, so its amounts are those the
    // code under test computes, and there is no other line it could merge with.
    cDocumento doc;
    cRigheDocumento ops(doc);
    ops.addElement(-1, d, cContestoPrezzi());
    cRigaDocumento r = doc.righe.at(0);
    // The state and the row id are set after the add, because addElement leaves a line it appends
    // as Nuova.
    r.stato = stato;
    r.lRid = lRid;
    // A new line has no stored quantity, so its original is 0; in the other states it counts as
    // loaded and the original equals the current quantity.
    r.quantitaOriginale = stato == StatoRiga::Nuova ? Decimale::fromInt(0) : r.quantita;
    return r;
}

// The states as numbers, in row order: 0 is Invariata, 1 Nuova, 2 Modificata and 3 Eliminata.
// Comparing the whole list also catches a change in a row that should have been left alone.
QStringList stati(const cDocumento& doc)
{
    QStringList s;
    for (const cRigaDocumento& r : doc.righe)
        s << QString::number(int(r.stato));
    return s;
}

QStringList descrizioni(const cDocumento& doc)
{
    QStringList s;
    for (const cRigaDocumento& r : doc.righe)
        s << r.sDescrizione;
    return s;
}

// A kit line with two components, as the expansion leaves an unsaved kit.
void kitManuale(cDocumento& doc)
{
    // The kit line gets no price, so the whole value lies in the components: 2 x 10 + 1 x 10 = 30.
    cRigaDocumento kit;
    kit.sCodice = QStringLiteral("#K");
    kit.sDescrizione = QStringLiteral("Kit");
    kit.quantita = dec("1");
    kit.stato = StatoRiga::Nuova;
    doc.righe << kit;
    for (const char* q : {"2", "1"}) {
        cRigaDocumento c = riga(dati(1, QStringLiteral("Vite"), "10", q), StatoRiga::Nuova);
        // An unsaved kit has no row id yet, so its components point to it by its index in
        // doc.righe. The index is fixed at 0, so the document must be empty when this function is
        // called.
        c.iRigaDistinta = 0;
        c.bNascosta = true;
        doc.righe << c;
    }
}

} // namespace

// The data tables pass these two types through addColumn and QFETCH, which rely on Qt's meta-type
// system; the declarations stand outside the anonymous namespace because the macro specialises a
// Qt template.
Q_DECLARE_METATYPE(QList<cRigaDocumento>)
Q_DECLARE_METATYPE(cDatiRiga)

// ---------------------------------------------------------------------------
// Without a database

class TestRighe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // These globals outlive a single test. Without the reset of gRigaCopiata, the first paste in
    // copiaIncolla, which expects nothing to have been copied, would depend on the tests run
    // before it.
    void init()
    {
        gDistintaBase = QStringLiteral("#");
        gDecimaliDopo = 2;
        gRigaCopiata.reset();
    }

    // Adding a line that is already in the document.
    void unione_data()
    {
        QTest::addColumn<QList<cRigaDocumento>>("prima");
        QTest::addColumn<cDatiRiga>("nuova");
        QTest::addColumn<int>("nRighe");
        QTest::addColumn<int>("riga");      // the row written
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<int>("stato");

        // The line already present has quantity 2 and the one added has 3. A merge therefore shows
        // as one row with 5.00, and a refused merge as two rows with 3.00 in row 1.
        const cDatiRiga vite = dati(1, QStringLiteral("Vite"), "10", "2", "10", "5");
        const cDatiRiga altre = dati(1, QStringLiteral("Vite"), "10", "3", "10", "5");
        QTest::newRow("uguale, mai salvata")
            << QList<cRigaDocumento>{riga(vite, StatoRiga::Nuova)} << altre << 1 << 0 << "5.00" << 1;
        // A merge into a stored line turns it from Invariata to Modificata, while in the case
        // above the line never saved stays Nuova.
        QTest::newRow("uguale, salvata")
            << QList<cRigaDocumento>{riga(vite, StatoRiga::Invariata, 50)} << altre << 1 << 0 << "5.00" << 2;
        QTest::newRow("sconto 2 diverso")
            << QList<cRigaDocumento>{riga(vite, StatoRiga::Nuova)}
            << dati(1, QStringLiteral("Vite"), "10", "3", "10", "6") << 2 << 1 << "3.00" << 1;
        // Both lines carry the same code, prices and discounts here, so the slash at the start of
        // the code is the only thing that keeps them apart.
        cDatiRiga barra = altre;
        barra.sCodice = QStringLiteral("/NOTA");
        cRigaDocumento rigaBarra = riga(vite, StatoRiga::Nuova);
        rigaBarra.sCodice = QStringLiteral("/NOTA");
        QTest::newRow("codice con /") << QList<cRigaDocumento>{rigaBarra} << barra << 2 << 1 << "3.00" << 1;
        QTest::newRow("descrizione diversa")
            << QList<cRigaDocumento>{riga(vite, StatoRiga::Nuova)}
            << dati(1, QStringLiteral("Vite inox"), "10", "3", "10", "5") << 2 << 1 << "3.00" << 1;
        QTest::newRow("listino diverso")
            << QList<cRigaDocumento>{riga(vite, StatoRiga::Nuova)}
            << dati(1, QStringLiteral("Vite"), "10.01", "3", "10", "5") << 2 << 1 << "3.00" << 1;
        // An existing line with VAT id 0 still accepts one with id 1. The next case shows that two
        // different ids, both set, do not merge.
        cRigaDocumento senzaIva = riga(vite, StatoRiga::Nuova);
        senzaIva.lIdIva = 0;
        QTest::newRow("riga senza IVA") << QList<cRigaDocumento>{senzaIva} << altre << 1 << 0 << "5.00" << 1;
        QTest::newRow("IVA diversa")
            << QList<cRigaDocumento>{riga(vite, StatoRiga::Nuova)}
            << dati(1, QStringLiteral("Vite"), "10", "3", "10", "5", "0", 2) << 2 << 1 << "3.00" << 1;
        // A deleted line must not absorb a new quantity, or the goods just entered would vanish
        // with it.
        QTest::newRow("riga eliminata")
            << QList<cRigaDocumento>{riga(vite, StatoRiga::Eliminata, 50)} << altre << 2 << 1 << "3.00" << 1;
        cRigaDocumento componente = riga(vite, StatoRiga::Nuova);
        // A set lIdDistinta makes the line a component of a stored kit. Its quantity follows the
        // kit, so the same product sold on its own needs a row of its own.
        componente.lIdDistinta = 77;
        QTest::newRow("componente di un kit") << QList<cRigaDocumento>{componente} << altre << 2 << 1 << "3.00" << 1;
    }

    void unione()
    {
        QFETCH(QList<cRigaDocumento>, prima);
        QFETCH(cDatiRiga, nuova);
        cDocumento doc;
        doc.righe = prima;
        cRigheDocumento ops(doc);
        // Row -1 asks for an add, which may merge; a row index, as in riscrittura, asks for that
        // line to be rewritten. The value returned is the row written, and the selection must
        // follow it.
        const int r = ops.addElement(-1, nuova, cContestoPrezzi());
        QTEST(int(doc.righe.size()), "nRighe");
        QTEST(r, "riga");
        QTEST(txt(doc.righe.at(r).quantita), "quantita");
        QTEST(int(doc.righe.at(r).stato), "stato");
        QCOMPARE(doc.iRigaSelezionata, r);
        QVERIFY(doc.bEdit);
    }

    // List 100, VAT 22, discounts 10 and 5, quantity 2.
    void importoRiga()
    {
        cDocumento doc;
        cRigheDocumento ops(doc);
        const int r = ops.addElement(-1, dati(1, QStringLiteral("Vite"), "100", "2", "10", "5"), cContestoPrezzi());
        const cRigaDocumento& x = doc.righe.at(r);
        // The net price is 100 x 0.90 x 0.95 = 85.50 and its VAT 18.81, so the amount with VAT is
        // 2 x 104.31 = 208.62. The checks below split it into 2 x 85.50 = 171.00 and 2 x 18.81 =
        // 37.62.
        QCOMPARE(txt(x.importo), QStringLiteral("208.62"));
        QCOMPARE(x.sSconto, QStringLiteral("10+5+0"));
        QCOMPARE(txt(x.imponibile), QStringLiteral("171.00"));
        QCOMPARE(x.totaleIva.toString(4), QStringLiteral("37.6200"));
        QCOMPARE(x.stato, StatoRiga::Nuova);
        QCOMPARE(txt(x.quantitaOriginale), QStringLiteral("0.00"));
        // The document does not have bTaglio set here, and -1 stands for a line without a layer
        // price; riscrittura covers the other case.
        QCOMPARE(x.taglio, Currency(-1));
    }

    // Rewriting the selected line replaces its quantity; a causal with
    // layers per unit cost prices a new line's layer at its net price,
    // while a rewritten line keeps its own.
    void riscrittura()
    {
        cDocumento doc;
        doc.stato.bTaglio = true;
        cRigheDocumento ops(doc);
        ops.addElement(-1, dati(1, QStringLiteral("Vite"), "10", "2", "10"), cContestoPrezzi());
        QCOMPARE(txt(doc.righe.at(0).taglio), QStringLiteral("9.00"));
        // The line is made to look stored, so that the rewrite has to give Modificata; a line
        // still Nuova would not show the change of state.
        doc.righe[0].lRid = 40;
        doc.righe[0].stato = StatoRiga::Invariata;
        cDatiRiga d = dati(1, QStringLiteral("Vite"), "10", "7", "10");
        // dati() does not fill in the layer price, so it is carried over from the line by hand, as
        // part of the data given to the rewrite.
        d.taglio = doc.righe.at(0).taglio;
        QCOMPARE(ops.addElement(0, d, cContestoPrezzi()), 0);
        QCOMPARE(doc.righe.size(), 1);
        // The quantity is 7 and not 2 + 7 = 9: a rewrite replaces where an add would have summed.
        // The taxable amount follows as 7 x 9.00 = 63.00.
        QCOMPARE(txt(doc.righe.at(0).quantita), QStringLiteral("7.00"));
        QCOMPARE(doc.righe.at(0).stato, StatoRiga::Modificata);
        QCOMPARE(txt(doc.righe.at(0).taglio), QStringLiteral("9.00"));
        QCOMPARE(txt(doc.righe.at(0).imponibile), QStringLiteral("63.00"));
    }

    // Changing the product of a selected line: the old line is deleted in
    // place and the new one takes its position.
    void sostituzione()
    {
        cDocumento doc;
        doc.righe = {riga(dati(1, QStringLiteral("A"), "1", "1"), StatoRiga::Invariata, 11),
                     riga(dati(2, QStringLiteral("B"), "2", "1"), StatoRiga::Invariata, 12),
                     riga(dati(3, QStringLiteral("C"), "3", "1"), StatoRiga::Invariata, 13)};
        cRigheDocumento ops(doc);
        const int r = ops.sostituisciRiga(1, dati(4, QStringLiteral("D"), "4", "2"), cContestoPrezzi());
        QCOMPARE(r, 1);
        QCOMPARE(descrizioni(doc), (QStringList{"A", "D", "B", "C"}));
        // A keeps its state because it does not move. D is new, B is pushed to row 2 as deleted,
        // and C becomes Modificata only because its position changed.
        QCOMPARE(stati(doc), (QStringList{"0", "1", "3", "2"}));
        QVERIFY(doc.righe.at(2).bNascosta || doc.righe.at(2).stato == StatoRiga::Eliminata);
        doc.calcolaTotali();
        // A gives 1, D gives 2 x 4 = 8 and C gives 3, in all 12.00; the 2.00 of the deleted B must
        // not be counted.
        QCOMPARE(txt(doc.totali.imponibile), QStringLiteral("12.00"));
    }

    // "Aggiungi alla riga precedente" with line 3 selected: the new line
    // becomes line 3, the lines below move and are marked changed unless
    // new or deleted; a second add goes right after the first.
    void inserimentoPrima()
    {
        cDocumento doc;
        doc.righe = {riga(dati(1, QStringLiteral("A"), "1", "1"), StatoRiga::Invariata, 11),
                     riga(dati(2, QStringLiteral("B"), "2", "1"), StatoRiga::Invariata, 12),
                     riga(dati(3, QStringLiteral("C"), "3", "1"), StatoRiga::Invariata, 13),
                     riga(dati(4, QStringLiteral("D"), "4", "1"), StatoRiga::Nuova),
                     riga(dati(5, QStringLiteral("E"), "5", "1"), StatoRiga::Eliminata, 15)};
        doc.iRigaSelezionata = 2;
        cRigheDocumento ops(doc);
        cDatiRiga x = dati(6, QStringLiteral("X"), "6", "1");
        x.bAggiungiPrima = true;
        QCOMPARE(ops.addElement(-1, x, cContestoPrezzi()), 2);
        cDatiRiga y = dati(7, QStringLiteral("Y"), "7", "1");
        y.bAggiungiPrima = true;
        // Y also asks to be put before, yet it lands in row 3, below X. Lines entered one after
        // the other thus keep the order of entry.
        QCOMPARE(ops.addElement(-1, y, cContestoPrezzi()), 3);
        QCOMPARE(descrizioni(doc), (QStringList{"A", "B", "X", "Y", "C", "D", "E"}));
        // Only C goes from 0 to 2. D stays Nuova and E stays Eliminata, since marking them as
        // changed would lose the fact that one is still to be inserted and the other to be
        // removed.
        QCOMPARE(stati(doc), (QStringList{"0", "0", "1", "1", "2", "1", "3"}));

        // On an empty grid the line is appended.
        cDocumento vuoto;
        cRigheDocumento ops2(vuoto);
        QCOMPARE(ops2.addElement(-1, x, cContestoPrezzi()), 0);
        QCOMPARE(vuoto.righe.size(), 1);
    }

    // Deleting a kit hides and marks its components; the totals drop by
    // their amounts. A line never saved stays, deleted, until saving.
    void eliminazioneKit()
    {
        cDocumento doc;
        kitManuale(doc);
        doc.righe << riga(dati(2, QStringLiteral("Dado"), "5", "1"), StatoRiga::Invariata, 30);
        doc.calcolaTotali();
        // The kit line itself adds nothing: 2 x 10 + 1 x 10 from the components and 5 from Dado
        // make 35.00.
        QCOMPARE(txt(doc.totali.imponibile), QStringLiteral("35.00"));
        cRigheDocumento ops(doc);
        // Set by hand to a row of the kit, so that the return to -1 can be seen. An insert
        // position kept after a delete could point among the deleted rows.
        ops.lPosAggiunta = 2;
        ops.delProdotto(0);
        // All four rows are still there. The kit and both components are deleted, and Dado below
        // them goes from Invariata to Modificata.
        QCOMPARE(stati(doc), (QStringList{"3", "3", "3", "2"}));
        QCOMPARE(doc.righe.size(), 4);
        // The test does not call calcolaTotali after the delete, so this also checks that
        // delProdotto brings the totals up to date by itself.
        QCOMPARE(txt(doc.totali.imponibile), QStringLiteral("5.00"));
        QCOMPARE(ops.lPosAggiunta, -1);
        QCOMPARE(ops.lRigaEliminata, 0);
        QVERIFY(doc.bEdit);
    }

    // The copy holds the line itself: a "¤" in the description stays in the
    // description, and the special-list flag of the product goes along.
    void copiaIncolla()
    {
        cDocumento uno, due;
        // Each document has its own operations object; the copied line passes from one to the
        // other through the global gRigaCopiata.
        cRigheDocumento a(uno), b(due);
        // With nothing copied, the paste returns -1 and adds no row.
        QCOMPARE(b.incollaRiga(cContestoPrezzi()), -1);
        QVERIFY(due.righe.isEmpty());

        cDatiRiga d = dati(1, QStringLiteral("Vite ¤ 6x20"), "10", "3", "10", "5", "2");
        d.iElencoSpeciale = 1;
        d.sMarca = QStringLiteral("MRC");
        a.addElement(-1, d, cContestoPrezzi());
        // The source is made a stored line with a row id, so the checks below can show that
        // neither the id nor the state travels with the copy. A pasted line that kept id 70 would
        // be taken for the stored one.
        uno.righe[0].lRid = 70;
        uno.righe[0].stato = StatoRiga::Invariata;
        QVERIFY(a.copiaRiga(0));
        // The question names the product as 1, not by its code P1, and writes the quantity with
        // two decimals and a decimal comma.
        QCOMPARE(cRigheDocumento::domandaIncolla(*gRigaCopiata), QStringLiteral("Incollare il prodotto 1 con quantità 3,00"));

        QCOMPARE(b.incollaRiga(cContestoPrezzi()), 0);
        // A reference into due.righe holds only until the list changes, so it is not read again
        // after the second paste.
        const cRigaDocumento& p = due.righe.at(0);
        QCOMPARE(p.sDescrizione, QStringLiteral("Vite ¤ 6x20"));
        QCOMPARE(p.sMarca, QStringLiteral("MRC"));
        QCOMPARE(p.iElencoSpeciale, 1);
        QCOMPARE(p.lRid, 0);
        QCOMPARE(p.stato, StatoRiga::Nuova);
        QCOMPARE(p.taglio, Currency(-1));
        QCOMPARE(txt(p.prezzoListino), QStringLiteral("10.00"));
        QCOMPARE(p.sSconto, QStringLiteral("10+5+2"));
        // Three discounts give 10 x 0.90 x 0.95 x 0.98 = 8.379 and a discount of 1.621 per unit,
        // so a net price cut to whole cents on the way would show here.
        QCOMPARE(p.scontoNetto, uno.righe.at(0).scontoNetto);
        QCOMPARE(txt(due.totali.imponibile), txt(uno.righe.at(0).imponibile));
        QVERIFY(due.bEdit);

        // Pasted again: merged into the identical line.
        QCOMPARE(b.incollaRiga(cContestoPrezzi()), 0);
        QCOMPARE(due.righe.size(), 1);
        QCOMPARE(txt(due.righe.at(0).quantita), QStringLiteral("6.00"));

        // A component copies nothing; the copy stays.
        cDocumento kit;
        kitManuale(kit);
        cRigheDocumento k(kit);
        // Row 1 is the first component. The refusal must come before the global copy is touched,
        // which the next check confirms.
        QVERIFY(!k.copiaRiga(1));
        QCOMPARE(gRigaCopiata->sDescrizione, QStringLiteral("Vite ¤ 6x20"));
    }

    // A key is "DM_" followed by the row id. When two lines share an id, as B and C do with 12,
    // the first row wins; the prefix is case-sensitive, and an unknown key gives -1.
    void getRowByKey()
    {
        cDocumento doc;
        doc.righe = {riga(dati(1, QStringLiteral("A"), "1", "1"), StatoRiga::Invariata, 11),
                     riga(dati(2, QStringLiteral("B"), "2", "1"), StatoRiga::Invariata, 12),
                     riga(dati(3, QStringLiteral("C"), "3", "1"), StatoRiga::Invariata, 12),
                     riga(dati(4, QStringLiteral("D"), "4", "1"), StatoRiga::Nuova)};
        cRigheDocumento ops(doc);
        QCOMPARE(ops.getRowByKey(QStringLiteral("DM_11")), 0);
        QCOMPARE(ops.getRowByKey(QStringLiteral("DM_12")), 1);
        QCOMPARE(ops.getRowByKey(QStringLiteral("DM_99")), -1);
        QCOMPARE(ops.getRowByKey(QStringLiteral("dm_11")), -1);
    }

    // A plain click leaves one line highlighted; Ctrl or Shift toggles the
    // line clicked and leaves the others.
    void evidenziazione()
    {
        cDocumento doc;
        for (int i = 1; i <= 4; ++i)
            doc.righe << riga(dati(i, QStringLiteral("R%1").arg(i), "1", "1"));
        cRigheDocumento ops(doc);
        auto evidenziate = [&] {
            QList<int> l;
            for (int i = 0; i < doc.righe.size(); ++i)
                if (doc.righe.at(i).bEvidenziata)
                    l << i;
            return l;
        };
        ops.evidenziaRighe(0, false);
        QCOMPARE(evidenziate(), QList<int>{0});
        // The second argument stands for Ctrl or Shift. Going from row 0 to row 3 highlights these
        // two only, so Shift does not select the range between them.
        ops.evidenziaRighe(3, true);
        QCOMPARE(evidenziate(), (QList<int>{0, 3}));
        ops.evidenziaRighe(0, true);
        QCOMPARE(evidenziate(), QList<int>{3});
        // The plain click must clear row 3, which is still highlighted from the steps before.
        ops.evidenziaRighe(1, false);
        QCOMPARE(evidenziate(), QList<int>{1});
    }

    void spostaRigheESwap()
    {
        cDocumento doc;
        for (int i = 1; i <= 4; ++i)
            doc.righe << riga(dati(i, QStringLiteral("R%1").arg(i), "1", "1"));
        cRigheDocumento ops(doc);
        // Opens an empty row at index 1 and moves the rest down by one. The new row has no data
        // until the caller fills it in.
        ops.spostaRighe(1);
        QCOMPARE(descrizioni(doc), (QStringList{"R1", "", "R2", "R3", "R4"}));

        cDocumento k;
        kitManuale(k);
        cRigheDocumento ok(k);
        // Each call flips bMostrata on the components of the kit in the given row: the first opens
        // them, the second closes them again. They start closed because kitManuale does not set
        // the flag.
        ok.swapRoot(0);
        QVERIFY(k.righe.at(1).bMostrata && k.righe.at(2).bMostrata);
        ok.swapRoot(0);
        QVERIFY(!k.righe.at(1).bMostrata && !k.righe.at(2).bMostrata);
    }
};

// ---------------------------------------------------------------------------
// With a database: kits

class TestRigheDb : public QObject
{
    Q_OBJECT
public:
    explicit TestRigheDb(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    // Created in initTestCase and shared by all the tests of the class, so the rows inserted there
    // stay in place between one test and the next.
    std::unique_ptr<cTestEnv> m_env;

    // The kit line as the editor holds it.
    static cDatiRiga kit(const char* quantita, const char* sconto = "0")
    {
        cDatiRiga d;
        d.lIdProdotto = 903;
        d.sCodice = QStringLiteral("#K2");
        d.sDescrizione = QStringLiteral("Kit due");
        d.lIdIva = 901;
        d.valoreIva = dec("22");
        d.quantita = dec(quantita);
        d.sconto1 = dec(sconto);
        // The price of one kit as the bill gives it: 2 x 10 + 1 x 7.5 = 27.5.
        d.prezzoListino = eur("27.5");
        d.prezzoNetto = eur("27.5");
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("Database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
        // VAT and products come first because the rows of the bill refer to them. The kit product
        // has id 903 and its bill id 901; what they share is the code #K2.
        const char* righe[] = {
            "INSERT INTO Iva (RID, CODICE, DESCRIZIONE, VALORE) VALUES (901, 'T22', 'Iva 22%', 22)",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (901, 'P1', 'Vite')",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE) VALUES (902, 'P2', 'Dado')",
            "INSERT INTO Prodotti (RID, CODICE, DESCRIZIONE, DISTINTABASE) VALUES (903, '#K2', 'Kit due', 1)",
            "INSERT INTO DistintaBase (RID, CODICE, DESCRIZIONE) VALUES (901, '#K2', 'Kit due')",
            // Two of P1 and one of P2 per kit; P2 has no VAT row.
            "INSERT INTO DistintaBaseDettagli (RID, FK_DistintaBase, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, FK_Iva, ValoreIva, Pos) VALUES (901, 901, 901, 'P1', 'Vite', 2, 10, 901, 22, 1)",
            "INSERT INTO DistintaBaseDettagli (RID, FK_DistintaBase, FK_Prodotto, CodProdotto, DescProdotto, Quantita, "
            "Prezzo, FK_Iva, ValoreIva, Pos) VALUES (902, 901, 902, 'P2', 'Dado', 1, 7.5, NULL, 10, 2)",
        };
        for (const char* s : righe)
            QVERIFY2(esegui(QString::fromUtf8(s)), s);
    }

    void cleanupTestCase() { m_env.reset(); }

    void init()
    {
        // Clears the messages recorded so far, so that a test counting error windows sees its own
        // only.
        m_env->msg().clear();
        gDistintaBase = QStringLiteral("#");
        gDecimaliDopo = 2;
    }

    // Components 2 and 1 per kit, kit quantity 3, then 5: quantities,
    // kit prices and the document's totals to the cent.
    void kitECambio()
    {
        cDocumento doc;
        cRigheDocumento ops(doc);
        QCOMPARE(ops.addElement(-1, kit("3"), cContestoPrezzi()), 0);
        QCOMPARE(doc.righe.size(), 3);
        // The three references serve up to the next addElement, which may change the list; after
        // it the rows are read again by index.
        const cRigaDocumento& k = doc.righe.at(0);
        const cRigaDocumento& p1 = doc.righe.at(1);
        const cRigaDocumento& p2 = doc.righe.at(2);
        QCOMPARE(txt(p1.quantita), QStringLiteral("6.00"));
        QCOMPARE(txt(p2.quantita), QStringLiteral("3.00"));
        QCOMPARE(txt(k.prezzoListino), QStringLiteral("27.50")); // 2 x 10 + 7.5
        QCOMPARE(txt(k.prezzoNetto), QStringLiteral("27.50"));
        // The VAT comes from the components, not from the kit's own 22: per kit 20 x 0.22 + 7.5 x
        // 0.10 = 5.15, so 3 x 32.65 = 97.95. A flat 22 on 27.50 would give 100.65.
        QCOMPARE(txt(k.importo), QStringLiteral("97.95"));
        QVERIFY(p1.bNascosta && p2.bNascosta);
        QCOMPARE(p1.iRigaDistinta, 0);
        QCOMPARE(p2.iRigaDistinta, 0);
        // The component without a VAT row keeps its stored rate.
        QCOMPARE(p2.lIdIva, 0);
        QCOMPARE(txt(p2.valoreIva), QStringLiteral("10.00"));
        doc.calcolaTotali();
        // 6 x 10 + 3 x 7.5 = 82.50. The kit line repeats the value of its components, so counting
        // both would double the total.
        QCOMPARE(txt(doc.totali.imponibile), QStringLiteral("82.50"));
        QCOMPARE(txt(doc.totali.iva), QStringLiteral("15.45"));
        QCOMPARE(txt(doc.totali.totale), QStringLiteral("97.95"));

        // The kit rewritten with quantity 5.
        QCOMPARE(ops.addElement(0, kit("5"), cContestoPrezzi()), 0);
        QCOMPARE(doc.righe.size(), 3);
        QCOMPARE(txt(doc.righe.at(1).quantita), QStringLiteral("10.00"));
        QCOMPARE(txt(doc.righe.at(2).quantita), QStringLiteral("5.00"));
        QCOMPARE(txt(doc.righe.at(1).imponibile), QStringLiteral("100.00"));
        QCOMPARE(txt(doc.righe.at(2).imponibile), QStringLiteral("37.50"));
        QCOMPARE(txt(doc.righe.at(1).totaleIva), QStringLiteral("22.00"));
        QCOMPARE(txt(doc.righe.at(2).totaleIva), QStringLiteral("3.75"));
        QCOMPARE(txt(doc.righe.at(0).quantita), QStringLiteral("5.00"));
        QCOMPARE(txt(doc.righe.at(0).importo), QStringLiteral("163.25"));
        doc.calcolaTotali();
        QCOMPARE(txt(doc.totali.imponibile), QStringLiteral("137.50"));
        QCOMPARE(txt(doc.totali.iva), QStringLiteral("25.75"));
        QCOMPARE(txt(doc.totali.totale), QStringLiteral("163.25"));

        // The same kit added again: its components grow.
        QCOMPARE(ops.addElement(-1, kit("1"), cContestoPrezzi()), 0);
        QCOMPARE(doc.righe.size(), 3);
        QCOMPARE(txt(doc.righe.at(0).quantita), QStringLiteral("6.00"));
        QCOMPARE(txt(doc.righe.at(1).quantita), QStringLiteral("12.00"));
        QCOMPARE(txt(doc.righe.at(2).quantita), QStringLiteral("6.00"));
        QCOMPARE(*doc.righe.at(1).quantitaPerKit, dec("2"));
    }

    // A kit inserted before the selected line keeps its components right
    // after it; the next insert goes after them.
    void kitInseritoPrima()
    {
        cDocumento doc;
        cRigheDocumento ops(doc);
        cDatiRiga a;
        a.lIdProdotto = 901;
        a.sCodice = QStringLiteral("P1");
        a.sDescrizione = QStringLiteral("Vite");
        a.quantita = dec("1");
        ops.addElement(-1, a, cContestoPrezzi());
        doc.iRigaSelezionata = 0;
        cDatiRiga k = kit("1");
        k.bAggiungiPrima = true;
        // The row returned is that of the kit, not of its last component, even though three rows
        // were inserted.
        QCOMPARE(ops.addElement(-1, k, cContestoPrezzi()), 0);
        cDatiRiga b = a;
        // The new description keeps this line from being merged into the identical one already in
        // the document.
        b.sDescrizione = QStringLiteral("Vite lunga");
        b.bAggiungiPrima = true;
        QCOMPARE(ops.addElement(-1, b, cContestoPrezzi()), 3);
        QCOMPARE(descrizioni(doc), (QStringList{"Kit due", "Vite", "Dado", "Vite lunga", "Vite"}));
        QCOMPARE(doc.righe.at(1).iRigaDistinta, 0);
    }

    // A stored kit: the quantity per kit from the stored quantities, or
    // from the bill when the kit was stored with quantity 0; repeated
    // changes do not drift.
    void kitCaricato_data()
    {
        QTest::addColumn<QString>("qKit");
        QTest::addColumn<QStringList>("qFigli");
        QTest::addColumn<QStringList>("cambi");     // kit quantities in turn
        QTest::addColumn<QStringList>("attese");    // components after the last change

        // 4 / 2 and 2 / 2 give 2 and 1 per kit, so a kit quantity of 3 gives 6 and 3.
        QTest::newRow("da quantità salvate") << "2" << QStringList{"4", "2"} << QStringList{"3"}
                                             << QStringList{"6.00", "3.00"};
        // A stored quantity of 0 cannot be a divisor, so 2 and 1 per kit come from the bill and
        // are multiplied by 2.
        QTest::newRow("kit a zero: dalla distinta") << "0" << QStringList{"0", "0"} << QStringList{"2"}
                                                    << QStringList{"4.00", "2.00"};
        // The stored quantities give 1/3 and 2/3 per kit, unlike the 2 and 1 of the bill, and they
        // must win. At 7 kits the components are 2.33 and 4.67 to the cent; back at 3 they must be
        // 1.00 and 2.00 again.
        QTest::newRow("un terzo per kit, più cambi") << "3" << QStringList{"1", "2"}
                                                     << QStringList{"6", "7", "3"} << QStringList{"1.00", "2.00"};
    }

    void kitCaricato()
    {
        QFETCH(QString, qKit);
        QFETCH(QStringList, qFigli);
        QFETCH(QStringList, cambi);
        QFETCH(QStringList, attese);
        cDocumento doc;
        // The rows are built by hand as if loaded: ids set, state Invariata, original quantity
        // equal to the current one, and no quantity per kit, which the first change has to work
        // out.
        cRigaDocumento k;
        k.lRid = 500;
        k.sCodice = QStringLiteral("#K2");
        k.lIdProdotto = 903;
        k.sDescrizione = QStringLiteral("Kit due");
        k.quantita = dec(qKit.toLatin1().constData());
        k.quantitaOriginale = k.quantita;
        k.stato = StatoRiga::Invariata;
        doc.righe << k;
        const qint32 prodotti[] = {901, 902};
        const char* codici[] = {"P1", "P2"};
        for (int i = 0; i < 2; ++i) {
            cRigaDocumento c;
            c.lRid = 501 + i;
            c.lIdProdotto = prodotti[i];
            c.sCodice = QString::fromLatin1(codici[i]);
            // A stored component refers to its kit by the kit's row id, 500, whereas one not yet
            // saved uses the row index.
            c.lIdDistinta = 500;
            c.quantita = dec(qFigli.at(i).toLatin1().constData());
            c.quantitaOriginale = c.quantita;
            c.prezzoNetto = eur("10");
            c.valoreIva = dec("22");
            c.stato = StatoRiga::Invariata;
            c.bNascosta = true;
            doc.righe << c;
        }
        cRigheDocumento ops(doc);
        for (const QString& q : cambi) {
            cDatiRiga d = kit(q.toLatin1().constData());
            QCOMPARE(ops.addElement(0, d, cContestoPrezzi()), 0);
        }
        QCOMPARE(txt(doc.righe.at(1).quantita), attese.at(0));
        QCOMPARE(txt(doc.righe.at(2).quantita), attese.at(1));
        // The three rows are all Modificata and none is Nuova or Eliminata, so the stored
        // components were updated and not replaced by a fresh expansion.
        QCOMPARE(stati(doc), (QStringList{"2", "2", "2"}));
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 0);
    }

    // A bill that cannot be read: reported, and the document is left as
    // it was.
    void distintaIlleggibile()
    {
        cDocumento doc;
        cRigheDocumento ops(doc);
        cDatiRiga a;
        a.lIdProdotto = 901;
        a.sCodice = QStringLiteral("P1");
        a.sDescrizione = QStringLiteral("Vite");
        a.quantita = dec("1");
        ops.addElement(-1, a, cContestoPrezzi());
        // Renaming the table makes reading the components fail while the bill's header row can
        // still be read.
        QVERIFY(esegui(QStringLiteral("ALTER TABLE DistintaBaseDettagli RENAME TO DistintaBaseDettagliX")));
        const int r = ops.addElement(-1, kit("2"), cContestoPrezzi());
        // The name is restored before the result is checked: a failed QCOMPARE leaves the function
        // at once, and the shared database would keep the wrong name.
        QVERIFY(esegui(QStringLiteral("ALTER TABLE DistintaBaseDettagliX RENAME TO DistintaBaseDettagli")));
        QCOMPARE(r, -1);
        QCOMPARE(descrizioni(doc), QStringList{"Vite"});
        // The first line is still selected, so the failed add must not leave the selection on a
        // row that was never kept.
        QCOMPARE(doc.iRigaSelezionata, 0);
        // Either kind of message will do; what matters is that the user is told at least once.
        QVERIFY(m_env->msg().count(cScriptedCall::ErrorWindow) + m_env->msg().count(cScriptedCall::Message) > 0);
    }
};

// TestRigheDb takes the kind of database in its constructor, while TestRighe is built without one.
QUARNELO_TEST_MAIN_PER_TIPO(TestRigheDb, TestRighe)

#include "tst_righedocumento.moc"
