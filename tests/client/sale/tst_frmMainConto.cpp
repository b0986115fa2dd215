// The bill window's bill and field buttons offscreen, with the scripted
// facade and a scripted search list (the till's real list where what it
// lists is the point): the customer button in bill 1, with every bill
// taken and from a locked customer; a new customer from the search and its
// hand-back; the product search with and without a warehouse; INFO, P.LIST
// and the focus buttons; the VAT search.

#include "cContoFinto.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmRicerca.h"
#include "client/windows/ui/frmAnagrafica.h"
#include "client/windows/ui/frmInfoArticolo.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "common/ui/bCampi.h"
#include "rules/bTotaliDocumento.h"
#include "support/bProssimoModale.h"
#include "support/cDatiTest.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace client;

namespace {

const QString kSrc = QStringLiteral("tst_frmMainConto");

// A shop: warehouses M1 and M2, VAT 22 % and 10 %, the counter-sale type
// (prices without VAT), the counter-sale customer (31) and Rossi (120).
struct Negozio {
    qint32 m1 = 0, m2 = 0, iva22 = 0, iva10 = 0, tipoVB = 0, banco = 0, rossi = 0, p1 = 0;
    QString errori;

    bool crea()
    {
        cDatiTest t(kSrc);
        m1 = t.magazzino(QStringLiteral("M1"));
        m2 = t.magazzino(QStringLiteral("M2"));
        iva22 = t.iva(22, QStringLiteral("T22"));
        iva10 = t.iva(10, QStringLiteral("T10"));
        cDatiTest::Causale v;
        v.codice = QStringLiteral("VEN");
        v.origine = cDatiTest::Magazzino;
        v.destinazione = cDatiTest::Cliente;
        v.magazzinoOrigine = m1;
        v.operazione = true;
        cDatiTest::TipoDocumento d;
        d.codice = QStringLiteral("VB");
        d.causale = t.causale(v);
        d.numeratore = t.numeratore(QStringLiteral("VB"));
        tipoVB = t.tipoDocumento(d);
        banco = t.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 31});
        rossi = t.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 120});
        cDatiTest::Prodotto p;
        p.codice = QStringLiteral("8001");
        p.descrizione = QStringLiteral("PENNA BLU");
        p.iva = iva22;
        p.listino1 = 10;
        p1 = t.prodotto(p);
        errori = t.errori();
        gClientePredefinito = banco;
        gTipoDocVb = tipoVB;
        gIDCassa = 3;
        gDistintaBase = QStringLiteral("#");
        gRigaLibera = QStringLiteral("*");
        gRegCassa.clear();
        client::gDecimaliDopo = 2;
        gMonitor = gStampa = gSimulaStampa = 0;
        return t.ok();
    }
};

} // namespace

class tst_frmMainConto : public QObject
{
    Q_OBJECT

    std::unique_ptr<cTestEnv> m_env;
    Negozio n;
    QList<QTimer*> m_risponditori;
    // The searches asked, by the bill that asked, and what they answer.
    struct cRicerca {
        qint16 conto;
        frmMain::cRichiestaRicerca r;
    };
    QList<cRicerca> m_ricerche;
    QString m_risposta;
    // The till's own search list instead of the scripted one.
    bool m_ricercaVera = false;

    void registra(frmMain* f)
    {
        const QPointer<frmMain> p = f;
        f->setRicercaPulsanti([this, p](const frmMain::cRichiestaRicerca& r) {
            m_ricerche << cRicerca{p ? p->iThisConto() : qint16(-1), r};
            return m_risposta;
        });
        if (m_ricercaVera)
            f->setRicercaPulsanti({});
    }

    frmMain* apri(qint16 conto)
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(conto)] = f;
        registra(f);
        f->startMe(conto);
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            qWarning("il conto %d non si e' attivato", int(conto));
        return f;
    }

    frmMain* conto(int i) { return qobject_cast<frmMain*>(gConti[size_t(i)].data()); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        QVERIFY2(n.crea(), qPrintable(n.errori));
        setCreaConto([this] {
            auto* f = new frmMain;
            f->setAttribute(Qt::WA_DeleteOnClose);
            registra(f);
            return f;
        });
        m_ricerche.clear();
        m_risposta.clear();
        m_ricercaVera = false;
    }

    void cleanup()
    {
        qDeleteAll(m_risponditori);
        m_risponditori.clear();
        rilasciaAvvioClient();
        gFlagVenditeSospese = false;
        gPrezzoListinoLordo = 0;
        gRicercaProdAdv = 0;
        gIDMagazzino = 0;
        m_env.reset();
    }

    // Bill 1 never takes a named customer: the search runs in the next free
    // bill, whose customer becomes the one chosen; with every bill taken the
    // cashier is told and nothing opens.
    void clienteDalConto1()
    {
        frmMain* f = apri(0);
        m_risposta = QString::number(n.rossi) + u'|';
        QVERIFY(f->cmdConto[5]->isEnabled());
        f->cmdConto[5]->click();
        frmMain* due = conto(1);
        QVERIFY(due);
        QCOMPARE(m_ricerche.size(), 1);
        QCOMPARE(m_ricerche.at(0).conto, qint16(1));
        const frmMain::cRichiestaRicerca& r = m_ricerche.at(0).r;
        QCOMPARE(r.sSql, QStringLiteral("SELECT TOP 8 RID, NUMERO, DENOMINAZIONE, INDIRIZZO, CIVICO, CITTA FROM "
                                        "Anagrafiche WHERE TIPO = \u00A4C\u00A4"));
        QCOMPARE(r.sJoinAddInfo,
                 QStringLiteral("<CODICE\u00A4950|<NOMINATIVO\u00A43700|<INDIRIZZO\u00A43200|>N.\u00A4600|<CITTA'\u00A43500"));
        QCOMPARE(r.sCampoOrder, QStringLiteral("DENOMINAZIONE"));
        QVERIFY(r.bNuovo);
        QVERIFY(!r.bMultiSel);
        QCOMPARE(due->vendita().testata().lIDCliente, n.rossi);
        QCOMPARE(due->txtCodCliente->text(), QStringLiteral("120"));
        // Bill 1 keeps the counter-sale customer.
        QCOMPARE(f->vendita().testata().lIDCliente, n.banco);
        QVERIFY(m_env->msg().calls().isEmpty());
    }

    void clienteSenzaContiLiberi()
    {
        frmMain* f = apri(0);
        cContoFinto a, b, c;
        gConti[1] = &a;
        gConti[2] = &b;
        gConti[3] = &c;
        f->cmdConto_Click(5);
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QStringLiteral("Nessun conto disponibile!\rChiudere prima un conto e riprovare.")});
        QVERIFY(m_ricerche.isEmpty());
        QCOMPARE(f->vendita().testata().lIDCliente, n.banco);
        gConti[1] = gConti[2] = gConti[3] = nullptr;
    }

    // A locked customer field (a saved sale) sends the customer to the next
    // free bill, here bill 2 from bill 3.
    void clienteBloccato()
    {
        apri(0);
        frmMain* tre = apri(2);
        tre->txtCodCliente->setReadOnly(true);
        m_risposta = QString::number(n.rossi) + u'|';
        tre->cmdConto_Click(5);
        QVERIFY(conto(1));
        QCOMPARE(m_ricerche.size(), 1);
        QCOMPARE(m_ricerche.at(0).conto, qint16(1));
        QCOMPARE(conto(1)->vendita().testata().lIDCliente, n.rossi);
        QVERIFY(tre->vendita().testata().lIDCliente != n.rossi);
    }

    // "NUOVO" opens an empty customer card; the customer saved there comes
    // back into the bill that opened it.
    void nuovoCliente()
    {
        apri(0);
        frmMain* due = apri(1);
        m_risposta = QStringLiteral("-1");
        due->cmdConto_Click(5);
        auto* card = qobject_cast<frmAnagrafica*>(due->mFrmAnagrafica.data());
        QVERIFY(card);
        QVERIFY(card->isVisible());
        QVERIFY(gFlagVenditeSospese);
        cDatiTest t(kSrc);
        const qint32 nuovo = t.cliente({.denominazione = QStringLiteral("Bianchi"), .numero = 200});
        QVERIFY(nuovo > 0);
        emit card->evtUnloadWithRecord(nuovo);
        QCOMPARE(due->vendita().testata().lIDCliente, nuovo);
        QCOMPARE(due->txtCodCliente->text(), QStringLiteral("200"));
        QCOMPARE(due->lblDescCliente->text(), QStringLiteral("Bianchi"));
        card->close();
    }

    // The extended search lists each product once: with a warehouse with the
    // sum of its layers there (products without a layer there left out),
    // page after page without repeats; without one with the total stock.
    void prodottoEsteso_data()
    {
        QTest::addColumn<bool>("conMagazzino");
        QTest::addColumn<bool>("mariadb");
        QTest::newRow("senza magazzino") << false << false;
        QTest::newRow("con magazzino") << true << false;
        QTest::newRow("mariadb senza magazzino") << false << true;
        QTest::newRow("mariadb con magazzino") << true << true;
    }

    void prodottoEsteso()
    {
        QFETCH(bool, conMagazzino);
        QFETCH(bool, mariadb);
        if (mariadb) {
            QUARNELO_REQUIRE_MYSQL(*m_env);
            QVERIFY2(n.crea(), qPrintable(n.errori));
        }
        cDatiTest t(kSrc);
        // Twenty products (more than two pages of eight), each with two
        // layers in M1 at two costs and one in M2; one product only in M2.
        QHash<QString, QString> attesa;
        for (int i = 0; i < 20; ++i) {
            cDatiTest::Prodotto p;
            p.codice = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
            p.descrizione = QStringLiteral("ARTICOLO %1").arg(i, 2, 10, QLatin1Char('0'));
            p.iva = n.iva22;
            p.listino1 = 1;
            const qint32 k = t.prodotto(p);
            t.strato(k, n.m1, 1, i + 1);
            t.strato(k, n.m1, 2, 100);
            t.strato(k, n.m2, 1, 1000);
            attesa.insert(p.codice, conMagazzino ? QStringLiteral("%1,00").arg(i + 101)
                                                 : QStringLiteral("1.%1,00").arg(i + 101));
        }
        const qint32 soloM2 = t.prodotto({.codice = QStringLiteral("SOLOM2"), .descrizione = QStringLiteral("ARTICOLO M2"),
                                          .iva = n.iva22});
        t.strato(soloM2, n.m2, 1, 5);
        if (!conMagazzino)
            attesa.insert(QStringLiteral("SOLOM2"), QStringLiteral("5,00"));
        attesa.insert(QStringLiteral("8001"), QStringLiteral("0,00"));
        // The free-line product every new database holds.
        attesa.insert(QStringLiteral("/D"), QStringLiteral("0,00"));
        if (conMagazzino) {
            attesa.remove(QStringLiteral("8001"));
            attesa.remove(QStringLiteral("/D"));
        }
        QVERIFY2(t.ok(), qPrintable(t.errori()));
        gRicercaProdAdv = 1;
        gIDMagazzino = conMagazzino ? n.m1 : 0;
        m_ricercaVera = true;
        frmMain* f = apri(0);
        QStringList visti;
        QHash<QString, QString> giacenze;
        m_risponditori << rispondi<frmRicerca>([&](frmRicerca* d) {
            do {
                for (int r = 0; r < d->righe(); ++r) {
                    visti << d->testoCella(r, 2);
                    giacenze.insert(d->testoCella(r, 2), d->testoCella(r, 4));
                }
            } while (d->fillGrid(2));
            d->reject();
        });
        f->cmdConto_Click(7);
        QCOMPARE(QSet<QString>(visti.begin(), visti.end()).size(), visti.size());
        QCOMPARE(giacenze, attesa);
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 0);
        QCOMPARE(f->focusWidget(), f->txtCodProdotto);
    }

    // The simple search, and the product chosen there added to the sale.
    void prodottoSemplice()
    {
        frmMain* f = apri(0);
        m_risposta = QString::number(n.p1) + u'|';
        f->cmdConto_Click(7);
        QCOMPARE(m_ricerche.size(), 1);
        const frmMain::cRichiestaRicerca& r = m_ricerche.at(0).r;
        QCOMPARE(r.sSql, QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Prodotti WHERE DISABILITATO = 0 "
                                        "AND FK_SOSTITUITO IS NULL"));
        QVERIFY(r.bMultiSel);
        QCOMPARE(r.iTipoRicerca, 0);
        QCOMPARE(r.lIDContropartita, -1);
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
        QCOMPARE(f->vendita().modelloRighe()->riga(0).lIDProdotto, n.p1);
        // A sale that may not be edited opens no search.
        m_ricerche.clear();
        f->vendita().stato().bModificaAbilitata = false;
        f->cmdConto_Click(7);
        QVERIFY(m_ricerche.isEmpty());
    }

    // INFO without a product opens nothing and leaves the focus; with one it
    // opens the information window, then the product code takes the focus.
    void info()
    {
        frmMain* f = apri(0);
        f->txtQta->setFocus();
        QCOMPARE(f->focusWidget(), f->txtQta);
        bool aperta = false;
        m_risponditori << rispondi<frmInfoArticolo>([&](frmInfoArticolo* d) {
            aperta = true;
            d->close();
        });
        f->cmdConto_Click(10);
        QVERIFY(!aperta);
        QCOMPARE(f->focusWidget(), f->txtQta);
        setTag(f->txtCodProdotto, QString::number(n.p1));
        f->cmdConto_Click(10);
        QVERIFY(aperta);
        QCOMPARE(f->focusWidget(), f->txtCodProdotto);
    }

    // The focus buttons; a field that cannot take the focus is left alone.
    void focus_data()
    {
        QTest::addColumn<int>("pulsante");
        QTest::addColumn<int>("lordo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("disabilitato");
        QTest::newRow("DATA") << 4 << 0 << "txtData" << false;
        QTest::newRow("Q.TA'") << 8 << 0 << "txtQta" << false;
        QTest::newRow("P.LIST netto") << 9 << 0 << "txtPrezzoListino" << false;
        QTest::newRow("P.LIST lordo") << 9 << 1 << "txtPrezzoListinoLordo" << false;
        QTest::newRow("SC") << 11 << 0 << "txtSconto1" << false;
        QTest::newRow("P.NET") << 12 << 0 << "txtPrezzoNetto" << false;
        QTest::newRow("SC disabilitato") << 11 << 0 << "txtSconto1" << true;
    }

    void focus()
    {
        QFETCH(int, pulsante);
        QFETCH(int, lordo);
        QFETCH(QString, campo);
        QFETCH(bool, disabilitato);
        gPrezzoListinoLordo = qint16(lordo);
        frmMain* f = apri(0);
        auto* target = f->findChild<QLineEdit*>(campo);
        QVERIFY(target);
        f->txtCodProdotto->setFocus();
        if (disabilitato)
            target->setEnabled(false);
        f->cmdConto_Click(pulsante);
        QCOMPARE(f->focusWidget(), disabilitato ? static_cast<QWidget*>(f->txtCodProdotto)
                                                           : static_cast<QWidget*>(target));
    }

    // "&IVA": the rate chosen goes on the line, which is recomputed.
    void iva()
    {
        frmMain* f = apri(0);
        m_risposta = QString::number(n.p1) + u'|';
        f->cmdConto_Click(7);
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
        QCOMPARE(f->vendita().modelloRighe()->riga(0).sCodIva, QStringLiteral("T22"));
        f->flxVB->setFocus();
        f->selFlexRow(1);
        f->raiseSelChange();
        m_ricerche.clear();
        m_risposta = QString::number(n.iva10) + u'|';
        f->cmdConto_Click(13);
        QCOMPARE(m_ricerche.size(), 1);
        QCOMPARE(m_ricerche.at(0).r.sSql, QStringLiteral("SELECT TOP 9 RID, CODICE, DESCRIZIONE FROM Iva"));
        QCOMPARE(m_ricerche.at(0).r.sCampoOrder, QStringLiteral("CODICE"));
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
        const cRigaVendita& r = f->vendita().modelloRighe()->riga(0);
        QCOMPARE(r.lIDIva, n.iva10);
        QCOMPARE(r.sCodIva, QStringLiteral("T10"));
        const cImportiVendita a = calcolaImportiVendita(Currency::fromString(QStringLiteral("10")), Decimale(),
                                                        Decimale(), Decimale(), decimaleDi(QStringLiteral("10")),
                                                        decimaleDi(QStringLiteral("1")));
        QCOMPARE(r.cImporto, a.totaleRiga);
        QCOMPARE(r.cTotIvaProd, a.ivaRiga);
        QCOMPARE(f->focusWidget(), f->txtIVA);
    }
};

QTEST_MAIN(tst_frmMainConto)
#include "tst_frmMainConto.moc"
