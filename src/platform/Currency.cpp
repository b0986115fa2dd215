/*
 * Fixed-point money arithmetic: an amount is held as a 64-bit count of ten-thousandths, so 1.5 is
 * the raw count 15000. Doubles, text and variants are turned into that count on the way in, and
 * the count is split back into whole part and decimals when printed. Products and quotients pass
 * through a 128-bit intermediate and are rounded once, at the end. Unusable input and division by
 * zero give a zero amount; only the parsers' ok flag and the checked operations tell failure from
 * a real zero.
 */
#include "Currency.h"

#include <algorithm>
#include <cmath>

namespace {
// Divides with rounding half away from zero (128-bit intermediate).
__int128 divRound128(__int128 num, __int128 den)
{
    if (den == 0)
        return 0;
    bool neg = (num < 0) != (den < 0);
    __int128 a = num < 0 ? -num : num;
    __int128 b = den < 0 ? -den : den;
    __int128 q = a / b;
    __int128 r = a % b;
    // Works on magnitudes, so both signs round alike: 5/2 leaves remainder 1, 1*2 >= 2, giving 3,
    // and -5/2 gives -3.
    if (r * 2 >= b)
        ++q;
    return neg ? -q : q;
}

int64_t divRound(__int128 num, __int128 den)
{
    return int64_t(divRound128(num, den));
}

// A count beyond the range stopped at its nearest end.
int64_t saturato(__int128 v)
{
    if (v > __int128(INT64_MAX))
        return INT64_MAX;
    if (v < __int128(INT64_MIN))
        return INT64_MIN;
    return int64_t(v);
}
}

Currency Currency::fromDouble(double d)
{
    if (!std::isfinite(d))
        return {};
    return fromRaw(int64_t(std::llround(d * double(kScale))));
}

Currency Currency::fromString(const QString& text, bool* ok)
{
    QString s = text.trimmed();
    if (ok) *ok = false;
    if (s.isEmpty())
        return {};
    bool neg = false;
    int i = 0;
    if (s[0] == u'-' || s[0] == u'+') {
        neg = s[0] == u'-';
        i = 1;
    }
    __int128 intPart = 0;
    int64_t frac = 0; // first 5 decimals
    int fracDigits = 0;
    bool seenDigit = false, seenPoint = false;
    bool sticky = false; // digits beyond the fifth decimal that are not zero
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c == u'.') {
            if (seenPoint) return {};
            seenPoint = true;
            continue;
        }
        // The whole text is parsed again from the start; the digits gathered so far are dropped.
        if (c == u'e' || c == u'E') {
            // Exponent notation (as doubles print): go through double.
            bool dok = false;
            double d = text.trimmed().toDouble(&dok);
            if (!dok) return {};
            if (ok) *ok = true;
            return fromDouble(d);
        }
        if (!c.isDigit()) return {};
        seenDigit = true;
        int dv = c.digitValue();
        if (!seenPoint) {
            intPart = intPart * 10 + dv;
            // Tested after each digit, so a long run of digits is refused before the accumulator
            // can overflow.
            if (intPart > (__int128(INT64_MAX) / kScale)) return {};
        } else if (fracDigits < 5) {
            frac = frac * 10 + dv;
            ++fracDigits;
        } else if (dv != 0) {
            sticky = true;
        }
    }
    if (!seenDigit) return {};
    while (fracDigits < 5) { frac *= 10; ++fracDigits; }
    // frac now has 5 digits; round to 4, halves away from zero.
    int64_t last = frac % 10;
    int64_t f4 = frac / 10;
    // The carry may reach the whole part: 0.99995 gives f4 = 10000, which the sum below turns into
    // 1.0000.
    if (last >= 5) ++f4;
    (void)sticky;
    int64_t v = int64_t(intPart) * kScale + f4;
    if (ok) *ok = true;
    return fromRaw(neg ? -v : v);
}

Currency Currency::fromVariant(const QVariant& v, bool* ok)
{
    if (ok) *ok = true;
    // A null, like a blank text further down, is a zero with ok true, whereas fromString reports a
    // blank text as a failure.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromRaw(v.toLongLong() * kScale);
    case QMetaType::Bool:
        // True counts as -1, not 1.
        return Currency(v.toBool() ? -1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        break;
    }
    if (v.canConvert<Currency>() && v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    QString s = v.toString();
    if (s.trimmed().isEmpty())
        return {};
    return fromString(s, ok);
}

QString Currency::toString() const
{
    int64_t a = m_v < 0 ? -m_v : m_v;
    QString r = QString::number(a / kScale);
    int64_t f = a % kScale;
    if (f) {
        // The padding keeps leading zeros: 1.05 leaves f = 500, padded to "0500" and trimmed to
        // "05".
        QString fs = QString::number(f).rightJustified(4, u'0');
        while (fs.endsWith(u'0')) fs.chop(1);
        r += u'.' + fs;
    }
    if (m_v < 0) r.prepend(u'-');
    return r;
}

QString Currency::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    // Rounding comes before the digits are cut, so 1.996 at two decimals prints "2.00". The sign
    // is taken from the rounded value, so -0.004 prints "0.00" without a minus.
    Currency c = rounded(decimals);
    int64_t a = c.m_v < 0 ? -c.m_v : c.m_v;
    QString r = QString::number(a / kScale);
    if (decimals > 0) {
        QString fs = QString::number(a % kScale).rightJustified(4, u'0').left(decimals);
        r += u'.' + fs;
    }
    if (c.m_v < 0) r.prepend(u'-');
    return r;
}

Currency Currency::rounded(int decimals, Rounding mode) const
{
    decimals = std::clamp(decimals, 0, 4);
    int64_t unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    if (unit == 1) return *this;
    int64_t a = m_v < 0 ? -m_v : m_v;
    int64_t q = a / unit, r = a % unit;
    if (mode == Rounding::HalfAwayFromZero) {
        if (r * 2 >= unit) ++q;
    } else {
        // An exact half goes to the even neighbour: at two decimals 0.125 stays at 0.12 (q = 12)
        // and 0.135 becomes 0.14 (q = 13).
        if (r * 2 > unit || (r * 2 == unit && (q % 2) == 1)) ++q;
    }
    int64_t v = q * unit;
    return fromRaw(m_v < 0 ? -v : v);
}

Currency Currency::operator*(Currency o) const
{
    // The raw product carries the scale twice, so one is divided out: 15000 * 22500 / 10000 =
    // 33750, that is 1.5 * 2.25 = 3.375. A result out of range stops at the nearest limit.
    return fromRaw(saturato(divRound128(__int128(m_v) * o.m_v, kScale)));
}

std::optional<Currency> Currency::checkedMul(Currency o) const
{
    const __int128 v = divRound128(__int128(m_v) * o.m_v, kScale);
    // The range is tested on the rounded product; beyond it the caller gets an empty optional
    // instead of the limit value operator* returns.
    if (!inRange(v))
        return std::nullopt;
    return fromRaw(int64_t(v));
}

std::optional<Currency> Currency::checkedAdd(Currency o) const
{
    const __int128 v = __int128(m_v) + o.m_v;
    if (!inRange(v))
        return std::nullopt;
    return fromRaw(int64_t(v));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_v == 0) return {};
    // Scaled up first because the two scales cancel in the division: 1/3 is 100000000 / 30000, raw
    // 3333, or 0.3333.
    return fromRaw(divRound(__int128(m_v) * kScale, o.m_v));
}

Currency Currency::operator/(int n) const
{
    if (n == 0) return {};
    // A plain integer carries no scale, so the raw count is divided as it is.
    return fromRaw(divRound(m_v, n));
}

Currency Currency::percent(Currency pct) const
{
    // Scale and hundred are divided out together, so rounding happens once: 22 percent of 10 is
    // 100000 * 220000 / 1000000 = 22000, or 2.2.
    return fromRaw(divRound(__int128(m_v) * pct.m_v, __int128(kScale) * 100));
}
