// The line-entry row without a window: the five prices forward and
// backward, leaving each field, the net price against the expected one,
// the stock check, the spread of an agreed total over the lines, the
// "PAGATO" box and the check of a sale of another day.

#include "client/sale/bRigaVendita.h"
#include "client/sale/cVendita.h"

#include <QtTest>

using namespace client;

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

// A row with a product, as the cashier left it: texts as typed, every
// field accepted.
cCampiRiga riga(const QString& listino, const QString& s1, const QString& s2, const QString& s3, const char* iva,
                const QString& qta)
{
    cCampiRiga r;
    r.sListino = listino;
    r.sSconto = {s1, s2, s3};
    r.sScontoAcc = r.sSconto;
    r.aliquota = d(iva);
    r.sQta = qta;
    r.sQtaAcc = qta;
    r.bProdotto = true;
    ricalcolaAvanti(r);
    return r;
}

// The prices as the row shows them: list, list with VAT, discounts, net,
// final, row.
QString prezzi(const cCampiRiga& r)
{
    return QStringList{r.sListino, r.sListinoLordo, r.sSconto[0], r.sSconto[1], r.sSconto[2], r.sNetto, r.sFinito,
                       r.sRiga}
        .join(QStringLiteral(" | "));
}

QString p(const char* s)
{
    return QString::fromUtf8(s);
}

cRigaVendita lineaVendita(const char* codice, const char* listino, const char* iva, const char* qta,
                          const char* s1 = "0", const char* s2 = "0", const char* s3 = "0")
{
    cRigaVendita r;
    r.sCodice = QString::fromLatin1(codice);
    r.cPrezzoListino = c(listino);
    r.dValoreIva = d(iva);
    r.dQuantita = d(qta);
    r.dSconto1 = d(s1);
    r.dSconto2 = d(s2);
    r.dSconto3 = d(s3);
    const cImportiVendita i = calcolaImportiVendita(r.cPrezzoListino, r.dSconto1, r.dSconto2, r.dSconto3,
                                                    r.dValoreIva, r.dQuantita);
    r.cPrezzoNetto = i.prezzoNetto;
    r.cImporto = i.totaleRiga;
    return r;
}

Currency totale(const QVector<cRigaVendita>& righe)
{
    Currency t;
    for (const cRigaVendita& r : righe)
        if (!r.cancellata())
            t += r.cImporto;
    return t;
}

} // namespace

class tst_rigaVendita : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Forward from the list price: every amount by the line rule; a text
    // typed on the keypad and not yet formatted, or not a number, reads as
    // a number or 0.
    void avanti_data()
    {
        QTest::addColumn<QString>("listino");
        QTest::addColumn<QString>("s1");
        QTest::addColumn<QString>("qta");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("100, 10+5, 2") << "100,00" << "10,00" << "2,00"
                                      << "100,00 | 122,00 | 10,00 | 5,00 | 0,00 | 85,50 | 104,31 | 208,62";
        QTest::newRow("non formattati") << "100" << "10" << "2"
                                        << "100 | 122,00 | 10 | 5,00 | 0,00 | 85,50 | 104,31 | 208,62";
        QTest::newRow("sconto non numero") << "100,00" << "abc" << "2,00"
                                           << "100,00 | 122,00 | abc | 5,00 | 0,00 | 95,00 | 115,90 | 231,80";
        QTest::newRow("quantita vuota") << "100,00" << "10,00" << ""
                                        << "100,00 | 122,00 | 10,00 | 5,00 | 0,00 | 85,50 | 104,31 | 0,00";
        QTest::newRow("migliaia") << "1.234,50" << "0" << "1"
                                  << "1.234,50 | 1.506,09 | 0 | 5,00 | 0,00 | 1.172,78 | 1.430,79 | 1.430,79";
    }

    void avanti()
    {
        QFETCH(QString, listino);
        QFETCH(QString, s1);
        QFETCH(QString, qta);
        QFETCH(QString, atteso);
        const cCampiRiga r = riga(listino, s1, QStringLiteral("5,00"), QStringLiteral("0,00"), "22", qta);
        QCOMPARE(prezzi(r), atteso);
        // Everything shown is accepted; the expected net price is the net.
        QCOMPARE(r.sNettoAcc, r.sNetto);
        QCOMPARE(r.sNettoAtteso, r.sNetto);
        QCOMPARE(r.sFinitoAcc, r.sFinito);
        QCOMPARE(r.sRigaAcc, r.sRiga);
        QCOMPARE(r.sListinoAcc, r.sListino);
        QVERIFY(!nettoFuoriTolleranza(r));
    }

    // The net price typed over: within 0,01 of the expected one the
    // discounts stay (exactly 0,01 too); beyond, they are dropped and the
    // net price becomes the list price.
    void nettoSovrascritto_data()
    {
        QTest::addColumn<QString>("netto");
        QTest::addColumn<bool>("fuori");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("85,505") << "85,505" << false
                                << "100,00 | 122,00 | 10,00 | 5,00 | 0,00 | 85,505 | 104,32 | 208,64";
        QTest::newRow("0,01 sopra") << "85,51" << false
                                    << "100,00 | 122,00 | 10,00 | 5,00 | 0,00 | 85,51 | 104,32 | 208,64";
        QTest::newRow("0,01 sotto") << "85,49" << false
                                    << "100,00 | 122,00 | 10,00 | 5,00 | 0,00 | 85,49 | 104,30 | 208,60";
        QTest::newRow("0,02 sopra") << "85,52" << true
                                    << "85,52 | 104,33 | 0,00 | 0,00 | 0,00 | 85,52 | 104,33 | 208,66";
        QTest::newRow("80") << "80" << true << "80,00 | 97,60 | 0,00 | 0,00 | 0,00 | 80 | 97,60 | 195,20";
    }

    void nettoSovrascritto()
    {
        QFETCH(QString, netto);
        QFETCH(bool, fuori);
        QFETCH(QString, atteso);
        cCampiRiga r = riga(QStringLiteral("100,00"), QStringLiteral("10,00"), QStringLiteral("5,00"),
                            QStringLiteral("0,00"), "22", QStringLiteral("2,00"));
        r.sNetto = netto;
        QCOMPARE(esceNetto(r), DopoUscita::FineRiga);
        QCOMPARE(nettoFuoriTolleranza(r), fuori);
        if (fuori)
            ricalcolaSconti(r);
        else
            aggiornaImporti(r);
        QCOMPARE(prezzi(r), atteso);
        // The line's amounts follow the net price that stands.
        QCOMPARE(testoPrezzo(r.importi.totaleRiga, 2), r.sRiga);
        QCOMPARE(r.importi.prezzoNetto, numeroCampo(netto).toCurrency());
        if (fuori) {
            QCOMPARE(r.sScontoAcc, (std::array<QString, 3>{QStringLiteral("0,00"), QStringLiteral("0,00"),
                                                           QStringLiteral("0,00")}));
            QCOMPARE(r.importi.scontoUnitario, Currency());
        }
    }

    // Leaving the net price unchanged still ends the line; nothing moves.
    void nettoInvariato()
    {
        cCampiRiga r = riga(QStringLiteral("100,00"), QStringLiteral("10,00"), QStringLiteral("5,00"),
                            QStringLiteral("0,00"), "22", QStringLiteral("2,00"));
        const QString prima = prezzi(r);
        QCOMPARE(esceNetto(r), DopoUscita::FineRiga);
        QCOMPARE(prezzi(r), prima);
        QVERIFY(!nettoFuoriTolleranza(r));
    }

    // The row price typed: the net price worked back, the discounts gone,
    // the row the one the register prints; a return row is negative with
    // positive unit prices; with a quantity of 0 nothing happens.
    void prezzoRiga_data()
    {
        QTest::addColumn<QString>("rigaDigitata");
        QTest::addColumn<QString>("qta");
        QTest::addColumn<bool>("reso");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("122 per 2") << "122" << "2,00" << false
                                   << "50,00 | 61,00 | 0,00 | 0,00 | 0,00 | 50,00 | 61,00 | 122,00";
        QTest::newRow("10 per 3") << "10,00" << "3,00" << false
                                  << "2,73 | 3,33 | 0,00 | 0,00 | 0,00 | 2,73 | 3,33 | 9,99";
        QTest::newRow("reso") << "122" << "-2,00" << true
                              << "50,00 | 61,00 | 0,00 | 0,00 | 0,00 | 50,00 | 61,00 | -122,00";
        QTest::newRow("reso gia negativo") << "-122" << "-2,00" << true
                                           << "50,00 | 61,00 | 0,00 | 0,00 | 0,00 | 50,00 | 61,00 | -122,00";
    }

    void prezzoRiga()
    {
        QFETCH(QString, rigaDigitata);
        QFETCH(QString, qta);
        QFETCH(bool, reso);
        QFETCH(QString, atteso);
        cCampiRiga r = riga(QStringLiteral("100,00"), QStringLiteral("10,00"), QStringLiteral("5,00"),
                            QStringLiteral("0,00"), "22", qta);
        r.bReso = reso;
        r.sRiga = rigaDigitata;
        QCOMPARE(esceRiga(r), DopoUscita::FineRiga);
        QCOMPARE(prezzi(r), atteso);
        QVERIFY(!nettoFuoriTolleranza(r));
        QCOMPARE(testoPrezzo(r.importi.totaleRiga, 2), r.sRiga);
    }

    void prezzoRigaQuantitaZero()
    {
        cCampiRiga r = riga(QStringLiteral("100,00"), QStringLiteral("10,00"), QStringLiteral("5,00"),
                            QStringLiteral("0,00"), "22", QStringLiteral("0"));
        r.sRiga = QStringLiteral("50");
        const QString prima = prezzi(r);
        QCOMPARE(esceRiga(r), DopoUscita::Niente);
        QCOMPARE(prezzi(r), prima);
    }

    // The final price typed: the net price is worked back from it.
    void prezzoFinito()
    {
        cCampiRiga r = riga(QStringLiteral("100,00"), QStringLiteral("0,00"), QStringLiteral("0,00"),
                            QStringLiteral("0,00"), "22", QStringLiteral("2,00"));
        r.sFinito = QStringLiteral("61");
        QCOMPARE(esceFinito(r), DopoUscita::FineRiga);
        QCOMPARE(r.sNetto, QStringLiteral("50,00"));
        QCOMPARE(r.sRiga, QStringLiteral("122,00"));
        QCOMPARE(r.sFinitoAcc, QStringLiteral("61"));
        // The list price stays: confirming drops nothing but finds the
        // net price far from the expected one.
        QVERIFY(nettoFuoriTolleranza(r));
    }

    // Backward from the row price (prices with VAT): the list price with
    // VAT is the unit price, the list price goes back through the
    // discounts; with a discount of 100 or a quantity of 0 nothing changes.
    void indietro_data()
    {
        QTest::addColumn<QString>("s1");
        QTest::addColumn<QString>("qta");
        QTest::addColumn<QString>("rigaDigitata");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("sconti 10+5") << "10,00" << "2,00" << "208,62"
                                     << "100,00 | 104,31 | 10,00 | 5,00 | 0,00 | 85,50 | 104,31 | 208,62";
        QTest::newRow("riga non divisibile") << "0,00" << "3,00" << "10,00"
                                             << "2,87 | 3,33 | 0,00 | 5,00 | 0,00 | 2,73 | 3,33 | 9,99";
        QTest::newRow("sconto 100") << "100" << "2,00" << "50,00"
                                    << "100,00 | 122,00 | 100 | 5,00 | 0,00 | 0,00 | 0,00 | 50,00";
        QTest::newRow("quantita 0") << "10,00" << "0" << "50,00"
                                    << "100,00 | 122,00 | 10,00 | 5,00 | 0,00 | 85,50 | 104,31 | 50,00";
    }

    void indietro()
    {
        QFETCH(QString, s1);
        QFETCH(QString, qta);
        QFETCH(QString, rigaDigitata);
        QFETCH(QString, atteso);
        cCampiRiga r = riga(QStringLiteral("100,00"), s1, QStringLiteral("5,00"), QStringLiteral("0,00"), "22", qta);
        r.sRiga = rigaDigitata;
        ricalcolaIndietro(r);
        QCOMPARE(prezzi(r), atteso);
    }

    // After a backward recomputation the expected net price is the list
    // price: with discounts the confirmation drops them.
    void indietroPoiConferma()
    {
        cCampiRiga r = riga(QStringLiteral("100,00"), QStringLiteral("10,00"), QStringLiteral("5,00"),
                            QStringLiteral("0,00"), "22", QStringLiteral("2,00"));
        ricalcolaIndietro(r);
        QCOMPARE(r.sNettoAtteso, QStringLiteral("100,00"));
        QVERIFY(nettoFuoriTolleranza(r));
        ricalcolaSconti(r);
        QCOMPARE(prezzi(r), QStringLiteral("85,50 | 104,31 | 0,00 | 0,00 | 0,00 | 85,50 | 104,31 | 208,62"));
        QCOMPARE(r.importi.totaleRiga, c("208.62"));
    }

    // The list price: unchanged, negative or without a product it is not
    // taken; the list price with VAT is written back with 6 decimals.
    void listino_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("prodotto");
        QTest::addColumn<int>("dopo");
        QTest::newRow("invariato") << "100,00" << true << int(DopoUscita::Niente);
        QTest::newRow("negativo") << "-5" << true << int(DopoUscita::Niente);
        QTest::newRow("senza prodotto") << "90" << false << int(DopoUscita::Niente);
        QTest::newRow("cambiato") << "90" << true << int(DopoUscita::Conferma);
    }

    void listino()
    {
        QFETCH(QString, testo);
        QFETCH(bool, prodotto);
        QFETCH(int, dopo);
        cCampiRiga r = riga(QStringLiteral("100,00"), QStringLiteral("10,00"), QStringLiteral("5,00"),
                            QStringLiteral("0,00"), "22", QStringLiteral("2,00"));
        r.bProdotto = prodotto;
        r.sListino = testo;
        QCOMPARE(int(esceListino(r)), dopo);
        if (dopo == int(DopoUscita::Conferma)) {
            QCOMPARE(prezzi(r), QStringLiteral("90 | 109,80 | 10,00 | 5,00 | 0,00 | 76,95 | 93,88 | 187,76"));
            QCOMPARE(r.sListinoAcc, QStringLiteral("90"));
        } else {
            QCOMPARE(r.sNetto, QStringLiteral("85,50"));
            QCOMPARE(r.sListinoAcc, QStringLiteral("100,00"));
        }
    }

    void listinoLordo()
    {
        cCampiRiga r = riga(QStringLiteral("50,00"), QStringLiteral("0,00"), QStringLiteral("0,00"),
                            QStringLiteral("0,00"), "22", QStringLiteral("1,00"));
        r.sListinoLordo = QStringLiteral("122");
        QCOMPARE(esceListinoLordo(r), DopoUscita::Conferma);
        QCOMPARE(r.sListino, QStringLiteral("100,000000"));
        QCOMPARE(r.sListinoLordo, QStringLiteral("122"));
        QCOMPARE(r.sListinoLordoAcc, QStringLiteral("122"));
        QCOMPARE(r.sNetto, QStringLiteral("100,00"));
        QCOMPARE(r.sRiga, QStringLiteral("122,00"));
        // Unchanged: nothing.
        QCOMPARE(esceListinoLordo(r), DopoUscita::Niente);
    }

    // A discount left: unchanged nothing, emptied 0,00, a negative one
    // (a surcharge) makes the raised net price the list price.
    void sconto_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("dopo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("invariato") << "10,00" << int(DopoUscita::Niente)
                                   << "100,00 | 122,00 | 10,00 | 5,00 | 0,00 | 85,50 | 104,31 | 208,62";
        QTest::newRow("svuotato") << " " << int(DopoUscita::Conferma)
                                  << "100,00 | 122,00 | 0,00 | 5,00 | 0,00 | 95,00 | 115,90 | 231,80";
        QTest::newRow("negativo") << "-10" << int(DopoUscita::Conferma)
                                  << "104,50 | 127,49 | 0,00 | 0,00 | 0,00 | 104,50 | 127,49 | 254,98";
        QTest::newRow("cento") << "100" << int(DopoUscita::Conferma)
                               << "100,00 | 122,00 | 100 | 5,00 | 0,00 | 0,00 | 0,00 | 0,00";
    }

    void sconto()
    {
        QFETCH(QString, testo);
        QFETCH(int, dopo);
        QFETCH(QString, atteso);
        cCampiRiga r = riga(QStringLiteral("100,00"), QStringLiteral("10,00"), QStringLiteral("5,00"),
                            QStringLiteral("0,00"), "22", QStringLiteral("2,00"));
        r.sSconto[0] = testo;
        QCOMPARE(int(esceSconto(r, 0)), dopo);
        QCOMPARE(prezzi(r), atteso);
        QVERIFY(!nettoFuoriTolleranza(r));
    }

    // The stock check: only with the check on, a product keeping stock and
    // a positive quantity above the stock.
    void scorta_data()
    {
        QTest::addColumn<QString>("giacenza");
        QTest::addColumn<QString>("qta");
        QTest::addColumn<bool>("gestita");
        QTest::addColumn<int>("controllo");
        QTest::addColumn<bool>("blocca");
        QTest::addColumn<bool>("avvisa");
        QTest::addColumn<int>("esito");
        const int L = int(EsitoScorta::Libera), B = int(EsitoScorta::Blocca), C = int(EsitoScorta::Chiedi);
        QTest::newRow("blocca") << "2" << "5" << true << 1 << true << false << B;
        QTest::newRow("blocca e avvisa") << "2" << "5" << true << 1 << true << true << B;
        QTest::newRow("avvisa") << "2" << "5" << true << 1 << false << true << C;
        QTest::newRow("nessuna scelta") << "2" << "5" << true << 1 << false << false << L;
        QTest::newRow("pari alla scorta") << "5" << "5" << true << 1 << true << false << L;
        QTest::newRow("reso") << "2" << "-5" << true << 1 << true << false << L;
        QTest::newRow("senza gestione") << "2" << "5" << false << 1 << true << false << L;
        QTest::newRow("controllo spento") << "2" << "5" << true << 0 << true << false << L;
        QTest::newRow("scorta negativa") << "-1" << "0,5" << true << 1 << true << false << B;
    }

    void scorta()
    {
        QFETCH(QString, giacenza);
        QFETCH(QString, qta);
        QFETCH(bool, gestita);
        QFETCH(int, controllo);
        QFETCH(bool, blocca);
        QFETCH(bool, avvisa);
        QFETCH(int, esito);
        QCOMPARE(int(controllaScorta(numeroCampo(giacenza), numeroCampo(qta), gestita, controllo, blocca, avvisa)),
                 esito);
    }

    void messaggiScorta()
    {
        QCOMPARE(msgScortaBloccata(QStringLiteral("Vite"), d("2"), d("5")),
                 p("Impossibile scaricare la quantità desiderata per il prodotto [Vite].\rLa scorta di [2,00] è "
                   "inferiore alla quantità [5,00] scelta!"));
        QCOMPARE(msgScortaAvviso(QStringLiteral("Vite"), d("1234.5")),
                 p("Attenzione! La giacenza del prodotto [Vite] è inferiore a [1.234,50].\rScegliere [Sì] per "
                   "continuare oppure [No] per annullare l'operazione"));
    }

    void nuovoSconto_data()
    {
        QTest::addColumn<QString>("vecchio");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("10 e 10") << "10" << "10" << "19";
        QTest::newRow("0 e 12,5") << "0" << "12.5" << "12.5";
        QTest::newRow("50 e 50") << "50" << "50" << "75";
        QTest::newRow("20 e -10") << "20" << "-10" << "12";
    }

    void nuovoSconto()
    {
        QFETCH(QString, vecchio);
        QFETCH(QString, extra);
        QFETCH(QString, atteso);
        QCOMPARE(getNewScontoByOldAndAdd(numeroCampo(vecchio.replace(u'.', u',')),
                                         numeroCampo(extra.replace(u'.', u','))),
                 numeroCampo(atteso.replace(u'.', u',')));
    }

    // The spread: the cascaded discounts with the extra one (10+5 and 10
    // give 23,05, not 23,5), the state of saved and new lines, a removed
    // line untouched.
    void spalma()
    {
        cVendita v;
        cRigaVendita nuova = lineaVendita("A", "100", "22", "1", "10", "5", "0");
        cRigaVendita salvata = lineaVendita("B", "50", "22", "2");
        salvata.lRid = 77;
        salvata.stato = StatoRiga::Invariata;
        cRigaVendita tolta = lineaVendita("C", "30", "22", "1", "20");
        tolta.lRid = 78;
        tolta.stato = StatoRiga::Cancellata;
        v.aggiungiRiga(nuova);
        v.aggiungiRiga(salvata);
        v.aggiungiRiga(tolta);
        const cRigaVendita primaTolta = v.modelloRighe()->riga(2);
        v.modelloRighe()->modificaTutte(
            [](QVector<cRigaVendita>& righe) { spalmaSconto(righe, d("10"), std::nullopt, QStringLiteral("#")); });
        const auto* m = v.modelloRighe();
        QCOMPARE(v.testo(0, colSconto), QStringLiteral("23,05+0+0"));
        QCOMPARE(m->riga(0).dSconto1, d("23.05"));
        QCOMPARE(m->riga(0).cPrezzoNetto, c("76.95"));
        QCOMPARE(m->riga(0).cImporto, c("93.88"));
        QCOMPARE(m->riga(0).stato, StatoRiga::Nuova);
        QCOMPARE(v.testo(1, colSconto), QStringLiteral("10,00+0+0"));
        QCOMPARE(m->riga(1).cImporto, c("109.80"));
        QCOMPARE(m->riga(1).stato, StatoRiga::Modificata);
        QCOMPARE(m->riga(2).dSconto1, primaTolta.dSconto1);
        QCOMPARE(m->riga(2).cImporto, primaTolta.cImporto);
        QCOMPARE(m->riga(2).stato, StatoRiga::Cancellata);
        // The line's amounts are the line rule's.
        const cImportiVendita i = calcolaImportiVendita(c("100"), d("23.05"), {}, {}, d("22"), d("1"));
        QCOMPARE(m->riga(0).cTotIvaProd, i.ivaRiga);
        QCOMPARE(m->riga(0).cScNetto, i.scontoUnitario);
    }

    // An agreed total: the cents left by the rounding go onto the line of
    // quantity 1 with the largest amount; without such a line the lines
    // keep their own total; a percentage of 0 changes nothing.
    void spalmaTotaleConcordato_data()
    {
        QTest::addColumn<QStringList>("listini");
        QTest::addColumn<QStringList>("quantita");
        QTest::addColumn<QString>("concordato");
        QTest::addColumn<bool>("esatto");
        QTest::addColumn<QString>("totaleDopo");
        // 16,67 + 16,67 + 16,66 at 22 %: 10 % off rounds to 44,99.
        QTest::newRow("tre righe da 1") << QStringList{"13.6639", "13.6639", "13.6557"} << QStringList{"1", "1", "1"}
                                        << "45" << true << "45";
        QTest::newRow("con un reso da -1") << QStringList{"41.0000", "13.6639", "13.6557"}
                                           << QStringList{"2", "-1", "1"} << "90" << true << "90";
        // 16,66 + 16,68 + 16,66: no line of quantity 1 to take the cents.
        QTest::newRow("nessuna riga da 1") << QStringList{"6.8279", "6.8361", "6.8279"}
                                           << QStringList{"2", "2", "2"} << "45" << false << "45.02";
    }

    void spalmaTotaleConcordato()
    {
        QFETCH(QStringList, listini);
        QFETCH(QStringList, quantita);
        QFETCH(QString, concordato);
        QFETCH(bool, esatto);
        QFETCH(QString, totaleDopo);
        QVector<cRigaVendita> righe;
        // A kit line carries nothing and takes no cents.
        righe.append(lineaVendita("#KIT", "0", "22", "1"));
        for (int i = 0; i < listini.size(); ++i)
            righe.append(lineaVendita("X", listini.at(i).toLatin1().constData(), "22",
                                      quantita.at(i).toLatin1().constData()));
        const Currency base = totale(righe);
        const Currency agreed = c(concordato.toLatin1().constData());
        // The percentage as the change calculator's total gives it.
        const Decimale perc = Decimale::fromInt(100)
            - (Decimale::fromCurrency(agreed) * Decimale::fromInt(100)).diviso(Decimale::fromCurrency(base), 6);
        QCOMPARE(spalmaSconto(righe, perc, agreed, QStringLiteral("#")), esatto);
        QCOMPARE(totale(righe), c(totaleDopo.toLatin1().constData()));
        for (const cRigaVendita& r : righe) {
            // Every line still agrees with the line rule at its net price.
            const cImportiVendita i = calcolaImportiVenditaNetto(r.cPrezzoNetto, r.dValoreIva, r.dQuantita);
            QCOMPARE(r.cImporto, i.totaleRiga);
        }
        QCOMPARE(righe.at(0).cImporto, Currency());
    }

    void spalmaZero()
    {
        QVector<cRigaVendita> righe{lineaVendita("A", "100", "22", "1", "10")};
        righe[0].lRid = 5;
        righe[0].stato = StatoRiga::Invariata;
        QVERIFY(!spalmaSconto(righe, Decimale(), c("1"), QStringLiteral("#")));
        QCOMPARE(righe.at(0).stato, StatoRiga::Invariata);
        QCOMPARE(righe.at(0).dSconto1, d("10"));
    }

    // The "PAGATO" box by customer and sale.
    void statoPagato_data()
    {
        QTest::addColumn<bool>("predefinito");
        QTest::addColumn<bool>("salvata");
        QTest::addColumn<bool>("incassata");
        QTest::addColumn<int>("altri");
        QTest::addColumn<bool>("mantieni");
        QTest::addColumn<QString>("atteso"); // cambia valore abilitato converti
        QTest::newRow("banco") << true << false << false << 0 << false << "1 1 0 0";
        QTest::newRow("banco mantieni") << true << true << false << 0 << true << "0 1 0 0";
        QTest::newRow("altro nuovo pagato") << false << false << false << 1 << false << "1 1 1 1";
        QTest::newRow("altro nuovo non pagato") << false << false << false << 0 << false << "1 0 1 1";
        QTest::newRow("altro nuovo mantieni") << false << false << false << 1 << true << "0 1 1 1";
        QTest::newRow("altro salvato incassato") << false << true << true << 0 << true << "1 1 0 1";
        QTest::newRow("altro salvato non incassato") << false << true << false << 1 << false << "1 0 0 1";
    }

    void statoPagato()
    {
        QFETCH(bool, predefinito);
        QFETCH(bool, salvata);
        QFETCH(bool, incassata);
        QFETCH(int, altri);
        QFETCH(bool, mantieni);
        QFETCH(QString, atteso);
        const cStatoPagato s = client::statoPagato(predefinito, salvata, incassata, altri, mantieni);
        QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                     .arg(int(s.bCambiaValore))
                     .arg(int(s.bValore))
                     .arg(int(s.bAbilitato))
                     .arg(int(s.bConverti)),
                 atteso);
    }

    // The sale's date against the server's, as dates.
    void dataVendita_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("opzione");
        QTest::addColumn<bool>("blocca");
        QTest::addColumn<bool>("avvisa");
        QTest::addColumn<int>("esito");
        const int Ok = int(EsitoData::Continua), B = int(EsitoData::Blocca), C = int(EsitoData::Chiedi);
        QTest::newRow("stesso giorno") << "01/02/2013" << 1 << true << false << Ok;
        QTest::newRow("stesso giorno senza zeri") << "1/2/2013" << 1 << true << false << Ok;
        QTest::newRow("ieri blocca") << "31/01/2013" << 1 << true << true << B;
        QTest::newRow("ieri avvisa") << "31/01/2013" << 1 << false << true << C;
        QTest::newRow("ieri senza scelta") << "31/01/2013" << 1 << false << false << Ok;
        QTest::newRow("controllo spento") << "31/01/2013" << 0 << true << false << Ok;
        QTest::newRow("non una data") << "abc" << 1 << true << false << B;
    }

    void dataVendita()
    {
        QFETCH(QString, data);
        QFETCH(int, opzione);
        QFETCH(bool, blocca);
        QFETCH(bool, avvisa);
        QFETCH(int, esito);
        QCOMPARE(int(controllaDataVendita(data, QDate(2013, 2, 1), opzione, blocca, avvisa)), esito);
    }
};

QTEST_APPLESS_MAIN(tst_rigaVendita)

#include "tst_rigaVendita.moc"
