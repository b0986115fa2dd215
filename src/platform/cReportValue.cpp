/*
 * Holds one report value under a type tag and converts it for calculation, comparison, grouping
 * and display. The static makers build values, and fromVariant() maps a database variant onto one
 * of them; each maker fills the member that belongs to its tag, so readers switch on the tag
 * first. Whole and fixed-point numbers meet in toNumber(), which comparison and key() share, so
 * equal amounts match whichever way they are stored. Number and date conversions report failure
 * through a flag or an invalid date, which compareReportValues() turns into no result.
 */
#include "cReportValue.h"

#include "cRecordset.h"

#include <QLocale>

namespace {
const QLocale& italian()
{
    static const QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS": the embedded database's date texts.
bool looksLikeStoredDate(const QString& s)
{
    const qsizetype n = s.size();
    // Checking the length first keeps every index below in range. Only the shape is tested:
    // "2024-13-45" passes here, and the validity check in fromVariant() has the last word.
    if (n != 10 && n != 19)
        return false;
    auto digit = [&](qsizetype i) { return s[i].isDigit(); };
    if (!(digit(0) && digit(1) && digit(2) && digit(3) && s[4] == u'-' && digit(5) && digit(6) && s[7] == u'-'
          && digit(8) && digit(9)))
        return false;
    if (n == 10)
        return true;
    return s[10] == u' ' && digit(11) && digit(12) && s[13] == u':' && digit(14) && digit(15) && s[16] == u':'
        && digit(17) && digit(18);
}

// Compares instead of subtracting, because the difference of two large 64-bit values can overflow.
int cmp(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }
}

cReportValue cReportValue::boolean(bool b)
{
    cReportValue v;
    v.m_type = Type::Bool;
    v.m_bool = b;
    return v;
}

cReportValue cReportValue::integer(qint64 i)
{
    cReportValue v;
    v.m_type = Type::Integer;
    v.m_int = i;
    return v;
}

cReportValue cReportValue::number(Currency c)
{
    cReportValue v;
    v.m_type = Type::Number;
    v.m_num = c;
    return v;
}

cReportValue cReportValue::text(const QString& s)
{
    cReportValue v;
    v.m_type = Type::Text;
    v.m_text = s;
    return v;
}

cReportValue cReportValue::date(const QDate& d)
{
    // An invalid day gives Null, as an invalid moment does in dateTime(), so readers of a date
    // value need not test it again.
    if (!d.isValid())
        return {};
    cReportValue v;
    v.m_type = Type::Date;
    // A day is stored as its midnight, which lets both date types share one member and gives a day
    // the same key() as a date-time at that midnight.
    v.m_dt = QDateTime(d, QTime(0, 0));
    return v;
}

cReportValue cReportValue::dateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    cReportValue v;
    v.m_type = Type::DateTime;
    v.m_dt = dt;
    return v;
}

cReportValue cReportValue::bytes(const QByteArray& b)
{
    cReportValue v;
    v.m_type = Type::Bytes;
    v.m_bytes = b;
    return v;
}

cReportValue cReportValue::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // From here on the amount is a whole count of ten-thousandths, so 0.1 + 0.2 equals 0.3 in
        // sums and comparisons.
        return number(Currency::fromDouble(v.toDouble()));
    case QMetaType::QDate:
        return date(v.toDate());
    case QMetaType::QDateTime:
        return dateTime(v.toDateTime());
    case QMetaType::QTime:
        return dateTime(variantToDateTime(v));
    case QMetaType::QByteArray:
        return bytes(v.toByteArray());
    default:
        break;
    }
    // Currency is not a built-in variant type and gets its id at run time, so it is tested here
    // and not as a case label.
    if (v.typeId() == qMetaTypeId<Currency>())
        return number(v.value<Currency>());
    const QString s = v.toString();
    // A text with the date shape becomes a date only if the conversion finds it valid; otherwise
    // it stays the text it was.
    if (looksLikeStoredDate(s)) {
        const QDateTime dt = variantToDateTime(s);
        if (dt.isValid())
            return dateTime(dt);
    }
    return text(s);
}

bool cReportValue::toBool() const
{
    switch (m_type) {
    case Type::Bool: return m_bool;
    case Type::Integer: return m_int != 0;
    case Type::Number: return !m_num.isZero();
    case Type::Text: {
        const QString t = m_text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("vero"), Qt::CaseInsensitive) == 0)
            return true;
        // Other texts count as true only when they parse as a non-zero number: "-1" is true, "0",
        // "abc" and the empty text are not.
        bool ok = false;
        const Currency c = Currency::fromString(t, &ok);
        return ok && !c.isZero();
    }
    default: return false;
    }
}

Currency cReportValue::toNumber(bool* ok) const
{
    if (ok) *ok = true;
    switch (m_type) {
    case Type::Integer: return Currency(static_cast<long long>(m_int));
    case Type::Number: return m_num;
    // True is -1, so adding up switches gives the negated count of the true ones.
    case Type::Bool: return m_bool ? Currency(-1) : Currency(0);
    case Type::Text: {
        bool good = false;
        const Currency c = Currency::fromString(m_text.trimmed(), &good);
        if (ok) *ok = good;
        return good ? c : Currency();
    }
    default:
        // Null, dates and bytes have no number. The zero returned looks like a real zero, so a
        // caller that cares has to pass ok.
        if (ok) *ok = false;
        return {};
    }
}

qint64 cReportValue::toInteger(bool* ok) const
{
    if (m_type == Type::Integer) {
        if (ok) *ok = true;
        return m_int;
    }
    bool good = false;
    const Currency c = toNumber(&good);
    if (ok) *ok = good;
    // Rounds first, since the division alone would cut the decimals off: 2.6 becomes 3.0000, raw
    // 30000, and gives 3.
    return good ? c.rounded(0).raw() / Currency::kScale : 0;
}

QDateTime cReportValue::toDateTime() const
{
    if (isDateLike())
        return m_dt;
    if (m_type == Type::Text)
        return variantToDateTime(m_text);
    return {};
}

QByteArray cReportValue::toBytes() const
{
    if (m_type == Type::Bytes)
        return m_bytes;
    if (m_type == Type::Text)
        return m_text.toUtf8();
    return {};
}

QString cReportValue::toText() const
{
    return m_type == Type::Text ? m_text : format();
}

QString formatItalianNumber(Currency c, int decimals, bool grouping)
{
    decimals = qBound(0, decimals, 4);
    QString s = c.toString(decimals); // C notation, rounded half away from zero
    bool negative = s.startsWith(u'-');
    if (negative)
        s.remove(0, 1);
    QString intPart = s;
    QString frac;
    const qsizetype dot = s.indexOf(u'.');
    if (dot >= 0) {
        intPart = s.left(dot);
        frac = s.mid(dot + 1);
    }
    // A dot goes in wherever the digits left are a multiple of three. With "1234567" that is
    // before positions 1 and 4, giving "1.234.567"; the test i > 0 keeps "123456" from starting
    // with a dot.
    if (grouping && intPart.size() > 3) {
        QString g;
        const qsizetype n = intPart.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                g += u'.';
            g += intPart[i];
        }
        intPart = g;
    }
    QString out = intPart;
    if (!frac.isEmpty())
        out += u',' + frac;
    // "-0,00" after rounding reads as zero.
    bool allZero = true;
    // The sign is judged on the rounded digits: -0.004 at two decimals leaves only zeros and loses
    // its minus, while -0.006 shows as "-0,01".
    for (QChar ch : out)
        if (ch.isDigit() && ch != u'0')
            allZero = false;
    if (negative && !allZero)
        out.prepend(u'-');
    return out;
}

QString cReportValue::format(const QString& pattern) const
{
    const QString p = pattern.trimmed();
    switch (m_type) {
    case Type::Null: return {};
    case Type::Bytes: return {};
    case Type::Text: return m_text;
    case Type::Bool:
        return m_bool ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case Type::Date:
    case Type::DateTime: {
        // A pattern holding "#" or "0" is meant for numbers and falls through to the default date
        // form. The locale supplies Italian day and month names for the others.
        if (!p.isEmpty() && !p.contains(u'#') && !p.contains(u'0'))
            return italian().toString(m_dt, p);
        // A date-time at exactly midnight shows no time, so it looks the same as a plain day.
        if (m_type == Type::Date || m_dt.time() == QTime(0, 0))
            return m_dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return m_dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case Type::Integer:
    case Type::Number: {
        const Currency c = toNumber();
        if (p.isEmpty()) {
            // Without a pattern, whole numbers show ungrouped and without decimals (1234),
            // fixed-point ones as "1.234,00".
            if (m_type == Type::Integer)
                return QString::number(m_int);
            return formatItalianNumber(c, 2, true);
        }
        // The system's number patterns: "," groups, "." before the decimals.
        const qsizetype dot = p.indexOf(u'.');
        // Decimals are the run of "0" and "#" right after the dot, and a comma before the dot
        // turns grouping on. "#,##0.00" thus gives two decimals with grouping, so 1234.5 shows as
        // "1.234,50"; "0" gives neither.
        int decimals = 0;
        if (dot >= 0)
            for (qsizetype i = dot + 1; i < p.size() && (p[i] == u'0' || p[i] == u'#'); ++i)
                ++decimals;
        const bool grouping = p.left(dot >= 0 ? dot : p.size()).contains(u',');
        return formatItalianNumber(c, decimals, grouping);
    }
    }
    return {};
}

QString cReportValue::key() const
{
    switch (m_type) {
    case Type::Null: return QStringLiteral("N");
    case Type::Bool: return m_bool ? QStringLiteral("B1") : QStringLiteral("B0");
    case Type::Integer:
    // Whole and fixed-point numbers share the prefix and the scaled amount: 5 and 5.0000 both give
    // "#50000". The prefix letters keep types apart, so the text "5" gives "T5" and does not match
    // them.
    case Type::Number: return u'#' + QString::number(toNumber().raw());
    case Type::Text: return u'T' + m_text.toCaseFolded();
    case Type::Date:
    case Type::DateTime: return u'D' + m_dt.toString(Qt::ISODate);
    case Type::Bytes: return u'X' + QString::fromLatin1(m_bytes.toHex());
    }
    return {};
}

std::optional<int> compareReportValues(const cReportValue& a, const cReportValue& b)
{
    using T = cReportValue::Type;
    if (a.isNull() || b.isNull())
        return std::nullopt;
    // Switches against True/False: non-zero is true.
    if (a.type() == T::Bool || b.type() == T::Bool) {
        // Booleans must be handled before numbers: there true would be -1 and differ from 5, while
        // here both are simply true.
        const bool x = a.toBool();
        const bool y = b.toBool();
        return x == y ? 0 : (x ? 1 : -1);
    }
    if (a.isDateLike() || b.isDateLike()) {
        // One date is enough to enter this branch. A text on the other side is parsed as a date; a
        // number or bytes give an invalid moment and so no result.
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        if (!x.isValid() || !y.isValid())
            return std::nullopt;
        // A day against a moment compares the day.
        if (a.type() == T::Date || b.type() == T::Date)
            return cmp(x.date().toJulianDay(), y.date().toJulianDay());
        return cmp(x.toMSecsSinceEpoch(), y.toMSecsSinceEpoch());
    }
    if (a.isNumeric() || b.isNumeric()) {
        // A number against a text compares by value if the text parses, so 12.5 equals "12.50"; a
        // text that does not parse gives no result instead of counting as zero.
        bool okA = false, okB = false;
        const Currency x = a.toNumber(&okA);
        const Currency y = b.toNumber(&okB);
        if (!okA || !okB)
            return std::nullopt;
        return cmp(x.raw(), y.raw());
    }
    if (a.type() == T::Text && b.type() == T::Text) {
        // Two texts compare as texts even when both hold digits, so "10" comes before "9".
        const int c = a.toText().compare(b.toText(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.type() == T::Bytes && b.type() == T::Bytes) {
        const QByteArray x = a.toBytes(), y = b.toBytes();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    return std::nullopt;
}
