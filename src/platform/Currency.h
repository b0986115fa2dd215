#pragma once
// The system's money type: a signed 64-bit count of ten-thousandths, so that
// amounts add and compare exactly. Conversions from floating point round to
// the nearest ten-thousandth (halves away from zero), the way the database
// columns are read back.

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

class Currency
{
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int units) : m_v(int64_t(units) * kScale) {}
    constexpr Currency(long long units) : m_v(int64_t(units) * kScale) {}

    static constexpr Currency fromRaw(int64_t tenThousandths) { Currency c; c.m_v = tenThousandths; return c; }
    // Rounds to 4 decimals, halves away from zero.
    static Currency fromDouble(double d);
    // Parses "1234.5", "-0.0001" (C notation: '.' decimal point, no grouping).
    // Extra decimals beyond the fourth are rounded. ok=false on anything else.
    static Currency fromString(const QString& s, bool* ok = nullptr);
    // Numbers, numeric texts in C notation, Null/empty (0). ok=false when not a number.
    static Currency fromVariant(const QVariant& v, bool* ok = nullptr);

    constexpr int64_t raw() const { return m_v; }
    double toDouble() const { return double(m_v) / double(kScale); }
    // C notation without trailing zeros: "1234.5", "0", "-0.0001".
    QString toString() const;
    // C notation with exactly n decimals (0..4), rounded half away from zero.
    QString toString(int decimals) const;

    enum class Rounding { HalfAwayFromZero, HalfEven };
    Currency rounded(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;

    constexpr bool isZero() const { return m_v == 0; }
    constexpr Currency operator-() const { return fromRaw(-m_v); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_v + o.m_v); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_v - o.m_v); }
    Currency& operator+=(Currency o) { m_v += o.m_v; return *this; }
    Currency& operator-=(Currency o) { m_v -= o.m_v; return *this; }
    // Product of two amounts (price x quantity), rounded to 4 decimals. A
    // product beyond the type's range stops at its nearest end instead of
    // wrapping round to an amount of the other sign.
    Currency operator*(Currency o) const;
    // The same product, or none when it is beyond the range (about
    // 922.337.203.685.477,58 either way): the form for factors that come
    // from outside, a typed quantity or price.
    std::optional<Currency> checkedMul(Currency o) const;
    // The sum, or none when it is beyond the range.
    std::optional<Currency> checkedAdd(Currency o) const;
    // Whether a count of ten-thousandths is an amount of the type.
    static constexpr bool inRange(__int128 tenThousandths)
    {
        return tenThousandths >= __int128(INT64_MIN) && tenThousandths <= __int128(INT64_MAX);
    }
    Currency operator*(int n) const { return fromRaw(m_v * n); }
    // Quotient rounded to 4 decimals; division by zero gives 0.
    Currency operator/(Currency o) const;
    Currency operator/(int n) const;
    // Percentage of an amount: *this * pct / 100, rounded to 4 decimals.
    Currency percent(Currency pct) const;

    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t m_v = 0;
};

Q_DECLARE_METATYPE(Currency)
