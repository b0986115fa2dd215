#pragma once
// The wire format of the cash-register driver: records, frames and their
// checksum, and the driver's replies. A frame is STX, the record in
// Windows-1252, the checksum (last two decimal digits of the sum of the
// record's byte codes; one digit below 10) and ETX; no length, no escaping.
// The driver programs read exactly these bytes.

#include "platform/Currency.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace client {

inline constexpr char kSTX = 0x02;
inline constexpr char kETX = 0x03;
inline constexpr char kACK = 0x06;
inline constexpr char kNAK = 0x15;
// Ends every field of a record (byte A4).
inline constexpr char16_t kSepCampo = u'\u00A4';
// Separates the records of the text handed to the link (byte A5); never sent.
inline constexpr char16_t kSepRecord = u'\u00A5';

// Checksum of the record's bytes as they travel: "49" for 249, "01" for
// 2401, one digit for a sum below 10.
QString getCKS(const QByteArray& record);
// The record in Windows-1252 (a character outside the code page becomes
// "?") and its checksum.
QString getCKS(const QString& record);
// STX, record, checksum, ETX.
QByteArray componiFrame(const QString& record);
// The batch of a receipt text: the frame of "RST", then one frame per
// record of the text (records joined by the record separator, empty ones
// included). A text without any separator gives nothing to send.
QByteArray componiBatch(const QString& testo);

// A field value made safe for a record: the two separators, the four
// control characters and line breaks become a blank, so that a value never
// ends its field, its record or its frame early.
QString campoRegistratore(const QString& valore);
// "." as decimal point, no grouping, no trailing zeros: 2, 1.5, -1, 1234.5.
QString letteraleDecimale(const Currency& valore);

// The control characters shown by name: <STX>, <ETX>, <ACK>, <NAK>.
QString controlliVisibili(const QString& testo);
// Text of bytes received from the driver or queued for it.
QString daWindows1252(const QByteArray& dati);

// One reply of the driver, read from the receive buffer.
struct cRispostaRegCassa {
    enum Tipo { Ack, Nak, Frame } tipo = Ack;
    QByteArray dati; // the bytes of the reply (the whole frame for Frame)
};

// Reads ACK, NAK and whole STX...ETX reply frames, in order, from what
// arrives, across arrivals: a frame split over two arrivals is read whole,
// two ACKs in one arrival are two replies. Bytes outside a frame other than
// ACK and NAK are passed back as skipped.
class cLettoreRisposte
{
public:
    void aggiungi(const QByteArray& arrivo) { m_buf += arrivo; }
    // The next whole reply; false when none is complete yet. `scartati`
    // receives bytes skipped before it (noise between replies).
    bool prossima(cRispostaRegCassa& r, QByteArray* scartati = nullptr);
    bool vuoto() const { return m_buf.isEmpty(); }
    void svuota() { m_buf.clear(); }

private:
    QByteArray m_buf;
};

// An "ERR" reply frame taken apart: STX, "ERR", the code in two
// characters, one skipped character, the message, two checksum characters,
// ETX.
struct cErroreRegistratore {
    bool bErr = false;     // the frame is an ERR reply
    bool bValido = false;  // long enough to be taken apart
    int iCodice = 0;
    QString sMessaggio;
};
cErroreRegistratore analizzaErr(const QString& risposta);

}
