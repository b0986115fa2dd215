/*
 * Plays a cash register on a local TCP port for a driver under test. Received bytes gather in m_rx
 * until onDati can cut out a whole frame; gestisci checks and logs it, then picks the reply
 * scripted for its number, and scrivi sends that at once, late or in two pieces. Only a record due
 * for an acknowledgement reaches registra, which keeps the open receipt and may turn the reply
 * into an error. Frame numbers start at 1 and run on across connections, so a reply must be
 * scripted before its frame arrives.
 */
#include "cRegistratoreSimulato.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;

QString testo(const QByteArray& b)
{
    QStringDecoder d("windows-1252");
    return d.decode(b);
}
}

cRegistratoreSimulato::cRegistratoreSimulato(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &cRegistratoreSimulato::onConnessione);
}

cRegistratoreSimulato::~cRegistratoreSimulato()
{
    ferma();
}

// With port 0 it tries up to 50 random ports from 32768 to 60767, moving on when one is taken. A
// given port is tried once, and m_porta changes only when listening succeeded.
bool cRegistratoreSimulato::avvia(quint16 porta)
{
    if (porta)
        return m_server->listen(QHostAddress::LocalHost, porta) && (m_porta = porta);
    for (int i = 0; i < 50; ++i) {
        const quint16 p = quint16(32768 + QRandomGenerator::global()->bounded(28000));
        if (m_server->listen(QHostAddress::LocalHost, p)) {
            m_porta = p;
            return true;
        }
    }
    return false;
}

void cRegistratoreSimulato::ferma()
{
    m_server->close();
    if (m_sock)
        m_sock->abort();
}

bool cRegistratoreSimulato::connesso() const
{
    return m_sock && m_sock->state() == QAbstractSocket::ConnectedState;
}

void cRegistratoreSimulato::nakAl(int k)
{
    Risposta r;
    r.tipo = Risposta::Nak;
    script(k, r);
}

void cRegistratoreSimulato::errAl(int k, int iCodice, const QString& sMessaggio, bool bSpezzata)
{
    Risposta r;
    r.tipo = Risposta::Err;
    r.iCodice = iCodice;
    r.sMessaggio = sMessaggio;
    r.bSpezzata = bSpezzata;
    script(k, r);
}

void cRegistratoreSimulato::silenzioAl(int k)
{
    Risposta r;
    r.tipo = Risposta::Silenzio;
    script(k, r);
}

// Sets only the wait; the kind of reply stays the default of Risposta.
void cRegistratoreSimulato::ritardoAl(int k, int iMs)
{
    Risposta r;
    r.iRitardoMs = iMs;
    script(k, r);
}

void cRegistratoreSimulato::doppioAckAl(int k)
{
    Risposta r;
    r.tipo = Risposta::DoppioAck;
    script(k, r);
}

void cRegistratoreSimulato::chiudiAl(int k)
{
    Risposta r;
    r.tipo = Risposta::Chiudi;
    script(k, r);
}

QStringList cRegistratoreSimulato::records() const
{
    return m_records;
}

// Sums the bytes and keeps the last two digits, zero-padded, but a sum below 10 stays one digit.
// "OFF" sums to 219 and gives "19"; a sum of 205 gives "05".
QString cRegistratoreSimulato::checksum(const QByteArray& record)
{
    int somma = 0;
    // Bytes above 127, such as the separator (164), would count as negative where char is signed.
    for (char c : record)
        somma += static_cast<unsigned char>(c);
    if (somma < 10)
        return QString::number(somma);
    return QString::number(somma % 100).rightJustified(2, QLatin1Char('0'));
}

// Builds a complete error frame: code 7 starts the record as "ERR07 ", followed by the message in
// windows-1252 and the checksum of it all.
QByteArray cRegistratoreSimulato::frameErr(int iCodice, const QString& sMessaggio)
{
    QStringEncoder e("windows-1252");
    QByteArray rec = "ERR" + QByteArray::number(iCodice).rightJustified(2, '0') + ' ' + QByteArray(e.encode(sMessaggio));
    QByteArray cks = checksum(rec).toLatin1().rightJustified(2, '0');
    return STX + rec + cks + ETX;
}

Currency cRegistratoreSimulato::importoRiga(const Currency& q, const Currency& p)
{
    // The register multiplies the two numbers it printed and rounds once.
    const __int128 prodotto = __int128(q.raw()) * p.raw(); // 10^-8
    const __int128 a = prodotto < 0 ? -prodotto : prodotto;
    // Half a cent rounds away from zero, since the sign is set aside first. 1.5 x 0.33 is 15000 x
    // 3300 = 49,500,000; adding 500,000 and dividing gives 50 cents, returned as raw 5000.
    __int128 cent = (a + 500000) / 1000000;
    if (prodotto < 0)
        cent = -cent;
    return Currency::fromRaw(int64_t(cent) * 100);
}

void cRegistratoreSimulato::onConnessione()
{
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        if (m_sock) {
            // One connection at a time: a client that connects again has
            // left the old one, even when its close has not arrived yet.
            QTcpSocket* vecchio = m_sock;
            // Cut off before the abort, so that closing the old socket calls nothing here.
            vecchio->disconnect(this);
            vecchio->abort();
            vecchio->deleteLater();
        }
        m_sock = s;
        // Half a frame or an unanswered one from the old connection must not count for the new;
        // the logs and the frame count carry on.
        m_rx.clear();
        m_inAttesa = 0;
        ++m_connessioni;
        // A driver started afresh knows nothing of an open receipt.
        m_corrente = Scontrino();
        m_inScontrino = false;
        connect(s, &QTcpSocket::readyRead, this, &cRegistratoreSimulato::onDati);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void cRegistratoreSimulato::onDati()
{
    if (!m_sock)
        return;
    m_rx += m_sock->readAll();
    // One read may bring several frames or only part of one, so it loops until no complete frame
    // is left.
    for (;;) {
        const qsizetype inizio = m_rx.indexOf(STX);
        if (inizio < 0) {
            m_rx.clear();
            return;
        }
        const qsizetype fine = m_rx.indexOf(ETX, inizio + 1);
        if (fine < 0) {
            // Drops any noise before the start byte and keeps the unfinished frame for the next
            // read.
            m_rx.remove(0, inizio);
            return;
        }
        const QByteArray frame = m_rx.mid(inizio, fine - inizio + 1);
        m_rx.remove(0, fine + 1);
        gestisci(frame);
        // The scripted close clears m_sock while the frame is handled.
        if (!m_sock)
            return;
    }
}

void cRegistratoreSimulato::gestisci(const QByteArray& frame)
{
    m_frames << frame;
    const int n = int(m_frames.size());
    const QByteArray corpo = frame.mid(1, frame.size() - 2);
    // A record ends with "¤" or is a bare tag: try the two-digit checksum,
    // then the one-digit one.
    QByteArray record;
    bool ok = false;
    // "RST49" passes here, as "RST" sums to 249. The one-digit form can match only records whose
    // sum is below 10.
    if (corpo.size() >= 2 && checksum(corpo.left(corpo.size() - 2)) == QString::fromLatin1(corpo.right(2))) {
        record = corpo.left(corpo.size() - 2);
        ok = true;
    } else if (corpo.size() >= 1 && checksum(corpo.left(corpo.size() - 1)) == QString::fromLatin1(corpo.right(1))) {
        record = corpo.left(corpo.size() - 1);
        ok = true;
    }
    const QString sRecord = ok ? testo(record) : QString();
    // A frame with a bad checksum adds an empty text, so records and frames keep the same
    // positions.
    m_records << sRecord;
    Q_EMIT frameRicevuto(n, frame);

    // Gets no reply and is not counted as waiting; the connection just closes.
    if (ok && sRecord == QLatin1String("OFF")) {
        m_off = true;
        m_sock->disconnectFromHost();
        return;
    }
    // Counts frames not yet answered, lowered when the reply goes out or is known never to come.
    // The maximum shows how many the client sent without waiting.
    ++m_inAttesa;
    m_maxInAttesa = qMax(m_maxInAttesa, m_inAttesa);
    // A bad checksum is refused whatever the script says, though the frame has used up its number.
    if (!ok) {
        scrivi(QByteArray(1, NAK), 0, false);
        return;
    }
    const Risposta r = m_script.value(n);
    switch (r.tipo) {
    // A scripted refusal, like silence or a close, skips registra, so the receipt stays as if the
    // record had not come.
    case Risposta::Nak: scrivi(QByteArray(1, NAK), r.iRitardoMs, r.bSpezzata); return;
    case Risposta::Err: scrivi(frameErr(r.iCodice, r.sMessaggio), r.iRitardoMs, r.bSpezzata); return;
    case Risposta::Silenzio: --m_inAttesa; return;
    case Risposta::Grezza: scrivi(r.grezza, r.iRitardoMs, r.bSpezzata); return;
    case Risposta::Chiudi:
        --m_inAttesa;
        m_sock->abort();
        m_sock = nullptr;
        return;
    case Risposta::DoppioAck:
    case Risposta::Ack: {
        QByteArray risposta(1, ACK);
        // On refusal registra has replaced the acknowledgement with an error frame, which goes out
        // alone even when two acknowledgements were scripted.
        if (!registra(sRecord, &risposta)) {
            scrivi(risposta, r.iRitardoMs, r.bSpezzata);
            return;
        }
        if (r.tipo == Risposta::DoppioAck)
            risposta += ACK;
        scrivi(risposta, r.iRitardoMs, r.bSpezzata);
        return;
    }
    }
}

// Follows the receipt: RST opens a new one, dropping any unfinished, REP adds a line and TOT
// closes it. Other records are accepted without effect. False means refused, with the error frame
// in *risposta.
bool cRegistratoreSimulato::registra(const QString& record, QByteArray* risposta)
{
    const QChar sep(u'\u00A4');
    if (record == QLatin1String("RST")) {
        m_corrente = Scontrino();
        m_inScontrino = true;
        return true;
    }
    if (record.startsWith(QLatin1String("REP")) && m_inScontrino) {
        const QStringList campi = record.mid(3).split(sep);
        bool okQ = false, okP = false;
        const Currency q = campi.size() > 3 ? Currency::fromString(campi.at(2), &okQ) : Currency();
        const Currency p = campi.size() > 3 ? Currency::fromString(campi.at(3), &okP) : Currency();
        // Six fields each ended by the separator split into seven parts, the last empty; quantity
        // is the third and price the fourth.
        if (campi.size() != 7 || !campi.last().isEmpty() || !okQ || !okP) {
            *risposta = frameErr(90, QStringLiteral("RIGA NON VALIDA"));
            return false;
        }
        m_corrente.righe << record;
        m_corrente.cTotaleRegistratore += importoRiga(q, p);
        return true;
    }
    if ((record.startsWith(QLatin1String("REP")) || record.startsWith(QLatin1String("TOT"))) && !m_inScontrino) {
        m_fuori << record;
        return true;
    }
    if (record.startsWith(QLatin1String("TOT")) && m_inScontrino) {
        QString t = record.mid(3);
        if (t.endsWith(sep))
            t.chop(1);
        bool ok = false;
        const Currency c = Currency::fromString(t, &ok);
        // A refused total leaves the receipt open, so a later TOT can still close it. With the
        // check off, even an unreadable total is accepted.
        if (m_controllaTotale && (!ok || c != m_corrente.cTotaleRegistratore)) {
            *risposta = frameErr(91, QStringLiteral("TOTALE ERRATO"));
            return false;
        }
        m_corrente.sTot = t;
        m_scontrini << m_corrente;
        m_inScontrino = false;
        return true;
    }
    return true;
}

void cRegistratoreSimulato::scrivi(const QByteArray& dati, int iRitardoMs, bool bSpezzata)
{
    // Holds the socket the frame came from, so a late reply cannot go to a newer connection.
    QPointer<QTcpSocket> s = m_sock;
    auto invia = [this, s, dati, bSpezzata] {
        if (!s)
            return;
        --m_inAttesa;
        // A lone acknowledgement byte cannot be split. Longer replies go in halves 50 ms apart: 5
        // bytes as 2, then 3.
        if (bSpezzata && dati.size() > 1) {
            const qsizetype meta = dati.size() / 2;
            s->write(dati.left(meta));
            s->flush();
            const QByteArray resto = dati.mid(meta);
            QTimer::singleShot(50, s, [s, resto] {
                if (s) {
                    s->write(resto);
                    s->flush();
                }
            });
        } else {
            s->write(dati);
            s->flush();
        }
    };
    // Without a delay the reply leaves before the next frame is handled; a delayed one can be
    // overtaken by later replies.
    if (iRitardoMs > 0)
        QTimer::singleShot(iRitardoMs, this, invia);
    else
        invia();
}
