#include "bCodiciFiscali.h"

namespace {

// The digit value of the character at a 0-based position; 0 for a
// non-digit or a position past the end.
int cifra(const QString& s, qsizetype i)
{
    if (i < 0 || i >= s.size())
        return 0;
    const QChar c = s[i];
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

// The published conversion tables of the tax code. Odd positions (1st,
// 3rd, ...): digits and letters share one table, indexed by the digit or
// by the letter's place in the alphabet.
const int kDispari[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

int valoreDispari(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return kDispari[c.unicode() - u'0'];
    if (c >= u'A' && c <= u'Z')
        return kDispari[c.unicode() - u'A'];
    return -1;
}

int valorePari(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A';
    return -1;
}

// Parity of the left-half digits 2 to 7 per first digit (A = false, B = true).
const char* const kParita[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

} // namespace

bool checkCodiceFiscale(const QString& sCodice)
{
    QString s = sCodice.toUpper();
    if (s.size() < 16)
        s += QString(16 - s.size(), u' ');
    s.truncate(16);
    int somma = 0;
    for (int i = 0; i < 15; ++i)
        somma += (i % 2 == 0) ? valoreDispari(s[i]) : valorePari(s[i]);
    // The remainder keeps the sign of the sum, as the original arithmetic did.
    const QChar controllo(char16_t(65 + somma % 26));
    return s[15] == controllo;
}

bool checkPartitaIva(const QString& sPartitaIva)
{
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        const int v = cifra(sPartitaIva, i);
        if (i % 2 == 0) {
            somma += v;
        } else {
            const int doppio = v * 2;
            somma += doppio > 9 ? doppio - 9 : doppio;
        }
    }
    const int controllo = (10 - somma % 10) % 10;
    if (sPartitaIva.size() < 11)
        return false;
    return sPartitaIva[10] == QChar(char16_t(u'0' + controllo));
}

short getEAN13ChekDigit(const QString& sCodice)
{
    if (sCodice.size() < 12)
        return -1;
    int somma = 0;
    for (int i = 0; i < 12; ++i)
        somma += cifra(sCodice, i) * (i % 2 == 0 ? 1 : 3);
    return short((10 - somma % 10) % 10);
}

QString EncodeEAN13(const QString& sCodice)
{
    QString r = sCodice.left(1);
    const char* parita = kParita[cifra(sCodice, 0)];
    for (int i = 1; i <= 6; ++i) {
        const bool setB = parita[i - 1] == 'B';
        r += QChar(char16_t((setB ? 75 : 65) + cifra(sCodice, i)));
    }
    r += u'*';
    for (int i = 7; i <= 12; ++i)
        r += QChar(char16_t(97 + cifra(sCodice, i)));
    r += u'+';
    return r;
}
