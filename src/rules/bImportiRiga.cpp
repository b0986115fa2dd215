/*
 * Turns the fields of a document line into its money amounts through an integer mantissa with a
 * decimal scale, so that binary floating point never enters the sums. Values come in through
 * fromVariant, which accepts numbers, money and text, are combined by the operators, and leave
 * through toCurrency, where rounding to 4 decimals takes place. ricalcolaImportiRiga walks the
 * derived fields in enum order, and each step reads what earlier steps left in a shared array, so
 * the order of the enum is part of the calculation.
 */
#include "bImportiRiga.h"

#include <QLocale>
#include <cmath>

namespace {

// Zero or a negative n gives 1. The largest usable n is 38, since 10^39 no longer fits in a signed
// 128-bit integer.
__int128 pow10i(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// v / 10^n rounded halves to even.
__int128 dividiPari(__int128 v, int n)
{
    if (n <= 0)
        return v * pow10i(-n);
    const __int128 d = pow10i(n);
    __int128 q = v / d;
    __int128 r = v % d;
    // The sign comes from the remainder because the quotient may be 0: -7 over 10 gives q 0 and r
    // -7, and must still round to -1. Halves go to the even neighbour: 25 over 10 gives 2, 35
    // gives 4, -35 gives -4.
    const bool neg = r < 0;
    if (neg)
        r = -r;
    const __int128 doppio = r * 2;
    if (doppio > d || (doppio == d && (q % 2 != 0)))
        q += neg ? -1 : 1;
    return q;
}

} // namespace

Decimale Decimale::fromDouble(double d)
{
    // The common case without text: the fewest decimals k for which
    // n / 10^k reads back as d is the shortest decimal that d stands for.
    static const double potenze[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int k = 0; k < 10; ++k) {
        const double x = d * potenze[k];
        // Below this bound every whole number is exact in a double. The negated test also leaves
        // the loop on NaN, which the text route then turns into 0. For 33.33 the loop fails at 33
        // and 33.3 and stops at k = 2 with 3333 and scale 2.
        if (!(std::fabs(x) < 9.0e15))
            break;
        const double n = std::nearbyint(x);
        if (n / potenze[k] == d)
            return Decimale(__int128(qint64(n)), k);
    }
    bool ok = false;
    Decimale r = fromVariant(QString::number(d, 'g', QLocale::FloatingPointShortest), &ok);
    return ok ? r : Decimale();
}

Decimale Decimale::fromVariant(const QVariant& v, bool* ok)
{
    *ok = false;
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        *ok = true;
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        *ok = true;
        return fromDouble(d);
    }
    default:
        break;
    }
    if (v.typeId() == qMetaTypeId<Currency>()) {
        *ok = true;
        return fromCurrency(v.value<Currency>());
    }
    // Text: [sign] digits [. digits] [e [sign] digits]
    const QString s = v.toString().trimmed();
    int i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        neg = s[i++] == u'-';
    __int128 m = 0;
    int scala = 0;
    int cifre = 0;
    bool punto = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit()) {
            // Leading zeros don't count towards the 30 digits, which keep the mantissa within 128
            // bits. Past the limit, further decimals are dropped, while a further integer digit
            // refuses the text, since dropping it would change the magnitude.
            if (cifre < 30) {
                m = m * 10 + c.digitValue();
                if (punto)
                    ++scala;
                if (m != 0)
                    ++cifre;
            } else if (!punto) {
                return {}; // too large for any amount
            }
        } else if (c == u'.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    int esp = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        bool ok2 = false;
        esp = s.mid(i + 1).toInt(&ok2);
        if (!ok2 || esp > 20 || esp < -40)
            return {};
        i = int(s.size());
    }
    // Anything left unread refuses the whole text: "12,5" stops at the comma and is not taken as
    // 12.
    if (i != s.size() || s.isEmpty())
        return {};
    // The exponent moves the scale: "1.5e-3" becomes 15 with scale 4. A scale below 0 is folded
    // into the mantissa, so "2.5e3" becomes 2500 with scale 0.
    scala -= esp;
    if (scala < 0) {
        m *= pow10i(-scala);
        scala = 0;
    }
    *ok = true;
    return Decimale(neg ? -m : m, scala);
}

Decimale Decimale::operator+(const Decimale& o) const
{
    // Both mantissas are brought to the larger scale before adding: 1.5 + 0.25 is 150 + 25 at
    // scale 2.
    const int s = qMax(m_scala, o.m_scala);
    return Decimale(m_v * pow10i(s - m_scala) + o.m_v * pow10i(s - o.m_scala), s);
}

Decimale Decimale::operator-(const Decimale& o) const
{
    return *this + Decimale(-o.m_v, o.m_scala);
}

Decimale Decimale::operator*(const Decimale& o) const
{
    Decimale a = *this;
    Decimale b = o;
    for (;;) {
        __int128 r = 0;
        // At most 24 decimals: sums that align a product with an amount
        // then stay far from the mantissa's limit.
        if (!__builtin_mul_overflow(a.m_v, b.m_v, &r) && a.m_scala + b.m_scala <= 24)
            return Decimale(r, a.m_scala + b.m_scala);
        // Drop one decimal of the operand that has more of them.
        Decimale& x = a.m_scala >= b.m_scala ? a : b;
        // Decimals are given up one at a time, from whichever operand has more, until the product
        // fits; with 8 or fewer left on both, the result is 0.
        if (x.m_scala <= 8)
            return Decimale(); // beyond any amount: cannot happen with real values
        x = x.arrotondato(x.m_scala - 1);
    }
}

Decimale Decimale::arrotondato(int decimali) const
{
    if (m_scala <= decimali)
        return *this;
    return Decimale(dividiPari(m_v, m_scala - decimali), decimali);
}

Decimale Decimale::diviso(const Decimale& o, int decimali, bool bMetaLontano) const
{
    if (o.m_v == 0)
        return Decimale();
    // a / b to n decimals: a.m * 10^(n + b.s - a.s) / b.m, one more decimal
    // kept for the rounding and the remainder telling an exact half.
    __int128 num = m_v;
    __int128 den = o.m_v;
    const int esp = decimali + o.m_scala - m_scala;
    if (esp >= 0)
        num *= pow10i(esp);
    else
        den *= pow10i(-esp);
    // The divisor is made positive so that the numerator alone carries the sign and the remainder
    // can be compared with den. 1 / 8 to 2 decimals is 100 / 8, quotient 12 and remainder 4, an
    // exact half: 0.12 to even, 0.13 with bMetaLontano.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    const bool neg = num < 0;
    if (r < 0)
        r = -r;
    const __int128 doppio = r * 2;
    if (doppio > den || (doppio == den && (bMetaLontano || q % 2 != 0)))
        q += neg ? -1 : 1;
    return Decimale(q, decimali);
}

Decimale Decimale::arrotondatoLontano(int decimali) const
{
    if (m_scala <= decimali)
        return *this;
    const __int128 d = pow10i(m_scala - decimali);
    __int128 q = m_v / d;
    __int128 r = m_v % d;
    if (r < 0)
        r = -r;
    // The direction follows m_v, as the quotient may be 0: -0.5 to no decimals gives -1.
    if (r * 2 >= d)
        q += m_v < 0 ? -1 : 1;
    return Decimale(q, decimali);
}

Currency Decimale::toCurrency() const
{
    if (const std::optional<Currency> c = toCurrencyChecked())
        return *c;
    return Currency::fromRaw(m_v < 0 ? INT64_MIN : INT64_MAX);
}

std::optional<Currency> Decimale::toCurrencyChecked() const
{
    const Decimale r = arrotondato(4);
    // 4 - scale is at most 4: a mantissa that far from the range cannot
    // become one of it, and its tenfold must not overflow either.
    const __int128 limite = __int128(INT64_MAX) + 1;
    if (r.m_v > limite || r.m_v < -limite)
        return std::nullopt;
    // Brings a value with fewer than 4 decimals up to the raw money scale: 12.5 (125, scale 1)
    // becomes 125000.
    const __int128 v = r.m_v * pow10i(4 - r.m_scala);
    if (!Currency::inRange(v))
        return std::nullopt;
    return Currency::fromRaw(qint64(v));
}

QString Decimale::toString() const
{
    __int128 v = m_v < 0 ? -m_v : m_v;
    QString cifre;
    do {
        cifre.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    // Pads until at least one digit stands before the point: 5 with scale 3 becomes "0005", then
    // "0.005".
    while (cifre.size() <= m_scala)
        cifre.prepend(u'0');
    QString s = m_scala > 0 ? cifre.left(cifre.size() - m_scala) + u'.' + cifre.right(m_scala) : cifre;
    return (m_v < 0 ? QStringLiteral("-") : QString()) + s;
}

bool Decimale::operator==(const Decimale& o) const
{
    // Compares values, not representations: 1.5 and 1.50 are equal although their scales differ.
    return (*this - o).m_v == 0;
}

// With price 100, discounts 10 and 5, quantity 3 and VAT 22, the fields come out as 14.5, 85.5,
// 256.5, 18.81, 56.43 and 312.93. On failure ok stays false and valori may already hold the
// earlier fields, so ok must be checked first.
ImportiRiga ricalcolaImportiRiga(const CampiRiga& riga, bool bForzato)
{
    ImportiRiga out;
    const QVariant* memorizzati[NumCampiDerivati] = {&riga.scontoNetto, &riga.prezzoNetto, &riga.totPrezzoNetto,
                                                     &riga.iva, &riga.totaleIva, &riga.totaleRiga};
    static const char* const nomiCampi[NumCampiDerivati] = {"ScontoNetto", "PrezzoNetto", "TotPrezzoNetto",
                                                            "Iva", "TotaleIva", "TotaleRiga"};
    Decimale pPrezzo;
    auto leggi = [&](const QVariant& v, const char* nome, Decimale* d) {
        bool ok = false;
        *d = Decimale::fromVariant(v, &ok);
        // Only the list price is cut to money precision, recognised by the address of its target;
        // quantity and VAT rate keep all their decimals.
        if (ok && d == &pPrezzo)
            *d = d->arrotondato(4);
        if (!ok && out.errore.isEmpty())
            out.errore = QStringLiteral("campo %1 vuoto").arg(QString::fromLatin1(nome));
        return ok;
    };
    // A discount that is Null or unreadable counts as 0 and never fails the line.
    auto sconto = [](const QVariant& v) {
        bool ok = false;
        Decimale d = Decimale::fromVariant(v, &ok);
        return ok ? d : Decimale();
    };
    // The value each field passes on: the recomputed one, or the stored one.
    Decimale val[NumCampiDerivati];
    for (int k = 0; k < NumCampiDerivati; ++k) {
        const QVariant& m = *memorizzati[k];
        const bool ricalcola = bForzato || !m.isValid() || m.isNull();
        out.ricalcolato[k] = ricalcola;
        if (!ricalcola) {
            bool ok = false;
            // Money as the database holds it: 4 decimals.
            val[k] = Decimale::fromVariant(m, &ok).arrotondato(4);
            if (!ok) {
                out.errore = QStringLiteral("campo %1 non numerico").arg(QString::fromLatin1(nomiCampi[k]));
                return out;
            }
            out.valori[k] = val[k].toCurrency();
            continue;
        }
        Decimale p, q, r;
        const Decimale uno = Decimale::fromInt(1);
        switch (k) {
        case ScontoNetto: {
            if (!leggi(riga.prezzo, "Prezzo", &pPrezzo))
                return out;
            p = pPrezzo;
            // The discounts cascade, each on what the previous one left: 10 and 5 leave 0.9 * 0.95
            // = 0.855 of the price, not 0.85.
            const Decimale m1 = uno - sconto(riga.sconto).diviso10(2);
            const Decimale m2 = uno - sconto(riga.sconto2).diviso10(2);
            const Decimale m3 = uno - sconto(riga.sconto3).diviso10(2);
            val[k] = Decimale::fromCurrency((p - p * m1 * m2 * m3).toCurrency());
            break;
        }
        case PrezzoNetto:
            // The price is read again here because a stored ScontoNetto skips the step above and
            // leaves pPrezzo unset.
            if (!leggi(riga.prezzo, "Prezzo", &pPrezzo))
                return out;
            val[k] = Decimale::fromCurrency((pPrezzo - val[ScontoNetto]).toCurrency());
            break;
        case TotPrezzoNetto:
            if (!leggi(riga.quantita, "Quantita", &q))
                return out;
            val[k] = Decimale::fromCurrency((val[PrezzoNetto] * q).toCurrency());
            break;
        case IvaUnitaria:
            // Kept whole for the VAT of the line; stored as money.
            if (!leggi(riga.valoreIva, "ValoreIva", &r))
                return out;
            // With net price 0.3333 and rate 22 this stays 0.073326 although 0.0733 is stored; for
            // quantity 3 the line's VAT is then 0.2200, where the rounded unit would give 0.2199.
            val[k] = val[PrezzoNetto] * r.diviso10(2);
            break;
        case TotaleIva:
            if (!leggi(riga.quantita, "Quantita", &q))
                return out;
            val[k] = q * val[IvaUnitaria];
            break;
        case TotaleRiga:
            // The VAT is rounded before it is added, so that the line total equals the sum of the
            // two amounts as stored.
            val[k] = val[TotPrezzoNetto] + Decimale::fromCurrency(val[TotaleIva].toCurrency());
            break;
        }
        out.valori[k] = val[k].toCurrency();
    }
    out.ok = true;
    return out;
}
