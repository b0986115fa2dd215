// The register link against the simulated register on loopback: one frame
// in flight, every failure raised once and answered once, no frame ever
// sent twice unless the cashier retries it, the driver's start and the
// orderly close.

#include "client/startup/bRegCassa.h"
#include "client/startup/bScontrino.h"
#include "client/startup/cRegCassa.h"
#include "support/cRegistratoreSimulato.h"
#include "support/cTestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

using namespace client;

namespace {
const QString S = QString(QChar(0x00A4));

// Line i sells i pieces at 1.50, so the default two lines make 1.50 + 3.00 = 4.50, and the receipt
// travels as four frames: "RST", two "REP" and "TOT". The frame numbers and counts in the tests
// below rest on this. The prefix goes into the article code, which tells one receipt from another
// in what the register received.
QString scontrino(const QString& prefisso, int righe = 2)
{
    QList<cRigaScontrino> r;
    for (int i = 1; i <= righe; ++i)
        r << cRigaScontrino{prefisso + QString::number(i), QStringLiteral("ARTICOLO %1").arg(i), Currency(i),
                            Currency::fromString(QStringLiteral("1.50")), Currency(22)};
    return testoScontrino(r);
}

// The "REP" records of a receipt text: the lines the register prints.
QStringList righeREP(const QString& testo)
{
    // Gives the expected printed lines of a receipt in their order, so they can be compared
    // directly with what the simulated register kept; the "TOT" record is left out.
    QStringList r;
    for (const QString& rec : testo.split(QChar(kSepRecord)))
        if (rec.startsWith(QLatin1String("REP")))
            r << rec;
    return r;
}

// A till with its link connected to the simulated register; errors are
// answered through the client's one routine with the planned answers.
struct cBanco {
    // The order of the members matters: they are destroyed in reverse, so the link goes before the
    // simulated register it is connected to, and the environment goes last.
    cTestEnv env;
    cRegistratoreSimulato reg;
    cRegCassa link;
    // One entry for each listener that hears an error, so with two listeners a single failure is
    // recorded twice while "domande" counts the dialogs.
    QList<QPair<int, QString>> errori;
    // Holds 1 for "Riprova", 2 for "Annulla tutto" and 3 for "Interrompi". Once the list is empty
    // the dialog returns 0, which leaves the error waiting for the test to deal with.
    QList<int> risposte;       // planned answers, in order
    int domande = 0;           // dialogs shown
    // Runs while the dialog is up, before the answer is taken. A test can let time pass or
    // reconnect here and so see what the link does while an error is still open.
    std::function<void()> primaDiRispondere;

    // Returns with the connection only requested, so a test calls connesso() before it sends. A
    // short timeout makes a silent register raise its error quickly; the default of 15 seconds
    // keeps the timeout out of tests about something else.
    explicit cBanco(int timeoutMs = 15000, int ascoltatori = 1)
    {
        // The register has to be listening first, because its port is read a few lines below and
        // handed to the link.
        reg.avvia();
        // Every receipt printed has the total the register computes.
        reg.setControllaTotale(true);
        cImpostazioniRegCassa imp;
        imp.sModello = QStringLiteral("TEST");
        imp.iPorta = reg.porta();
        imp.iTimeoutRisposta = timeoutMs;
        link.setImpostazioni(imp);
        // Each round connects the same handler once more, standing for one more window that hears
        // the link's errors. The handlers share the lists and counters of this struct.
        for (int i = 0; i < ascoltatori; ++i) {
            QObject::connect(&link, &cRegCassa::evtError, &link, [this](int n, const QString& d) {
                errori << qMakePair(n, d);
                // The last argument takes the place of the dialog, and it is called when the
                // routine decides to ask. Counting here, not in the handler, shows whether a
                // second listener led to a second question.
                rispondiErroreRegCassa(link, n, d, [this](const QString&, const QString&) {
                    ++domande;
                    if (primaDiRispondere)
                        primaDiRispondere();
                    return risposte.isEmpty() ? 0 : risposte.takeFirst();
                });
            });
        }
        link.connetti();
    }
    bool connesso()
    {
        // Both ends are checked, since the client's socket can be connected before the simulated
        // register has accepted it. Waiting with qWaitFor keeps the event loop running, which both
        // sides need as they live in this process.
        return QTest::qWaitFor([&] { return link.statoConnessione() && reg.connesso(); }, 5000);
    }
    // Waits until the link has nothing left to send and nothing in flight.
    bool fermo(int ms = 5000)
    {
        // True at once if nothing was queued, so tests expecting an error wait for that first.
        // Being idle doesn't prove that no stray frame is on its way, which is why many tests wait
        // another 100 ms before counting.
        return QTest::qWaitFor([&] { return link.bufferBytes().isEmpty() && link.frameInAttesa().isEmpty(); }, ms);
    }
    // Compares whole frames, and equal records give equal bytes: the "RST" of two receipts would
    // count as 2. It is used here on "REP" frames, whose article code makes them distinct.
    int volteRicevuto(const QByteArray& frame) const { return int(reg.frames().count(frame)); }
};
}

// Most slots build their own cBanco and so start with a new link, register and message list. The
// driver tests start a separate program instead, and need the real process and its log.
class tst_RegCassa : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void esempioUnFrameAllaVolta();
    void unFrameInVolo();
    void nakAlTerzoFrame_data();
    void nakAlTerzoFrame();
    void dueAscoltatoriUnaRisposta();
    void riprovaDueVolte();
    void silenzio_data();
    void silenzio();
    void rispostaErr_data();
    void rispostaErr();
    void dueAckInsieme();
    void errTroppoCorto();
    void connessioneCaduta_data();
    void connessioneCaduta();
    void connettiAMetaScontrino();
    void scontrinoSenzaAttiva();
    void totaleDiverso();
    void chiusura();
    void chiusuraConFrameRimasti();
    void avvioDriver_data();
    void avvioDriver();
    void driverRifiutato_data();
    void driverRifiutato();
    void driverCheNonAscolta();
};

void tst_RegCassa::esempioUnFrameAllaVolta()
{
    cBanco b;
    QVERIFY(b.connesso());
    // Holding the first ACK for a second leaves a wide gap in which a link that doesn't wait would
    // show its second frame. The look at 150 ms falls well inside it.
    b.reg.ritardoAl(1, 1000);
    b.link.sendData(testoScontrino({{"A100", "PENNA BLU", Currency(2), Currency::fromString("1.50"), Currency(22)},
                                    {"B200", "QUADERNO A4", Currency(1), Currency(3), Currency(22)}}));
    QTest::qWait(150);
    // Only the first frame leaves before the first ACK.
    QCOMPARE(b.reg.frames().size(), 1);
    QVERIFY(b.fermo());
    QByteArray tutto;
    for (const QByteArray& f : b.reg.frames())
        tutto += f;
    // The frames have 7, 33, 33 and 9 bytes: "RST", the two article lines and "TOT", each with its
    // STX, two checksum digits and ETX.
    QCOMPARE(tutto.size(), 82);
    QCOMPARE(tutto.left(7), QByteArray::fromHex("02525354343903"));
    QCOMPARE(b.reg.scontrini().size(), 1);
    // 2 x 1.50 + 1 x 3 = 6, written without decimals. The next line checks the sum the register
    // made by itself.
    QCOMPARE(b.reg.scontrini().at(0).sTot, QStringLiteral("6"));
    QCOMPARE(b.reg.scontrini().at(0).cTotaleRegistratore, Currency(6));
    QVERIFY(b.errori.isEmpty());
}

void tst_RegCassa::unFrameInVolo()
{
    cBanco b;
    QVERIFY(b.connesso());
    // Frame 2 is the first article line of receipt A. While its ACK is held back, receipt B is
    // queued, and the count must stay at 2.
    b.reg.ritardoAl(2, 1000);
    b.link.sendData(scontrino("A"));
    QVERIFY(QTest::qWaitFor([&] { return b.reg.frames().size() == 2; }, 3000));
    // A receipt queued while the driver still answers waits its turn.
    b.link.sendData(scontrino("B"));
    QTest::qWait(100);
    QCOMPARE(b.reg.frames().size(), 2);
    QVERIFY(b.fermo());
    // Two receipts of four frames each. The most frames ever waiting for a reply is checked too,
    // since the total alone would not show two sent at once.
    QCOMPARE(b.reg.frames().size(), 8);
    QCOMPARE(b.reg.massimoInAttesa(), 1);
    QCOMPARE(b.reg.scontrini().size(), 2);
    QVERIFY(b.reg.scontrini().at(0).righe.at(0).startsWith("REPA1"));
    QVERIFY(b.reg.scontrini().at(1).righe.at(0).startsWith("REPB1"));
}

void tst_RegCassa::nakAlTerzoFrame_data()
{
    QTest::addColumn<int>("azione");
    QTest::addColumn<int>("scontriniStampati");
    // The second number is how many of the two queued receipts get printed. "Annulla tutto" and
    // "Interrompi" look alike here and differ in what happens to the next receipt, which the end
    // of the test checks.
    QTest::newRow("Riprova") << 1 << 2;
    QTest::newRow("Annulla tutto") << 2 << 0;
    QTest::newRow("Interrompi") << 3 << 0;
}

void tst_RegCassa::nakAlTerzoFrame()
{
    QFETCH(int, azione);
    QFETCH(int, scontriniStampati);
    cBanco b;
    QVERIFY(b.connesso());
    // Frame 3 is the second article line of receipt A, so the register already holds "RST" and one
    // line when the failure comes. The count starts at 1, while frames() is indexed from 0.
    b.reg.nakAl(3);
    b.risposte << azione;
    // The second argument is the sale's number, which the message about receipts not delivered
    // quotes back to the cashier.
    b.link.sendData(scontrino("A"), "1/1");
    b.link.sendData(scontrino("B"), "1/2");
    QVERIFY(QTest::qWaitFor([&] { return !b.errori.isEmpty(); }, 3000));
    QVERIFY(b.fermo());
    QTest::qWait(100);
    QCOMPARE(b.errori.size(), 1);
    // Errors found by the link itself have negative numbers: -1 for a NAK, -2 for no reply and -3
    // for a lost connection. The register's own errors keep the code it sent.
    QCOMPARE(b.errori.at(0).first, -1);
    QCOMPARE(b.errori.at(0).second, testoErrNak());
    QCOMPARE(b.domande, 1);
    QCOMPARE(b.reg.scontrini().size(), scontriniStampati);
    const QByteArray terzo = b.reg.frames().at(2);
    if (azione == 1) {
        // Frame 3 again, then frame 4 on the next ACK; each line once.
        QCOMPARE(b.reg.frames().at(3), terzo);
        QCOMPARE(b.volteRicevuto(terzo), 2);
        QCOMPARE(b.reg.scontrini().at(0).righe.size(), 2);
        // Eight frames for the two receipts and one for the repeated line. More would mean that a
        // retry went back further than the refused frame.
        QCOMPARE(b.reg.frames().size(), 9);
        QVERIFY(b.env.msg().calls().isEmpty());
    } else {
        // The refused frame is the last one to leave. The rest of receipt A and the whole of B are
        // dropped from the queue, and the message has to account for both.
        QCOMPARE(b.reg.frames().size(), 3);
        QVERIFY(b.link.Buffer().isEmpty());
        // The failing receipt, whose "RST" and first line the register
        // took, and the one behind it, each by its sale.
        QCOMPARE(b.env.msg().texts(),
                 QStringList{QString::fromUtf8("Lo scontrino della vendita N° 1/1 è arrivato solo in parte al "
                                               "Registratore di cassa (invio annullato), che può tenerlo aperto: "
                                               "chiuderlo o annullarlo sul Registratore di cassa.\rLo scontrino "
                                               "della vendita N° 1/2 non è stato inviato al Registratore di cassa: "
                                               "invio annullato.")});
        QCOMPARE(b.env.msg().calls().at(0).icon, MsgIcon::Exclamation);
    }
    // A later receipt: printed after "Annulla tutto", dropped after
    // "Interrompi" until "Attiva" is ticked again.
    b.link.sendData(scontrino("C"));
    QVERIFY(b.fermo());
    QTest::qWait(100);
    // The expected counts are 3 after "Riprova", 1 after "Annulla tutto" and 0 after "Interrompi".
    QCOMPARE(b.reg.scontrini().size(), scontriniStampati + (azione == 3 ? 0 : 1));
    if (azione == 3) {
        QVERIFY(!b.link.attiva());
        // Ticking "Attiva" lets new receipts through but doesn't bring back C, which was dropped
        // when it was offered: D is the first and sole receipt printed.
        b.link.setAttiva(true);
        b.link.sendData(scontrino("D"));
        QVERIFY(b.fermo());
        QTRY_COMPARE(b.reg.scontrini().size(), 1);
        QVERIFY(b.reg.scontrini().at(0).righe.at(0).startsWith("REPD1"));
    }
}

void tst_RegCassa::dueAscoltatoriUnaRisposta()
{
    // Two bill windows listen: one dialog, one resend.
    cBanco b(15000, 2);
    QVERIFY(b.connesso());
    b.reg.nakAl(3);
    // Two answers are planned so that a wrongly shown second dialog would also get "Riprova" and
    // cause a second resend. The count of frame 3 would then be 3 instead of 2.
    b.risposte << 1 << 1;
    b.link.sendData(scontrino("A"));
    QVERIFY(QTest::qWaitFor([&] { return b.errori.size() == 2; }, 3000));
    QVERIFY(b.fermo());
    QTest::qWait(100);
    QCOMPARE(b.domande, 1);
    QCOMPARE(b.volteRicevuto(b.reg.frames().at(2)), 2);
    QCOMPARE(b.reg.scontrini().size(), 1);
    QCOMPARE(b.reg.scontrini().at(0).righe.size(), 2);
}

void tst_RegCassa::riprovaDueVolte()
{
    cBanco b;
    QVERIFY(b.connesso());
    // No answer is planned, so the dialog returns 0 and the error stays open. The test can then
    // call retry() twice itself, like a cashier pressing the button twice.
    b.reg.nakAl(2);
    b.link.sendData(scontrino("A"));
    QVERIFY(QTest::qWaitFor([&] { return b.link.erroreInAttesa(); }, 3000));
    b.link.retry();
    b.link.retry();
    QVERIFY(b.fermo());
    QTest::qWait(100);
    QCOMPARE(b.volteRicevuto(b.reg.frames().at(1)), 2);
    // Four frames and one repeat. The first retry() closes the error, and the second must find
    // nothing to send again.
    QCOMPARE(b.reg.frames().size(), 5);
    QCOMPARE(b.reg.scontrini().size(), 1);
}

void tst_RegCassa::silenzio_data()
{
    QTest::addColumn<bool>("ackTardivo");
    QTest::newRow("ACK tardivo prima della risposta") << true;
    QTest::newRow("nessun ACK") << false;
}

void tst_RegCassa::silenzio()
{
    QFETCH(bool, ackTardivo);
    // The times are chosen to overlap: the error comes after 500 ms, the late ACK about 1000 ms
    // after the frame, and the dialog stays up for 1500 ms. The ACK thus arrives while the
    // question is open.
    cBanco b(500);
    QVERIFY(b.connesso());
    if (ackTardivo)
        b.reg.ritardoAl(2, 1000);
    else
        b.reg.silenzioAl(2);
    b.risposte << 1;
    // The cashier looks at the register while replies keep arriving.
    b.primaDiRispondere = [] { QTest::qWait(1500); };
    b.link.sendData(scontrino("A"));
    QVERIFY(QTest::qWaitFor([&] { return b.domande == 1; }, 5000));
    QVERIFY(b.fermo());
    QTest::qWait(100);
    QCOMPARE(b.errori.size(), 1);
    QCOMPARE(b.errori.at(0).first, -2);
    QCOMPARE(b.errori.at(0).second, QStringLiteral("Nessuna risposta dall'interfaccia del Registratore di cassa"));
    const QByteArray secondo = b.reg.frames().at(1);
    // A late ACK shows that the register took the frame, so "Riprova" goes on with the next one;
    // sending it again would print the line twice. With no ACK at all the frame is sent a second
    // time.
    QCOMPARE(b.volteRicevuto(secondo), ackTardivo ? 1 : 2);
    QCOMPARE(b.reg.scontrini().size(), 1);
    QCOMPARE(b.reg.scontrini().at(0).righe.size(), 2);
}

void tst_RegCassa::rispostaErr_data()
{
    QTest::addColumn<bool>("spezzata");
    QTest::newRow("in una scrittura") << false;
    QTest::newRow("in due scritture") << true;
}

void tst_RegCassa::rispostaErr()
{
    QFETCH(bool, spezzata);
    cBanco b;
    QVERIFY(b.connesso());
    // The register's code and text must reach the listener unchanged. Split over two writes, the
    // reply is incomplete at first and must still raise one error, with the whole text.
    b.reg.errAl(2, 5, QStringLiteral("CARTA ESAURITA"), spezzata);
    b.risposte << 1;
    b.link.sendData(scontrino("A"));
    QVERIFY(QTest::qWaitFor([&] { return !b.errori.isEmpty(); }, 3000));
    QVERIFY(b.fermo());
    QTest::qWait(100);
    QCOMPARE(b.errori.size(), 1);
    QCOMPARE(b.errori.at(0).first, 5);
    QCOMPARE(b.errori.at(0).second, QStringLiteral("CARTA ESAURITA"));
    QCOMPARE(b.reg.scontrini().size(), 1);
    QCOMPARE(b.reg.scontrini().at(0).righe.size(), 2);
}

void tst_RegCassa::dueAckInsieme()
{
    cBanco b;
    QVERIFY(b.connesso());
    b.reg.doppioAckAl(1);
    b.reg.ritardoAl(2, 1500);
    b.link.sendData(scontrino("A"));
    // Two ACKs in one write advance two frames.
    QVERIFY(QTest::qWaitFor([&] { return b.reg.frames().size() == 3; }, 1000));
    QVERIFY(b.fermo());
    QTest::qWait(100);
    QCOMPARE(b.reg.frames().size(), 4);
    QVERIFY(b.errori.isEmpty());
}

void tst_RegCassa::errTroppoCorto()
{
    cBanco b(400);
    QVERIFY(b.connesso());
    cRegistratoreSimulato::Risposta r;
    r.tipo = cRegistratoreSimulato::Risposta::Grezza;
    // The literal is split after "\x02" because a hex escape takes as many hex digits as follow:
    // joined, the "E" of "ERR" would become part of the number. The reply has STX and ETX but no
    // message or checksum.
    r.grezza = QByteArray("\x02" "ERR05\x03");
    b.reg.script(1, r);
    b.link.setMonitor(true);
    b.link.sendData(scontrino("A"));
    QVERIFY(QTest::qWaitFor([&] { return b.env.msg().count(cScriptedCall::ErrorWindow) == 1; }, 3000));
    const cScriptedCall c = b.env.msg().calls().last();
    QCOMPARE(c.error.modulo, QStringLiteral("frmRegCassa"));
    QCOMPARE(c.error.routine, QStringLiteral("analizeCMDLine"));
    QVERIFY(b.link.log().contains("REC: <STX>ERR05<ETX>"));
    // No event from it: the frame is still unanswered, which the timeout
    // then reports.
    QTest::qWait(100);
    // 100 ms is still inside the timeout of 400 ms, so an error seen here could come only from the
    // malformed reply.
    QVERIFY(b.errori.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return !b.errori.isEmpty(); }, 2000));
    QCOMPARE(b.errori.at(0).first, -2);
}

// Frame 3 cuts the receipt at its second article line, when it can't have been printed; frame 4 is
// the "TOT", after which that is unknown. The "Annulla tutto" row connects by hand first, so that
// the connection count checked below is 2 for it as well.
void tst_RegCassa::connessioneCaduta_data()
{
    QTest::addColumn<int>("chiusaAl");    // the frame at which the driver goes away
    QTest::addColumn<int>("azione");      // the cashier's answer
    QTest::addColumn<bool>("connettiPrima"); // "Connetti" before answering
    QTest::newRow("a metà scontrino, Connetti poi Riprova") << 3 << 1 << true;
    QTest::newRow("a metà scontrino, Riprova") << 3 << 1 << false;
    QTest::newRow("al TOT, Riprova") << 4 << 1 << false;
    QTest::newRow("a metà scontrino, Annulla tutto") << 3 << 2 << true;
}

void tst_RegCassa::connessioneCaduta()
{
    QFETCH(int, chiusaAl);
    QFETCH(int, azione);
    QFETCH(bool, connettiPrima);
    cBanco b;
    QVERIFY(b.connesso());
    b.reg.chiudiAl(chiusaAl);
    int frameAllaRiconnessione = -1;
    const auto riconnetti = [&] {
        b.link.connetti();
        QVERIFY(QTest::qWaitFor([&] { return b.link.statoConnessione() && b.reg.connesso(); }, 3000));
        // Time for a wrongly sent frame to arrive on the new connection, before the frames are
        // counted.
        QTest::qWait(200);
    };
    b.primaDiRispondere = [&] {
        // "Connetti": the link opens again, but nothing moves until the
        // cashier has answered.
        if (connettiPrima) {
            riconnetti();
            frameAllaRiconnessione = int(b.reg.frames().size());
        }
    };
    b.risposte << azione;
    b.link.sendData(scontrino("A"), "4/1");
    b.link.sendData(scontrino("B"), "4/2");
    // The handler runs inside the event loop of this wait, so when the wait ends the dialog has
    // been answered and "frameAllaRiconnessione" is set.
    QVERIFY(QTest::qWaitFor([&] { return b.domande == 1; }, 3000));
    QCOMPARE(b.errori.size(), 1);
    QCOMPARE(b.errori.at(0).first, -3);
    QCOMPARE(b.errori.at(0).second, QStringLiteral("Connessione con l'interfaccia del Registratore di cassa interrotta"));
    if (connettiPrima) {
        // Nothing was added after the frame that cut the connection: the link was open again, but
        // the error still held the queue.
        QCOMPARE(frameAllaRiconnessione, chiusaAl);
    }
    // Without it, "Riprova" connects again by itself.
    QVERIFY(b.fermo());
    QTest::qWait(100);
    // The first connection and one more. A higher number would mean that "Riprova" opened another
    // on top of the one made with "Connetti".
    QCOMPARE(b.reg.connessioni(), 2);
    // Never the tail of a receipt on the new connection.
    QVERIFY2(b.reg.fuoriScontrino().isEmpty(), qPrintable(b.reg.fuoriScontrino().join(" | ")));
    if (azione == 1 && chiusaAl == 4) {
        // Cut at its "TOT", the receipt may be printed: not sent again, the
        // cashier told to check it; the next one goes out whole.
        QCOMPARE(b.reg.frames().at(chiusaAl), componiFrame("RST"));
        QCOMPARE(b.reg.scontrini().size(), 1);
        QCOMPARE(b.reg.scontrini().at(0).righe, righeREP(scontrino("B")));
        QCOMPARE(b.env.msg().texts(), QStringList{messaggioScontriniIncerti({QStringLiteral("4/1")})});
    } else if (azione == 1) {
        // The cut receipt again from its "RST", then the next one; both
        // whole, as the register totals them.
        QCOMPARE(b.reg.frames().at(chiusaAl), componiFrame("RST"));
        QCOMPARE(b.reg.scontrini().size(), 2);
        QCOMPARE(b.reg.scontrini().at(0).righe, righeREP(scontrino("A")));
        QCOMPARE(b.reg.scontrini().at(1).righe, righeREP(scontrino("B")));
        // 1 x 1.50 + 2 x 1.50 = 4.50. The amount is right only if the resent receipt has both
        // lines, once each.
        QCOMPARE(b.reg.scontrini().at(0).sTot, QStringLiteral("4.5"));
        QVERIFY(b.env.msg().calls().isEmpty());
    } else {
        QVERIFY(b.reg.scontrini().isEmpty());
        QCOMPARE(b.reg.frames().size(), chiusaAl);
        QCOMPARE(b.env.msg().texts(),
                 QStringList{QString::fromUtf8("Lo scontrino della vendita N° 4/1 è arrivato solo in parte al "
                                               "Registratore di cassa (invio annullato), che può tenerlo aperto: "
                                               "chiuderlo o annullarlo sul Registratore di cassa.\rLo scontrino "
                                               "della vendita N° 4/2 non è stato inviato al Registratore di cassa: "
                                               "invio annullato.")});
    }
}

void tst_RegCassa::connettiAMetaScontrino()
{
    // "Connetti" pressed while a receipt is half sent: the new connection
    // gets it whole, without an error to answer.
    cBanco b;
    QVERIFY(b.connesso());
    // With the default timeout of 15 seconds the silence raises no error during the test, so the
    // link is simply waiting when "Connetti" comes.
    b.reg.silenzioAl(2);
    b.link.sendData(scontrino("A"), "5/1");
    QVERIFY(QTest::qWaitFor([&] { return b.reg.frames().size() == 2; }, 3000));
    b.link.connetti();
    QVERIFY(b.connesso());
    QVERIFY(b.fermo());
    QTest::qWait(100);
    // Two frames on the old connection and the four of the whole receipt on the new one. Index 2
    // is therefore where the receipt starts again.
    QCOMPARE(b.reg.frames().size(), 6);
    QCOMPARE(b.reg.frames().at(2), componiFrame("RST"));
    QCOMPARE(b.reg.scontrini().size(), 1);
    QCOMPARE(b.reg.scontrini().at(0).righe.size(), 2);
    QVERIFY(b.reg.fuoriScontrino().isEmpty());
    QVERIFY(b.errori.isEmpty());
}

void tst_RegCassa::scontrinoSenzaAttiva()
{
    cBanco b;
    QVERIFY(b.connesso());
    // Frames queued before "Attiva" is unticked still go out.
    b.reg.ritardoAl(1, 200);
    b.link.sendData(scontrino("A"));
    b.link.setAttiva(false);
    QVERIFY(b.fermo());
    QTRY_COMPARE(b.reg.scontrini().size(), 1);
    b.link.sendData(scontrino("B"));
    b.link.sendData(scontrino("A"));
    // Receipts offered while "Attiva" is off are dropped, not stored. Otherwise they would come
    // out when it is ticked again, long after their sales.
    QVERIFY(b.link.Buffer().isEmpty());
    b.link.setAttiva(true);
    QTest::qWait(200);
    QCOMPARE(b.reg.frames().size(), 4);
    QCOMPARE(b.reg.scontrini().size(), 1);
}

void tst_RegCassa::totaleDiverso()
{
    // A "TOT" other than the register's own sum is refused by the register.
    cBanco b;
    QVERIFY(b.connesso());
    b.risposte << 2;
    // The text is written by hand because testoScontrino() would compute a matching total. Here 3
    // x 8.13 = 24.39, while the "TOT" says 24.4.
    b.link.sendData("REPA" + S + "X" + S + "3" + S + "8.13" + S + "1" + S + "22" + S + QChar(0x00A5) + "TOT24.4" + S);
    QVERIFY(QTest::qWaitFor([&] { return b.domande == 1; }, 3000));
    QCOMPARE(b.errori.at(0).first, 91);
    QVERIFY(b.reg.scontrini().isEmpty());
    // The answer 2 emptied the queue and closed the error, so the next receipt must be printed
    // normally.
    b.link.sendData(scontrino("B"));
    QVERIFY(b.fermo());
    QTRY_COMPARE(b.reg.scontrini().size(), 1);
}

void tst_RegCassa::chiusura()
{
    cBanco b;
    QVERIFY(b.connesso());
    // The held reply is that of the "TOT": when chiudi() is called the receipt is still
    // unfinished, and closing at once would put "OFF" before its end.
    b.reg.ritardoAl(4, 300);
    b.link.sendData(scontrino("A"));
    QTest::qWait(50);
    // The close waits for the receipt, then "OFF" leaves before it returns.
    QVERIFY(b.link.chiudi());
    QVERIFY(!b.link.statoConnessione());
    // chiudi() returns once "OFF" has left, but the simulated register reads it in this same event
    // loop, so its arrival has to be waited for.
    QTRY_VERIFY(b.reg.offRicevuto());
    QCOMPARE(b.reg.records().last(), QStringLiteral("OFF"));
    QCOMPARE(b.reg.scontrini().size(), 1);
}

void tst_RegCassa::chiusuraConFrameRimasti()
{
    cBanco b(300);
    QVERIFY(b.connesso());
    b.reg.silenzioAl(2);
    b.link.sendData(scontrino("A"));
    QVERIFY(QTest::qWaitFor([&] { return b.reg.frames().size() == 2; }, 3000));
    QElapsedTimer t;
    t.start();
    // False tells the caller that frames were left behind. The close has to give up on a register
    // that has stopped answering, yet "OFF" still goes out so that the driver can end.
    QVERIFY(!b.link.chiudi());
    QVERIFY(t.elapsed() < 3000);
    QTRY_VERIFY(b.reg.offRicevuto());
}

namespace {
// The simulated driver copied into the test's program folder as the
// driver of the model "TEST", with its environment.
QString copiaDriver(cTestEnv& env)
{
    const QString src = QCoreApplication::applicationDirPath() + QStringLiteral("/prgCassaBridgeTEST");
    const QString dst = env.programFolder() + QStringLiteral("/prgCassaBridgeTEST");
    // QFile::copy() doesn't overwrite, so a copy left by an earlier test would make it fail.
    QFile::remove(dst);
    if (!QFile::copy(src, dst))
        return {};
    QFile::setPermissions(dst, QFile::permissions(src));
    return dst;
}

// Lets a simulated register listen, notes the port it got and stops it. The port must be released
// again, because the driver has to listen on it or, in some tests, nobody does.
quint16 portaLibera()
{
    cRegistratoreSimulato r;
    r.avvia();
    const quint16 p = r.porta();
    r.ferma();
    return p;
}

QString leggi(const QString& f)
{
    QFile file(f);
    // A file that can't be opened reads as empty. The test can then poll the log before the driver
    // has created it.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}

void tst_RegCassa::avvioDriver_data()
{
    QTest::addColumn<int>("ritardo");
    QTest::newRow("in ascolto subito") << 0;
    // The first attempts find nobody listening, so the link has to keep trying after the driver
    // has started.
    QTest::newRow("in ascolto dopo un secondo") << 1000;
}

void tst_RegCassa::avvioDriver()
{
    QFETCH(int, ritardo);
    cTestEnv env;
    QVERIFY(!copiaDriver(env).isEmpty());
    const quint16 porta = portaLibera();
    const QString log = env.dir() + QStringLiteral("/driver.log");
    // The driver is a separate process and receives these values when it starts, so they are set
    // before startMe(). They stay set in the test's process, and a later test that depends on them
    // sets its own.
    qputenv("QUARNELO_CASSA_PORTA", QByteArray::number(porta));
    qputenv("QUARNELO_CASSA_RITARDO", QByteArray::number(ritardo));
    qputenv("QUARNELO_CASSA_LOG", log.toLocal8Bit());
    qputenv("QUARNELO_CASSA_DURATA", "20000");
    cRegCassa link;
    cImpostazioniRegCassa imp;
    imp.sModello = QStringLiteral("TEST");
    imp.iPorta = porta;
    link.setImpostazioni(imp);
    // True means that the driver was started, not that it is connected; the connection follows in
    // the event loop.
    QVERIFY(link.startMe());
    QVERIFY(QTest::qWaitFor([&] { return link.statoConnessione(); }, 8000));
    QVERIFY(link.attiva());
    link.sendData(scontrino("A"));
    QVERIFY(QTest::qWaitFor([&] { return link.bufferBytes().isEmpty() && link.frameInAttesa().isEmpty(); }, 5000));
    QVERIFY(link.chiudi());
    // "OFF" reached the driver, which then ended.
    QVERIFY(QTest::qWaitFor([&] { return leggi(log).contains("FINE"); }, 5000));
    const QStringList righe = leggi(log).split('\n', Qt::SkipEmptyParts);
    // The log closes with "FINE", so the last record the driver received is the line before it.
    QCOMPARE(righe.at(righe.size() - 2), QStringLiteral("OFF"));
    QVERIFY(righe.contains("RST"));
    QVERIFY(env.msg().calls().isEmpty());
}

void tst_RegCassa::driverRifiutato_data()
{
    QTest::addColumn<QString>("modello");
    QTest::newRow("driver mancante") << "ASSENTE";
    QTest::newRow("modello con percorso") << "/../prgCassaBridgeTEST";
    QTest::newRow("modello con separatore") << "/TEST";
    QTest::newRow("modello con barra rovescia") << "\\TEST";
    QTest::newRow("modello vuoto") << "";
}

void tst_RegCassa::driverRifiutato()
{
    QFETCH(QString, modello);
    cTestEnv env;
    // The driver is there for every row. The refusals of a model with a path or a separator thus
    // come from the model's text, not from a folder without drivers.
    QVERIFY(!copiaDriver(env).isEmpty());
    // A model holding a path would reach a real program here
    // ("prgCassaBridge/../prgCassaBridgeTEST"): still refused.
    QVERIFY(QDir(env.programFolder()).mkdir("prgCassaBridge"));
    cRegCassa link;
    cImpostazioniRegCassa imp;
    imp.sModello = modello;
    imp.iPorta = portaLibera();
    link.setImpostazioni(imp);
    QVERIFY(!link.startMe());
    // The model is shown as it was given, so with an empty one the message ends after the colon
    // and space.
    QCOMPARE(env.msg().texts(), QStringList{"Impossibile avviare l'interfaccia del Registratore di cassa: " + modello});
    QCOMPARE(env.msg().calls().at(0).icon, MsgIcon::Critical);
    QVERIFY(!link.statoConnessione());
}

void tst_RegCassa::driverCheNonAscolta()
{
    cTestEnv env;
    QVERIFY(!copiaDriver(env).isEmpty());
    const quint16 porta = portaLibera();
    qputenv("QUARNELO_CASSA_PORTA", QByteArray::number(porta));
    // The driver would listen after 5 seconds, while the link gives up after 800 ms. The program
    // starts properly, so startMe() returns true and the failure is told later, by a message.
    qputenv("QUARNELO_CASSA_RITARDO", "5000");
    qputenv("QUARNELO_CASSA_LOG", QByteArray());
    qputenv("QUARNELO_CASSA_DURATA", "3000");
    cRegCassa link;
    cImpostazioniRegCassa imp;
    imp.sModello = QStringLiteral("TEST");
    imp.iPorta = porta;
    imp.iAttesaConnessione = 800;
    link.setImpostazioni(imp);
    QVERIFY(link.startMe());
    QVERIFY(QTest::qWaitFor([&] { return !env.msg().calls().isEmpty(); }, 4000));
    // Long enough for a further attempt to report again, which would make the list longer than
    // one.
    QTest::qWait(400);
    // Said once, when the attempts are over.
    QCOMPARE(env.msg().texts(), QStringList{"Impossibile connettersi all'interfaccia del Registratore di cassa: TEST"});
    QVERIFY(!link.statoConnessione());
}

// No window is opened, so a core application is enough. It supplies the event loop on which the
// sockets, timers and waits of these tests run.
QTEST_GUILESS_MAIN(tst_RegCassa)
#include "tst_regcassa.moc"
