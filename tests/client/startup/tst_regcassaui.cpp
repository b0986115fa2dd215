// The register link's windows, used as the cashier uses them: the link
// window's log and toggles, the buffer viewer, the error dialog and the
// client-wide answer to a link error, and the close at the client's end.

#include "client/startup/bRegCassa.h"
#include "client/startup/bScontrino.h"
#include "client/startup/ui/frmBuffer.h"
#include "client/startup/ui/frmErrRegCassa.h"
#include "client/startup/ui/frmRegCassa.h"
#include "support/cRegistratoreSimulato.h"
#include "support/cTestEnv.h"

#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace client;

namespace {
// Two articles whose codes come from the prefix: scontrino("A") gives A1 and A2. The prefix shows
// up in the frames, so a test can recognise its own bill by it, as in REPA1.
QString scontrino(const QString& prefisso)
{
    return testoScontrino({{prefisso + "1", "PENNA", Currency(1), Currency(2), Currency(22)},
                           {prefisso + "2", "MATITA", Currency(2), Currency(1), Currency(22)}});
}

// Takes the port from the simulated register, so the callers start it with avvia() first. The 15
// second default keeps a slow run from ending in a reply timeout; a test that needs a missing
// reply passes a shorter one.
cImpostazioniRegCassa impostazioni(const cRegistratoreSimulato& reg, int timeoutMs = 15000)
{
    cImpostazioniRegCassa imp;
    imp.sModello = QStringLiteral("TEST");
    imp.iPorta = reg.porta();
    imp.iTimeoutRisposta = timeoutMs;
    return imp;
}

// Runs `passo` on the active modal window each time it changes, from the
// event loop, while a modal window runs.
class cAutomaModale : public QObject
{
public:
    // Called at each timer tick that finds a visible modal window, even if it is the same one as
    // at the tick before. A step that must happen once per window therefore has to keep its own
    // state, as the callers do with a counter or a pointer.
    std::function<void(QWidget*)> passo;
    explicit cAutomaModale(std::function<void(QWidget*)> p) : passo(std::move(p))
    {
        connect(&m_t, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w->isVisible())
                passo(w);
        });
        // Ticking starts at construction, so the automaton must exist before the call that opens
        // the modal window: that call does not return until the window is answered.
        m_t.start(30);
    }

private:
    QTimer m_t;
};
}

class tst_RegCassaUi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewerDelBuffer();
    void dialogoErrore();
    void finestraDelCollegamento();
    void avvioSenzaDriver();
    void monitor_data();
    void monitor();
    void unDialogoPerTuttoIlClient();
    void chiusuraDelClient_data();
    void chiusuraDelClient();
};

void tst_RegCassaUi::viewerDelBuffer()
{
    cTestEnv env;
    frmBuffer v;
    // Eleven characters cut the batch inside its second frame: STX, RST49 and ETX are seven, STX
    // and REP four more. The viewer has to show such a broken tail as it is, with the control
    // characters written as tags.
    v.startMe(daWindows1252(componiBatch(scontrino("A")).left(11)), 0);
    QCOMPARE(v.testo(), QStringLiteral("<STX>RST49<ETX><STX>REP"));
    QCOMPARE(v.windowTitle(), QStringLiteral("Buffer"));
    v.startMe(QString(), 0);
    QVERIFY(v.testo().isEmpty());
    v.close();

    // The link window's "Buffer": the queue as it stands, one viewer.
    frmRegCassa w;
    // The link has not been connected, so the frames stay queued and the viewer has something to
    // show.
    w.sendData(scontrino("A"));
    QVERIFY(w.Buffer().startsWith(QChar(0x02)));
    w.findChild<QPushButton*>("Command1")->click();
    QVERIFY(w.viewer());
    QVERIFY(w.viewer()->isVisible());
    QVERIFY(w.viewer()->testo().startsWith("<STX>RST49<ETX><STX>REPA1"));
    frmBuffer* primo = w.viewer();
    w.findChild<QPushButton*>("Command1")->click();
    // The second click must reuse the first viewer: the same pointer, and still one frmBuffer
    // among the children of the window.
    QCOMPARE(w.viewer(), primo);
    QCOMPARE(w.findChildren<frmBuffer*>().size(), 1);
}

void tst_RegCassaUi::dialogoErrore()
{
    cTestEnv env;
    frmErrRegCassa dlg;
    int passo = 0;
    bool viewerVisto = false;
    // Starts at -1, a value different from the 0 expected later, so that a viewer that did not
    // open cannot pass for an unanswered dialog.
    int azioneColViewerAperto = -1;
    // The steps run while startMe() below blocks. Step 0 tries the keys and opens the viewer, step
    // 1 reads and closes the viewer, step 2 answers the dialog once it is the active modal window
    // again.
    cAutomaModale automa([&](QWidget* w) {
        if (passo == 0 && w == &dlg) {
            QCOMPARE(dlg.findChild<QLabel*>("lblDesc")->text(), QStringLiteral("Errore -1 - PROVA"));
            // Esc does not answer.
            QTest::keyClick(&dlg, Qt::Key_Escape);
            // Nor does the barcode scanner's Enter, wherever the focus is:
            // a default button would resend a frame the register may have
            // printed already.
            for (QWidget* dove : {static_cast<QWidget*>(&dlg), static_cast<QWidget*>(dlg.findChild<QPushButton*>("cmdRiprova")),
                                  static_cast<QWidget*>(dlg.findChild<QPushButton*>("cmdAnnulla")),
                                  static_cast<QWidget*>(dlg.findChild<QPushButton*>("cmdInterrompi"))}) {
                // The focus goes round the dialog and its three answer buttons, since a focused
                // button could take Enter even where no default button is set. The digits come
                // first, as a scanner types the code and then ends it with Enter.
                dove->setFocus();
                QTest::keyClicks(dove, "8001234567895");
                QTest::keyClick(dove, Qt::Key_Return);
                QTest::keyClick(dove, Qt::Key_Enter);
            }
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.Azione, 0);
            // Clicked from the event loop: the viewer runs a modal loop of
            // its own, in which this automaton must go on.
            QTimer::singleShot(0, dlg.findChild<QPushButton*>("cmdBuffer"), &QPushButton::click);
            // Set before the queued click runs, so the tick that finds the viewer is already in
            // step 1.
            passo = 1;
        } else if (passo == 1 && qobject_cast<frmBuffer*>(w)) {
            // Only recorded here and checked after startMe() returns, so that a wrong text does
            // not keep the viewer from being closed and the dialog from being answered.
            viewerVisto = static_cast<frmBuffer*>(w)->testo() == QStringLiteral("<STX>RST49<ETX>");
            azioneColViewerAperto = dlg.Azione;
            w->close();
            passo = 2;
        } else if (passo == 2 && w == &dlg) {
            QVERIFY(dlg.isVisible());
            // This is the answer that ends startMe(); it leaves Azione at 2, while 0 stands for no
            // answer yet.
            dlg.findChild<QPushButton*>("cmdAnnulla")->click();
            passo = 3;
        }
    });
    dlg.startMe(QStringLiteral("Errore -1 - PROVA"), daWindows1252(componiFrame("RST")));
    // A failed QVERIFY or QCOMPARE inside the lambda returns from the lambda alone, so the test
    // function has to stop by itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(passo, 3);
    QVERIFY(viewerVisto);
    QCOMPARE(azioneColViewerAperto, 0);
    QCOMPARE(dlg.Azione, 2);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Registratore di Cassa"));
}

void tst_RegCassaUi::finestraDelCollegamento()
{
    cTestEnv env;
    cRegistratoreSimulato reg;
    QVERIFY(reg.avvia());
    frmRegCassa w;
    w.setImpostazioni(impostazioni(reg));
    auto* cmdConnect = w.findChild<QPushButton*>("cmdConnect");
    auto* chkConnessione = w.findChild<QAbstractButton*>("chkConnessione");
    QVERIFY(!chkConnessione->isChecked());
    // isVisible() on a child is true only if its window is shown too, so the button checks need
    // the window on screen.
    w.show();
    QVERIFY(cmdConnect->isVisible());
    cmdConnect->click();
    // The connection completes in the event loop, hence the wait. The tick and the hidden button
    // are read after it because they follow the connection state.
    QTRY_VERIFY(w.statoConnessione());
    QVERIFY(chkConnessione->isChecked());
    QVERIFY(!cmdConnect->isVisible());
    QVERIFY(w.testoMonitor().contains("INF: Connessione Aperta"));
    QCOMPARE(w.findChild<QPlainTextEdit*>("txtMonitor")->font().family(), QStringLiteral("Courier New"));

    // "Nascondi" and showing again keep the log.
    w.findChild<QPushButton*>("cmdHide")->click();
    QVERIFY(!w.isVisible());
    // Besides the log check, this puts the window back on screen for the wait on cmdConnect at the
    // end.
    w.show();
    QVERIFY(w.testoMonitor().contains("INF: Connessione Aperta"));

    // "Interrompi" unticks "Attiva".
    w.interrompi();
    QVERIFY(!chkConnessione->isChecked());
    chkConnessione->click();
    QVERIFY(w.link().attiva());

    // The link is lost from the register's side here: the window has to log it and offer
    // cmdConnect again without a click.
    reg.ferma();
    QTRY_VERIFY(!w.statoConnessione());
    QTRY_VERIFY(cmdConnect->isVisible());
    QVERIFY(w.testoMonitor().contains("INF: Connessione Chiusa"));
}

void tst_RegCassaUi::avvioSenzaDriver()
{
    cTestEnv env;
    cImpostazioniRegCassa imp;
    imp.sModello = QStringLiteral("ASSENTE");
    // A model without a driver still gives a window, hidden and unticked, with one message to the
    // cashier. An empty model gives a null pointer and no message, so the count of calls stays at
    // 1 at the end.
    frmRegCassa* w = avviaRegCassa(imp);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Interfaccia Registratore di Cassa: ASSENTE"));
    QVERIFY(!w->isVisible());
    QVERIFY(!w->statoConnessione());
    QVERIFY(!w->findChild<QAbstractButton*>("chkConnessione")->isChecked());
    QCOMPARE(env.msg().texts(), QStringList{"Impossibile avviare l'interfaccia del Registratore di cassa: ASSENTE"});
    // The window has to go before the second avviaRegCassa(), or esisteRegCassa() could not tell
    // whether that call made one.
    chiudiRegCassa();
    QVERIFY(!esisteRegCassa());
    // No model: no link at all.
    QVERIFY(!avviaRegCassa(cImpostazioniRegCassa()));
    QVERIFY(!esisteRegCassa());
    QCOMPARE(env.msg().calls().size(), 1);
}

void tst_RegCassaUi::monitor_data()
{
    QTest::addColumn<bool>("monitor");
    QTest::newRow("Monitor spuntato") << true;
    QTest::newRow("Monitor non spuntato") << false;
}

void tst_RegCassaUi::monitor()
{
    QFETCH(bool, monitor);
    cTestEnv env;
    cRegistratoreSimulato reg;
    QVERIFY(reg.avvia());
    // The second frame is answered with error 05, so the log holds both a good exchange and a
    // failed one.
    reg.errAl(2, 5, QStringLiteral("CARTA ESAURITA"));
    frmRegCassa w;
    w.setImpostazioni(impostazioni(reg));
    if (monitor)
        w.findChild<QAbstractButton*>("chkMonitor")->click();
    int errori = 0;
    // Takes the place of the error dialog: cancelling the operations answers the error, and no
    // modal window stops the test.
    connect(&w, &frmRegCassa::evtError, &w, [&](int, const QString&) {
        ++errori;
        w.annullaOperazioni();
    });
    w.link().connetti();
    QTRY_VERIFY(w.statoConnessione());
    w.sendData(scontrino("A"));
    QTRY_COMPARE(errori, 1);
    const QString log = w.testoMonitor();
    // The error reply is logged whatever the toggle says. With the monitor on it also appears
    // among the traffic, so it counts 2 instead of 1, while the sent frames and the ACKs appear
    // with the monitor alone.
    QCOMPARE(log.count("REC: <STX>ERR05 CARTA ESAURITA"), monitor ? 2 : 1);
    QCOMPARE(log.contains("SND: <STX>RST49<ETX>"), monitor);
    QCOMPARE(log.contains("REC: <ACK>"), monitor);
}

void tst_RegCassaUi::unDialogoPerTuttoIlClient()
{
    cTestEnv env;
    cRegistratoreSimulato reg;
    QVERIFY(reg.avvia());
    // The third frame is refused with a NAK, after two accepted ones, so the error falls in the
    // middle of a bill.
    reg.nakAl(3);
    frmRegCassa* w = regCassa();
    w->setImpostazioni(impostazioni(reg));
    // Two bill windows listen to the link.
    QObject finestra1, finestra2;
    // Both listeners pass the same error on, so rispondiErroreRegCassa() is called twice for one
    // NAK and must open a single dialog.
    for (QObject* f : {&finestra1, &finestra2})
        connect(w, &frmRegCassa::evtError, f, [](int n, const QString& d) { rispondiErroreRegCassa(n, d); });
    w->link().connetti();
    QTRY_VERIFY(w->statoConnessione());
    QList<QString> messaggi;
    // A QPointer becomes null when its dialog is destroyed. A later dialog at the same address is
    // therefore still seen as new and counted, while the ticks on the one already answered are
    // ignored.
    QPointer<QWidget> ultimo;
    cAutomaModale automa([&](QWidget* m) {
        auto* dlg = qobject_cast<frmErrRegCassa*>(m);
        if (!dlg || dlg == ultimo)
            return;
        ultimo = dlg;
        messaggi << dlg->findChild<QLabel*>("lblDesc")->text();
        dlg->findChild<QPushButton*>("cmdRiprova")->click();
    });
    w->sendData(scontrino("A"));
    QTRY_COMPARE(reg.scontrini().size(), 1);
    // Leaves time for a second dialog to open, which the list of messages would then show.
    QTest::qWait(200);
    QCOMPARE(messaggi, QList<QString>{"Errore -1 - " + testoErrNak()});
    // Index 2 is the third frame: it must be there twice, once refused and once resent. The bill
    // still has two rows, so the retry did not repeat an article.
    QCOMPARE(reg.frames().count(reg.frames().at(2)), 2);
    QCOMPARE(reg.scontrini().at(0).righe.size(), 2);
    chiudiRegCassa();
    QVERIFY(!esisteRegCassa());
    QTRY_VERIFY(reg.offRicevuto());
    QVERIFY(env.msg().calls().isEmpty());
}

void tst_RegCassaUi::chiusuraDelClient_data()
{
    QTest::addColumn<bool>("frameRimasti");
    QTest::newRow("scontrino inviato") << false;
    QTest::newRow("scontrino incompleto") << true;
}

// Closes the client while a bill is on its way. If the register is just slow, the bill must still
// get through whole; if it stops answering, the cashier must be told that the bill is there in
// part.
void tst_RegCassaUi::chiusuraDelClient()
{
    QFETCH(bool, frameRimasti);
    cTestEnv env;
    cRegistratoreSimulato reg;
    QVERIFY(reg.avvia());
    // Silence at the third frame leaves the bill unfinished. A delay of 300 ms at the fourth
    // outlasts the 50 ms wait below, so in both cases the close finds a frame waiting for its
    // reply.
    if (frameRimasti)
        reg.silenzioAl(3);
    else
        reg.ritardoAl(4, 300);
    frmRegCassa* w = regCassa();
    // 1500 ms in place of 15000, as one case waits for a reply that does not come.
    w->setImpostazioni(impostazioni(reg, 1500));
    // The last bill window still listens while it closes.
    QObject finestra;
    int errori = 0;
    connect(w, &frmRegCassa::evtError, &finestra, [&](int, const QString&) { ++errori; });
    w->link().connetti();
    QTRY_VERIFY(w->statoConnessione());
    // The second argument is the sale's number, which the closing message repeats as "N° 3/1".
    w->sendData(scontrino("A"), "3/1");
    QTest::qWait(50);
    // The last bill window closes: the link first, then the program.
    chiudiRegCassa();
    QVERIFY(!esisteRegCassa());
    QTRY_VERIFY(reg.offRicevuto());
    if (frameRimasti)
        QCOMPARE(env.msg().texts(),
                 QStringList{"Lo scontrino della vendita N° 3/1 è arrivato solo in parte al Registratore di cassa "
                             "(chiusura del programma), che può tenerlo aperto: chiuderlo o annullarlo sul "
                             "Registratore di cassa."});
    else
        QVERIFY(env.msg().calls().isEmpty());
    QCOMPARE(reg.scontrini().size(), frameRimasti ? 0 : 1);
    // The unanswered frame is told by the close's message alone.
    QTest::qWait(100);
    QCOMPARE(errori, 0);
}

// QTEST_MAIN creates a QApplication here, which the widgets need.
QTEST_MAIN(tst_RegCassaUi)
#include "tst_regcassaui.moc"
