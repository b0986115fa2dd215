#pragma once
// A simulated cash-register driver for the tests: listens on 127.0.0.1 at
// a port above 32767, takes one connection, reads the frames the client
// sends (STX, record, checksum, ETX), checks each checksum (NAK when
// wrong) and answers by script: ACK by default, or for the k-th frame
// received a NAK, an "ERR" reply, silence, a late reply, a reply split in
// two writes, two ACKs in one write, raw bytes, or closing the connection.
// It records every frame and the receipts it would print: the "REP"
// records it acknowledged between "RST" and "TOT", with the total it
// computes itself as a register does (quantity x price per line, rounded
// to the cent). "OFF" closes the connection. Each connection is a driver
// started afresh: a receipt left open by the connection before is
// forgotten, and "REP" or "TOT" records that arrive outside a receipt
// (the tail of a receipt whose "RST" went to another connection) are
// acknowledged, as a lenient driver would, and kept apart as stray.

#include "platform/Currency.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class cRegistratoreSimulato : public QObject
{
    Q_OBJECT
public:
    struct Scontrino {
        QStringList righe;            // the "REP" records printed, in order
        QString sTot;                 // the total the client sent
        Currency cTotaleRegistratore; // the total the register computes
    };
    struct Risposta {
        enum Tipo { Ack, Nak, Err, Silenzio, Grezza, DoppioAck, Chiudi } tipo = Ack;
        int iCodice = 0;
        QString sMessaggio;
        QByteArray grezza;    // Grezza: the bytes written as they are
        int iRitardoMs = 0;   // the reply leaves this late
        bool bSpezzata = false; // the reply in two writes, 50 ms apart
    };

    explicit cRegistratoreSimulato(QObject* parent = nullptr);
    ~cRegistratoreSimulato() override;

    // Listens at the given port, or at a free one above 32767 when 0.
    bool avvia(quint16 porta = 0);
    quint16 porta() const { return m_porta; }
    // Closes the listener (and the connection).
    void ferma();

    // The reply to the k-th frame received (1-based, resends counted).
    void script(int k, const Risposta& r) { m_script.insert(k, r); }
    void nakAl(int k);
    void errAl(int k, int iCodice, const QString& sMessaggio, bool bSpezzata = false);
    void silenzioAl(int k);
    void ritardoAl(int k, int iMs);
    void doppioAckAl(int k);
    void chiudiAl(int k);
    // Answer "ERR" to a "TOT" that differs from the register's own total.
    void setControllaTotale(bool b) { m_controllaTotale = b; }

    // Every frame received (STX...ETX), in order.
    const QList<QByteArray>& frames() const { return m_frames; }
    // The records of the frames received (text, without the checksum).
    QStringList records() const;
    const QList<Scontrino>& scontrini() const { return m_scontrini; }
    // "REP" and "TOT" records received outside a receipt.
    const QStringList& fuoriScontrino() const { return m_fuori; }
    // Connections taken so far.
    int connessioni() const { return m_connessioni; }
    bool offRicevuto() const { return m_off; }
    bool connesso() const;
    // The most frames held unanswered at one time (silenced ones excluded).
    int massimoInAttesa() const { return m_maxInAttesa; }
    int inAttesa() const { return m_inAttesa; }

    // The ERR reply frame: STX "ERR" code(2) " " message checksum(2) ETX.
    static QByteArray frameErr(int iCodice, const QString& sMessaggio);
    static QString checksum(const QByteArray& record);
    // Quantity x price rounded to the cent, halves away from zero.
    static Currency importoRiga(const Currency& q, const Currency& p);

Q_SIGNALS:
    void frameRicevuto(int n, const QByteArray& frame);

private:
    void onConnessione();
    void onDati();
    void gestisci(const QByteArray& frame);
    void scrivi(const QByteArray& dati, int iRitardoMs, bool bSpezzata);
    bool registra(const QString& record, QByteArray* risposta);

    QTcpServer* m_server;
    QPointer<QTcpSocket> m_sock;
    quint16 m_porta = 0;
    QByteArray m_rx;
    QHash<int, Risposta> m_script;
    QList<QByteArray> m_frames;
    QStringList m_records;
    QList<Scontrino> m_scontrini;
    QStringList m_fuori;
    int m_connessioni = 0;
    Scontrino m_corrente;
    bool m_inScontrino = false;
    bool m_controllaTotale = false;
    bool m_off = false;
    int m_inAttesa = 0;
    int m_maxInAttesa = 0;
};
