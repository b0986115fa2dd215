// Kits on a counter sale and the deletion of lines, on the sale model
// without a window: the price of one kit, component lines placed under
// their kit and linked to it by its id, the kit's quantity and discounts
// reaching them, the kit's amounts always those of its components, and the
// marking of deleted and following lines.

#include "client/sale/bDistintaVendita.h"
#include "client/sale/cVendita.h"
#include "common/bGlobali.h"

#include <QtTest>

using namespace client;

namespace {

Currency c(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

Decimale d(const char* s)
{
    bool ok = false;
    return Decimale::fromVariant(QString::fromLatin1(s), &ok);
}

cComponenteDistinta componente(const QString& codice, const char* quantita, const char* prezzo, qint32 prodotto = 0,
                               const char* iva = "22")
{
    cComponenteDistinta k;
    k.sCodice = codice;
    k.sDescrizione = QStringLiteral("Componente ") + codice;
    k.lIdProdotto = prodotto;
    k.quantita = d(quantita);
    k.prezzo = c(prezzo);
    k.valoreIva = d(iva);
    k.lIdIva = d(iva).segno() == 0 ? 0 : 1;
    return k;
}

cRigaVendita riga(const QString& codice, const char* quantita = "1", const char* netto = "10")
{
    cRigaVendita r;
    r.sCodice = codice;
    r.sDescrizione = codice;
    r.dQuantita = d(quantita);
    r.dValoreIva = d("22");
    r.cPrezzoListino = c(netto);
    r.cPrezzoNetto = c(netto);
    ricalcolaImportiRiga(r);
    return r;
}

// A kit line of quantity q, with the components expanded.
qint32 kit(cVendita& v, const QString& codice, const char* q, const QList<cComponenteDistinta>& componenti,
           int iPosizione = -1, const cDatiKit& dati = {})
{
    cRigaVendita r;
    r.sCodice = codice;
    r.sDescrizione = codice;
    r.icona = IconaRiga::Distinta;
    r.dQuantita = d(q);
    r.dValoreIva = d("22");
    const qint32 id = v.inserisciRiga(iPosizione, r);
    aggiungiComponenti(v, id, componenti, {}, 2, dati);
    return id;
}

// The codes in grid order, a deleted line in brackets, a component with
// its kit's code after a colon.
QString codici(const cVendita& v)
{
    QStringList s;
    for (const cRigaVendita& r : v.modelloRighe()->righe()) {
        QString t = r.sCodice;
        if (r.idDistinta > 0)
            t += u':' + v.riga(r.idDistinta)->sCodice;
        s << (r.cancellata() ? u'(' + t + u')' : t);
    }
    return s.join(u' ');
}

Currency sommaComponenti(const cVendita& v, qint32 idKit)
{
    Currency s;
    for (int i : righeComponenti(v, idKit))
        s += v.modelloRighe()->riga(i).cImporto;
    return s;
}

} // namespace

class tst_distintaVendita : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { gDecimaliDopo = 2; }

    // The price of one kit: a component's own price, or the customer's
    // price (already less the customer's discount) rounded as the till
    // shows it, times its quantity; a component without VAT counts.
    void prezzoKit_data()
    {
        QTest::addColumn<QList<cComponenteDistinta>>("componenti");
        QTest::addColumn<QString>("cliente");   // the customer's price of every product
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("proprio e del cliente")
            << QList<cComponenteDistinta>{componente("A", "3", "2"), componente("B", "1", "0", 7)} << "4.5" << 2
            << "10.5";
        QTest::newRow("prezzo del cliente arrotondato")
            << QList<cComponenteDistinta>{componente("B", "1", "0", 7)} << "1.2349" << 2 << "1.23";
        QTest::newRow("arrotondato a tre decimali")
            << QList<cComponenteDistinta>{componente("B", "2", "0", 7)} << "1.2345" << 3 << "2.47";
        QTest::newRow("mezzo pezzo") << QList<cComponenteDistinta>{componente("A", "0.5", "3")} << "9" << 2 << "1.5";
        QTest::newRow("senza IVA")
            << QList<cComponenteDistinta>{componente("A", "1", "2"), componente("N", "2", "1.5", 0, "0")} << "9" << 2
            << "5";
        QTest::newRow("nessun componente") << QList<cComponenteDistinta>{} << "9" << 2 << "0";
    }

    void prezzoKit()
    {
        QFETCH(QList<cComponenteDistinta>, componenti);
        QFETCH(QString, cliente);
        QFETCH(int, decimali);
        QFETCH(QString, atteso);
        QList<qint32> chiesti;
        const Currency p = prezzoTotaleDistinta(
            componenti,
            [&](qint32 lProdotto) {
                chiesti << lProdotto;
                return Currency::fromString(cliente);
            },
            decimali);
        QCOMPARE(p, Currency::fromString(atteso));
        // Only components without a price of their own ask the customer's.
        for (qint32 l : chiesti)
            QVERIFY(l == 7 || l == 0);
    }

    // A kit of quantity 2 with components of 3 and 0,5 per kit: component
    // lines right under the kit, hidden, without icon, new, linked to the
    // kit; quantities 6 and 1; amounts by the line rule; the kit's list
    // and net price are one kit's, its amount the components' sum.
    void espansione()
    {
        cVendita v;
        v.aggiungiRiga(riga(QStringLiteral("X")));
        cDatiKit dati;
        dati.sconto1 = d("10");
        dati.lVenditore = 4;
        dati.sVenditore = QStringLiteral("Anna");
        const qint32 k = kit(v, QStringLiteral("#K"), "2",
                             {componente("A", "3", "2"), componente("B", "0.5", "10", 0, "10")}, -1, dati);
        QCOMPARE(codici(v), QStringLiteral("X #K A:#K B:#K"));
        const cRigaVendita& a = v.modelloRighe()->riga(2);
        const cRigaVendita& b = v.modelloRighe()->riga(3);
        for (const cRigaVendita* r : {&a, &b}) {
            QVERIFY(r->bNascosta);
            QVERIFY(!r->visibile());
            QCOMPARE(r->icona, IconaRiga::Nessuna);
            QCOMPARE(r->stato, StatoRiga::Nuova);
            QCOMPARE(r->idDistinta, k);
            QCOMPARE(r->dSconto1, d("10"));
            QCOMPARE(r->lIDVenditore, 4);
        }
        QCOMPARE(v.testo(2, colQuantita), QStringLiteral("6,00"));
        QCOMPARE(v.testo(2, colIDDistinta), QStringLiteral("*2"));
        QCOMPARE(a.dQuantitaDistinta, d("3"));
        // 2 less 10 % = 1,80 net; 1,80 x 1,22 = 2,196 -> 2,20 a piece; x 6.
        QCOMPARE(a.cPrezzoNetto, c("1.8"));
        const cImportiVendita ia = calcolaImportiVenditaNetto(c("1.8"), d("22"), d("6"));
        QCOMPARE(a.cImporto, ia.totaleRiga);
        QCOMPARE(a.cTotPrezzoNetto, ia.totaleNetto);
        QCOMPARE(a.cTotIvaProd, ia.ivaRiga);
        QCOMPARE(v.testo(3, colQuantita), QStringLiteral("1,00"));
        const cRigaVendita& kl = *v.riga(k);
        QCOMPARE(kl.cPrezzoListino, c("11"));          // 2 x 3 + 10 x 0,5
        QCOMPARE(kl.cPrezzoNetto, c("9.9"));           // 1,8 x 3 + 9 x 0,5
        QCOMPARE(kl.cImporto, sommaComponenti(v, k));
        QCOMPARE(kl.cImporto, ia.totaleRiga + b.cImporto);
    }

    // The kit's new quantity reaches each component through its quantity
    // in one kit: no division by the kit's old quantity, so a kit at 0
    // and a third of a piece per kit come out right; a saved unchanged
    // component becomes changed, a new one stays new.
    void quantitaKit_data()
    {
        QTest::addColumn<QString>("perKit");
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<QString>("mostrata");
        QTest::addColumn<QString>("modello");
        QTest::addColumn<bool>("salvata");
        QTest::newRow("da 2 a 5") << "3" << "2" << "5" << "15,00" << "15" << true;
        QTest::newRow("da 2 a 5, nuova") << "3" << "2" << "5" << "15,00" << "15" << false;
        QTest::newRow("da 0") << "3" << "0" << "2" << "6,00" << "6" << false;
        QTest::newRow("un terzo da 1 a 3") << "0.3333" << "1" << "3" << "1,00" << "0.9999" << true;
        QTest::newRow("a 0") << "3" << "2" << "0" << "0,00" << "0" << true;
    }

    void quantitaKit()
    {
        QFETCH(QString, perKit);
        QFETCH(QString, prima);
        QFETCH(QString, dopo);
        QFETCH(QString, mostrata);
        QFETCH(QString, modello);
        QFETCH(bool, salvata);
        cVendita v;
        const qint32 k = kit(v, QStringLiteral("#K"), qPrintable(prima),
                             {componente("A", qPrintable(perKit), "2"), componente("B", "1", "3")});
        if (salvata) {
            for (int i = 0; i < 3; ++i)
                v.modificaRiga(v.modelloRighe()->riga(i).idRiga, [i](cRigaVendita& r) {
                    r.lRid = 100 + i;
                    r.stato = StatoRiga::Invariata;
                });
        }
        aggiornaQTFigli(v, k, d(qPrintable(dopo)));
        const cRigaVendita& a = v.modelloRighe()->riga(1);
        QCOMPARE(v.testo(1, colQuantita), mostrata);
        QCOMPARE(a.dQuantita, d(qPrintable(modello)));
        QCOMPARE(a.stato, salvata ? StatoRiga::Modificata : StatoRiga::Nuova);
        // Every amount with the component's own quantity.
        const cImportiVendita i = calcolaImportiVenditaNetto(a.cPrezzoNetto, a.dValoreIva, a.dQuantita);
        QCOMPARE(a.cImporto, i.totaleRiga);
        QCOMPARE(a.cTotPrezzoNetto, i.totaleNetto);
        QCOMPARE(a.cTotIvaProd, i.ivaRiga);
        QCOMPARE(v.riga(k)->cImporto, sommaComponenti(v, k));
        // The kit's own line is rewritten by the caller, not here.
        QCOMPARE(v.riga(k)->dQuantita, d(qPrintable(prima)));
    }

    // The components' net and VAT totals are those of their own quantity
    // (6 pieces), not of the kit's (2).
    void totaliComponenti()
    {
        cVendita v;
        const qint32 k = kit(v, QStringLiteral("#K"), "2", {componente("A", "3", "2.5")});
        v.modificaRiga(v.modelloRighe()->riga(1).idRiga, [](cRigaVendita& r) {
            r.cTotPrezzoNetto = Currency();
            r.cTotIvaProd = Currency();
        });
        aggiornaStatisticheFigli(v, k);
        const cRigaVendita& a = v.modelloRighe()->riga(1);
        const cImportiVendita i = calcolaImportiVenditaNetto(c("2.5"), d("22"), d("6"));
        QCOMPARE(a.cTotPrezzoNetto, i.totaleNetto);
        QCOMPARE(a.cTotIvaProd, i.ivaRiga);
        QCOMPARE(a.cTotPrezzoNetto, c("15"));
    }

    // A loaded component without its quantity in one kit takes it once
    // from its quantity over the kit's.
    void quantitaCaricata()
    {
        cVendita v;
        const qint32 k = kit(v, QStringLiteral("#K"), "4", {componente("A", "3", "2")});
        v.modificaRiga(v.modelloRighe()->riga(1).idRiga, [](cRigaVendita& r) { r.dQuantitaDistinta = Decimale(); });
        aggiornaQTFigli(v, k, d("2"));
        QCOMPARE(v.modelloRighe()->riga(1).dQuantita, d("6"));
        QCOMPARE(v.modelloRighe()->riga(1).dQuantitaDistinta, d("3"));
    }

    // The kit's discounts reach only its components' discount columns:
    // every other cell of every line, and the states, stay.
    void scontiKit()
    {
        cVendita v;
        const qint32 k = kit(v, QStringLiteral("#K"), "2", {componente("A", "3", "2"), componente("B", "1", "3")});
        v.aggiungiRiga(riga(QStringLiteral("Y")));
        const auto testi = [&v] {
            QStringList t;
            for (int i = 0; i < v.modelloRighe()->rowCount(); ++i)
                for (int col = 0; col < NumColonneGriglia; ++col)
                    t << v.testo(i, col);
            return t;
        };
        const QStringList prima = testi();
        aggiornaScontiFigli(v, k, d("10"), d("5"), d("2.5"));
        const QStringList dopo = testi();
        for (int i = 0; i < v.modelloRighe()->rowCount(); ++i) {
            const bool bComponente = v.modelloRighe()->riga(i).idDistinta == k;
            for (int col = 0; col < NumColonneGriglia; ++col) {
                const int n = i * NumColonneGriglia + col;
                if (bComponente && col >= colSconto && col <= colSc3)
                    QVERIFY(prima.at(n) != dopo.at(n));
                else
                    QCOMPARE(dopo.at(n), prima.at(n));
            }
        }
        QCOMPARE(v.testo(1, colSconto), QStringLiteral("10+5+2,5"));
    }

    // Two kits, the second put above the first and a third in place of a
    // middle line: each kit's components stay under it and linked to it;
    // the grid's kit key follows the kit's row; deleting one kit deletes
    // its own components only.
    void piuKit()
    {
        cVendita v;
        v.aggiungiRiga(riga(QStringLiteral("X")));
        const qint32 k1 = kit(v, QStringLiteral("#A"), "1", {componente("a1", "1", "1"), componente("a2", "1", "1")});
        v.aggiungiRiga(riga(QStringLiteral("Y")));
        const qint32 k2 = kit(v, QStringLiteral("#B"), "2", {componente("b1", "2", "1")}, 1);
        QCOMPARE(codici(v), QStringLiteral("X #B b1:#B #A a1:#A a2:#A Y"));
        QCOMPARE(v.testo(2, colIDDistinta), QStringLiteral("*2"));
        QCOMPARE(v.testo(4, colIDDistinta), QStringLiteral("*4"));
        // Y typed over by a kit: the kit takes its row, its components follow.
        const qint32 idY = v.modelloRighe()->riga(6).idRiga;
        QVERIFY(eliminaRiga(v, idY));
        const qint32 k3 = kit(v, QStringLiteral("#C"), "1", {componente("c1", "1", "1")}, 6);
        QCOMPARE(codici(v), QStringLiteral("X #B b1:#B #A a1:#A a2:#A #C c1:#C (Y)"));
        aggiornaQTFigli(v, k1, d("3"));
        QCOMPARE(v.modelloRighe()->riga(2).dQuantita, d("4"));   // b1 untouched
        QCOMPARE(v.modelloRighe()->riga(4).dQuantita, d("3"));
        QVERIFY(eliminaRiga(v, k1));
        QCOMPARE(codici(v), QStringLiteral("X #B b1:#B (#A) (a1:#A) (a2:#A) #C c1:#C (Y)"));
        QCOMPARE(v.riga(k2)->cImporto, sommaComponenti(v, k2));
        QCOMPARE(v.riga(k3)->cImporto, sommaComponenti(v, k3));
        QCOMPARE(contaRigheAttive(v), 5);
    }

    // Deleting a line of a saved sale: the saved unchanged lines from it
    // to the last become changed, the lines before it keep their states,
    // new lines stay new.
    void eliminazione_data()
    {
        QTest::addColumn<int>("riga");          // model row deleted
        QTest::addColumn<QString>("prima");     // states before, one digit a line
        QTest::addColumn<QString>("dopo");
        QTest::newRow("riga 3 di 6 salvate") << 2 << "000000" << "003222";
        QTest::newRow("l'ultima") << 5 << "000000" << "000003";
        QTest::newRow("la prima, con nuove e cambiate") << 0 << "010203" << "312223";
        QTest::newRow("una nuova in mezzo") << 2 << "001000" << "003222";
    }

    void eliminazione()
    {
        QFETCH(int, riga);
        QFETCH(QString, prima);
        QFETCH(QString, dopo);
        cVendita v;
        for (int i = 0; i < prima.size(); ++i) {
            cRigaVendita r = ::riga(QString::number(i + 1));
            r.stato = StatoRiga(prima.at(i).digitValue());
            r.lRid = r.stato == StatoRiga::Nuova ? 0 : 10 + i;
            v.aggiungiRiga(r);
        }
        QVERIFY(eliminaRiga(v, v.modelloRighe()->riga(riga).idRiga));
        QString s;
        for (const cRigaVendita& r : v.modelloRighe()->righe())
            s += QString::number(int(r.stato));
        QCOMPARE(s, dopo);
        QVERIFY(!eliminaRiga(v, 999));
    }

    // A kit deleted with its components; the line after them is only
    // marked changed when saved.
    void eliminaKit()
    {
        cVendita v;
        const qint32 k = kit(v, QStringLiteral("#K"), "1", {componente("A", "1", "1"), componente("B", "1", "1")});
        cRigaVendita z = riga(QStringLiteral("Z"));
        z.lRid = 50;
        z.stato = StatoRiga::Invariata;
        v.aggiungiRiga(z);
        cRigaVendita n = riga(QStringLiteral("N"));
        v.aggiungiRiga(n);
        QCOMPARE(contaRigheAttive(v), 5);
        QVERIFY(eliminaRiga(v, k));
        QCOMPARE(codici(v), QStringLiteral("(#K) (A:#K) (B:#K) Z N"));
        QCOMPARE(v.modelloRighe()->riga(3).stato, StatoRiga::Modificata);
        QCOMPARE(v.modelloRighe()->riga(4).stato, StatoRiga::Nuova);
        QCOMPARE(contaRigheAttive(v), 2);
        // The sale's totals leave the kit and its components out now.
        QCOMPARE(v.calcolaTotali(QStringLiteral("#")).totale, v.modelloRighe()->riga(3).cImporto + n.cImporto);
    }
};

QTEST_GUILESS_MAIN(tst_distintaVendita)
#include "tst_distintaVendita.moc"
