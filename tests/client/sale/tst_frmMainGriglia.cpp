// The bill window's sale grid offscreen: moving through it (highlight,
// loading a line into the entry row, locked editing, the return switch, the
// panel's delay, the keypads' target), kits sold from their bill of
// materials (kit price, component lines under their kit, quantity and
// discounts, kits in any place of the sale, shown and hidden from the
// kit's icon), lists of products, and deleting lines with their question.

#include "client/sale/bDistintaVendita.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace client;

namespace {

Currency c(const char* s)
{
    return Currency::fromString(QString::fromLatin1(s));
}

Decimale d(const QString& s)
{
    bool ok = false;
    return Decimale::fromVariant(s, &ok);
}

} // namespace

class tst_frmMainGriglia : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    qint32 m_iva = 0;
    qint32 m_banco = 0;
    frmMain* m_f = nullptr;

    qint32 prodotto(const QString& codice, double listino = 10, const QString& altro = QString())
    {
        cDatiTest t;
        cDatiTest::Prodotto p;
        p.codice = codice;
        p.descrizione = QStringLiteral("Prodotto ") + codice;
        p.iva = m_iva;
        p.listino1 = listino;
        p.setGiacenza = false;
        const qint32 rid = t.prodotto(p);
        if (rid > 0 && !altro.isEmpty())
            esegui(QStringLiteral("UPDATE Prodotti SET ") + altro + QStringLiteral(" WHERE RID = ?"), {rid});
        return rid;
    }

    // A kit (its product at VAT 22 %) with its components in order.
    qint32 kit(const QString& codice, const QList<cDatiTest::Componente>& righe)
    {
        cDatiTest t;
        cDatiTest::Distinta k;
        k.codice = codice;
        k.descrizione = QStringLiteral("Kit ") + codice;
        k.righe = righe;
        k.setGiacenza = false;
        qint32 lProdotto = 0;
        const qint32 rid = t.distinta(k, &lProdotto);
        esegui(QStringLiteral("UPDATE Prodotti SET FK_IVA = ? WHERE RID = ?"), {m_iva, lProdotto});
        return rid;
    }

    cDatiTest::Componente componente(qint32 lProdotto, const QString& codice, double quantita, double prezzo = 0)
    {
        cDatiTest::Componente k;
        k.prodotto = lProdotto;
        k.codice = codice;
        k.quantita = quantita;
        k.prezzo = prezzo;
        k.iva = m_iva;
        k.valoreIva = 22;
        return k;
    }

    frmMain* apri()
    {
        auto* f = new frmMain;
        gConti[1] = f;
        f->startMe(1);
        f->resize(1200, 700);
        f->show();
        m_f = f;
        return f;
    }

    // A code scanned as a new line.
    bool cerca(const QString& codice, qint32* iRiga = nullptr, bool* bPresente = nullptr)
    {
        m_f->resetRiga(false);
        m_f->vendita().stato().bBarcode = true;
        m_f->txtCodProdotto->setText(codice);
        qint32 riga = 0;
        bool presente = false;
        bool parziale = false;
        const bool r = m_f->getProdotto(-1, codice, riga, parziale, presente);
        m_f->vendita().stato().bBarcode = false;
        if (iRiga)
            *iRiga = riga;
        if (bPresente)
            *bPresente = presente;
        return r;
    }

    // A code typed over grid line iRiga, selected first.
    bool digitaSopra(qint32 iRiga, const QString& codice)
    {
        seleziona(iRiga);
        m_f->txtCodProdotto->setText(codice);
        qint32 riga = 0;
        bool presente = false;
        bool parziale = false;
        return m_f->getProdotto(-1, codice, riga, parziale, presente);
    }

    // The cashier moves the grid onto line iRiga (1-based).
    void seleziona(qint32 iRiga)
    {
        m_f->flxVB->setCurrentIndex(m_f->vendita().modelloRighe()->index(iRiga - 1, colCodice));
        m_f->flxVB_SelChange();
        m_f->flxVB_Click();
    }

    // The entry row's quantity changed and confirmed over its line.
    qint32 nuovaQuantita(const QString& q)
    {
        m_f->vendita().rigaEditor().dQuantita = d(q);
        m_f->txtQta->setText(testoDecimale(d(q), 2));
        bool b = false;
        return m_f->addNewElement(0, b);
    }

    // The codes in grid order: a deleted line in brackets, a component
    // with its kit's code after a colon, a hidden one in lower case.
    QString righe() const
    {
        const cVendita& v = m_f->vendita();
        QStringList s;
        for (const cRigaVendita& r : v.modelloRighe()->righe()) {
            QString t = r.sCodice;
            if (r.idDistinta > 0)
                t += u':' + v.riga(r.idDistinta)->sCodice;
            if (r.idDistinta > 0 && r.bNascosta)
                t = t.toLower();
            s << (r.cancellata() ? u'(' + t + u')' : t);
        }
        return s.join(u' ');
    }

    const cRigaVendita& riga(int i) const { return m_f->vendita().modelloRighe()->riga(i); }
    int righeMostrate() const
    {
        int n = 0;
        for (int i = 0; i < m_f->vendita().modelloRighe()->rowCount(); ++i)
            if (!m_f->flxVB->isRowHidden(i))
                ++n;
        return n;
    }
    Currency sommaComponenti(qint32 idKit) const
    {
        Currency s;
        for (int i : righeComponenti(m_f->vendita(), idKit))
            s += riga(i).cImporto;
        return s;
    }

    // A line put straight into the sale.
    qint32 rigaDiretta(const QString& codice, const QString& q, const QString& operatore = QString(),
                       const QDateTime& ora = {})
    {
        cRigaVendita r;
        r.sCodice = codice;
        r.sDescrizione = QStringLiteral("Prodotto ") + codice;
        r.lIDProdotto = 0;
        r.dQuantita = d(q);
        r.dValoreIva = d(QStringLiteral("22"));
        r.cPrezzoListino = c("10");
        r.cPrezzoNetto = c("10");
        r.sDescVenditore = operatore;
        r.dtOra = ora;
        ricalcolaImportiRiga(r);
        return m_f->vendita().aggiungiRiga(r);
    }

    QStringList messaggi() const { return m_env->msg().texts(); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        cDatiTest d;
        m_iva = d.iva(22, QStringLiteral("T22"));
        const qint32 magazzino = d.magazzino();
        const qint32 causale = d.causale({.origine = cDatiTest::Magazzino, .destinazione = cDatiTest::Cliente,
                                          .magazzinoOrigine = magazzino, .operazione = true});
        const qint32 tipo = d.tipoDocumento({.codice = QStringLiteral("VB"), .causale = causale});
        m_banco = d.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 31});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        gTipoDocVb = tipo;
        gClientePredefinito = m_banco;
        client::gIDCassa = 1;
        client::gDecimaliDopo = 2;
        gDistintaBase = QStringLiteral("#");
        client::gRitardoGriglia = 300;
        client::gPrdEsistente = 1;
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
    }

    void cleanup()
    {
        delete m_f;
        m_f = nullptr;
        gConti[1] = nullptr;
        gCTextBoxCorrente = nullptr;
        rilasciaAvvioClient();
        m_env.reset();
    }

    // --- Kit price ----------------------------------------------------------

    // The kit's list price in the entry row from its components: A at its
    // own price 2 (3 per kit) and B at the customer's price less the
    // customer's discount, rounded to the till's decimals; without a
    // customer list 1; a component without VAT rate counts; the gross
    // price at the kit's own VAT; the kit line shows the same price.
    void prezzoKit_data()
    {
        QTest::addColumn<bool>("conA");
        QTest::addColumn<double>("listino1");    // B's list 1
        QTest::addColumn<double>("listino2");    // B's list 2
        QTest::addColumn<double>("qtaB");
        QTest::addColumn<double>("prezzoB");     // B's own price in the kit
        QTest::addColumn<int>("listinoCliente"); // 0: no customer on the sale
        QTest::addColumn<double>("scontoCliente");
        QTest::addColumn<bool>("senzaIva");      // B without VAT rate
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<QString>("lordo");
        QTest::newRow("proprio e del cliente") << true << 9.0 << 5.0 << 1.0 << 0.0 << 2 << 10.0 << false << "10,50"
                                               << "12,81";
        QTest::newRow("arrotondato a 2 decimali") << false << 9.0 << 1.2349 << 1.0 << 0.0 << 2 << 0.0 << false
                                                  << "1,23" << "1,50";
        QTest::newRow("mezzo pezzo") << false << 9.0 << 9.0 << 0.5 << 3.0 << 2 << 0.0 << false << "1,50" << "1,83";
        QTest::newRow("nessun cliente: listino 1") << false << 7.0 << 5.0 << 1.0 << 0.0 << 0 << 10.0 << false << "7,00"
                                                  << "8,54";
        QTest::newRow("componente senza IVA") << true << 9.0 << 9.0 << 1.0 << 2.0 << 2 << 0.0 << true << "8,00"
                                              << "9,76";
    }

    void prezzoKit()
    {
        QFETCH(bool, conA);
        QFETCH(double, listino1);
        QFETCH(double, listino2);
        QFETCH(double, qtaB);
        QFETCH(double, prezzoB);
        QFETCH(int, listinoCliente);
        QFETCH(double, scontoCliente);
        QFETCH(bool, senzaIva);
        QFETCH(QString, atteso);
        QFETCH(QString, lordo);
        const qint32 a = prodotto(QStringLiteral("A"), 50);
        const qint32 b = prodotto(QStringLiteral("B"), listino1, QStringLiteral("LISTINO2 = ") + QString::number(listino2));
        QList<cDatiTest::Componente> righe;
        if (conA)
            righe << componente(a, QStringLiteral("A"), 3, 2);
        cDatiTest::Componente kb = componente(b, QStringLiteral("B"), qtaB, prezzoB);
        if (senzaIva) {
            kb.iva = 0;
            kb.valoreIva = 10;
        }
        righe << kb;
        kit(QStringLiteral("#K"), righe);
        cDatiTest t;
        const qint32 cliente = t.cliente({.denominazione = QStringLiteral("Rossi")});
        QVERIFY(esegui(QStringLiteral("UPDATE Anagrafiche SET LISTINO = ?, SCONTO = ? WHERE RID = ?"),
                       {listinoCliente, scontoCliente, cliente}));
        apri();
        m_f->vendita().testata().lIDCliente = listinoCliente > 0 ? cliente : -1;
        QVERIFY(cerca(QStringLiteral("#K")));
        QCOMPARE(m_f->txtPrezzoListino->text(), atteso);
        QCOMPARE(m_f->txtPrezzoListinoLordo->text(), lordo);
        QCOMPARE(m_f->vendita().testo(0, colListino), atteso);
        // Every component is linked, the one without VAT included.
        QCOMPARE(righeComponenti(m_f->vendita(), riga(0).idRiga).size(), int(righe.size()));
        QCOMPARE(riga(0).cImporto, sommaComponenti(riga(0).idRiga));
        QCOMPARE(ado().getConnectionCount(), 0);
        QCOMPARE(messaggi(), QStringList());
    }

    // --- Component lines ----------------------------------------------------

    // Positions 3, 1, 2 in the bill of materials: the component lines come
    // in the order of the positions, right under the kit, hidden, without
    // icon, with the kit key of the kit's grid line.
    void ordineComponenti()
    {
        const qint32 x = prodotto(QStringLiteral("X"));
        const qint32 y = prodotto(QStringLiteral("Y"));
        const qint32 z = prodotto(QStringLiteral("Z"));
        prodotto(QStringLiteral("P"));
        const qint32 k = kit(QStringLiteral("#K"), {componente(x, QStringLiteral("X"), 1, 1),
                                                    componente(y, QStringLiteral("Y"), 1, 1),
                                                    componente(z, QStringLiteral("Z"), 1, 1)});
        for (const auto& [codice, pos] : {std::pair{"X", 3}, std::pair{"Y", 1}, std::pair{"Z", 2}})
            QVERIFY(esegui(QStringLiteral("UPDATE DistintaBaseDettagli SET Pos = ? WHERE FK_DistintaBase = ? AND "
                                          "CodProdotto = ?"),
                           {pos, k, QString::fromLatin1(codice)}));
        apri();
        QVERIFY(cerca(QStringLiteral("P")));
        QVERIFY(cerca(QStringLiteral("#K")));
        QCOMPARE(righe(), QStringLiteral("P #K y:#k z:#k x:#k"));
        QCOMPARE(righeMostrate(), 2);
        for (int i = 2; i < 5; ++i) {
            QCOMPARE(riga(i).icona, IconaRiga::Nessuna);
            QCOMPARE(m_f->vendita().testo(i, colIDDistinta), QStringLiteral("*2"));
        }
        QCOMPARE(riga(1).icona, IconaRiga::Distinta);
        QVERIFY(!m_f->chkPrezziIva->isEnabled());
    }

    // Kit quantity 2 with a component of 3 shows 6,00; the kit's quantity
    // changed to 5 shows 15,00 and a saved component becomes changed; the
    // kit's discounts reach its components' discount columns; the kit's
    // amount stays its components' sum.
    void quantitaESconti()
    {
        const qint32 a = prodotto(QStringLiteral("A"));
        kit(QStringLiteral("#K"), {componente(a, QStringLiteral("A"), 3, 2)});
        apri();
        QVERIFY(cerca(QStringLiteral("#K")));
        QCOMPARE(m_f->vendita().testo(1, colQuantita), QStringLiteral("3,00"));
        QCOMPARE(nuovaQuantita(QStringLiteral("2")), 1);
        QCOMPARE(m_f->vendita().testo(1, colQuantita), QStringLiteral("6,00"));
        // As a loaded sale has them: saved and unchanged.
        for (int i = 0; i < 2; ++i)
            m_f->vendita().modificaRiga(riga(i).idRiga, [i](cRigaVendita& r) {
                r.lRid = 700 + i;
                r.stato = StatoRiga::Invariata;
            });
        m_f->vendita().rigaEditor().dSconto1 = d(QStringLiteral("10"));
        m_f->txtSconto1->setText(QStringLiteral("10,00"));
        QCOMPARE(nuovaQuantita(QStringLiteral("5")), 1);
        QCOMPARE(m_f->vendita().testo(1, colQuantita), QStringLiteral("15,00"));
        QCOMPARE(riga(1).stato, StatoRiga::Modificata);
        QCOMPARE(riga(0).stato, StatoRiga::Modificata);
        QCOMPARE(m_f->vendita().testo(1, colSconto), QStringLiteral("10+0+0"));
        QCOMPARE(riga(1).cPrezzoNetto, c("2"));
        QCOMPARE(riga(1).cImporto, calcolaImportiVenditaNetto(c("2"), d(QStringLiteral("22")), d(QStringLiteral("15")))
                                       .totaleRiga);
        QCOMPARE(riga(0).cImporto, riga(1).cImporto);
        QCOMPARE(m_f->vendita().testo(0, colPrezzoNetto), QStringLiteral("6,00"));
    }

    // A kit scanned again adds no component line; its quantity grows by
    // one and its amount stays equal to its components' sum.
    void kitDiNuovo()
    {
        const qint32 a = prodotto(QStringLiteral("A"));
        const qint32 b = prodotto(QStringLiteral("B"));
        kit(QStringLiteral("#K"), {componente(a, QStringLiteral("A"), 2, 1.5), componente(b, QStringLiteral("B"), 1, 3)});
        apri();
        QVERIFY(cerca(QStringLiteral("#K")));
        const Currency uno = riga(0).cImporto;
        qint32 iRiga = 0;
        bool bPresente = false;
        QVERIFY(cerca(QStringLiteral("#K"), &iRiga, &bPresente));
        QVERIFY(bPresente);
        QCOMPARE(iRiga, 1);
        QCOMPARE(righe(), QStringLiteral("#K a:#k b:#k"));
        QCOMPARE(riga(0).dQuantita, d(QStringLiteral("2")));
        QCOMPARE(riga(1).dQuantita, d(QStringLiteral("4")));
        QCOMPARE(riga(0).cImporto, sommaComponenti(riga(0).idRiga));
        QCOMPARE(riga(0).cImporto, uno + uno);
        m_f->calcolaTotali(false);
        QCOMPARE(m_f->vendita().totali().totale, riga(0).cImporto);
    }

    // A kit typed over a line above another kit, or over a line in the
    // middle of the sale: its components come right under it; each kit's
    // components stay linked to their own kit, are shown and hidden from
    // its icon and deleted with it.
    void kitInMezzo_data()
    {
        QTest::addColumn<int>("sopra");       // the grid line typed over
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<QString>("cancellato");
        QTest::newRow("sopra un altro kit") << 1 << "#B b1:#b (P) #A a1:#a a2:#a Q R"
                                            << "(#B) (b1:#b) (P) #A a1:#a a2:#a Q R";
        QTest::newRow("in mezzo") << 5 << "P #A a1:#a a2:#a #B b1:#b (Q) R"
                                  << "P #A a1:#a a2:#a (#B) (b1:#b) (Q) R";
    }

    void kitInMezzo()
    {
        QFETCH(int, sopra);
        QFETCH(QString, dopo);
        QFETCH(QString, cancellato);
        const qint32 a1 = prodotto(QStringLiteral("A1"));
        const qint32 a2 = prodotto(QStringLiteral("A2"));
        const qint32 b1 = prodotto(QStringLiteral("B1"));
        prodotto(QStringLiteral("P"));
        prodotto(QStringLiteral("Q"));
        prodotto(QStringLiteral("R"));
        kit(QStringLiteral("#A"), {componente(a1, QStringLiteral("a1"), 1, 1), componente(a2, QStringLiteral("a2"), 2, 1)});
        kit(QStringLiteral("#B"), {componente(b1, QStringLiteral("b1"), 3, 2)});
        apri();
        for (const char* s : {"P", "#A", "Q", "R"})
            QVERIFY(cerca(QString::fromLatin1(s)));
        QCOMPARE(righe(), QStringLiteral("P #A a1:#a a2:#a Q R"));
        QVERIFY(digitaSopra(sopra, QStringLiteral("#B")));
        QCOMPARE(righe(), dopo);
        const int iA = righe().split(u' ').indexOf(QStringLiteral("#A"));
        const int iB = righe().split(u' ').indexOf(QStringLiteral("#B"));
        const qint32 idA = riga(iA).idRiga;
        const qint32 idB = riga(iB).idRiga;
        QCOMPARE(m_f->vendita().testo(iB + 1, colIDDistinta), QStringLiteral("*") + QString::number(iB + 1));
        // Kit A's icon shows its components, kit B's stay hidden; again
        // hides them.
        const int prima = righeMostrate();
        m_f->flxVB->setCurrentIndex(m_f->vendita().modelloRighe()->index(iA, colIcona));
        m_f->flxVB_DblClick();
        QCOMPARE(righeMostrate(), prima + 2);
        QCOMPARE(riga(iA + 1).icona, IconaRiga::Componente);
        QVERIFY(riga(iB + 1).bNascosta);
        m_f->flxVB->setCurrentIndex(m_f->vendita().modelloRighe()->index(iA, colIcona));
        m_f->flxVB_DblClick();
        QCOMPARE(righeMostrate(), prima);
        QCOMPARE(riga(iA + 1).icona, IconaRiga::Nessuna);
        // Kit A's quantity reaches its own components only.
        seleziona(iA + 1);
        QCOMPARE(m_f->vendita().rigaEditor().idRigaInModifica, idA);
        nuovaQuantita(QStringLiteral("2"));
        QCOMPARE(riga(iA + 2).dQuantita, d(QStringLiteral("4")));
        QCOMPARE(riga(iB + 1).dQuantita, d(QStringLiteral("3")));
        QCOMPARE(riga(iA).cImporto, sommaComponenti(idA));
        QCOMPARE(riga(iB).cImporto, sommaComponenti(idB));
        // Kit B deleted with its components, nothing else.
        bool bChiedi = false;
        m_f->delRowToGrid(iB + 1, bChiedi);
        QCOMPARE(righe(), cancellato);
        QCOMPARE(messaggi(), QStringList());
    }

    // A kit whose components cannot be read is reported and not sold: no
    // line of it stays live.
    void componentiIlleggibili()
    {
        const qint32 a = prodotto(QStringLiteral("A"));
        prodotto(QStringLiteral("P"));
        kit(QStringLiteral("#K"), {componente(a, QStringLiteral("A"), 1, 1)});
        apri();
        QVERIFY(cerca(QStringLiteral("P")));
        QVERIFY(esegui(QStringLiteral("DROP TABLE DistintaBaseDettagli")));
        m_env->msg().clear();
        QVERIFY(!cerca(QStringLiteral("#K")));
        QVERIFY(m_env->msg().calls().size() >= 1);
        QCOMPARE(righe(), QStringLiteral("P (#K)"));
        QCOMPARE(contaRigheAttive(m_f->vendita()), 1);
        QVERIFY(!righe().contains(QStringLiteral(" #K")));
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // --- Selection ----------------------------------------------------------

    // Moving onto a line loads it into the entry row (the operator and
    // time above it) and highlights it from column 2 on, the line before
    // back to white; a line of quantity 0 shows a final price of 0; a
    // negative line turns the return switch on; the panel follows after
    // RitardoGriglia.
    void caricaRiga_data()
    {
        QTest::addColumn<QString>("qta");
        QTest::addColumn<bool>("reso");
        QTest::addColumn<QString>("finito");
        QTest::newRow("normale") << "2" << false << "12,20";
        QTest::newRow("reso") << "-2" << true << "12,20";
        QTest::newRow("quantita 0") << "0" << false << "0,00";
    }

    void caricaRiga()
    {
        QFETCH(QString, qta);
        QFETCH(bool, reso);
        QFETCH(QString, finito);
        apri();
        const QDateTime ora(QDate(2026, 12, 18), QTime(10, 30, 15));
        rigaDiretta(QStringLiteral("A"), QStringLiteral("1"));
        rigaDiretta(QStringLiteral("B"), qta, QStringLiteral("Anna"), ora);
        seleziona(1);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("A"));
        QVERIFY(!m_f->chkReso->isChecked());
        seleziona(2);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("B"));
        QCOMPARE(m_f->txtDescProdotto->text(), QStringLiteral("Prodotto B"));
        QCOMPARE(m_f->txtQta->text(), testoDecimale(d(qta), 2));
        QCOMPARE(m_f->chkReso->isChecked(), reso);
        QCOMPARE(m_f->txtPrezzoFinito->text(), finito);
        QCOMPARE(m_f->vendita().rigaEditor().idRigaInModifica, riga(1).idRiga);
        auto* operatore = m_f->findChild<QLabel*>(QStringLiteral("lblOperatoreScreen"));
        auto* lblOra = m_f->findChild<QLabel*>(QStringLiteral("lblOra"));
        QCOMPARE(operatore->text(), QStringLiteral("Anna"));
        QCOMPARE(lblOra->text(), QStringLiteral("10:30"));
        QCOMPARE(lblOra->toolTip(), QStringLiteral("Vendita del 18/12/2026 Ora: 10:30"));
        auto* m = m_f->vendita().modelloRighe();
        QCOMPARE(m->data(m->index(1, colCodice), Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xFF));
        QVERIFY(!m->data(m->index(1, colIcona), Qt::BackgroundRole).isValid());
        QCOMPARE(m->data(m->index(0, colCodice), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
        QVERIFY(m_f->TimerGrid->isActive());
        QCOMPARE(m_f->TimerGrid->interval(), 300);
    }

    // The selection change loads the line; the click that ends it does
    // not load it a second time (what the cashier typed meanwhile stays);
    // a further click on the same line loads it again.
    void nessunDoppioCaricamento()
    {
        apri();
        rigaDiretta(QStringLiteral("A"), QStringLiteral("1"));
        rigaDiretta(QStringLiteral("B"), QStringLiteral("3"));
        m_f->flxVB->setCurrentIndex(m_f->vendita().modelloRighe()->index(1, colCodice));
        m_f->flxVB_SelChange();
        QCOMPARE(m_f->txtQta->text(), QStringLiteral("3,00"));
        m_f->txtQta->setText(QStringLiteral("7,00"));
        m_f->flxVB_Click();
        QCOMPARE(m_f->txtQta->text(), QStringLiteral("7,00"));
        m_f->flxVB_Click();
        QCOMPARE(m_f->txtQta->text(), QStringLiteral("3,00"));
    }

    // The panel refreshed when the delay has passed, for the row's product.
    void pannelloDopoRitardo()
    {
        prodotto(QStringLiteral("A"), 12.5, QStringLiteral("UBICAZIONE = 'S3'"));
        apri();
        QVERIFY(cerca(QStringLiteral("A")));
        rigaDiretta(QStringLiteral("Z"), QStringLiteral("1"));
        seleziona(2);
        seleziona(1);
        auto* ubicazione = m_f->findChild<QLabel*>(QStringLiteral("lblUbicazione"));
        QCOMPARE(ubicazione->text(), QString());
        QTRY_VERIFY(!m_f->TimerGrid->isActive());
        QCOMPARE(ubicazione->text(), QStringLiteral("S3"));
        QCOMPARE(ado().getConnectionCount(), 0);
    }

    // With editing locked, moving updates the operator, time and highlight
    // only: the entry row stays as it was.
    void modificaBloccata()
    {
        apri();
        rigaDiretta(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Bruno"),
                    QDateTime(QDate(2026, 1, 2), QTime(8, 5)));
        rigaDiretta(QStringLiteral("B"), QStringLiteral("-1"));
        m_f->txtCodProdotto->setText(QStringLiteral("tenuto"));
        m_f->vendita().stato().bModificaAbilitata = false;
        seleziona(1);
        QCOMPARE(m_f->findChild<QLabel*>(QStringLiteral("lblOperatoreScreen"))->text(), QStringLiteral("Bruno"));
        QCOMPARE(m_f->findChild<QLabel*>(QStringLiteral("lblOra"))->text(), QStringLiteral("08:05"));
        QCOMPARE(m_f->vendita().stato().idRigaEvidenziata, riga(0).idRiga);
        seleziona(2);
        QCOMPARE(m_f->vendita().stato().idRigaEvidenziata, riga(1).idRiga);
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("tenuto"));
        QCOMPARE(m_f->vendita().rigaEditor().idRigaInModifica, 0);
        QVERIFY(!m_f->chkReso->isChecked());
        QVERIFY(!m_f->TimerGrid->isActive());
    }

    // A component line shown under its kit: the mouse moving onto it
    // highlights it but loads nothing; a click on it (already current)
    // neither highlights nor loads; Enter on it is not taken, on an
    // ordinary line it is; a click on a line already current reloads it.
    void clicComponente()
    {
        const qint32 a = prodotto(QStringLiteral("A"));
        prodotto(QStringLiteral("P"));
        kit(QStringLiteral("#K"), {componente(a, QStringLiteral("A"), 1, 1)});
        apri();
        QVERIFY(cerca(QStringLiteral("P")));
        QVERIFY(cerca(QStringLiteral("#K")));
        m_f->swapRoot(2);
        QCOMPARE(righe(), QStringLiteral("P #K A:#K"));
        m_f->resetRiga(false);
        seleziona(1);
        QCOMPARE(m_f->vendita().rigaEditor().sCodProdotto, QStringLiteral("P"));
        // By the mouse.
        QApplication::processEvents();
        const QRect r = m_f->flxVB->visualRect(m_f->vendita().modelloRighe()->index(2, colCodice));
        QVERIFY(r.isValid());
        QTest::mouseClick(m_f->flxVB->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(m_f->flxVB->currentIndex().row(), 2);
        QCOMPARE(m_f->vendita().stato().idRigaEvidenziata, riga(2).idRiga);
        QCOMPARE(m_f->vendita().rigaEditor().sCodProdotto, QStringLiteral("P"));
        // A click on it once more.
        m_f->vendita().stato().idRigaEvidenziata = riga(0).idRiga;
        m_f->flxVB_Click();
        QCOMPARE(m_f->vendita().stato().idRigaEvidenziata, riga(0).idRiga);
        QCOMPARE(m_f->vendita().rigaEditor().sCodProdotto, QStringLiteral("P"));
        QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QVERIFY(!m_f->flxVB_KeyPress(&invio));
        // An ordinary line clicked by the mouse while current: loaded again.
        m_f->flxVB->setCurrentIndex(m_f->vendita().modelloRighe()->index(0, colCodice));
        m_f->resetRiga(false);
        const QRect r0 = m_f->flxVB->visualRect(m_f->vendita().modelloRighe()->index(0, colCodice));
        QTest::mouseClick(m_f->flxVB->viewport(), Qt::LeftButton, {}, r0.center());
        QCOMPARE(m_f->vendita().rigaEditor().sCodProdotto, QStringLiteral("P"));
        QVERIFY(m_f->flxVB_KeyPress(&invio));
        QKeyEvent altro(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QVERIFY(!m_f->flxVB_KeyPress(&altro));
    }

    // The highlight as it is drawn: light blue on the current line from the
    // brand column on, the line highlighted before back to white, the key
    // and icon columns never painted.
    void evidenziazioneDisegnata()
    {
        apri();
        rigaDiretta(QStringLiteral("A"), QStringLiteral("1"));
        rigaDiretta(QStringLiteral("B"), QStringLiteral("1"));
        seleziona(1);
        seleziona(2);
        QApplication::processEvents();
        const QImage img = m_f->flxVB->viewport()->grab().toImage();
        const auto colore = [&](int riga, int colonna) {
            const QRect r = m_f->flxVB->visualRect(m_f->vendita().modelloRighe()->index(riga, colonna));
            return img.pixelColor(r.topLeft() + QPoint(3, 3)).rgb();
        };
        const QRgb blu = QColor(0xC0, 0xC0, 0xFF).rgb();
        const QRgb bianco = QColor(Qt::white).rgb();
        QCOMPARE(colore(1, colCodice), blu);
        QCOMPARE(colore(1, colMarca), blu);
        QCOMPARE(colore(0, colCodice), bianco);
        QCOMPARE(colore(1, colIcona), bianco);
    }

    // The grid taking the focus takes the keypads' target away.
    void fuocoGriglia()
    {
        apri();
        gCTextBoxCorrente = reinterpret_cast<CTextBox*>(m_f);
        QFocusEvent fuoco(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(m_f->flxVB, &fuoco);
        QVERIFY(gCTextBoxCorrente == nullptr);
    }

    // A double click on a kit line's other columns, or on a line without
    // the kit icon, only gives the focus to the product code.
    void doppioClicAltrove()
    {
        const qint32 a = prodotto(QStringLiteral("A"));
        prodotto(QStringLiteral("P"));
        kit(QStringLiteral("#K"), {componente(a, QStringLiteral("A"), 1, 1)});
        apri();
        QVERIFY(cerca(QStringLiteral("#K")));
        QVERIFY(cerca(QStringLiteral("P")));
        auto* m = m_f->vendita().modelloRighe();
        for (const auto& [riga, colonna] : {std::pair{0, int(colCodice)}, std::pair{2, int(colIcona)}}) {
            m_f->flxVB->setCurrentIndex(m->index(riga, colonna));
            m_f->flxVB_DblClick();
            QCOMPARE(righeMostrate(), 2);
            QCOMPARE(m_f->flxVB->currentIndex().column(), colonna);
        }
    }

    // --- A list of keys -----------------------------------------------------

    // "12|34|" adds products 12 and 34; an empty list looks nothing up
    // and adds nothing; a product already in the sale is told once.
    void elencoChiavi_data()
    {
        QTest::addColumn<QString>("elenco");
        QTest::addColumn<QString>("righe");
        QTest::addColumn<int>("ricerche");
        QTest::addColumn<QStringList>("messaggi");
        QTest::newRow("due") << "12|34|" << "P12 P34" << 2 << QStringList();
        QTest::newRow("vuoto") << "" << "" << 0 << QStringList();
        QTest::newRow("una senza separatore") << "12" << "" << 0 << QStringList();
        QTest::newRow("gia' inserito") << "34|34|" << "P34" << 2 << QStringList{QStringLiteral("Prodotto gi\u00E0 inserito!")};
    }

    void elencoChiavi()
    {
        QFETCH(QString, elenco);
        QFETCH(QString, righe);
        QFETCH(int, ricerche);
        QFETCH(QStringList, messaggi);
        cDatiTest t;
        for (int k : {12, 34}) {
            cDatiTest::Prodotto p;
            p.codice = QStringLiteral("P") + QString::number(k);
            p.iva = m_iva;
            p.listino1 = 5;
            p.setGiacenza = false;
            p.rid = k;
            QCOMPARE(t.prodotto(p), k);
        }
        apri();
        int n = 0;
        m_f->setCercaProdotto([&](qint32 l, const QString& s, qint32& i, bool& bp, bool& pr) {
            ++n;
            return m_f->getProdotto(l, s, i, bp, pr);
        });
        m_f->setArticoloGrid(elenco);
        QCOMPARE(n, ricerche);
        QCOMPARE(this->righe(), righe);
        QCOMPARE(this->messaggi(), messaggi);
        if (!righe.isEmpty())
            QCOMPARE(m_f->vendita().stato().idRigaEvidenziata, riga(m_f->vendita().modelloRighe()->rowCount() - 1).idRiga);
    }

    // --- Deleting lines -----------------------------------------------------

    // The question names the line; No leaves the sale as it was; Yes hides
    // the line, marks it deleted, clears the entry row and the highlight;
    // the prices-with-VAT switch is enabled only with no live line left;
    // with no live line nothing is asked and nothing done.
    void eliminaConDomanda()
    {
        apri();
        rigaDiretta(QStringLiteral("A"), QStringLiteral("1"));
        rigaDiretta(QStringLiteral("B"), QStringLiteral("2"));
        m_f->chkPrezziIva->setEnabled(false);
        seleziona(2);
        m_env->msg().answer(MsgResult::No);
        bool bChiedi = true;
        m_f->delRowToGrid(-1, bChiedi);
        QCOMPARE(messaggi(), QStringList{QStringLiteral("Eliminare il prodotto [Prodotto B]?")});
        const cScriptedCall domanda = m_env->msg().calls().last();
        QCOMPARE(domanda.icon, MsgIcon::Exclamation);
        QCOMPARE(domanda.buttons, MsgButtons::YesNo);
        QCOMPARE(righe(), QStringLiteral("A B"));
        QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("B"));

        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        m_f->delRowToGrid(-1, bChiedi);
        QCOMPARE(righe(), QStringLiteral("A (B)"));
        QVERIFY(m_f->flxVB->isRowHidden(1));
        QCOMPARE(m_f->txtCodProdotto->text(), QString());
        QCOMPARE(m_f->vendita().stato().idRigaEvidenziata, 0);
        QVERIFY(!m_f->chkPrezziIva->isEnabled());
        QVERIFY(m_f->vendita().stato().bVenditaModificata);
        QCOMPARE(m_f->vendita().totali().totale, riga(0).cImporto);

        m_env->msg().clear();
        m_env->msg().answer(MsgResult::Yes);
        seleziona(1);
        m_f->delRowToGrid(-1, bChiedi);
        QCOMPARE(righe(), QStringLiteral("(A) (B)"));
        QVERIFY(m_f->chkPrezziIva->isEnabled());
        QCOMPARE(m_f->vendita().totali().totale, Currency());

        // No live line: no question, nothing changes; without the question
        // the given line is still marked.
        m_env->msg().clear();
        m_f->delRowToGrid(1, bChiedi);
        QCOMPARE(messaggi(), QStringList());
        bool bSenza = false;
        m_f->vendita().modificaRiga(riga(0).idRiga, [](cRigaVendita& r) { r.stato = StatoRiga::Nuova; });
        m_env->msg().answer(MsgResult::Yes);
        m_f->delRowToGrid(1, bSenza);
        QCOMPARE(righe(), QStringLiteral("(A) (B)"));
        QCOMPARE(messaggi(), QStringList());
    }

    // Deleting line 3 of six saved lines marks lines 4 to 6 changed.
    void eliminaInVenditaSalvata()
    {
        apri();
        for (int i = 1; i <= 6; ++i) {
            const qint32 id = rigaDiretta(QString::number(i), QStringLiteral("1"));
            m_f->vendita().modificaRiga(id, [i](cRigaVendita& r) {
                r.lRid = 900 + i;
                r.stato = StatoRiga::Invariata;
            });
        }
        bool bChiedi = false;
        m_f->delRowToGrid(3, bChiedi);
        QString stati;
        for (const cRigaVendita& r : m_f->vendita().modelloRighe()->righe())
            stati += QString::number(int(r.stato));
        QCOMPARE(stati, QStringLiteral("003222"));
        QCOMPARE(messaggi(), QStringList());
    }
};

QTEST_MAIN(tst_frmMainGriglia)
#include "tst_frmMainGriglia.moc"
