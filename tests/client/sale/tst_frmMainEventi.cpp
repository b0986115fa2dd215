// The bill window's smaller events: closing a bill and the last one (the
// register link closed with "OFF", then the program), one answer to a
// register error whatever the number of bills, the label shortcuts and the
// cash-account refusal, the blinking signs, the arrow keys at the grid's
// ends, an empty alternatives list, the print mark's two questions and the
// customer handed back by the card.

#include "client/sale/bCalcoliVendita.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/bQuarneloClientVB.h"
#include "client/startup/bScontrino.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmErrRegCassa.h"
#include "client/startup/ui/frmRegCassa.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/ui/bCampi.h"
#include "support/cDatiTest.h"
#include "support/cRegistratoreSimulato.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace client;

namespace {

QString scontrino()
{
    return testoScontrino({{"A1", "PENNA", Currency(1), Currency(2), Currency(22)},
                           {"A2", "MATITA", Currency(2), Currency(1), Currency(22)}});
}

// Runs passo on the active modal window, from the event loop, while one is
// open.
class cAutomaModale : public QObject
{
public:
    explicit cAutomaModale(std::function<void(QWidget*)> p) : m_passo(std::move(p))
    {
        connect(&m_t, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w->isVisible())
                m_passo(w);
        });
        m_t.start(30);
    }

private:
    std::function<void(QWidget*)> m_passo;
    QTimer m_t;
};

} // namespace

class tst_frmMainEventi : public QObject
{
    Q_OBJECT
    std::unique_ptr<cTestEnv> m_env;
    std::unique_ptr<cRegistratoreSimulato> m_reg;
    qint32 m_banco = 0, m_rossi = 0;
    int m_fine = 0;

    frmMain* apri(qint16 conto)
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[size_t(conto)] = f;
        f->startMe(conto);
        return f;
    }
    // The link to the simulated register, up before the bills open.
    void collega()
    {
        m_reg = std::make_unique<cRegistratoreSimulato>();
        QVERIFY(m_reg->avvia());
        gRegCassa = QStringLiteral("TEST");
        cImpostazioniRegCassa imp;
        imp.sModello = QStringLiteral("TEST");
        imp.iPorta = m_reg->porta();
        imp.iTimeoutRisposta = 15000;
        frmRegCassa* w = regCassa();
        w->setImpostazioni(imp);
        w->link().connetti();
        QTRY_VERIFY(w->statoConnessione());
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<cTestEnv>();
        m_env->useSqlite();
        resetGlobaliVendita();
        cDatiTest d;
        const qint32 tipo = d.tipoDocumento({.codice = QStringLiteral("VB")});
        m_banco = d.cliente({.denominazione = QStringLiteral("Cliente banco"), .numero = 31});
        m_rossi = d.cliente({.denominazione = QStringLiteral("Rossi"), .numero = 7});
        QVERIFY2(d.ok(), qPrintable(d.errori()));
        gTipoDocVb = tipo;
        gClientePredefinito = m_banco;
        gRegCassa.clear();
        client::gIDCassa = 1;
        setCreaConto([] { return new frmMain; });
        m_fine = 0;
        setTerminaProgramma([this] { ++m_fine; });
    }
    void cleanup()
    {
        rilasciaAvvioClient();
        chiudiRegCassa();
        m_reg.reset();
        gRegCassa.clear();
        m_env.reset();
    }

    // Bill 2 closes: the till goes on. The last bill closes: the link sends
    // "OFF", then the program ends.
    void chiusura()
    {
        collega();
        if (QTest::currentTestFailed())
            return;
        frmMain* primo = apri(0);
        frmMain* secondo = apri(1);
        // The register sign shows the link window, normally hidden.
        QVERIFY(!regCassa()->isVisible());
        QTest::mouseClick(primo->findChild<QFrame*>(QStringLiteral("shRegCassa")), Qt::LeftButton);
        QVERIFY(regCassa()->isVisible());
        QVERIFY(secondo->close());
        QCOMPARE(m_fine, 0);
        QVERIFY(esisteRegCassa());
        QVERIFY(!m_reg->offRicevuto());
        QVERIFY(primo->close());
        QCOMPARE(m_fine, 1);
        QVERIFY(!esisteRegCassa());
        QTRY_VERIFY(m_reg->offRicevuto());
    }

    // The register light beside "Cassa" shows what the link does, in every
    // bill, also in a bill opened before the driver was started (as at the
    // client's start): connected, sending switched off by "Attiva", driver
    // gone, connected again by "Connetti".
    void spiaRegistratore()
    {
        gRegCassa = QStringLiteral("TEST");
        frmMain* primo = apri(0);
        auto* spia1 = primo->findChild<QFrame*>(QStringLiteral("shRegCassa"));
        QVERIFY(spia1->isVisible());
        const auto stato = [](QFrame* spia) -> QString { return spia->toolTip() + u' ' + spia->styleSheet(); };
        const QString rosso = QStringLiteral("Registratore di cassa: non collegato background-color: #d00000; border-radius: 8px;");
        const QString verde = QStringLiteral("Registratore di cassa: collegato background-color: #00a000; border-radius: 8px;");
        const QString giallo =
            QStringLiteral("Registratore di cassa: invio disattivato background-color: #e0a000; border-radius: 8px;");
        QCOMPARE(stato(spia1), rosso);
        collega();
        QCOMPARE(stato(spia1), verde);
        frmMain* secondo = apri(1);
        auto* spia2 = secondo->findChild<QFrame*>(QStringLiteral("shRegCassa"));
        QCOMPARE(stato(spia2), verde);

        frmRegCassa* w = regCassa();
        w->show();
        auto* attiva = w->findChild<QPushButton*>(QStringLiteral("chkConnessione"));
        QTest::mouseClick(attiva, Qt::LeftButton);
        QCOMPARE(stato(spia1), giallo);
        QCOMPARE(stato(spia2), giallo);
        QTest::mouseClick(attiva, Qt::LeftButton);
        QCOMPARE(stato(spia1), verde);

        const quint16 porta = m_reg->porta();
        m_reg->ferma();
        QTRY_COMPARE(stato(spia1), rosso);
        QCOMPARE(stato(spia2), rosso);
        QVERIFY(m_reg->avvia(porta));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdConnect")), Qt::LeftButton);
        QTRY_COMPARE(stato(spia1), verde);
        QCOMPARE(stato(spia2), verde);
        QVERIFY(m_env->msg().calls().isEmpty());
    }

    // Two bills listen to the link; one "ERR" reply: one dialog, and
    // "Riprova" sends the refused frame once more.
    void erroreRegistratore()
    {
        collega();
        if (QTest::currentTestFailed())
            return;
        m_reg->errAl(3, 5, QStringLiteral("CARTA ESAURITA"));
        apri(0);
        apri(1);
        QStringList messaggi;
        QPointer<QWidget> ultimo;
        cAutomaModale automa([&](QWidget* m) {
            auto* dlg = qobject_cast<frmErrRegCassa*>(m);
            if (!dlg || dlg == ultimo)
                return;
            ultimo = dlg;
            messaggi << dlg->findChild<QLabel*>(QStringLiteral("lblDesc"))->text();
            dlg->findChild<QPushButton*>(QStringLiteral("cmdRiprova"))->click();
        });
        regCassa()->sendData(scontrino());
        QTRY_COMPARE(m_reg->scontrini().size(), 1);
        QTest::qWait(200);
        QCOMPARE(messaggi, QStringList{"Errore 5 - CARTA ESAURITA"});
        QCOMPARE(m_reg->frames().count(m_reg->frames().at(2)), 2);
        QCOMPARE(m_reg->scontrini().at(0).righe.size(), 2);
    }

    // The labels open their windows; the takings need the cash account.
    void etichette()
    {
        frmMain* f = apri(0);
        QStringList aperte;
        f->setApriDaEtichetta([&](const QString& s, qint32 k) { aperte << s + u' ' + QString::number(k); });
        QCOMPARE(f->lblDescCliente->toolTip(), QStringLiteral("Fai doppio click per visualizzare la scheda"));
        QCOMPARE(f->lblDescPagamento->toolTip(), QStringLiteral("Fai doppio click per visualizzare l'incasso giornaliero"));
        QCOMPARE(f->lblSaldo->toolTip(), QStringLiteral("Doppio Click per visualizzare l'Estratto Conto"));

        setTag(f->txtCodCliente, QStringLiteral("-1"));
        QTest::mouseDClick(f->lblDescCliente, Qt::LeftButton);
        gContoCassa = -1;
        setTag(f->lblDescPagamento, QStringLiteral("3"));
        QTest::mouseDClick(f->lblDescPagamento, Qt::LeftButton);
        QCOMPARE(m_env->msg().texts(),
                 QStringList{QString::fromUtf8("Per visualizzare l'incasso giornaliero è necessario impostare il conto "
                                               "della Cassa nelle opzioni (CTRL+F11)")});
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Critical);
        gContoCassa = 4;
        QTest::mouseDClick(f->lblDescPagamento, Qt::LeftButton);
        setTag(f->txtCodProdotto, QString());
        f->lblGiacenza_DblClick();
        setTag(f->txtCodProdotto, QStringLiteral("9"));
        f->lblGiacenza_DblClick();
        setTag(f->txtCodCliente, QString::number(m_rossi));
        QTest::mouseDClick(f->lblSaldo, Qt::LeftButton);
        // No register model: the link window does not open.
        f->lblRegCassa_Click();
        QCOMPARE(aperte, (QStringList{"frmAnagrafica -1", "frmSaldoCassa 3", "frmDettaglioGiacenze 9",
                                      "frmEstrattoContoVB " + QString::number(m_rossi)}));
        gContoCassa = -1;
    }

    // The flagged-customer sign starts for a tag of exactly "1" and stops
    // when the window is cleared.
    void clienteSegnalato_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("lampeggia");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1 with a blank") << "1 " << false;
    }
    void clienteSegnalato()
    {
        QFETCH(QString, tag);
        QFETCH(bool, lampeggia);
        frmMain* f = apri(0);
        auto* pct = f->findChild<QLabel*>(QStringLiteral("pctSegnala"));
        QVERIFY(pct);
        setTag(pct, tag);
        f->showClienteSegnalato();
        QCOMPARE(f->tmrSegnala->isActive(), lampeggia);
        QCOMPARE(f->tmrSegnala->interval(), 500);
        if (lampeggia) {
            const bool prima = pct->isVisible();
            QTest::qWait(600);
            QVERIFY(pct->isVisible() != prima || pct->isVisibleTo(f) != prima);
        }
        f->resetTotali();
        QVERIFY(!f->tmrSegnala->isActive());
        QVERIFY(!pct->isVisibleTo(f));
    }

    // The credit sign blinks only for a balance strictly above the limit
    // of a customer whose check is on.
    void fido_data()
    {
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("controlla");
        QTest::addColumn<bool>("avviso");
        QTest::newRow("equal to the limit") << "1" << 100.0 << true << false;
        QTest::newRow("a cent above") << "1" << 100.01 << true << true;
        QTest::newRow("below") << "1" << 20.0 << true << false;
        QTest::newRow("check off") << "-1" << 500.0 << false << false;
    }
    void fido()
    {
        QFETCH(QString, controllo);
        QFETCH(double, saldo);
        QFETCH(bool, controlla);
        QFETCH(bool, avviso);
        const cSaldoFido r =
            client::aggiornaSaldoFido(Currency::fromDouble(saldo), Currency(), Currency(), controllo, Currency(100));
        QCOMPARE(r.bControlla, controlla);
        QCOMPARE(r.bAvviso, avviso);
    }

    // A held arrow at the grid's ends, or on an empty grid, moves nothing.
    void frecceAiBordi_data()
    {
        QTest::addColumn<int>("righe");
        QTest::addColumn<int>("partenza");
        QTest::addColumn<int>("tasto");
        QTest::newRow("Up on the first line") << 3 << 0 << int(Qt::Key_Up);
        QTest::newRow("Down on the last line") << 3 << 2 << int(Qt::Key_Down);
        QTest::newRow("empty grid") << 0 << -1 << int(Qt::Key_Down);
    }
    void frecceAiBordi()
    {
        QFETCH(int, righe);
        QFETCH(int, partenza);
        QFETCH(int, tasto);
        frmMain* f = apri(0);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        cVendita& v = f->vendita();
        for (int i = 0; i < righe; ++i) {
            cRigaVendita r;
            r.sCodice = QStringLiteral("P%1").arg(i);
            v.aggiungiRiga(r);
        }
        if (partenza >= 0)
            f->flxVB->setCurrentIndex(v.modelloRighe()->index(partenza, colCodice));
        QTest::keyPress(f->txtCodProdotto, Qt::Key(tasto));
        QTest::qWait(350);
        QTest::keyRelease(f->txtCodProdotto, Qt::Key(tasto));
        QCOMPARE(f->flxVB->currentIndex().row(), partenza);
    }

    // An empty alternatives list: nothing happens.
    void alternativiVuoti()
    {
        frmMain* f = apri(0);
        cRigaVendita r;
        r.sCodice = QStringLiteral("P1");
        f->vendita().aggiungiRiga(r);
        f->lswAlternativi->clear();
        f->lswAlternativi_DblClick();
        QCOMPARE(f->vendita().modelloRighe()->rowCount(), 1);
        QCOMPARE(m_env->msg().texts(), QStringList());
    }

    // The print mark: the question after the state, then the confirmation;
    // No at either leaves the print date.
    void segnoStampa_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QList<int>>("risposte");
        QTest::addColumn<QStringList>("domande");
        const QString fatto = QStringLiteral("Segnare questo documento come \"gia stampato\"?");
        const QString daFare = QStringLiteral("Segnare questo documento come \"da stampare\"?");
        const QString conferma = QStringLiteral("Confermare l'operazione?");
        QTest::newRow("No first") << "" << QList<int>{int(MsgResult::No)} << QStringList{fatto};
        QTest::newRow("No to the confirmation")
            << "" << QList<int>{int(MsgResult::Yes), int(MsgResult::No)} << QStringList{fatto, conferma};
        QTest::newRow("printed, No to the confirmation")
            << "02/03/2026" << QList<int>{int(MsgResult::Yes), int(MsgResult::No)} << QStringList{daFare, conferma};
        QTest::newRow("both Yes") << "" << QList<int>{int(MsgResult::Yes), int(MsgResult::Yes)}
                                  << QStringList{fatto, conferma};
    }
    void segnoStampa()
    {
        QFETCH(QString, data);
        QFETCH(QList<int>, risposte);
        QFETCH(QStringList, domande);
        frmMain* f = apri(0);
        auto* lbl = f->findChild<QLabel*>(QStringLiteral("lblDataStampa"));
        lbl->setText(data);
        for (int r : risposte)
            m_env->msg().answer(MsgResult(r));
        QTest::mouseDClick(f->pctPrint, Qt::LeftButton);
        QCOMPARE(m_env->msg().texts(), domande);
        for (const cScriptedCall& c : m_env->msg().calls()) {
            QCOMPARE(c.buttons, MsgButtons::YesNo);
            QCOMPARE(c.icon, MsgIcon::Question);
        }
        if (risposte.size() < 2 || risposte.at(1) == int(MsgResult::No))
            QCOMPARE(lbl->text(), data);
    }

    // A customer saved in the card comes into the sale.
    void clienteDallaScheda()
    {
        frmMain* f = apri(0);
        f->mFrmAnagrafica_evtUnloadWithRecord(m_rossi);
        QCOMPARE(f->txtCodCliente->property("Tag").toString(), QString::number(m_rossi));
        QCOMPARE(f->lblDescCliente->text(), QStringLiteral("Rossi"));
        QCOMPARE(f->vendita().testata().lIDCliente, m_rossi);
        QVERIFY(!f->txtCodCliente->text().isEmpty());
        // A key below 0 changes nothing.
        f->mFrmAnagrafica_evtUnloadWithRecord(-1);
        QCOMPARE(f->lblDescCliente->text(), QStringLiteral("Rossi"));
    }
};

QTEST_MAIN(tst_frmMainEventi)
#include "tst_frmMainEventi.moc"
