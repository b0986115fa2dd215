// Saving a counter sale on SQLite and on MariaDB: the header, the lines
// with their stock and statistics, the totals, both journal entries and the
// due dates in one transaction; a failure at any step leaves every table as
// it was and sends nothing to the register; the receipt reaches the
// simulated register only after the commit and agrees with the books to the
// cent; several tills saving at once get distinct numbers.

#include "bNegozioDati.h"
#include "client/sale/bCancellaVendita.h"
#include "client/sale/bCaricaVendita.h"
#include "client/sale/bNumeriVendita.h"
#include "client/sale/bSalvaVendita.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/bScontrino.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/cRegCassa.h"
#include "common/bGlobali.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "doctypes/bTipoDocumento.h"
#include "platform/cRecordset.h"
#include "rules/bTotaliDocumento.h"
#include "support/cDatiTest.h"
#include "support/cLavoratori.h"
#include "support/cPerTipo.h"
#include "support/cRegistratoreSimulato.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>
#include <QtTest>

using namespace client;

namespace {

using namespace negozio;

const QString kSrc = QStringLiteral("tst_salvaVendita");
const QDate kGiorno(2026, 12, 16);

// A shop: two warehouses, VAT 22 %, the accounts, the counter-sale type
// "VB" and an invoice type "FT" (each with its counter), a transfer type,
// two collection causals (cash and card), the counter-sale terms and 30
// days, the counter-sale customer and a named one, two products with
// stock in the first warehouse.
struct Negozio : NegozioBase {
    qint32 mag2 = 0;
    qint32 tipoVB = 0, tipoFT = 0, tipoTR = 0, numVB = 0;
    QString errori;

    bool crea()
    {
        if (!svuotaNegozio()) {
            errori = QStringLiteral("svuota");
            return false;
        }
        cDatiTest t(kSrc);
        creaContabilita(t);
        mag2 = t.magazzino(QStringLiteral("M2"));
        cDatiTest::Causale tr;
        tr.codice = QStringLiteral("TRA");
        tr.origine = tr.destinazione = cDatiTest::Magazzino;
        tr.magazzinoOrigine = mag;
        tr.magazzinoDestinazione = mag2;
        tr.operazione = true;
        const qint32 causaleTr = t.causale(tr);
        numVB = t.numeratore(QStringLiteral("VB"));
        cDatiTest::TipoDocumento d;
        d.codice = QStringLiteral("VB");
        d.descrizione = QStringLiteral("Vendita al banco");
        d.causale = causaleVendita;
        d.numeratore = numVB;
        d.usaPrezziIva = true;
        tipoVB = t.tipoDocumento(d);
        d.codice = QStringLiteral("FT");
        d.descrizione = QStringLiteral("Fattura");
        d.numeratore = t.numeratore(QStringLiteral("FT"));
        tipoFT = t.tipoDocumento(d);
        d.codice = QStringLiteral("TR");
        d.descrizione = QStringLiteral("Trasferimento");
        d.causale = causaleTr;
        d.numeratore = t.numeratore(QStringLiteral("TR"));
        tipoTR = t.tipoDocumento(d);
        creaAnagrafiche(t);
        errori = t.errori();
        impostaCassa(tipoVB);
        return creata(t);
    }

    // A new sale of the customer on the day, of the counter-sale type.
    void nuova(cVendita& v, qint32 cliente, bool bPagato = true, const QDate& giorno = kGiorno) const
    {
        v.resetTestata(giorno);
        v.setInfoDocumento(tipoVB);
        cTestataVendita& t = v.testata();
        t.lIDCliente = cliente;
        t.lPagamentoCliente = cliente == rossi ? pag30 : 0;
        t.lIDPagamento = incassoContanti;
        t.bPagato = bPagato;
        t.bPrezziIva = true;
    }

    // A line of the product at the list price less a discount, priced by
    // the one line rule.
    cRigaVendita riga(qint32 prodotto, const QString& codice, const char* q, const char* listino,
                      const char* sconto = "0") const
    {
        return rigaPrezzata(prodotto, codice, QStringLiteral("Articolo ") + codice, iva, q, listino, sconto);
    }
};

// Every table a save touches, as one text: what a failed save must leave.
QString fotografia()
{
    QStringList s;
    for (const char* q :
         {"SELECT COUNT(*) FROM Movimenti", "SELECT COUNT(*) FROM DettagliMovimento", "SELECT COUNT(*) FROM PrimaNota",
          "SELECT COUNT(*) FROM PrimaNotaDettagli", "SELECT COUNT(*) FROM Scadenze",
          "SELECT COALESCE(SUM(NUMERO), 0) FROM Contatori", "SELECT SUM(QUANTITA) FROM DettagliProdotto",
          "SELECT COUNT(*) FROM DettagliProdotto", "SELECT SUM(GIACENZA) FROM Prodotti",
          "SELECT COUNT(*) FROM Prodotti WHERE DATAULTIMOSCARICO IS NOT NULL",
          "SELECT COALESCE(SUM(TOTDOCUMENTO), 0) FROM Movimenti"})
        s << valore(QString::fromLatin1(q)).toString();
    return s.join(u' ');
}

double quantitaStrato(qint32 prodotto, qint32 mag)
{
    return valore(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE FK_PRODOTTO = ? AND FK_MAGAZZINO = ?"),
                  {prodotto, mag})
        .toDouble();
}

} // namespace

class SalvaVendita : public QObject
{
    Q_OBJECT
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;

public:
    explicit SalvaVendita(TipoDb tipo) : m_tipo(tipo) {}

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("database: %s", nomeTipoDb(m_tipo));
        m_env = std::make_unique<cTestEnv>();
        QUARNELO_APRI_DB(*m_env, m_tipo);
    }
    void cleanupTestCase()
    {
        ado().TerminateConnection();
        m_env.reset();
    }
    void init()
    {
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        m_env->msg().clear();
    }

    // The case table: the counter-sale customer, a named customer who pays
    // at the counter, one who does not. Every table the save touches.
    void casiTabella_data()
    {
        QTest::addColumn<int>("cliente");    // 0 counter sale, 1 named
        QTest::addColumn<bool>("pagato");
        QTest::addColumn<int>("pagamento");  // 0 counter-sale terms, 1 the customer's
        QTest::addColumn<bool>("incasso");
        QTest::addColumn<int>("scadenze");
        QTest::newRow("cliente banco") << 0 << false << 0 << true << 0;
        QTest::newRow("nominato, pagato") << 1 << true << 0 << true << 1;
        QTest::newRow("nominato, non pagato") << 1 << false << 1 << false << 1;
    }
    void casiTabella()
    {
        QFETCH(int, cliente);
        QFETCH(bool, pagato);
        QFETCH(int, pagamento);
        QFETCH(bool, incasso);
        QFETCH(int, scadenze);
        const qint32 c = cliente == 0 ? n.banco : n.rossi;
        cVendita v;
        n.nuova(v, c, pagato);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2", "10.00"));
        // A line added and removed again takes no position.
        cRigaVendita tolta = n.riga(n.p2, QStringLiteral("B200"), "1", "5.00");
        v.cancellaRiga(v.aggiungiRiga(tolta));
        v.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "3", "5.00", "10"));
        v.stato().bVenditaModificata = true;

        const cEsitoRegola e = salvaVendita(v);
        QVERIFY(e.ok());
        QVERIFY(gVenditaSalvata);
        const qint32 k = e.chiave();
        QCOMPARE(v.testata().lRid, k);
        QCOMPARE(v.testata().lProgressivo, 1);
        QCOMPARE(v.testata().lSottoProgressivo, 1);
        QVERIFY(!v.stato().bVenditaModificata);
        QCOMPARE(intero(QStringLiteral("SELECT NUMERO FROM Contatori WHERE FK_NUMERATORE = ?"), {n.numVB}), 1);

        const qint32 attesoPag = pagamento == 0 ? n.pagVB : n.pag30;
        QCOMPARE(righe(QStringLiteral("SELECT PROGRESSIVO, ANNO, FK_TIPODOCUMENTO, FK_ORIGINE, FK_DESTINAZIONE, "
                                      "FK_CONTROPARTITA, FK_PAGAMENTO, ID_CASSA, USAPREZZIIVA FROM Movimenti")),
                 QStringList{QStringLiteral("1|2026|%1|%2|NULL|%3|%4|3|1").arg(n.tipoVB).arg(n.mag).arg(c).arg(attesoPag)});
        QCOMPARE(v.testata().lPagamentoCliente, attesoPag);

        // Lines: positions without a gap, sub-number, time from the server.
        QCOMPARE(righe(QStringLiteral("SELECT CodProdotto, Quantita, Pos, EXTRAPROG, Taglio, TotaleRiga, "
                                      "CASE WHEN Ora IS NULL THEN 0 ELSE 1 END FROM DettagliMovimento ORDER BY Pos")),
                 (QStringList{QStringLiteral("A100|2|1|1|4|24.4|1"), QStringLiteral("B200|3|2|1|2|16.47|1")}));
        // Stock: 2 and 3 left the first warehouse.
        QCOMPARE(quantitaStrato(n.p1, n.mag), 98.0);
        QCOMPARE(giacenza(n.p1), 98.0);
        QCOMPARE(giacenza(n.p2), 97.0);
        // Last sale: the day and the list price.
        QCOMPARE(righe(QStringLiteral("SELECT PREZZOULTIMOSCARICO FROM Prodotti WHERE RID = ?"), {n.p2}),
                 QStringList{QStringLiteral("5")});
        QCOMPARE(valore(QStringLiteral("SELECT DATAULTIMOSCARICO FROM Prodotti WHERE RID = ?"), {n.p1}).toDate(), kGiorno);

        // Totals from the stored lines: 24,40 + 16,47.
        const Currency T = denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti"));
        QCOMPARE(T, soldi("40.87"));
        QCOMPARE(denaro(QStringLiteral("SELECT TOTIMPONIBILE FROM Movimenti"))
                     + denaro(QStringLiteral("SELECT TOTIMPOSTA FROM Movimenti")),
                 T);
        QCOMPARE(denaro(QStringLiteral("SELECT TOTIMPOSTA FROM Movimenti")), soldi("7.37"));

        // The sale's entry and the collection's.
        const qint32 E = intero(QStringLiteral("SELECT FK_PRIMANOTA FROM Movimenti"));
        QVERIFY(E > 0);
        QCOMPARE(v.testata().lIDPrimaNota, E);
        QCOMPARE(righe(QStringLiteral("SELECT Descrizione, CodicePartita, FK_Causale, FK_Anagrafe FROM PrimaNota WHERE RID = ?"),
                       {E}),
                 QStringList{QStringLiteral("Vendita al banco N° 0001 del 16/12/2026|VB/1|%1|%2").arg(n.causaleVendita).arg(c)});
        QCOMPARE(dareAvere(E), qMakePair(T, T));
        const qint32 C = intero(QStringLiteral("SELECT FK_PNPAGAMENTO FROM Movimenti"));
        QCOMPARE(C > 0, incasso);
        QCOMPARE(v.testata().lIDPNPagamento, incasso ? C : -1);
        if (incasso) {
            QCOMPARE(righe(QStringLiteral("SELECT Descrizione, FK_Causale FROM PrimaNota WHERE RID = ?"), {C}),
                     QStringList{QStringLiteral("Incasso Vendita al banco N° 0001 del 16/12/2026|%1").arg(n.incassoContanti)});
            QCOMPARE(dareAvere(C), qMakePair(T, T));
        }
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), incasso ? 2 : 1);
        // Due dates for a named customer, on the terms saved.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE FK_PrimaNota = ?"), {E}), scadenze);
        if (scadenze)
            QCOMPARE(valore(QStringLiteral("SELECT DATA FROM Scadenze")).toDate(),
                     kGiorno.addDays(pagamento == 0 ? 0 : 30));
        // The model now describes the stored sale.
        QCOMPARE(v.modelloRighe()->righe().size(), 2);
        for (const cRigaVendita& r : v.modelloRighe()->righe())
            QVERIFY(r.stato == StatoRiga::Invariata && r.lRid > 0);
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // Weighed goods sold as the cashier types them ("0,3" and "10,1" kg)
    // leave the layer and the product's total by exactly that much: the
    // stock rules once read the quantity back through the C library, which
    // in the Italian locale the till runs in stops at the point.
    void quantitaDecimali_data()
    {
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<double>("resta");
        QTest::newRow("0,3") << QStringLiteral("0,3") << 99.7;
        QTest::newRow("10,1") << QStringLiteral("10,1") << 89.9;
    }
    void quantitaDecimali()
    {
        QFETCH(QString, digitata);
        QFETCH(double, resta);
        const QString c = leggiNumero(digitata).value_or(QString());
        QVERIFY(!c.isEmpty());
        cVendita v;
        n.nuova(v, n.banco);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), c.toLatin1().constData(), "10.00"));
        v.stato().bVenditaModificata = true;
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(righe(QStringLiteral("SELECT Quantita FROM DettagliMovimento")), QStringList{c});
        QCOMPARE(quantitaStrato(n.p1, n.mag), resta);
        QCOMPARE(giacenza(n.p1), resta);
    }

    // A second counter sale of the day joins the document: sub-number 2,
    // the till of the first save kept, totals and entries for the whole
    // document; the last-sale price of the day is the first one's.
    void secondaVenditaDelGiorno()
    {
        cVendita v1;
        n.nuova(v1, n.banco);
        v1.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v1).ok());

        gIDCassa = 3;
        const cDocumentoDelGiorno d = getProgByDataForNewVendita(kGiorno);
        QCOMPARE(d.lRid, v1.testata().lRid);
        cVendita v2;
        n.nuova(v2, n.banco);
        v2.caricaTestata(d);
        v2.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2", "12.00"));
        gIDCassa = 9;
        QVERIFY(salvaVendita(v2).ok());
        QCOMPARE(v2.testata().lRid, v1.testata().lRid);
        QCOMPARE(v2.testata().lProgressivo, 1);
        QCOMPARE(v2.testata().lSottoProgressivo, 2);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 1);
        QCOMPARE(intero(QStringLiteral("SELECT ID_CASSA FROM Movimenti")), 3);
        QCOMPARE(righe(QStringLiteral("SELECT EXTRAPROG, Pos FROM DettagliMovimento ORDER BY RID")),
                 (QStringList{QStringLiteral("1|1"), QStringLiteral("2|1")}));
        // 12,20 + 29,28
        const Currency T = soldi("41.48");
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti")), T);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 2);
        QCOMPARE(denaro(QStringLiteral("SELECT SUM(Importo) FROM PrimaNota")), T + T);
        QCOMPARE(v2.testata().lIDPrimaNota, v1.testata().lIDPrimaNota);
        QCOMPARE(v2.testata().lIDPNPagamento, v1.testata().lIDPNPagamento);
        QCOMPARE(dareAvere(v2.testata().lIDPrimaNota), qMakePair(T, T));
        QCOMPARE(denaro(QStringLiteral("SELECT PREZZOULTIMOSCARICO FROM Prodotti WHERE RID = ?"), {n.p1}), soldi("10"));
        QCOMPARE(giacenza(n.p1), 97.0);
    }

    // A sale paid another way does not join the day's cash document: two
    // documents, two collection entries, each with its causal and amount.
    void altroPagamento()
    {
        cVendita v1;
        n.nuova(v1, n.banco);
        v1.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v1).ok());
        cVendita v2;
        n.nuova(v2, n.banco);
        v2.caricaTestata(getProgByDataForNewVendita(kGiorno));
        v2.testata().lIDPagamento = n.incassoCarta;
        v2.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "5.00"));
        QVERIFY(salvaVendita(v2).ok());
        QVERIFY(v2.testata().lRid != v1.testata().lRid);
        QCOMPARE(v2.testata().lProgressivo, 2);
        QCOMPARE(v2.testata().lSottoProgressivo, 1);
        QCOMPARE(righe(QStringLiteral("SELECT M.PROGRESSIVO, PN.FK_Causale, PN.Importo FROM Movimenti M INNER JOIN "
                                      "PrimaNota PN ON PN.RID = M.FK_PNPAGAMENTO ORDER BY M.PROGRESSIVO")),
                 (QStringList{QStringLiteral("1|%1|12.2").arg(n.incassoContanti),
                              QStringLiteral("2|%1|6.1").arg(n.incassoCarta)}));
    }

    // Number 12345: "12345" and the matching code "/12.345".
    void numeroConMigliaia()
    {
        cDatiTest t(kSrc);
        QVERIFY(t.contatore(n.numVB, 2026, 12344) > 0);
        cVendita v;
        n.nuova(v, n.rossi, false);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(v.testata().lProgressivo, 12345);
        QCOMPARE(righe(QStringLiteral("SELECT Descrizione, CodicePartita FROM PrimaNota")),
                 QStringList{QStringLiteral("Vendita al banco N° 12345 del 16/12/2026|VB/12.345")});
    }

    // The last sale of a product moves forward only: a day already
    // recorded, or a later one, keeps its date and price.
    void statistiche_data()
    {
        QTest::addColumn<int>("giorni");     // the recorded day against the sale's; 99 none
        QTest::addColumn<bool>("scritta");
        QTest::newRow("nessuna") << 99 << true;
        QTest::newRow("giorno prima") << -1 << true;
        QTest::newRow("stesso giorno") << 0 << false;
        QTest::newRow("giorno dopo") << 1 << false;
    }
    void statistiche()
    {
        QFETCH(int, giorni);
        QFETCH(bool, scritta);
        const QVariant registrato = giorni == 99 ? QVariant(QMetaType::fromType<QDate>()) : QVariant(kGiorno.addDays(giorni));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET DATAULTIMOSCARICO = ?, PREZZOULTIMOSCARICO = 7 WHERE RID = ?"),
                       {registrato, n.p1}));
        cVendita v;
        n.nuova(v, n.banco);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(valore(QStringLiteral("SELECT DATAULTIMOSCARICO FROM Prodotti WHERE RID = ?"), {n.p1}).toDate(),
                 scritta ? kGiorno : registrato.toDate());
        QCOMPARE(denaro(QStringLiteral("SELECT PREZZOULTIMOSCARICO FROM Prodotti WHERE RID = ?"), {n.p1}),
                 scritta ? soldi("10") : soldi("7"));
    }

    // Weight and packages of an accompanying document, summed over the
    // lines that stay (packages made whole after each line, halves to
    // even), refreshed by every save.
    void pesoColli()
    {
        cDatiTest t(kSrc);
        cDatiTest::TipoDocumento d;
        d.codice = QStringLiteral("DDT");
        d.descrizione = QStringLiteral("Documento di trasporto");
        d.causale = n.causaleVendita;
        d.numeratore = n.numVB;
        d.accompagnatorio = true;
        const qint32 ddt = t.tipoDocumento(d);
        QVERIFY(ddt > 0);
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET PESO = 1.5, COLLI = 1 WHERE RID = ?"), {n.p1}));
        QVERIFY(esegui(QStringLiteral("UPDATE Prodotti SET PESO = 0.25, COLLI = 2 WHERE RID = ?"), {n.p2}));
        cVendita v;
        n.nuova(v, n.banco);
        QVERIFY(v.setInfoDocumento(ddt));
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "10.00"));
        const qint32 id2 = v.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "3", "5.00"));
        QVERIFY(salvaVendita(v).ok());
        const QString sql = QStringLiteral("SELECT PESOCONS, COLLICONS FROM Movimenti");
        QCOMPARE(righe(sql), QStringList{QStringLiteral("4.5|8")});
        // Nothing changed: written again all the same.
        QVERIFY(esegui(QStringLiteral("UPDATE Movimenti SET PESOCONS = 0, COLLICONS = 0")));
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(righe(sql), QStringList{QStringLiteral("4.5|8")});
        QVERIFY(v.cancellaRiga(id2));
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(righe(sql), QStringList{QStringLiteral("3.75|2")});
    }

    // A document whose VAT total is exactly -1,00 (a returned line) is a
    // total like any other.
    void ivaMenoUno()
    {
        cVendita v;
        n.nuova(v, n.banco);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "-1", "4.5492"));
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(getTotIva(v.testata().lRid), std::optional<Currency>(soldi("-1")));
        QCOMPARE(righe(QStringLiteral("SELECT TOTIMPONIBILE, TOTIMPOSTA, TOTDOCUMENTO FROM Movimenti")),
                 QStringList{QStringLiteral("-4.55|-1|-5.55")});
        QCOMPARE(giacenza(n.p1), 101.0);
    }

    // A transfer between two warehouses: no counterpart, no entries, no due
    // dates; lines priced at the layer cost without discounts; the total
    // stock unchanged.
    void trasferimento()
    {
        cVendita v;
        n.nuova(v, n.rossi, false);
        QVERIFY(v.setInfoDocumento(n.tipoTR));
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2", "10.00", "10"));
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(righe(QStringLiteral("SELECT FK_ORIGINE, FK_DESTINAZIONE, FK_CONTROPARTITA, FK_PRIMANOTA, FK_PNPAGAMENTO, "
                                      "TOTDOCUMENTO FROM Movimenti")),
                 QStringList{QStringLiteral("%1|%2|NULL|NULL|NULL|9.76").arg(n.mag).arg(n.mag2)});
        QCOMPARE(righe(QStringLiteral("SELECT Prezzo, PrezzoNetto, ScontoNetto, Sconto, TotPrezzoNetto, Iva, TotaleIva, "
                                      "TotaleRiga, Taglio FROM DettagliMovimento")),
                 QStringList{QStringLiteral("4|4|0|0|8|0.88|1.76|9.76|4")});
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 0);
        QCOMPARE(quantitaStrato(n.p1, n.mag), 98.0);
        QCOMPARE(quantitaStrato(n.p1, n.mag2), 2.0);
        QCOMPARE(giacenza(n.p1), 100.0);
        // The model shows the repriced line.
        QCOMPARE(v.modelloRighe()->riga(0).cImporto, soldi("9.76"));
    }

    // A conversion: a new document of the target type dated today; the
    // collection entry only on the counter-sale terms.
    void conversione_data()
    {
        QTest::addColumn<bool>("termini");
        QTest::newRow("termini del banco") << true;
        QTest::newRow("termini del cliente") << false;
    }
    void conversione()
    {
        QFETCH(bool, termini);
        cVendita v;
        n.nuova(v, n.rossi, false);
        v.testata().lPagamentoCliente = termini ? n.pagVB : n.pag30;
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v).ok());
        const qint32 origine = v.testata().lRid;
        const qint32 pnOrigine = v.testata().lIDPrimaNota;
        // Prepared as the conversion prepares it: a new document of the
        // target type, its lines new; the journal keys still those of the
        // sale it comes from.
        QVERIFY(v.setInfoDocumento(n.tipoFT));
        v.testata().lRid = -1;
        v.modelloRighe()->modificaTutte([](QVector<cRigaVendita>& r) {
            for (cRigaVendita& x : r) {
                x.stato = StatoRiga::Nuova;
                x.lRid = 0;
            }
        });
        cParametriSalvataggio p;
        p.bConversione = true;
        p.lIDTipoDocumento = n.tipoFT;
        p.oggi = QDate(2027, 1, 4);
        QVERIFY(salvaVendita(v, p).ok());
        QVERIFY(v.testata().lRid != origine);
        QCOMPARE(righe(QStringLiteral("SELECT PROGRESSIVO, ANNO, FK_TIPODOCUMENTO FROM Movimenti WHERE RID = ?"),
                       {v.testata().lRid}),
                 QStringList{QStringLiteral("1|2027|%1").arg(n.tipoFT)});
        QCOMPARE(valore(QStringLiteral("SELECT DATA FROM Movimenti WHERE RID = ?"), {v.testata().lRid}).toDate(), p.oggi);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota WHERE RID <> ?"), {pnOrigine}), termini ? 2 : 1);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE FK_PrimaNota <> ?"), {pnOrigine}), 1);
        QCOMPARE(v.testata().data, p.oggi);
        // The entry of the sale it came from is untouched.
        QVERIFY(v.testata().lIDPrimaNota != pnOrigine);
        QCOMPARE(righe(QStringLiteral("SELECT Descrizione FROM PrimaNota WHERE RID = ?"), {pnOrigine}),
                 QStringList{QString::fromUtf8("Vendita al banco N° 0001 del 16/12/2026")});
    }

    // A stored line of 2,5 changed to 3,75 moves the stock by 1,25 whatever
    // previous quantity the model carries; removed, it gives back 2,5.
    void rigaModificataOTolta_data()
    {
        QTest::addColumn<bool>("togli");
        QTest::newRow("modificata") << false;
        QTest::newRow("tolta") << true;
    }
    void rigaModificataOTolta()
    {
        QFETCH(bool, togli);
        cVendita v;
        n.nuova(v, n.banco);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2.5", "10.00"));
        const qint32 id2 = v.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "5.00"));
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(quantitaStrato(n.p1, n.mag), 97.5);
        const qint32 id1 = v.modelloRighe()->riga(0).idRiga;
        if (togli) {
            QVERIFY(v.cancellaRiga(id1));
        } else {
            cRigaVendita r = n.riga(n.p1, QStringLiteral("A100"), "3.75", "10.00");
            r.idRiga = id1;
            r.lRid = v.modelloRighe()->riga(0).lRid;
            r.stato = StatoRiga::Modificata;
            r.dQuantitaCaricata = dec("3");   // as loading writes it: a whole number
            r.taglio = soldi("99");           // and whatever cost the model holds
            v.modelloRighe()->sostituisci(0, r);
        }
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(quantitaStrato(n.p1, n.mag), togli ? 100.0 : 96.25);
        QCOMPARE(giacenza(n.p1), togli ? 100.0 : 96.25);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {n.p1}), 1);
        // An unchanged line is not written again: it keeps its position.
        QCOMPARE(righe(QStringLiteral("SELECT CodProdotto, Pos FROM DettagliMovimento ORDER BY Pos")),
                 togli ? QStringList{QStringLiteral("B200|2")}
                       : (QStringList{QStringLiteral("A100|1"), QStringLiteral("B200|2")}));
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti")), togli ? soldi("6.10") : soldi("51.85"));
        QVERIFY(v.riga(id2));
    }

    // A line another till deleted since the sale was loaded: the save is
    // refused with a message to reload it, and no stock moves.
    void rigaSparita()
    {
        cVendita v;
        n.nuova(v, n.banco);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2", "10.00"));
        QVERIFY(salvaVendita(v).ok());
        QVERIFY(esegui(QStringLiteral("DELETE FROM DettagliMovimento")));
        cRigaVendita r = v.modelloRighe()->riga(0);
        r.stato = StatoRiga::Modificata;
        r.dQuantita = dec("5");
        v.modelloRighe()->sostituisci(0, r);
        const QString prima = fotografia();
        QVERIFY(!salvaVendita(v).ok());
        QCOMPARE(fotografia(), prima);
        QCOMPARE(m_env->msg().texts(), QStringList{messaggioVenditaModificataAltrove()});
        QCOMPARE(v.modelloRighe()->riga(0).stato, StatoRiga::Modificata);
    }

    // Bill A holds sale 2 of the day's document as it saved it; meanwhile
    // another till deletes that sale (a second program), or another bill
    // adds a line to it or removes one. A's next save, a line added, is
    // refused: nothing is written, the sale 2 of the other till stays as
    // it left it, the cashier is told to reload.
    void venditaCambiataAltrove_data()
    {
        QTest::addColumn<QString>("altrove");
        QTest::newRow("cancellata da un'altra cassa") << "cancellata";
        QTest::newRow("riga aggiunta da un altro conto") << "aggiunta";
        QTest::newRow("riga tolta da un altro conto") << "tolta";
    }
    void venditaCambiataAltrove()
    {
        QFETCH(QString, altrove);
        cVendita v1;
        n.nuova(v1, n.banco);
        v1.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v1).ok());
        cVendita a;
        n.nuova(a, n.banco);
        a.caricaTestata(getProgByDataForNewVendita(kGiorno));
        a.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2", "10.00"));
        a.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "5.00"));
        QVERIFY(salvaVendita(a).ok());
        const qint32 doc = a.testata().lRid;
        QCOMPARE(a.testata().lSottoProgressivo, 2);

        if (altrove == QLatin1String("cancellata")) {
            ado().TerminateConnection();
            bool ok = false;
            const QStringList out = eseguiLavoratori(
                1,
                [&](int) {
                    return QStringList{QStringLiteral("cancella"), QStringLiteral("2"), QString::number(doc),
                                       QString::number(n.tipoVB), QString::number(n.banco), QString::number(n.rossi),
                                       QString::number(n.p1), QString::number(n.p2), QString::number(n.pagVB),
                                       QString::number(n.incassoContanti), QString::number(n.clienti)};
                },
                ambienteLavoratori(), &ok);
            QVERIFY2(ok, qPrintable(out.join(u'|')));
            QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento WHERE EXTRAPROG = 2")), 0);
        } else {
            cVendita b;
            n.nuova(b, n.banco);
            b.caricaTestata(getProgByDataForNewVendita(kGiorno));
            b.testata().lSottoProgressivo = 2;
            QVERIFY(caricaRigheVendita(b, doc, 2));
            QCOMPARE(b.modelloRighe()->rowCount(), 2);
            if (altrove == QLatin1String("aggiunta"))
                b.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "4", "5.00"));
            else
                QVERIFY(b.cancellaRiga(b.modelloRighe()->riga(1).idRiga));
            QVERIFY(salvaVendita(b).ok());
        }
        const QString sQuery = QStringLiteral("SELECT CodProdotto, Quantita FROM DettagliMovimento WHERE EXTRAPROG = 2 "
                                              "ORDER BY RID");
        const QStringList righeAltrove = righe(sQuery);
        const QString prima = fotografia();
        m_env->msg().clear();

        a.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "3", "5.00"));
        QVERIFY(!salvaVendita(a).ok());
        QCOMPARE(m_env->msg().texts(), QStringList{messaggioVenditaModificataAltrove()});
        QCOMPARE(fotografia(), prima);
        QCOMPARE(righe(sQuery), righeAltrove);
        QCOMPARE(a.testata().lSottoProgressivo, 2);
    }

    // A product deleted in the back office while it is in an unsaved sale:
    // the save is rolled back, and the cashier reads which product is gone,
    // not that a record cannot be deleted.
    void prodottoEliminato()
    {
        cVendita v;
        n.nuova(v, n.banco);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2", "10.00"));
        v.stato().bVenditaModificata = true;
        QVERIFY(esegui(QStringLiteral("DELETE FROM DettagliProdotto WHERE FK_PRODOTTO = %1").arg(n.p1)));
        QVERIFY(esegui(QStringLiteral("DELETE FROM Prodotti WHERE RID = %1").arg(n.p1)));
        const QString prima = fotografia();
        QVERIFY(!salvaVendita(v).ok());
        QCOMPARE(fotografia(), prima);
        QCOMPARE(m_env->msg().count(cScriptedCall::ErrorWindow), 1);
        const QString testo = m_env->msg().calls().first().error.descrizione;
        QVERIFY2(testo.startsWith(QStringLiteral("Il salvataggio non è riuscito: il prodotto \u00ABA100"))
                     && testo.contains(QStringLiteral("(chiave %1) non esiste più").arg(n.p1)),
                 qPrintable(testo));
    }

    // A kit of two components: the kit line at zero moves no stock, the
    // components carry the amounts and point at the kit line; the receipt
    // lists the components only.
    void distinta()
    {
        Registro reg;
        QVERIFY(reg.avvia(true));
        cVendita v;
        n.nuova(v, n.banco);
        cRigaVendita kit = n.riga(0, QStringLiteral("#KIT"), "1", "15.00");
        const qint32 idKit = v.aggiungiRiga(kit);
        cRigaVendita c1 = n.riga(n.p1, QStringLiteral("A100"), "1", "10.00");
        c1.idDistinta = idKit;
        cRigaVendita c2 = n.riga(n.p2, QStringLiteral("B200"), "1", "5.00");
        c2.idDistinta = idKit;
        v.aggiungiRiga(c1);
        v.aggiungiRiga(c2);
        cParametriSalvataggio p;
        p.registratore = &reg.link;
        QVERIFY(salvaVendita(v, p).ok());
        const qint32 kKit = intero(QStringLiteral("SELECT RID FROM DettagliMovimento WHERE CodProdotto = '#KIT'"));
        QCOMPARE(righe(QStringLiteral("SELECT CodProdotto, TotaleRiga, Prezzo, COALESCE(IK_DETTAGLIOMOVIMENTO, 0) "
                                      "FROM DettagliMovimento ORDER BY Pos")),
                 (QStringList{QStringLiteral("#KIT|0|0|0"), QStringLiteral("A100|12.2|10|%1").arg(kKit),
                              QStringLiteral("B200|6.1|5|%1").arg(kKit)}));
        QCOMPARE(giacenza(n.p1), 99.0);
        QVERIFY(reg.fermo());
        QCOMPARE(reg.reg.scontrini().size(), 1);
        QCOMPARE(reg.reg.scontrini().at(0).righe.size(), 2);
        QCOMPARE(reg.reg.scontrini().at(0).sTot, QStringLiteral("18.3"));
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti")), soldi("18.30"));
    }

    // A product without a layer in layer mode stops the save, naming the
    // line, after the roll-back; a free-text line never does.
    void taglioMancante()
    {
        cDatiTest t(kSrc);
        cDatiTest::Prodotto pp;
        pp.codice = QStringLiteral("Z9");
        pp.iva = n.iva;
        const qint32 z = t.prodotto(pp);
        QVERIFY(z > 0);
        cVendita v;
        n.nuova(v, n.banco);
        v.aggiungiRiga(n.riga(0, QStringLiteral("*NOTA"), "1", "0"));
        v.aggiungiRiga(n.riga(z, QStringLiteral("Z9"), "1", "3.00"));
        const QString prima = fotografia();
        QVERIFY(!salvaVendita(v).ok());
        QCOMPARE(fotografia(), prima);
        QCOMPARE(m_env->msg().texts().size(), 1);
        const QString testo = m_env->msg().texts().at(0);
        QVERIFY2(testo.startsWith(QStringLiteral("Impossibile determinare il taglio")) && testo.contains(QStringLiteral("Z9")),
                 qPrintable(testo));
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Critical);
        QVERIFY(v.testata().nuova());
        // At average cost the product is valued all the same.
        gPrezzoMedio = 1;
        m_env->msg().clear();
        QVERIFY(salvaVendita(v).ok());
        QCOMPARE(m_env->msg().calls().size(), 0);
        QCOMPARE(giacenza(z), -1.0);
        gPrezzoMedio = 0;
        // Without that line the free-text line saves in layer mode.
        cVendita libera;
        n.nuova(libera, n.banco);
        libera.aggiungiRiga(n.riga(0, QStringLiteral("*NOTA"), "1", "0"));
        QVERIFY(salvaVendita(libera).ok());
        QCOMPARE(m_env->msg().calls().size(), 0);
    }

    // The checks before the transaction.
    void controlli()
    {
        cVendita v;
        n.nuova(v, n.banco);
        QVERIFY(!salvaVendita(v).ok());
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QString::fromUtf8("Attenzione! non vi è nessun elemento da salvare.\rAggiungere almeno un prodotto")});
        m_env->msg().clear();
        v.testata().lIDCliente = -1;
        v.testata().data = QDate();
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(!salvaVendita(v).ok());
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Attenzione:\r - Campo [Cliente] Obbligatorio.\r - Campo [Data] Obbligatorio.\r")});
        // A named customer's printed document: No writes nothing and clears
        // the modified flag; Yes goes on.
        m_env->msg().clear();
        n.nuova(v, n.rossi, false);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        v.testata().dtDataStampa = QDateTime(QDate(2026, 12, 3), QTime(10, 0));
        v.stato().bVenditaModificata = true;
        m_env->msg().answer(MsgResult::No);
        QVERIFY(!salvaVendita(v).ok());
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Attenzione il documetno selezionato risulta gia stampato in data 03/12/2026.\r"
                                            "Sicuri di voler continuare con le modifiche?")});
        QVERIFY(!v.stato().bVenditaModificata);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), 0);
        m_env->msg().answer(MsgResult::Yes);
        QVERIFY(salvaVendita(v).ok());
    }

    // A failure at each step: every table as before (the counter too), the
    // message after the roll-back, nothing sent to the register, the model
    // as before; saving again succeeds and prints one receipt.
    void guasti_data()
    {
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QString>("condizione");
        QTest::newRow("testata") << "Movimenti" << "INSERT" << "1 = 1";
        QTest::newRow("terza riga") << "DettagliMovimento" << "INSERT" << "NEW.Pos = 3";
        QTest::newRow("giacenze") << "DettagliProdotto" << "UPDATE" << "1 = 1";
        QTest::newRow("statistiche") << "Prodotti" << "UPDATE" << "NEW.DATAULTIMOSCARICO IS NOT NULL";
        QTest::newRow("totali") << "Movimenti" << "UPDATE" << "NEW.TOTDOCUMENTO > 0";
        QTest::newRow("prima nota") << "PrimaNota" << "INSERT" << "NEW.Descrizione NOT LIKE 'Incasso%'";
        QTest::newRow("incasso") << "PrimaNota" << "INSERT" << "NEW.Descrizione LIKE 'Incasso%'";
        QTest::newRow("scadenze") << "Scadenze" << "INSERT" << "1 = 1";
    }
    void guasti()
    {
        QFETCH(QString, tabella);
        QFETCH(QString, evento);
        QFETCH(QString, condizione);
        Registro reg;
        QVERIFY(reg.avvia(true));
        cVendita v;
        n.nuova(v, n.rossi, true);
        for (int i = 0; i < 3; ++i)
            v.aggiungiRiga(n.riga(i == 1 ? n.p2 : n.p1, i == 1 ? QStringLiteral("B200") : QStringLiteral("A100"), "1", "10.00"));
        v.stato().bVenditaModificata = true;
        cParametriSalvataggio p;
        p.registratore = &reg.link;
        const QString prima = fotografia();
        QVERIFY(guasto(tabella, evento, condizione));
        QVERIFY(!salvaVendita(v, p).ok());
        QVERIFY(riparato());
        QCOMPARE(fotografia(), prima);
        QVERIFY(m_env->msg().calls().size() > 0);
        QVERIFY(v.testata().nuova());
        QCOMPARE(v.testata().lProgressivo, 0);
        QCOMPARE(v.testata().lIDPrimaNota, -1);
        QCOMPARE(v.testata().lIDPNPagamento, -1);
        QVERIFY(v.stato().bVenditaModificata);
        QVERIFY(!gVenditaSalvata);
        QTest::qWait(100);
        QCOMPARE(reg.reg.frames().size(), 0);

        QVERIFY(salvaVendita(v, p).ok());
        QCOMPARE(v.testata().lProgressivo, 1);
        QVERIFY(reg.fermo());
        QCOMPARE(reg.reg.scontrini().size(), 1);
        QCOMPARE(reg.reg.scontrini().at(0).righe.size(), 3);
    }

    // The receipt: the prices of the line rule, the total the register
    // itself computes, equal to the document and the customer's debit.
    void scontrino_data()
    {
        QTest::addColumn<QStringList>("righe");   // quantity, list price, discount
        QTest::addColumn<QStringList>("prezzi");  // the unit prices sent
        QTest::addColumn<QString>("totale");
        QTest::newRow("esempio") << QStringList{"2 10.2459 0", "1 2.459 0"} << QStringList{"12.5", "3"} << "28";
        QTest::newRow("sconto 33,33 %") << QStringList{"3 10 33.33"} << QStringList{"8.13"} << "24.39";
    }
    void scontrino()
    {
        QFETCH(QStringList, righe);
        QFETCH(QStringList, prezzi);
        QFETCH(QString, totale);
        Registro reg;
        QVERIFY(reg.avvia(true));
        cVendita v;
        n.nuova(v, n.rossi, false);
        for (const QString& r : righe) {
            const QStringList c = r.split(u' ');
            v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), qPrintable(c.at(0)), qPrintable(c.at(1)),
                                  qPrintable(c.at(2))));
        }
        cParametriSalvataggio p;
        p.registratore = &reg.link;
        QVERIFY(salvaVendita(v, p).ok());
        QVERIFY(reg.fermo());
        QCOMPARE(reg.reg.scontrini().size(), 1);
        const cRegistratoreSimulato::Scontrino& s = reg.reg.scontrini().at(0);
        QCOMPARE(s.sTot, totale);
        QCOMPARE(s.cTotaleRegistratore, Currency::fromString(totale));
        for (int i = 0; i < prezzi.size(); ++i)
            QVERIFY2(s.righe.at(i).section(QChar(kSepCampo), 3, 3) == prezzi.at(i), qPrintable(s.righe.at(i)));
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti")), Currency::fromString(totale));
        QCOMPARE(dareAvere(v.testata().lIDPrimaNota).first, Currency::fromString(totale));
        const QString d = differenzeScontrino(s, v.testata().lRid, v.testata().lSottoProgressivo);
        QVERIFY2(d.isEmpty(), qPrintable(d));
        QCOMPARE(v.calcolaTotali(gDistintaBase).totale, Currency::fromString(totale));

        // Saved again unchanged, and with a changed line: nothing is sent.
        QVERIFY(salvaVendita(v, p).ok());
        cRigaVendita r = v.modelloRighe()->riga(0);
        r.stato = StatoRiga::Modificata;
        v.modelloRighe()->sostituisci(0, r);
        QVERIFY(salvaVendita(v, p).ok());
        QTest::qWait(100);
        QCOMPARE(reg.reg.scontrini().size(), 1);
    }

    // A description with the field separator and an apostrophe: stored as
    // typed, cleaned in the receipt.
    void descrizioneSpeciale()
    {
        Registro reg;
        QVERIFY(reg.avvia(true));
        cVendita v;
        n.nuova(v, n.banco);
        cRigaVendita r = n.riga(n.p1, QStringLiteral("A100"), "1", "10.00");
        r.sDescrizione = QString::fromUtf8("L'ARTICOLO \u00A4 BLU");
        v.aggiungiRiga(r);
        cParametriSalvataggio p;
        p.registratore = &reg.link;
        QVERIFY(salvaVendita(v, p).ok());
        QCOMPARE(valore(QStringLiteral("SELECT DescProdotto FROM DettagliMovimento")).toString(), r.sDescrizione);
        QVERIFY(reg.fermo());
        QCOMPARE(reg.reg.scontrini().size(), 1);
        QCOMPARE(reg.reg.scontrini().at(0).righe.at(0).section(QChar(kSepCampo), 1, 1), QStringLiteral("L'ARTICOLO   BLU"));
    }

    // A receipt the link cannot take: the sale is saved, nothing queued,
    // and the cashier told at each save, with the sale and the cause. The
    // link of a till whose driver could not start is a link that never
    // connected.
    void registratoreScollegato_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("causa");
        QTest::newRow("collegamento caduto") << "caduto" << "collegamento non attivo";
        QTest::newRow("collegamento caduto, Attiva tolta") << "caduto, Attiva tolta" << "collegamento non attivo";
        QTest::newRow("Attiva tolta") << "Attiva tolta" << "invio disattivato";
        QTest::newRow("driver mancante") << "driver mancante" << "collegamento non attivo";
    }
    void registratoreScollegato()
    {
        QFETCH(QString, caso);
        QFETCH(QString, causa);
        Registro reg;
        QVERIFY(reg.avvia(true));
        cRegCassa mancante;
        cParametriSalvataggio p;
        p.registratore = &reg.link;
        if (caso.startsWith(QLatin1String("caduto"))) {
            reg.reg.ferma();
            QVERIFY(QTest::qWaitFor([&] { return !reg.link.statoConnessione(); }, 5000));
        }
        if (caso.endsWith(QLatin1String("Attiva tolta")))
            reg.link.setAttiva(false);
        if (caso == QLatin1String("driver mancante")) {
            cImpostazioniRegCassa imp;
            imp.sModello = QStringLiteral("ASSENTE");
            mancante.setImpostazioni(imp);
            QVERIFY(!mancante.startMe());
            p.registratore = &mancante;
        }
        for (int i = 1; i <= 2; ++i) {
            m_env->msg().clear();
            cVendita v;
            n.nuova(v, n.rossi, true);
            v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
            QVERIFY(salvaVendita(v, p).ok());
            QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), i);
            QCOMPARE(m_env->msg().texts(),
                     QStringList{QString::fromUtf8("Lo scontrino della vendita N° %1/1 non è stato inviato al "
                                                   "Registratore di cassa: %2.")
                                     .arg(i)
                                     .arg(causa)});
            QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Exclamation);
        }
        QTest::qWait(100);
        QVERIFY(reg.link.bufferBytes().isEmpty());
        QVERIFY(mancante.bufferBytes().isEmpty());
        QVERIFY(reg.reg.scontrini().isEmpty());
        QCOMPARE(messaggioScontrinoNonInviato(7, 2),
                 QString::fromUtf8("Lo scontrino della vendita N° 7/2 non è stato inviato al Registratore di cassa: "
                                   "collegamento non attivo."));
    }

    // The register refuses the first receipt's first line, its "RST"
    // taken, while a second waits behind it. "Annulla tutto" and
    // "Interrompi" drop both and name both sales, the first as taken in
    // part;
    // after "Interrompi" every later sale is told until "Attiva" is ticked
    // again. Every receipt printed agrees with its stored sale.
    void scontriniAnnullati_data()
    {
        QTest::addColumn<int>("azione");
        QTest::newRow("Annulla tutto") << 2;
        QTest::newRow("Interrompi") << 3;
    }
    void scontriniAnnullati()
    {
        QFETCH(int, azione);
        Registro reg;
        QVERIFY(reg.avvia(true));
        int domande = 0;
        QObject::connect(&reg.link, &cRegCassa::evtError, &reg.link, [&](int e, const QString& d) {
            rispondiErroreRegCassa(reg.link, e, d, [&](const QString&, const QString&) {
                ++domande;
                return azione;
            });
        });
        reg.reg.nakAl(2);
        cParametriSalvataggio p;
        p.registratore = &reg.link;
        const auto vendita = [&](const char* q) {
            auto v = std::make_unique<cVendita>();
            n.nuova(*v, n.rossi, true);
            v->aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), q, "10.00"));
            v->aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "3.00"));
            return v;
        };
        auto v1 = vendita("1");
        auto v2 = vendita("2");
        QVERIFY(salvaVendita(*v1, p).ok());
        QVERIFY(salvaVendita(*v2, p).ok());
        QVERIFY(m_env->msg().calls().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return domande == 1; }, 5000));
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QString::fromUtf8("Lo scontrino della vendita N° 1/1 è arrivato solo in parte al "
                                               "Registratore di cassa (invio annullato), che può tenerlo aperto: "
                                               "chiuderlo o annullarlo sul Registratore di cassa.\rLo scontrino "
                                               "della vendita N° 2/1 non è stato inviato al Registratore di cassa: "
                                               "invio annullato.")});
        QVERIFY(reg.link.bufferBytes().isEmpty());

        m_env->msg().clear();
        auto v3 = vendita("3");
        QVERIFY(salvaVendita(*v3, p).ok());
        if (azione == 3) {
            QCOMPARE(m_env->msg().texts(),
                     QStringList{QString::fromUtf8("Lo scontrino della vendita N° 3/1 non è stato inviato al "
                                                   "Registratore di cassa: invio disattivato.")});
            // Ticked again (the link window's "Attiva"): the next sale prints.
            reg.link.setAttiva(true);
            m_env->msg().clear();
            v3 = vendita("4");
            QVERIFY(salvaVendita(*v3, p).ok());
        }
        QVERIFY(reg.fermo());
        QTest::qWait(100);
        QVERIFY(m_env->msg().calls().isEmpty());
        QCOMPARE(reg.reg.scontrini().size(), 1);
        QVERIFY(reg.reg.fuoriScontrino().isEmpty());
        const QString d = differenzeScontrino(reg.reg.scontrini().at(0), v3->testata().lRid, 1);
        QVERIFY2(d.isEmpty(), qPrintable(d));
        QCOMPARE(domande, 1);
    }

    // A stored line changed or removed while a register is set: told before
    // the save that the printed receipt stands; the save goes on and sends
    // nothing for it. A line marked changed but as it was stored (product,
    // quantity, price with VAT at the cent) is not told.
    void righeGiaInviate_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<bool>("registratore");
        QTest::addColumn<bool>("avviso");
        QTest::newRow("quantità cambiata") << "quantita" << true << true;
        QTest::newRow("riga tolta") << "tolta" << true << true;
        QTest::newRow("prezzo cambiato") << "prezzo" << true << true;
        QTest::newRow("confermata com'era") << "invariata" << true << false;
        QTest::newRow("prezzo uguale al centesimo") << "centesimo" << true << false;
        QTest::newRow("riga aggiunta") << "aggiunta" << true << false;
        QTest::newRow("senza registratore") << "quantita" << false << false;
    }
    void righeGiaInviate()
    {
        QFETCH(QString, cambio);
        QFETCH(bool, registratore);
        QFETCH(bool, avviso);
        Registro reg;
        QVERIFY(reg.avvia(true));
        cParametriSalvataggio p;
        p.registratore = &reg.link;
        cVendita v;
        n.nuova(v, n.rossi, true);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        v.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", "3.00"));
        QVERIFY(salvaVendita(v, p).ok());
        QVERIFY(reg.fermo());
        if (!registratore)
            gRegCassa.clear();
        m_env->msg().clear();
        cRigaVendita r = v.modelloRighe()->riga(1);
        if (cambio == QLatin1String("aggiunta")) {
            v.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "2", "3.00"));
        } else {
            r.stato = cambio == QLatin1String("tolta") ? StatoRiga::Cancellata : StatoRiga::Modificata;
            if (cambio == QLatin1String("prezzo"))
                r.cPrezzoNetto += soldi("0.5");
            else if (cambio == QLatin1String("centesimo"))
                r.cPrezzoNetto += soldi("0.001");
            else if (cambio != QLatin1String("invariata"))
                r.dQuantita = dec("3");
            v.modelloRighe()->sostituisci(1, r);
        }
        QVERIFY(salvaVendita(v, p).ok());
        QCOMPARE(m_env->msg().texts(),
                 avviso ? QStringList{QString::fromUtf8("Attenzione! Le righe seguenti sono già state inviate al "
                                                        "Registratore di cassa:\r - B200 %1\rlo scontrino già emesso "
                                                        "non cambia. Per restituire merce registrare un reso.")
                                          .arg(r.sDescrizione)}
                        : QStringList());
        QVERIFY(reg.fermo());
        QTest::qWait(100);
        QCOMPARE(reg.reg.scontrini().size(), cambio == QLatin1String("aggiunta") ? 2 : 1);
    }

    // A kit on the receipt is its components: a stored kit confirmed again
    // as it was is not named; it is named, alone, when it went, its
    // quantity changed, or a component differs from what was printed.
    void righeGiaInviateKit_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<bool>("avviso");
        QTest::newRow("com'era") << "invariata" << false;
        QTest::newRow("quantità del kit") << "quantita" << true;
        QTest::newRow("prezzo di un componente") << "componente" << true;
        QTest::newRow("kit tolto") << "tolto" << true;
    }
    void righeGiaInviateKit()
    {
        QFETCH(QString, cambio);
        QFETCH(bool, avviso);
        cVendita v;
        n.nuova(v, n.banco);
        const qint32 idKit = v.aggiungiRiga(n.riga(0, QStringLiteral("#KIT"), "1", "15.00"));
        for (const auto& [prodotto, codice] : {std::pair{n.p1, "A100"}, std::pair{n.p2, "B200"}}) {
            cRigaVendita c = n.riga(prodotto, QString::fromLatin1(codice), "1", "5.00");
            c.idDistinta = idKit;
            v.aggiungiRiga(c);
        }
        QVERIFY(salvaVendita(v).ok());
        // Every line of the kit marked changed, as the kit's editing marks
        // them; then the one change of the case.
        auto* m = v.modelloRighe();
        for (int i = 0; i < m->rowCount(); ++i) {
            cRigaVendita r = m->riga(i);
            QVERIFY(r.lRid > 0);
            r.stato = StatoRiga::Modificata;
            if (i == 0 && cambio == QLatin1String("tolto"))
                r.stato = StatoRiga::Cancellata;
            if (i == 0 && cambio == QLatin1String("quantita"))
                r.dQuantita = dec("2");
            if (i == 2 && cambio == QLatin1String("componente"))
                r.cPrezzoNetto += soldi("1");
            m->sostituisci(i, r);
        }
        const QString s = messaggioRigheGiaInviate(v);
        QCOMPARE(s.isEmpty(), !avviso);
        if (avviso) {
            QVERIFY2(s.contains(QStringLiteral(" - #KIT ")), qPrintable(s));
            QVERIFY2(!s.contains(QStringLiteral("A100")) && !s.contains(QStringLiteral("B200")), qPrintable(s));
        }
    }

    // Several tills at once: four saving named-customer sales get numbers
    // 1..n and journal numbers without repeats; two adding sales to one
    // day's document get distinct sub-numbers and a total equal to the sum
    // of the lines; the layers of every product add up to its stock.
    void concorrenza()
    {
        const int kNominati = 250;
        const int kGiorno = 25;
        cVendita v;
        n.nuova(v, n.banco);
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "1", "10.00"));
        QVERIFY(salvaVendita(v).ok());
        const qint32 doc = v.testata().lRid;
        ado().TerminateConnection();

        const QStringList base{QString::number(n.tipoVB), QString::number(n.banco), QString::number(n.rossi),
                               QString::number(n.p1),     QString::number(n.p2),    QString::number(n.pagVB),
                               QString::number(n.incassoContanti), QString::number(n.clienti)};
        bool ok = false;
        QStringList out = eseguiLavoratori(
            4, [&](int i) { return QStringList{QStringLiteral("nominati"), QString::number(i), QString::number(kNominati)} + base; },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(out.join(u'|')));
        out = eseguiLavoratori(
            2, [&](int i) { return QStringList{QStringLiteral("giorno"), QString::number(i), QString::number(kGiorno)} + base; },
            ambienteLavoratori(), &ok);
        QVERIFY2(ok, qPrintable(out.join(u'|')));

        // The day's document has number 1, the named customers' the rest.
        QList<int> numeri;
        for (const QString& s : righe(QStringLiteral("SELECT PROGRESSIVO FROM Movimenti")))
            numeri << s.toInt();
        const QString errNumeri = numeriConsecutivi(numeri, 4 * kNominati + 1);
        QVERIFY2(errNumeri.isEmpty(), qPrintable(errNumeri));
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(DISTINCT Progressivo) FROM PrimaNota")),
                 intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")));
        QList<int> sotto;
        for (const QString& s : righe(QStringLiteral("SELECT DISTINCT EXTRAPROG FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"),
                                      {doc}))
            sotto << s.toInt();
        const QString errSotto = numeriConsecutivi(sotto, 1 + 2 * kGiorno);
        QVERIFY2(errSotto.isEmpty(), qPrintable(errSotto));
        QCOMPARE(denaro(QStringLiteral("SELECT TOTDOCUMENTO FROM Movimenti WHERE RID = ?"), {doc}),
                 denaro(QStringLiteral("SELECT SUM(TOTALERIGA) FROM DettagliMovimento WHERE FK_MOVIMENTO = ?"), {doc}));
        for (qint32 prod : {n.p1, n.p2})
            QCOMPARE(valore(QStringLiteral("SELECT SUM(QUANTITA) FROM DettagliProdotto WHERE FK_PRODOTTO = ?"), {prod}).toDouble(),
                     giacenza(prod));
        // Every sale moved its quantities: 1 + 2 per sale of p1, 1 per sale of p2.
        const int vendite = 4 * kNominati + 2 * kGiorno;
        QCOMPARE(giacenza(n.p1), 100.0 - 1 - 2 * vendite);
        QCOMPARE(giacenza(n.p2), 100.0 - vendite);
    }
};

// The bill window's save: what the window shows after a save, and after a
// failed one.
class FinestraSalva : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;

    frmMain* apri()
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[1] = f;
        f->startMe(1);
        return f;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
    }
    void cleanup()
    {
        rilasciaAvvioClient();
        setMostraOpzioni({});
        m_env.reset();
    }

    void salvaEMostra()
    {
        frmMain* f = apri();
        QCOMPARE(f->txtProg->text(), QStringLiteral("(Auto)"));
        f->vendita().aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2", "10.00"));
        f->vendita().stato().bVenditaModificata = true;

        // A failure leaves the window as it was.
        QVERIFY(guasto(QStringLiteral("Scadenze"), QStringLiteral("INSERT"), QStringLiteral("1 = 1")));
        f->vendita().testata().lIDCliente = n.rossi;
        f->chkPagato->setChecked(false);
        QVERIFY(!f->salvaVendita());
        QVERIFY(riparato());
        QCOMPARE(f->lblRID->text(), QStringLiteral("-1"));
        QCOMPARE(f->txtProg->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("(Auto)"));
        QCOMPARE(f->vendita().testata().lIDPrimaNota, -1);

        m_env->msg().clear();
        QVERIFY(f->salvaVendita());
        QCOMPARE(f->lblRID->text(), QString::number(f->vendita().testata().lRid));
        QCOMPARE(f->txtProg->text(), QStringLiteral("0001"));
        QCOMPARE(f->txtSottoProg->text(), QStringLiteral("1"));
        QCOMPARE(f->lblTotConto->text(), QStringLiteral("24,40"));
        QVERIFY(!f->vendita().stato().bVenditaModificata);
        QVERIFY(gVenditaSalvata);
        QCOMPARE(m_env->msg().calls().size(), 0);
        // The check box's value is the one saved: not paid, no collection.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM PrimaNota")), 1);
        f->close();
    }
};

// A worker: a till saving its sales one after the other, or deleting one.
static int lavoratore(const QStringList& a)
{
    cLavoratore l;
    // program, "--lavoratore", mode, index, count, then the shop's keys.
    const QString modo = a.value(2);
    const int indice = a.value(3).toInt();
    const int quante = a.value(4).toInt();
    Negozio n;
    n.tipoVB = a.value(5).toInt();
    n.banco = a.value(6).toInt();
    n.rossi = a.value(7).toInt();
    n.p1 = a.value(8).toInt();
    n.p2 = a.value(9).toInt();
    n.pagVB = a.value(10).toInt();
    n.incassoContanti = a.value(11).toInt();
    gClientePredefinito = n.banco;
    gTipoDocVb = n.tipoVB;
    gPagamentoVB = n.pagVB;
    gCausalePagVb = n.incassoContanti;
    gContoClienti = a.value(12).toInt();
    gIDCassa = 3;
    gDistintaBase = QStringLiteral("#");
    gRigaLibera = QStringLiteral("*");
    gPrezzoMedio = 0;
    if (!ado().Connect(kSrc))
        return 2;
    n.iva = intero(QStringLiteral("SELECT FK_IVA FROM Prodotti WHERE RID = ?"), {n.p1});
    if (modo == QLatin1String("cancella")) {
        // Another till deleting sale indice of document quante.
        const std::optional<cInfoTipoDocumento> tipo = leggiTipoDocumento(n.tipoVB);
        if (!tipo)
            return 5;
        cVenditaDaCancellare c;
        c.lRid = quante;
        c.lSottoProgressivo = indice;
        c.tipo = *tipo;
        if (!l.attendiVia())
            return 3;
        return cancellaVendita(c).ok() ? 0 : 1;
    }
    if (!l.attendiVia())
        return 3;
    for (int i = 0; i < quante; ++i) {
        cVendita v;
        if (modo == QLatin1String("giorno")) {
            n.nuova(v, n.banco);
            v.caricaTestata(getProgByDataForNewVendita(kGiorno));
            if (v.testata().nuova())
                return 4;
        } else {
            n.nuova(v, n.rossi, false);
        }
        v.aggiungiRiga(n.riga(n.p1, QStringLiteral("A100"), "2", "10.00"));
        v.aggiungiRiga(n.riga(n.p2, QStringLiteral("B200"), "1", QString::number(3 + indice).toLatin1().constData()));
        if (!salvaVendita(v).ok()) {
            QTextStream(stdout) << "fallita " << i << '\n';
            return 1;
        }
    }
    ado().disconnect();
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--lavoratore") == 0) {
        QCoreApplication app(argc, argv);
        return lavoratore(app.arguments());
    }
    QApplication app(argc, argv);
    return eseguiPerTipo<SalvaVendita, FinestraSalva>(argc, argv);
}

#include "tst_salvaVendita.moc"
