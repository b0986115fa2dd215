// The bill window with the simulated register on the till's own link,
// offscreen at 1024x768, on SQLite and on MariaDB: sales typed and saved
// with the keys, the register accepting, refusing the "TOT" with an "ERR",
// or closing the connection at a chosen frame; the cashier answering the
// register's error dialog with its buttons. What the register printed is
// read back against the stored sale, and what the cashier is told says
// what reached the register: a deleted sale whose receipt stays printed,
// "Riprova" after a lost connection, a receipt cut half way, a stored line
// confirmed again as it was.

#include "bNegozioDati.h"
#include "cContoFinto.h"
#include "client/sale/bCancellaVendita.h"
#include "client/sale/cVendita.h"
#include "client/sale/ui/frmMain.h"
#include "client/startup/bScontrino.h"
#include "client/startup/cRegCassa.h"
#include "client/startup/ui/bAvvioClient.h"
#include "client/startup/ui/frmErrRegCassa.h"
#include "client/startup/ui/frmRegCassa.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "support/bProssimoModale.h"
#include "support/cPerTipo.h"
#include "support/cRegistratoreSimulato.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace client;
using namespace negozio;

namespace {

const QString kSrc = QStringLiteral("tst_frmMainRegistratore");

// The shop of the sale tests with the codes the cashier types: 8001 the
// pen, 8002 the notebook, both at 12,20 with VAT.
struct Negozio : NegozioBanco {
    bool crea()
    {
        if (!NegozioBanco::crea(kSrc))
            return false;
        for (const auto& [prodotto, codice] : {std::pair{p1, "8001"}, std::pair{p2, "8002"}})
            if (!esegui(QStringLiteral("UPDATE Prodotti SET CODICE = ? WHERE RID = ?"),
                        {QString::fromLatin1(codice), prodotto}))
                return false;
        return true;
    }
};

} // namespace

class tst_frmMainRegistratore : public QObject
{
    Q_OBJECT
public:
    explicit tst_frmMainRegistratore(TipoDb tipo) : m_tipo(tipo) {}

private:
    TipoDb m_tipo;
    std::unique_ptr<cTestEnv> m_env;
    Negozio n;
    std::unique_ptr<cRegistratoreSimulato> m_reg;
    QPointer<frmMain> m_f;
    std::unique_ptr<cContoFinto> m_altroConto;
    QPointer<QTimer> m_risponditore;
    // The error dialogs shown, by their text.
    QStringList m_errori;

    // The till's link to the simulated register, up before bill 1 opens
    // (as the start-up does it); the link's waits shortened where a case
    // waits for them.
    bool collega(int iTimeoutRisposta = 15000)
    {
        m_reg = std::make_unique<cRegistratoreSimulato>();
        if (!collegaRegistratore(*m_reg))
            return false;
        cImpostazioniRegCassa imp = regCassa()->link().impostazioni();
        imp.iTimeoutRisposta = iTimeoutRisposta;
        imp.iAttesaRiconnessione = 600;
        regCassa()->setImpostazioni(imp);
        return true;
    }

    // Bill 1 at the till's screen, active, the focus on the code.
    frmMain* apri()
    {
        auto* f = new frmMain;
        f->setAttribute(Qt::WA_DeleteOnClose);
        gConti[0] = f;
        f->startMe(0);
        f->showNormal();
        f->resize(1024, 768);
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            qWarning("il conto non si e' attivato");
        m_f = f;
        return f;
    }

    // The cashier's answer to each error dialog of the register: its
    // button, by name ("cmdRiprova", "cmdAnnulla", "cmdInterrompi").
    void rispondiCon(const QString& sBottone)
    {
        delete m_risponditore.data();
        m_risponditore = rispondi<frmErrRegCassa>([this, sBottone](frmErrRegCassa* d) {
            m_errori << d->findChild<QLabel*>(QStringLiteral("lblDesc"))->text();
            QTest::mouseClick(d->findChild<QPushButton*>(sBottone), Qt::LeftButton);
        });
    }

    static void digita(const QString& testo)
    {
        for (QChar c : testo)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    static void tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }
    // One tick of the arrow's timer: the key held down, then let go.
    void freccia(Qt::Key k)
    {
        QSignalSpy tick(m_f->TimerKeys, &QTimer::timeout);
        QTest::keyPress(QApplication::focusWidget(), k);
        QVERIFY(tick.wait(2000));
        QTest::keyRelease(QApplication::focusWidget(), k);
    }

    // The sale of a pen and a notebook, typed as the cashier does:
    // 8001 Enter, F6, 8002 Enter, F5. Its receipt is four frames: "RST",
    // two "REP", "TOT".
    void vendiDueRighe()
    {
        digita(QStringLiteral("8001"));
        tasto(Qt::Key_F6);
        digita(QStringLiteral("8002"));
        tasto(Qt::Key_F5);
    }

    QStringList messaggi() const { return m_env->msg().texts(); }
    qint32 documento() const { return intero(QStringLiteral("SELECT MAX(RID) FROM Movimenti")); }

    // The printed receipt i against the stored sale lSottoNumero of the
    // document; empty when they agree.
    QString stampatoComeSalvato(int i, qint32 lSottoNumero) const
    {
        if (i >= m_reg->scontrini().size())
            return QStringLiteral("scontrino %1 non stampato").arg(i + 1);
        return differenzeScontrino(m_reg->scontrini().at(i), documento(), lSottoNumero);
    }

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
        setCreaConto([] { return new frmMain; });
        setMostraOpzioni({});
        setTerminaProgramma([] {});
        client::gLaserChar = QStringLiteral("$");
        gMonitor = gStampa = gSimulaStampa = 0;
        m_errori.clear();
        m_env->msg().clear();
        // Another bill open: closing bill 1 does not end the till unless a
        // case says so.
        m_altroConto = std::make_unique<cContoFinto>();
        gConti[3] = m_altroConto.get();
    }
    void cleanup()
    {
        delete m_risponditore.data();
        delete m_f.data();
        gConti[0] = nullptr;
        gConti[3] = nullptr;
        m_altroConto.reset();
        chiudiRegCassa();
        rilasciaAvvioClient();
        m_reg.reset();
        gRegCassa.clear();
        client::gLaserChar.clear();
    }

    // Shift+F7 and Yes delete a sale whose receipt the register printed:
    // the books go down, the register keeps its receipt, and the cashier is
    // told so with the sale's number and total, and where to void it. A
    // receipt still waiting behind another in the link's queue is taken
    // out and never printed. Without a register model nothing more is
    // said.
    void cancellaVenditaStampata_data()
    {
        QTest::addColumn<bool>("registratore");
        QTest::addColumn<bool>("secondaVendita");
        QTest::addColumn<bool>("inCoda");
        QTest::addColumn<QString>("avviso");
        const QString stampato = QString::fromUtf8(
            "La vendita N° %1 è stata eliminata, ma il suo scontrino, già stampato dal Registratore di cassa, resta: "
            "annullarlo o registrarne il reso sul Registratore di cassa, non nella vendita al banco.");
        QTest::newRow("unica vendita del documento") << true << false << false << stampato.arg("1/1 di 24,40");
        QTest::newRow("seconda vendita del giorno") << true << true << false << stampato.arg("1/2 di 12,20");
        QTest::newRow("seconda vendita, scontrino in coda")
            << true << true << true
            << QString::fromUtf8("La vendita N° 1/2 di 12,20 è stata eliminata e il suo scontrino, ancora in attesa "
                                 "di invio, non sarà stampato dal Registratore di cassa.");
        QTest::newRow("senza registratore") << false << false << false << QString();
    }
    void cancellaVenditaStampata()
    {
        QFETCH(bool, registratore);
        QFETCH(bool, secondaVendita);
        QFETCH(bool, inCoda);
        QFETCH(QString, avviso);
        if (registratore)
            QVERIFY(collega());
        // The first receipt's "RST" answered late: the second sale's
        // receipt waits behind it.
        if (inCoda)
            m_reg->ritardoAl(1, 1500);
        apri();
        vendiDueRighe();
        if (secondaVendita) {
            tasto(Qt::Key_F2);
            digita(QStringLiteral("8001"));
            tasto(Qt::Key_F5);
        }
        if (registratore && !inCoda) {
            QTRY_COMPARE(m_reg->scontrini().size(), secondaVendita ? 2 : 1);
            QCOMPARE(stampatoComeSalvato(0, 1), QString());
        }
        const qint32 doc = documento();
        const int sottoNumero = m_f->txtSottoProg->text().toInt();
        QCOMPARE(sottoNumero, secondaVendita ? 2 : 1);
        const int frames = registratore ? int(m_reg->frames().size()) : 0;
        QVERIFY(messaggi().isEmpty());

        m_env->msg().answer(MsgResult::Yes);
        tasto(Qt::Key_F7, Qt::ShiftModifier);
        QStringList attesi{domandaCancellaVendita(1, sottoNumero)};
        if (!avviso.isEmpty())
            attesi << avviso;
        QCOMPARE(messaggi(), attesi);
        if (!avviso.isEmpty())
            QCOMPARE(m_env->msg().calls().at(1).icon, inCoda ? MsgIcon::Information : MsgIcon::Exclamation);
        // The books: the sale is gone.
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM DettagliMovimento WHERE FK_MOVIMENTO = ? AND EXTRAPROG = ?"),
                        {doc, sottoNumero}),
                 0);
        QCOMPARE(intero(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), secondaVendita ? 1 : 0);
        if (!registratore)
            return;
        // The register: nothing more for the deleted sale; the first
        // sale's receipt printed as stored.
        if (inCoda) {
            QTRY_COMPARE_WITH_TIMEOUT(m_reg->scontrini().size(), 1, 5000);
            QTest::qWait(200);
            QCOMPARE(int(m_reg->frames().size()), 4);
            QCOMPARE(m_reg->scontrini().size(), 1);
            QCOMPARE(stampatoComeSalvato(0, 1), QString());
        } else {
            QTest::qWait(100);
            QCOMPARE(int(m_reg->frames().size()), frames);
        }
    }

    // The driver closes the connection at a frame of the receipt, and the
    // cashier answers "Riprova": the link connects again and the receipt
    // goes out whole from its "RST", printed once as stored. Cut at its
    // "TOT", the receipt may be printed already: it is not sent again and
    // the cashier is told to check it. With the driver gone for good,
    // "Riprova" tells where to connect, and "Connetti" there prints it.
    void riprovaDopoCaduta_data()
    {
        QTest::addColumn<int>("chiusaAl");
        QTest::addColumn<bool>("driverFermo");
        QTest::newRow("al primo REP") << 2 << false;
        QTest::newRow("al secondo REP") << 3 << false;
        QTest::newRow("al TOT") << 4 << false;
        QTest::newRow("al secondo REP, driver fermo") << 3 << true;
    }
    void riprovaDopoCaduta()
    {
        QFETCH(int, chiusaAl);
        QFETCH(bool, driverFermo);
        QVERIFY(collega());
        m_reg->chiudiAl(chiusaAl);
        const quint16 porta = m_reg->porta();
        if (driverFermo)
            connect(m_reg.get(), &cRegistratoreSimulato::frameRicevuto, m_reg.get(), [this, chiusaAl](int k) {
                if (k == chiusaAl)
                    QTimer::singleShot(0, m_reg.get(), [this] { m_reg->ferma(); });
            });
        rispondiCon(QStringLiteral("cmdRiprova"));
        apri();
        vendiDueRighe();
        QTRY_COMPARE(m_errori.size(), 1);
        QCOMPARE(m_errori.at(0),
                 QStringLiteral("Errore -3 - Connessione con l'interfaccia del Registratore di cassa interrotta"));
        if (driverFermo) {
            QTRY_COMPARE_WITH_TIMEOUT(messaggi(), QStringList{messaggioRiconnessioneFallita()}, 5000);
            QCOMPARE(messaggi().at(0),
                     QString::fromUtf8("Il Registratore di cassa non risponde: gli scontrini in coda partiranno dopo "
                                       "\"Connetti\" nella finestra del Registratore di cassa (clic sulla spia "
                                       "accanto a \"Cassa\")."));
            QVERIFY(regCassa()->Buffer().startsWith(QString::fromLatin1(componiFrame(QStringLiteral("RST")))));
            // The light beside "Cassa" opens the link window; its "Connetti".
            QVERIFY(m_reg->avvia(porta));
            QTest::mouseClick(m_f->findChild<QFrame*>(QStringLiteral("shRegCassa")), Qt::LeftButton);
            QVERIFY(regCassa()->isVisible());
            QTest::mouseClick(regCassa()->findChild<QPushButton*>(QStringLiteral("cmdConnect")), Qt::LeftButton);
        }
        QTRY_VERIFY(regCassa()->statoConnessione());
        QTRY_VERIFY_WITH_TIMEOUT(regCassa()->link().bufferBytes().isEmpty()
                                     && regCassa()->link().frameInAttesa().isEmpty(),
                                 5000);
        QTest::qWait(100);
        QCOMPARE(m_reg->connessioni(), 2);
        QVERIFY2(m_reg->fuoriScontrino().isEmpty(), qPrintable(m_reg->fuoriScontrino().join(u'|')));
        QCOMPARE(m_errori.size(), 1);
        if (chiusaAl == 4) {
            // Not sent again: the cashier checks the register.
            QCOMPARE(int(m_reg->frames().size()), chiusaAl);
            QVERIFY(m_reg->scontrini().isEmpty());
            QCOMPARE(messaggi(),
                     QStringList{QString::fromUtf8(
                         "Il collegamento si è interrotto prima che il Registratore di cassa confermasse lo "
                         "scontrino della vendita N° 1/1, che non viene inviato di nuovo: controllare se è stato "
                         "stampato e, se manca, batterlo a mano sul Registratore di cassa.")});
            return;
        }
        // Again from "RST" on the new connection, printed once as stored.
        QCOMPARE(m_reg->records().at(chiusaAl), QStringLiteral("RST"));
        QCOMPARE(int(m_reg->frames().size()), chiusaAl + 4);
        QCOMPARE(m_reg->scontrini().size(), 1);
        QCOMPARE(stampatoComeSalvato(0, 1), QString());
        if (!driverFermo)
            QVERIFY(messaggi().isEmpty());
        // The next sale prints as usual.
        m_env->msg().clear();
        m_f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f));
        tasto(Qt::Key_F2);
        digita(QStringLiteral("8002"));
        tasto(Qt::Key_F5);
        QTRY_COMPARE(m_reg->scontrini().size(), 2);
        QCOMPARE(stampatoComeSalvato(1, 2), QString());
        QVERIFY(messaggi().isEmpty());
    }

    // A receipt the register took only in part, dropped: the cashier is
    // told that it reached the register in part, which may hold it open;
    // a receipt nothing of which was taken, that it was not sent.
    void scontrinoInParte_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("atteso");
        const QString inParte = QString::fromUtf8(
            "Lo scontrino della vendita N° 1/1 è arrivato solo in parte al Registratore di cassa (%1), che può tenerlo "
            "aperto: chiuderlo o annullarlo sul Registratore di cassa.");
        QTest::newRow("ERR al TOT, Annulla tutto") << "err tot" << inParte.arg(QStringLiteral("invio annullato"));
        QTest::newRow("ERR al TOT, Interrompi") << "err tot interrompi" << inParte.arg(QStringLiteral("invio annullato"));
        QTest::newRow("NAK al RST, Annulla tutto")
            << "nak rst"
            << QString::fromUtf8("Lo scontrino della vendita N° 1/1 non è stato inviato al Registratore di cassa: "
                                 "invio annullato.");
        QTest::newRow("chiusura con il TOT in sospeso")
            << "chiusura" << inParte.arg(QStringLiteral("chiusura del programma"));
    }
    void scontrinoInParte()
    {
        QFETCH(QString, caso);
        QFETCH(QString, atteso);
        const bool bChiusura = caso == QLatin1String("chiusura");
        QVERIFY(collega(bChiusura ? 1500 : 15000));
        if (caso.startsWith(QLatin1String("err tot")))
            m_reg->errAl(4, 12, QStringLiteral("CARTA ESAURITA"));
        else if (caso == QLatin1String("nak rst"))
            m_reg->nakAl(1);
        else
            m_reg->silenzioAl(4);
        rispondiCon(caso.endsWith(QLatin1String("interrompi")) ? QStringLiteral("cmdInterrompi")
                                                               : QStringLiteral("cmdAnnulla"));
        apri();
        vendiDueRighe();
        if (bChiusura) {
            QTRY_COMPARE(int(m_reg->frames().size()), 4);
            // The last bill closes: the till ends, the link with it.
            gConti[3] = nullptr;
            QVERIFY(m_f->close());
            QTRY_VERIFY(m_reg->offRicevuto());
            QVERIFY(m_errori.isEmpty());
            // The till's end released the access object: the next cases
            // reach the same database again.
            ado().setTipoServer(m_tipo == TipoDb::MySql ? 2 : 1);
        } else {
            QTRY_COMPARE(m_errori.size(), 1);
            QCOMPARE(m_errori.at(0), caso == QLatin1String("nak rst")
                                         ? QStringLiteral("Errore -1 - ") + testoErrNak()
                                         : QStringLiteral("Errore 12 - CARTA ESAURITA"));
            QTRY_COMPARE(messaggi().size(), 1);
        }
        QCOMPARE(messaggi(), QStringList{atteso});
        QCOMPARE(m_env->msg().calls().at(0).icon, MsgIcon::Exclamation);
        // What the register took: "RST" and the two lines when the "TOT"
        // was refused or left unanswered; nothing printed.
        QStringList presi;
        for (const QString& r : m_reg->records())
            presi << r.left(3);
        QCOMPARE(presi.join(u' '), caso == QLatin1String("nak rst") ? QStringLiteral("RST")
                                   : bChiusura                      ? QStringLiteral("RST REP REP TOT OFF")
                                                                    : QStringLiteral("RST REP REP TOT"));
        QVERIFY(m_reg->scontrini().isEmpty());
    }

    // A stored line confirmed again as it was (loaded by the arrow, F6)
    // leaves the printed receipt true: no warning, nothing sent. A line
    // whose quantity changed is named, alone. The keys after the
    // save (F6, 8001 Enter, F5) add a new line here: its own receipt, no
    // warning.
    void righeGiaInviate_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("avviso");
        QTest::addColumn<int>("scontrini");
        QTest::newRow("riga caricata e confermata com'era") << "com'era" << "" << 1;
        QTest::newRow("quantità cambiata") << "quantita" << "8002 QUADERNO" << 1;
        QTest::newRow("F6, 8001 Enter, F5") << "nuova" << "" << 2;
    }
    void righeGiaInviate()
    {
        QFETCH(QString, caso);
        QFETCH(QString, avviso);
        QFETCH(int, scontrini);
        QVERIFY(collega());
        apri();
        vendiDueRighe();
        QTRY_COMPARE(m_reg->scontrini().size(), 1);
        QCOMPARE(stampatoComeSalvato(0, 1), QString());
        QVERIFY(messaggi().isEmpty());

        if (caso == QLatin1String("nuova")) {
            tasto(Qt::Key_F6);
            digita(QStringLiteral("8001"));
        } else {
            // The saved sale shows its first line current: the arrow down
            // loads the second into the entry row.
            freccia(Qt::Key_Down);
            QCOMPARE(m_f->txtCodProdotto->text(), QStringLiteral("8002"));
            if (caso == QLatin1String("quantita")) {
                m_f->txtQta->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(m_f->txtQta->hasFocus());
                m_f->txtQta->selectAll();
                digita(QStringLiteral("3"));
            } else {
                tasto(Qt::Key_F6);
            }
            QCOMPARE(m_f->vendita().modelloRighe()->riga(1).stato, StatoRiga::Modificata);
        }
        tasto(Qt::Key_F5);
        QCOMPARE(messaggi(), avviso.isEmpty()
                                 ? QStringList()
                                 : QStringList{QString::fromUtf8("Attenzione! Le righe seguenti sono già state inviate "
                                                                 "al Registratore di cassa:\r - ")
                                               + avviso
                                               + QString::fromUtf8("\rlo scontrino già emesso non cambia. Per "
                                                                   "restituire merce registrare un reso.")});
        QTRY_COMPARE(m_reg->scontrini().size(), scontrini);
        QTest::qWait(200);
        QCOMPARE(m_reg->scontrini().size(), scontrini);
        if (scontrini == 2) {
            QCOMPARE(m_reg->scontrini().at(1).righe.size(), 1);
            QVERIFY(m_reg->scontrini().at(1).righe.at(0).startsWith(QStringLiteral("REP8001")));
        }
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return eseguiPerTipo<tst_frmMainRegistratore>(argc, argv);
}
#include "tst_frmMainRegistratore.moc"
