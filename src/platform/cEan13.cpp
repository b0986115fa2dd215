/*
 * Turns a product number or a barcode-font text into the bars of an EAN-13 symbol. fromValue
 * recognises which form it has and reduces both to the same pieces: a first digit, six left digits
 * with a set each, and six right digits. build then joins the patterns of those pieces between the
 * guard bars. A text of neither form gives an empty Barcode, whose valid() is false.
 */
#include "cEan13.h"

namespace {
// Left digits, odd parity (set A); set B is set A mirrored and inverted,
// set C (right digits) is set A inverted.
const char* const kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
// Parity of digits 2 to 7 chosen by the first digit: 'A' or 'B'.
const char* const kParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Reads the set A pattern backwards and flips each module: digit 0, "0001101", becomes "0100111".
QString setB(int d)
{
    QString a = QString::fromLatin1(kSetA[d]);
    QString r;
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        r += a[i] == u'1' ? u'0' : u'1';
    return r;
}

QString setC(int d)
{
    QString r;
    for (char c : QByteArray(kSetA[d]))
        r += c == '1' ? u'0' : u'1';
    return r;
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return !s.isEmpty();
}

// first digit, left digits with their sets, right digits.
cEan13::Barcode build(int first, const int left[6], const char sets[6], const int right[6])
{
    cEan13::Barcode b;
    // The parts add up to 3 + 42 + 5 + 42 + 3 = 95 modules, the length valid() tests.
    QString m = QStringLiteral("101");
    QString digits = QString::number(first);
    for (int i = 0; i < 6; ++i) {
        m += sets[i] == 'A' ? QString::fromLatin1(kSetA[left[i]]) : setB(left[i]);
        digits += QString::number(left[i]);
    }
    m += QStringLiteral("01010");
    for (int i = 0; i < 6; ++i) {
        m += setC(right[i]);
        digits += QString::number(right[i]);
    }
    m += QStringLiteral("101");
    b.digits = digits;
    b.modules = m;
    return b;
}
}

namespace cEan13 {

int checkDigit(const QString& s)
{
    int sum = 0;
    for (int i = 0; i < 12 && i < s.size(); ++i)
        sum += s[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    // For 123456789012 the weighted sum is 92, giving 10 - 2 = 8. The outer % 10 turns the 10 of a
    // sum ending in 0 into 0.
    return (10 - sum % 10) % 10;
}

Barcode fromValue(const QString& value)
{
    const QString v = value.trimmed();
    int first = 0;
    int left[6], right[6];
    char sets[6];
    if ((v.size() == 12 || v.size() == 13) && allDigits(v)) {
        QString d = v;
        if (d.size() == 12)
            d += QString::number(checkDigit(d));
        first = d[0].digitValue();
        for (int i = 0; i < 6; ++i) {
            left[i] = d[1 + i].digitValue();
            // The first digit has no bars of its own: it shows only in this choice of sets, 1
            // giving AABABB.
            sets[i] = kParity[first][i];
            right[i] = d[7 + i].digitValue();
        }
        return build(first, left, sets, right);
    }
    // The barcode-font text: the font draws exactly what it is given.
    if (v.size() != 15 || !v[0].isDigit() || v[0].unicode() > '9' || v[7] != u'*' || v[14] != u'+')
        return {};
    first = v[0].digitValue();
    for (int i = 0; i < 6; ++i) {
        const ushort c = v[1 + i].unicode();
        // The letter carries digit and set together: C is 2 in set A, M is 2 in set B. kParity is
        // not consulted here.
        if (c >= 'A' && c <= 'J') {
            left[i] = c - 'A';
            sets[i] = 'A';
        } else if (c >= 'K' && c <= 'T') {
            left[i] = c - 'K';
            sets[i] = 'B';
        } else {
            return {};
        }
        const ushort r = v[8 + i].unicode();
        if (r < 'a' || r > 'j')
            return {};
        right[i] = r - 'a';
    }
    return build(first, left, sets, right);
}

}
