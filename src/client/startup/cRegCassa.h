#pragma once
// The link to the cash-register driver: starts the driver program, keeps
// the TCP connection to it, queues the frames of each receipt and sends
// them one at a time, the next only after the driver has acknowledged the
// one before. A refused frame (NAK or an "ERR" reply), a frame left
// unanswered and a connection lost mid-receipt raise evtError once; from
// then on nothing is sent until the cashier has answered (retry, cancel
// all, interrupt). Nothing ever resends a frame by itself: the driver may
// have printed the line already, so only the cashier's "Riprova" resends,
// and only once.
//
// Each queued receipt keeps the sale it prints beside its bytes: a receipt
// dropped by "Annulla tutto" or "Interrompi", or left unsent when the
// client closes, is told to the cashier by its sale number, and a receipt
// of which the register had already taken a part is told as such (the
// register may hold it open). A receipt cut by a lost connection goes out
// again whole, from its "RST", on the next connection ("Riprova" connects
// again): the driver at the other end may have been restarted and knows
// nothing of the half receipt, so its tail alone would print lines outside
// any receipt. Only a receipt whose "TOT" was out when the connection went
// is not sent again: the register may have printed it, and sent again it
// would print twice; the cashier is told to check it on the register.
//
// The client has one link, shared by every bill window; frmRegCassa is its
// window.

#include "bRegCassa.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTcpSocket;
class QTimer;

namespace client {

// What the link needs of the till's settings.
struct cImpostazioniRegCassa {
    QString sModello;                           // register model (setting RegCassa)
    int iPorta = 4310;                          // the driver's port (setting TCPPort)
    QString sHost = QStringLiteral("127.0.0.1"); // the driver runs on this computer
    int iTimeoutRisposta = 15000;               // ms a frame may wait for its reply
    int iAttesaConnessione = 10000;             // ms the start keeps trying to connect
    int iAttesaRiconnessione = 3000;            // ms "Riprova" keeps trying after a lost connection
    int iAttesaScrittura = 2000;                // ms the close waits for "OFF" to leave
};

inline constexpr int kErrNak = -1;
inline constexpr int kErrTimeout = -2;
inline constexpr int kErrConnessione = -3;
QString testoErrNak();
QString testoErrTimeout();
QString testoErrConnessione();

class cRegCassa : public QObject
{
    Q_OBJECT
public:
    explicit cRegCassa(QObject* parent = nullptr);
    ~cRegCassa() override;

    void setImpostazioni(const cImpostazioniRegCassa& imp) { m_imp = imp; }
    const cImpostazioniRegCassa& impostazioni() const { return m_imp; }

    // True while the TCP connection is open.
    bool statoConnessione() const { return m_connesso; }
    // The frames queued and not yet sent.
    QString Buffer() const { return daWindows1252(bufferBytes()); }
    QByteArray bufferBytes() const;
    // The sales whose receipts are still queued or not yet acknowledged,
    // each once, in queue order ("7/2"); receipts queued without a sale
    // are left out.
    QStringList venditeInCoda() const;
    // Among those, the sales whose receipt the register took in part (a
    // frame of it accepted, or out and unanswered): the register may hold
    // it open.
    QStringList venditeParziali() const;
    // The frame sent and not yet answered (empty when none).
    const QByteArray& frameInAttesa() const { return m_inVolo; }

    // Starts the driver program and connects to it, trying for
    // iAttesaConnessione while the driver gets ready. False (after telling
    // the cashier) when the driver cannot be started.
    bool startMe();
    // The driver program's file in the program folder; empty when the
    // model names none (a model holding a path is refused).
    static QString fileInterfaccia(const QString& sModello);
    // The models whose driver fileInterfaccia finds: the executable files
    // of the program folder named "prgCassaBridge" and the model (".exe"
    // removed where present), in name order, each once.
    static QStringList modelliInterfaccia();
    bool startInterface();
    // Closes the socket and connects again ("Connetti"); ticks "Attiva".
    void connetti();

    // Queues a receipt (records joined by the record separator) as a batch
    // that starts with "RST"; dropped while "Attiva" is not ticked.
    // sVendita names the sale it prints ("7/2") in the messages of a
    // receipt dropped later. False when nothing was queued.
    bool sendData(const QString& sCommandData, const QString& sVendita = QString());

    // A sale deleted after its save: its receipts still waiting in the
    // queue, none of whose frames went out, are taken out so that the
    // register never prints them. True when the register has nothing of
    // the sale from this session (everything of it was still waiting);
    // false when a receipt of it was printed, or is partly out, or none
    // was queued (a receipt of an earlier session is taken as printed).
    bool ritiraScontrino(const QString& sVendita);

    // The answers to an error. "Riprova" on a lost connection connects
    // again, and the receipt goes out from its "RST"; when the driver does
    // not answer within iAttesaRiconnessione the cashier is told where to
    // connect.
    void retry();
    // Empties the queue; the cashier is told which sales' receipts were
    // dropped.
    void annullaOperazioni();
    void interrompi();
    // An error raised and not yet answered: nothing is sent meanwhile.
    bool erroreInAttesa() const { return m_bloccato; }
    // 1 retry, 2 cancel all, 3 cancel all and interrupt; anything else
    // leaves the error unanswered.
    void rispondiErrore(int iAzione);

    // "Attiva": ticked, receipts are queued; unticked, they are dropped.
    bool attiva() const { return m_attiva; }
    void setAttiva(bool b);
    // "Monitor": every frame and reply goes to the log.
    bool monitor() const { return m_monitor; }
    void setMonitor(bool b) { m_monitor = b; }
    const QString& log() const { return m_log; }

    // The orderly close: waits (at most the reply timeout) for the frames
    // still queued or unanswered, then sends "OFF" and closes once it is
    // written (at most iAttesaScrittura). True when every queued frame was
    // acknowledged.
    bool chiudi();

    // The end (1-based) of the first frame in the queue; 0 when none.
    int getPosEOB() const;

Q_SIGNALS:
    void evtError(int ErrNumber, const QString& ErrDescriptio);
    void evtStart();
    void evtStop();
    // A line added to the monitor log.
    void evtLog(const QString& sRiga);
    // "Attiva" changed.
    void evtAttiva(bool bAttiva);
    // The connection opened or closed, or "Attiva" changed.
    void evtStato();

private:
    struct Lotto {
        QByteArray dati;        // the whole batch, "RST" first
        qsizetype iInviati = 0; // bytes of it handed to the socket
        QString sVendita;       // the sale it prints
        bool bIniziato = false; // the register took a part of it
    };

    void sendNext();
    // The connection is gone: the receipt it cut starts again from "RST",
    // and nothing of it is in flight or offered for "Riprova".
    void ricominciaLotto();
    // Tells the cashier of the receipts a lost connection left uncertain.
    void avvisaIncerti();
    void riconnetti();
    QStringList parziali(const QList<Lotto>& lotti) const;
    void parseReply(const cRispostaRegCassa& r);
    void analizeCMDLine(const QString& sRisposta);
    void logMonitor(const QString& sTesto, bool bForza);
    void alzaErrore(int iNumero, const QString& sDescrizione);
    void frameRifiutato();
    void connessionePersa();
    void invia(const QByteArray& frame);

    void onConnesso();
    void onChiuso();
    void onErroreSocket();
    void onDati();
    void onTimeout();

    cImpostazioniRegCassa m_imp;
    QTcpSocket* m_sock;
    QTimer* m_tmrRisposta;
    QTimer* m_tmrTentativi;
    cLettoreRisposte m_lettore;
    QElapsedTimer m_inizioTentativi;
    bool m_tentativi = false;
    bool m_riconnessione = false; // the attempts are "Riprova"'s

    QList<Lotto> m_lotti;    // the receipts queued, the one being sent first
    QByteArray m_inVolo;     // sent, waiting for its reply
    QByteArray m_daRiprovare; // refused or unanswered: "Riprova" resends it once
    QByteArray m_lastFrame;  // the last frame sent
    QStringList m_incerti;   // receipts whose "TOT" was out when the connection went
    QSet<QString> m_stampate; // sales whose receipt the register accepted whole
    bool m_scaduto = false;  // the frame in flight passed its timeout
    bool m_bloccato = false; // an error waits for the cashier's answer
    bool m_connesso = false;
    bool m_chiusura = false;   // "OFF" sent
    bool m_inChiusura = false; // the close has begun
    bool m_attiva = false;
    bool m_invioDisabilitato = false;
    bool m_monitor = false;
    QString m_log;
};

}

namespace client {

// The one routine that answers a link error for the whole client: every
// bill window hands the link's evtError to it. The error is shown once
// ("Errore " number " - " description) by `chiedi`, which returns the
// cashier's answer (1 "Riprova", 2 "Annulla tutto", 3 "Interrompi"), and
// the answer acts once on the link. A second listener of the same error,
// or one called while the answer is being asked, does nothing.
void rispondiErroreRegCassa(cRegCassa& link, int iNumero, const QString& sDescrizione,
                            const std::function<int(const QString& sMessaggio, const QString& sBuffer)>& chiedi);

}
