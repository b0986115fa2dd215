/*
 * Hashes, stores and checks the administrator password. Saving trims the entry, derives a digest
 * with a new random salt and writes both, with the iteration count, as one option text. Checking
 * reads that option, and its marker decides between deriving the digest again from the stored salt
 * and count or comparing clear text. Saving and checking must trim and encode the entry alike, or
 * the right password would be refused.
 */
#include "bPassword.h"

#include "common/bOpzioni.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString kMarcatore = QStringLiteral(" $pbkdf2-sha256$");
const QString kOpzione = QStringLiteral("Amministratore");
// Iterations of a new hash; the stored form keeps its own count, so a
// later change of this number leaves existing passwords valid.
constexpr int kIterazioni = 120000;
// Must stay a multiple of 4, because the salt is filled in 32-bit words.
constexpr int kLunghezzaSale = 16;
// Equal to one SHA-256 result, so a new hash needs a single block of the derivation.
constexpr int kLunghezzaDigest = 32;
// Bounds for a count read back from the database: a damaged value must
// neither pass with a trivial count nor hang the login.
constexpr int kIterazioniMin = 1000;
constexpr int kIterazioniMax = 10000000;

bool ugualiTempoCostante(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered and judged only at the end, so the time taken does not depend on
    // where the first one lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray decodificaBase64(const QString& s, bool* ok)
{
    // A stray character makes the decoding fail instead of being skipped. An empty text would
    // decode without error, so it is refused separately.
    const auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    *ok = bool(r) && !s.isEmpty();
    return r ? *r : QByteArray();
}
}

QString trimSpazi(const QString& s)
{
    // A text made only of spaces ends with both positions equal and gives an empty result.
    qsizetype inizio = 0;
    qsizetype fine = s.size();
    while (inizio < fine && s[inizio] == u' ')
        ++inizio;
    while (fine > inizio && s[fine - 1] == u' ')
        --fine;
    return s.mid(inizio, fine - inizio);
}

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int dkLen)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray out;
    // PBKDF2 numbers its blocks from 1, and each block adds 32 bytes: a dkLen of 40 takes two
    // blocks, cut to 40 bytes at the end.
    for (quint32 blocco = 1; out.size() < dkLen; ++blocco) {
        // The block number goes in with its highest byte first, as PBKDF2 requires; another order
        // would give different digests.
        const char indice[4] = {char(blocco >> 24), char(blocco >> 16), char(blocco >> 8), char(blocco)};
        mac.reset();
        mac.addData(salt);
        mac.addData(indice, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        // The first round was done above, so the loop starts at 1. Each round hashes the previous
        // result, and t collects the XOR of them all.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    out.truncate(dkLen);
    return out;
}

QString hashPassword(const QString& sPassword)
{
    QByteArray sale(kLunghezzaSale, Qt::Uninitialized);
    // The buffer starts uninitialized, so it must be filled completely: 16 bytes are 4 words from
    // the system's random source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sale.data()), kLunghezzaSale / 4);
    const QByteArray digest = pbkdf2Sha256(trimSpazi(sPassword).toUtf8(), sale, kIterazioni, kLunghezzaDigest);
    return kMarcatore + QString::number(kIterazioni) + u'$' + QString::fromLatin1(sale.toBase64()) + u'$'
        + QString::fromLatin1(digest.toBase64());
}

bool isPasswordHash(const QString& sStored)
{
    return sStored.startsWith(kMarcatore);
}

bool verificaPassword(const QString& sEntry, const QString& sStored)
{
    const QString entry = trimSpazi(sEntry);
    if (!isPasswordHash(sStored)) {
        // A clear password of an older database: exact comparison.
        return ugualiTempoCostante(entry.toUtf8(), sStored.toUtf8());
    }
    // Base64 never contains "$", so a sound value splits into exactly count, salt and digest.
    const QStringList parti = sStored.mid(kMarcatore.size()).split(u'$');
    if (parti.size() != 3)
        return false;
    bool ok = false;
    const int iterazioni = parti[0].toInt(&ok);
    if (!ok || iterazioni < kIterazioniMin || iterazioni > kIterazioniMax)
        return false;
    const QByteArray sale = decodificaBase64(parti[1], &ok);
    if (!ok)
        return false;
    const QByteArray digest = decodificaBase64(parti[2], &ok);
    // The stored digest's own size sets how many bytes are derived below, so a later change of
    // kLunghezzaDigest within 16 to 64 keeps older hashes valid.
    if (!ok || digest.size() < 16 || digest.size() > 64)
        return false;
    const QByteArray calcolato = pbkdf2Sha256(entry.toUtf8(), sale, iterazioni, int(digest.size()));
    return ugualiTempoCostante(calcolato, digest);
}

bool controllaPasswordAmministratore(const QString& sPassword)
{
    bool letta = false;
    const QString stored = getOpzione(kOpzione, &letta);
    // Without this test, a failed read that left the text empty would let an empty entry in.
    if (!letta)
        return false;
    return verificaPassword(sPassword, stored);
}

bool salvaPasswordAmministratore(const QString& sPassword)
{
    return setOpzione(kOpzione, hashPassword(sPassword));
}
