#include "cRegCassa.h"

#include "bScontrino.h"

#include "common/bErrori.h"
#include "platform/cMessages.h"
#include "platform/cPaths.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace client {

namespace {
const QString kFinestra = QStringLiteral("frmRegCassa");
}

QString testoErrNak()
{
    return QStringLiteral("Errore di Acknowledge. Ricevuto NAK dall'interfaccia del Registratore di cassa");
}

QString testoErrTimeout()
{
    return QStringLiteral("Nessuna risposta dall'interfaccia del Registratore di cassa");
}

QString testoErrConnessione()
{
    return QStringLiteral("Connessione con l'interfaccia del Registratore di cassa interrotta");
}

cRegCassa::cRegCassa(QObject* parent)
    : QObject(parent), m_sock(new QTcpSocket(this)), m_tmrRisposta(new QTimer(this)), m_tmrTentativi(new QTimer(this))
{
    m_tmrRisposta->setSingleShot(true);
    m_tmrTentativi->setSingleShot(true);
    connect(m_tmrRisposta, &QTimer::timeout, this, &cRegCassa::onTimeout);
    connect(m_tmrTentativi, &QTimer::timeout, this, [this] {
        m_sock->abort();
        m_sock->connectToHost(m_imp.sHost, quint16(m_imp.iPorta));
    });
    connect(m_sock, &QTcpSocket::connected, this, &cRegCassa::onConnesso);
    connect(m_sock, &QTcpSocket::disconnected, this, &cRegCassa::onChiuso);
    connect(m_sock, &QTcpSocket::errorOccurred, this, &cRegCassa::onErroreSocket);
    connect(m_sock, &QTcpSocket::readyRead, this, &cRegCassa::onDati);
}

cRegCassa::~cRegCassa()
{
    m_sock->disconnect(this);
    m_sock->abort();
}

// ---------------------------------------------------------------------------
// Start and connection

QString cRegCassa::fileInterfaccia(const QString& sModello)
{
    // Only a driver the options window lists: a plain file name in the
    // program folder. A model read from a settings or options file must not
    // name another program.
    if (sModello.isEmpty() || sModello.contains(QLatin1Char('/')) || sModello.contains(QLatin1Char('\\'))
        || sModello.contains(QLatin1String("..")))
        return {};
    for (QChar c : sModello) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {};
    }
    const QString base = cPaths::join(cPaths::programFolder(), QStringLiteral("prgCassaBridge") + sModello);
    for (const QString& f : QStringList{base, base + QStringLiteral(".exe")}) {
        const QFileInfo fi(f);
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return {};
}

QStringList cRegCassa::modelliInterfaccia()
{
    const QString prefisso = QStringLiteral("prgCassaBridge");
    const QString estensione = QStringLiteral(".exe");
    QStringList modelli;
    const QStringList nomi = QDir(cPaths::programFolder()).entryList({prefisso + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString& nome : nomi) {
        // The folder listing may fold letter case: the prefix must match
        // exactly, as the start compares it.
        if (!nome.startsWith(prefisso))
            continue;
        QString modello = nome.mid(prefisso.size());
        if (modello.endsWith(estensione))
            modello.chop(estensione.size());
        // Listed only what the start would run: a list of names the till
        // cannot start would only fail later, at the first receipt.
        if (!modelli.contains(modello) && !fileInterfaccia(modello).isEmpty())
            modelli << modello;
    }
    std::sort(modelli.begin(), modelli.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return modelli;
}

bool cRegCassa::startInterface()
{
    const QString f = fileInterfaccia(m_imp.sModello);
    if (f.isEmpty())
        return false;
    qint64 pid = 0;
    // No shell and no arguments: the driver reads its own settings.
    return QProcess::startDetached(f, {}, QFileInfo(f).absolutePath(), &pid) && pid > 0;
}

bool cRegCassa::startMe()
{
    if (!startInterface()) {
        MsgBox(QStringLiteral("Impossibile avviare l'interfaccia del Registratore di cassa: ") + m_imp.sModello,
               MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    // The driver needs a moment before it listens.
    m_tentativi = true;
    m_inizioTentativi.start();
    connetti();
    return true;
}

void cRegCassa::connetti()
{
    m_tmrTentativi->stop();
    if (m_connesso) {
        // Closing on purpose: what is queued waits for the new connection.
        m_connesso = false;
        m_sock->abort();
        logMonitor(QStringLiteral("INF: Connessione Chiusa"), true);
        Q_EMIT evtStop();
        Q_EMIT evtStato();
    } else {
        m_sock->abort();
    }
    ricominciaLotto();
    m_lettore.svuota();
    m_sock->connectToHost(m_imp.sHost, quint16(m_imp.iPorta));
    setAttiva(true);
    // While an error waits for its answer, the answer tells them.
    if (!m_bloccato)
        avvisaIncerti();
}

void cRegCassa::riconnetti()
{
    m_tmrTentativi->stop();
    m_tentativi = true;
    m_riconnessione = true;
    m_inizioTentativi.start();
    m_sock->abort();
    m_lettore.svuota();
    m_sock->connectToHost(m_imp.sHost, quint16(m_imp.iPorta));
}

void cRegCassa::onConnesso()
{
    m_tentativi = false;
    m_riconnessione = false;
    m_tmrTentativi->stop();
    m_connesso = true;
    Q_EMIT evtStart();
    Q_EMIT evtStato();
    logMonitor(QStringLiteral("INF: Connessione Aperta"), true);
    sendNext();
}

void cRegCassa::onChiuso()
{
    if (!m_connesso)
        return;
    m_connesso = false;
    Q_EMIT evtStop();
    Q_EMIT evtStato();
    logMonitor(QStringLiteral("INF: Connessione Chiusa"), true);
    if (!m_chiusura)
        connessionePersa();
}

void cRegCassa::onErroreSocket()
{
    if (m_connesso) {
        // Lost while open (the driver ended, or the network dropped it).
        if (m_sock->state() != QAbstractSocket::ConnectedState)
            onChiuso();
        return;
    }
    if (!m_tentativi)
        return;
    if (m_inizioTentativi.elapsed() < (m_riconnessione ? m_imp.iAttesaRiconnessione : m_imp.iAttesaConnessione)) {
        m_tmrTentativi->start(200);
        return;
    }
    m_tentativi = false;
    if (m_riconnessione) {
        m_riconnessione = false;
        if (!m_inChiusura)
            MsgBox(messaggioRiconnessioneFallita(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    MsgBox(QStringLiteral("Impossibile connettersi all'interfaccia del Registratore di cassa: ") + m_imp.sModello,
           MsgButtons::Ok, MsgIcon::Critical);
}

void cRegCassa::ricominciaLotto()
{
    m_tmrRisposta->stop();
    if (!m_inVolo.isEmpty() && !m_lotti.isEmpty()) {
        // The frame out and unanswered may have reached the register.
        if (m_lotti.first().iInviati >= m_lotti.first().dati.size()) {
            // Its "TOT": the receipt may be printed. Sent again it could
            // print twice; the cashier checks it on the register instead.
            m_incerti << m_lotti.first().sVendita;
            m_lotti.removeFirst();
        } else {
            m_lotti.first().bIniziato = true;
        }
    }
    m_inVolo.clear();
    m_daRiprovare.clear();
    m_scaduto = false;
    if (!m_lotti.isEmpty())
        m_lotti.first().iInviati = 0;
}

void cRegCassa::connessionePersa()
{
    ricominciaLotto();
    if (m_lotti.isEmpty() && m_incerti.isEmpty())
        return;
    alzaErrore(kErrConnessione, testoErrConnessione());
}

// ---------------------------------------------------------------------------
// Queue and sending

void cRegCassa::setAttiva(bool b)
{
    const bool cambia = b != m_attiva;
    m_attiva = b;
    m_invioDisabilitato = !b;
    if (cambia) {
        Q_EMIT evtAttiva(b);
        Q_EMIT evtStato();
    }
}

bool cRegCassa::sendData(const QString& sCommandData, const QString& sVendita)
{
    if (m_invioDisabilitato)
        return false;
    Lotto l;
    l.dati = componiBatch(sCommandData);
    if (l.dati.isEmpty())
        return false;
    l.sVendita = sVendita;
    m_lotti << l;
    sendNext();
    return true;
}

QByteArray cRegCassa::bufferBytes() const
{
    QByteArray b;
    for (const Lotto& l : m_lotti)
        b += l.dati.mid(l.iInviati);
    return b;
}

QStringList cRegCassa::venditeInCoda() const
{
    QStringList v;
    for (const Lotto& l : m_lotti)
        if (!l.sVendita.isEmpty() && !v.contains(l.sVendita))
            v << l.sVendita;
    return v;
}

QStringList cRegCassa::parziali(const QList<Lotto>& lotti) const
{
    QStringList v;
    for (qsizetype i = 0; i < lotti.size(); ++i) {
        const Lotto& l = lotti.at(i);
        // Only the receipt being sent can have a frame out.
        const bool bFuori = i == 0 && l.iInviati > 0 && !m_inVolo.isEmpty();
        if ((l.bIniziato || bFuori) && !l.sVendita.isEmpty() && !v.contains(l.sVendita))
            v << l.sVendita;
    }
    return v;
}

bool cRegCassa::ritiraScontrino(const QString& sVendita)
{
    if (sVendita.isEmpty())
        return false;
    bool bRitirato = false;
    bool bArrivato = m_stampate.contains(sVendita) || m_incerti.contains(sVendita);
    for (qsizetype i = m_lotti.size() - 1; i >= 0; --i) {
        const Lotto& l = m_lotti.at(i);
        if (l.sVendita != sVendita)
            continue;
        // The receipt being sent stays: the register has part of it.
        if (l.bIniziato || (i == 0 && l.iInviati > 0)) {
            bArrivato = true;
            continue;
        }
        m_lotti.removeAt(i);
        bRitirato = true;
    }
    return bRitirato && !bArrivato;
}

QStringList cRegCassa::venditeParziali() const
{
    return parziali(m_lotti);
}

int cRegCassa::getPosEOB() const
{
    const QByteArray coda = bufferBytes();
    for (qsizetype i = 0; i < coda.size(); ++i) {
        const char c = coda.at(i);
        if (c == kACK || c == kNAK || c == kETX)
            return int(i + 1);
    }
    return 0;
}

void cRegCassa::sendNext()
{
    // One frame in flight: the next leaves only after the reply to the one
    // before, so that every reply belongs to a known frame.
    if (!m_connesso || m_bloccato || m_chiusura || !m_inVolo.isEmpty() || m_lotti.isEmpty())
        return;
    Lotto& l = m_lotti.first();
    qsizetype fine = -1;
    for (qsizetype i = l.iInviati; i < l.dati.size(); ++i) {
        const char c = l.dati.at(i);
        if (c == kACK || c == kNAK || c == kETX) {
            fine = i + 1;
            break;
        }
    }
    if (fine < 0) {
        segnalaErrore(9, QStringLiteral("Frame senza fine nella coda del Registratore di cassa"), kFinestra, kFinestra,
                      QStringLiteral("getPosEOB"));
        m_lotti.removeFirst();
        sendNext();
        return;
    }
    const QByteArray frame = l.dati.mid(l.iInviati, fine - l.iInviati);
    l.iInviati = fine;
    m_inVolo = frame;
    m_scaduto = false;
    invia(frame);
}

void cRegCassa::invia(const QByteArray& frame)
{
    m_lastFrame = frame;
    const qint64 n = m_sock->write(frame);
    if (n != frame.size()) {
        // A send the socket refuses: the connection is gone.
        if (m_connesso) {
            m_connesso = false;
            Q_EMIT evtStop();
            Q_EMIT evtStato();
            logMonitor(QStringLiteral("INF: Connessione Chiusa"), true);
        }
        connessionePersa();
        return;
    }
    logMonitor(QStringLiteral("SND: ") + daWindows1252(frame), false);
    m_tmrRisposta->start(m_imp.iTimeoutRisposta);
}

// ---------------------------------------------------------------------------
// Replies

void cRegCassa::onDati()
{
    m_lettore.aggiungi(m_sock->readAll());
    cRispostaRegCassa r;
    QByteArray scartati;
    while (m_lettore.prossima(r, &scartati))
        parseReply(r);
    if (!scartati.isEmpty())
        logMonitor(QStringLiteral("REC: ") + daWindows1252(scartati), false);
}

void cRegCassa::parseReply(const cRispostaRegCassa& r)
{
    const QString testo = daWindows1252(r.dati);
    switch (r.tipo) {
    case cRispostaRegCassa::Ack:
        logMonitor(QStringLiteral("REC: ") + testo, false);
        if (m_inVolo.isEmpty())
            return; // nothing was waiting for it
        m_tmrRisposta->stop();
        // A late reply still counts: the frame is accepted and no longer
        // offered for "Riprova".
        if (m_daRiprovare == m_inVolo)
            m_daRiprovare.clear();
        m_inVolo.clear();
        m_scaduto = false;
        if (!m_lotti.isEmpty())
            m_lotti.first().bIniziato = true;
        // The receipt's last frame accepted: the receipt is printed.
        if (!m_lotti.isEmpty() && m_lotti.first().iInviati >= m_lotti.first().dati.size()) {
            if (!m_lotti.first().sVendita.isEmpty())
                m_stampate.insert(m_lotti.first().sVendita);
            m_lotti.removeFirst();
        }
        sendNext();
        return;
    case cRispostaRegCassa::Nak:
        logMonitor(QStringLiteral("REC: ") + testo, false);
        if (m_inVolo.isEmpty())
            return;
        frameRifiutato();
        alzaErrore(kErrNak, testoErrNak());
        return;
    case cRispostaRegCassa::Frame:
        analizeCMDLine(testo);
        return;
    }
}

void cRegCassa::analizeCMDLine(const QString& sRisposta)
{
    const cErroreRegistratore e = analizzaErr(sRisposta);
    if (!e.bErr) {
        logMonitor(QStringLiteral("REC: ") + sRisposta, false);
        return;
    }
    if (!e.bValido) {
        logMonitor(QStringLiteral("REC: ") + sRisposta, false);
        segnalaErrore(5, QStringLiteral("Risposta ERR troppo corta: ") + controlliVisibili(sRisposta), kFinestra,
                      kFinestra, QStringLiteral("analizeCMDLine"));
        return;
    }
    logMonitor(QStringLiteral("REC: ") + sRisposta, true);
    logMonitor(QStringLiteral("REC: ") + sRisposta, false);
    // The driver refused the frame in flight (a register that reports an
    // error unasked refuses nothing).
    if (!m_inVolo.isEmpty())
        frameRifiutato();
    alzaErrore(e.iCodice, e.sMessaggio);
}

void cRegCassa::frameRifiutato()
{
    m_tmrRisposta->stop();
    m_daRiprovare = m_inVolo;
    m_inVolo.clear();
    m_scaduto = false;
}

void cRegCassa::onTimeout()
{
    if (m_inVolo.isEmpty() || m_scaduto)
        return;
    // Nothing is resent by itself: the driver may have printed the line.
    // The frame stays in flight, so that a late ACK still counts.
    m_scaduto = true;
    m_daRiprovare = m_inVolo;
    alzaErrore(kErrTimeout, testoErrTimeout());
}

void cRegCassa::alzaErrore(int iNumero, const QString& sDescrizione)
{
    if (m_bloccato) {
        // One error at a time: the cashier's answer to the one shown covers
        // the queue as it then stands.
        logMonitor(QStringLiteral("INF: Errore ") + QString::number(iNumero) + QStringLiteral(" - ") + sDescrizione,
                   true);
        return;
    }
    m_bloccato = true;
    if (m_inChiusura)
        return;
    // Raised from the event loop, never from inside the socket's own
    // handler: the listener's dialog must let later replies arrive.
    QMetaObject::invokeMethod(
        this, [this, iNumero, sDescrizione] { Q_EMIT evtError(iNumero, sDescrizione); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Answers

void cRegCassa::retry()
{
    if (m_bloccato) {
        m_tmrRisposta->stop();
        m_inVolo.clear();
        m_scaduto = false;
        m_bloccato = false;
    }
    // The refused or unanswered frame goes out once more, and only once. It
    // is always the last one handed out of the receipt being sent.
    if (!m_daRiprovare.isEmpty() && !m_lotti.isEmpty()) {
        Lotto& l = m_lotti.first();
        l.iInviati = qMax<qsizetype>(0, l.iInviati - m_daRiprovare.size());
    }
    m_daRiprovare.clear();
    // The connection is gone: "Riprova" connects again, and what is queued
    // leaves from the receipt's "RST" once it is open.
    if (!m_connesso && !m_chiusura && !m_inChiusura)
        riconnetti();
    else
        sendNext();
}

void cRegCassa::annullaOperazioni()
{
    const QList<Lotto> scartati = m_lotti;
    const QStringList sParziali = parziali(scartati);
    m_lotti.clear();
    m_daRiprovare.clear();
    if (m_bloccato) {
        m_tmrRisposta->stop();
        m_inVolo.clear();
        m_scaduto = false;
        m_bloccato = false;
    }
    if (scartati.isEmpty())
        return;
    QStringList vendite;
    for (const Lotto& l : scartati)
        if (!l.sVendita.isEmpty() && !vendite.contains(l.sVendita))
            vendite << l.sVendita;
    MsgBox(messaggioScontriniNonInviati(vendite, causaScontrinoAnnullato(), sParziali), MsgButtons::Ok,
           MsgIcon::Exclamation);
}

void cRegCassa::avvisaIncerti()
{
    if (m_incerti.isEmpty() || m_inChiusura)
        return;
    const QStringList incerti = m_incerti;
    m_incerti.clear();
    MsgBox(messaggioScontriniIncerti(incerti), MsgButtons::Ok, MsgIcon::Exclamation);
}

void cRegCassa::interrompi()
{
    setAttiva(false);
}

void cRegCassa::rispondiErrore(int iAzione)
{
    switch (iAzione) {
    case 1: retry(); break;
    case 2: annullaOperazioni(); break;
    case 3:
        annullaOperazioni();
        interrompi();
        break;
    default: return;
    }
    avvisaIncerti();
}

// ---------------------------------------------------------------------------
// Close

bool cRegCassa::chiudi()
{
    // The client is ending: a failure now is told once, by the close's own
    // message, not by the error dialog.
    m_inChiusura = true;
    m_tentativi = false;
    m_tmrTentativi->stop();
    if (m_connesso && !m_bloccato && !m_lotti.isEmpty()) {
        QEventLoop loop;
        QTimer poll;
        QElapsedTimer t;
        t.start();
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!m_connesso || m_bloccato || m_lotti.isEmpty()
                || t.elapsed() >= m_imp.iTimeoutRisposta)
                loop.quit();
        });
        poll.start(10);
        loop.exec();
    }
    const bool completo = m_lotti.isEmpty();
    m_tmrRisposta->stop();
    if (m_connesso) {
        m_chiusura = true;
        const QByteArray off = componiFrame(QStringLiteral("OFF"));
        if (m_sock->write(off) == off.size()) {
            QElapsedTimer t;
            t.start();
            while (m_sock->bytesToWrite() > 0 && t.elapsed() < m_imp.iAttesaScrittura)
                m_sock->waitForBytesWritten(int(qMax<qint64>(1, m_imp.iAttesaScrittura - t.elapsed())));
            logMonitor(QStringLiteral("SND: ") + daWindows1252(off), false);
        }
        m_sock->disconnectFromHost();
        if (m_sock->state() != QAbstractSocket::UnconnectedState)
            m_sock->waitForDisconnected(100);
    }
    m_connesso = false;
    m_sock->abort();
    m_lettore.svuota();
    m_chiusura = false;
    m_inChiusura = false;
    return completo;
}

// ---------------------------------------------------------------------------
// Monitor log

void cRegCassa::logMonitor(const QString& sTesto, bool bForza)
{
    if (!m_monitor && !bForza)
        return;
    const QString riga = controlliVisibili(sTesto);
    m_log += riga + QStringLiteral("\r\n");
    Q_EMIT evtLog(riga);
}

}

namespace client {

void rispondiErroreRegCassa(cRegCassa& link, int iNumero, const QString& sDescrizione,
                            const std::function<int(const QString&, const QString&)>& chiedi)
{
    if (link.property("rispostaInCorso").toBool() || !link.erroreInAttesa())
        return;
    link.setProperty("rispostaInCorso", true);
    const QString sMessaggio = QStringLiteral("Errore ") + QString::number(iNumero) + QStringLiteral(" - ") + sDescrizione;
    int iAzione = 0;
    try {
        iAzione = chiedi(sMessaggio, link.Buffer());
    } catch (...) {
        iAzione = 0;
    }
    link.setProperty("rispostaInCorso", false);
    link.rispondiErrore(iAzione);
}

}
