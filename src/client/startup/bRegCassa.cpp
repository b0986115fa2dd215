/*
 * Turns receipt text into the byte frames the cash-register driver reads, and cuts the driver's
 * byte stream back into replies. Outgoing text goes from componiBatch through componiFrame, which
 * adds the getCKS checksum to each record. Incoming bytes collect in the buffer of
 * cLettoreRisposte, and prossima is called until it returns false; analizzaErr then takes the text
 * of an error frame apart.
 */
#include "bRegCassa.h"

#include "common/bUtilita.h"

#include <QStringDecoder>
#include <QStringList>

namespace client {

QString getCKS(const QByteArray& record)
{
    // The cast matters where char is signed: byte A4 must add 164, not -92. "RST" gives 82 + 83 +
    // 84 = 249, so "49".
    quint64 somma = 0;
    for (char c : record)
        somma += quint8(c);
    if (somma < 10)
        return QString::number(somma);
    const QString s = QString::number(somma % 100);
    return s.size() == 1 ? QStringLiteral("0") + s : s;
}

// Converts first, because the sum runs over the bytes sent, not over UTF-16 units.
QString getCKS(const QString& record)
{
    return getCKS(toWindows1252(record));
}

QByteArray componiFrame(const QString& record)
{
    const QByteArray r = toWindows1252(record);
    QByteArray f;
    // Four extra bytes: STX, ETX and up to two checksum digits.
    f.reserve(r.size() + 4);
    f += kSTX;
    f += r;
    f += getCKS(r).toLatin1();
    f += kETX;
    return f;
}

QByteArray componiBatch(const QString& testo)
{
    if (!testo.isEmpty() && !testo.contains(QChar(kSepRecord)))
        return {};
    QByteArray b = componiFrame(QStringLiteral("RST"));
    if (testo.isEmpty())
        return b;
    // Empty parts are kept, so a trailing separator adds a frame with an empty record and checksum
    // "0".
    const QStringList records = testo.split(QChar(kSepRecord), Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString& r : records)
        b += componiFrame(r);
    return b;
}

// Meant for single values before they are joined; on a whole record it would blank the field
// separators too.
QString campoRegistratore(const QString& valore)
{
    QString s = valore;
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (u == kSepCampo || u == kSepRecord || u == kSTX || u == kETX || u == kACK || u == kNAK || u == u'\r'
            || u == u'\n' || u == 0x2028 || u == 0x2029 || u == 0x0B || u == 0x0C || u == 0x85)
            c = QLatin1Char(' ');
    }
    return s;
}

QString letteraleDecimale(const Currency& valore)
{
    return valore.toString();
}

QString controlliVisibili(const QString& testo)
{
    QString s;
    s.reserve(testo.size() + 16);
    for (QChar c : testo) {
        switch (c.unicode()) {
        case kSTX: s += QStringLiteral("<STX>"); break;
        case kETX: s += QStringLiteral("<ETX>"); break;
        case kACK: s += QStringLiteral("<ACK>"); break;
        case kNAK: s += QStringLiteral("<NAK>"); break;
        default: s += c;
        }
    }
    return s;
}

QString daWindows1252(const QByteArray& dati)
{
    QStringDecoder dec("windows-1252");
    // Without the codec, Latin-1 still reads A4 and A5 correctly; bytes 80 to 9F come out
    // differently.
    if (!dec.isValid())
        return QString::fromLatin1(dati);
    return dec.decode(dati);
}

// On false, r is untouched. Skipped bytes are appended to scartati, which is not cleared here.
bool cLettoreRisposte::prossima(cRispostaRegCassa& r, QByteArray* scartati)
{
    qsizetype i = 0;
    while (i < m_buf.size()) {
        const char c = m_buf.at(i);
        if (c == kACK || c == kNAK) {
            if (scartati)
                *scartati += m_buf.left(i);
            r.tipo = c == kACK ? cRispostaRegCassa::Ack : cRispostaRegCassa::Nak;
            r.dati = QByteArray(1, c);
            m_buf.remove(0, i + 1);
            return true;
        }
        if (c == kSTX) {
            const qsizetype fine = m_buf.indexOf(kETX, i + 1);
            if (fine < 0) {
                // The rest of the frame has not arrived yet; keep it.
                if (scartati)
                    *scartati += m_buf.left(i);
                // STX is now first in the buffer, so the next arrival completes the frame.
                m_buf.remove(0, i);
                return false;
            }
            if (scartati)
                *scartati += m_buf.left(i);
            r.tipo = cRispostaRegCassa::Frame;
            r.dati = m_buf.mid(i, fine - i + 1);
            m_buf.remove(0, fine + 1);
            return true;
        }
        ++i;
    }
    if (scartati)
        *scartati += m_buf;
    m_buf.clear();
    return false;
}

cErroreRegistratore analizzaErr(const QString& risposta)
{
    cErroreRegistratore e;
    if (risposta.mid(1, 3) != QLatin1String("ERR"))
        return e;
    e.bErr = true;
    // Ten characters is a frame with an empty message; with 12, the message is the two from
    // position 7.
    const qsizetype L = risposta.size();
    if (L < 10)
        return e;
    e.bValido = true;
    // The code is the number at the start of its two characters.
    const QString sCodice = risposta.mid(4, 2).trimmed();
    int v = 0;
    // Stops at the first character that is not an ASCII digit: "07" gives 7, "4A" gives 4, "AB"
    // gives 0.
    for (QChar c : sCodice) {
        if (!c.isDigit() || c.unicode() > 0x7F)
            break;
        v = v * 10 + (c.unicode() - u'0');
    }
    e.iCodice = v;
    e.sMessaggio = risposta.mid(7, L - 10);
    return e;
}

}
