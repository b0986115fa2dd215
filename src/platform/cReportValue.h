#pragma once
// A value of the report layer: what a field, a formula or an expression
// gives. Fractional numbers are fixed point (Currency, four decimals), whole
// numbers stay whole; dates keep day and time; texts compare ignoring case,
// as the database's texts do. Shown values follow the Italian conventions
// ("1.234,56", "05/03/2024").

#include "Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

class cReportValue
{
public:
    enum class Type { Null, Bool, Integer, Number, Text, Date, DateTime, Bytes };

    cReportValue() = default;
    static cReportValue boolean(bool b);
    static cReportValue integer(qint64 i);
    static cReportValue number(Currency c);
    static cReportValue text(const QString& s);
    static cReportValue date(const QDate& d);
    static cReportValue dateTime(const QDateTime& dt);
    static cReportValue bytes(const QByteArray& b);
    // A database value. Texts written the way the embedded database stores
    // dates ("YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS") become date-times;
    // floating point becomes fixed point.
    static cReportValue fromVariant(const QVariant& v);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumeric() const { return m_type == Type::Integer || m_type == Type::Number; }
    bool isDateLike() const { return m_type == Type::Date || m_type == Type::DateTime; }

    // Switches: a non-zero number is true; texts "true"/"vero" or a
    // non-zero number; Null is false.
    bool toBool() const;
    // Numbers, Booleans (-1/0) and texts in C notation; ok=false otherwise.
    Currency toNumber(bool* ok = nullptr) const;
    qint64 toInteger(bool* ok = nullptr) const;
    QDateTime toDateTime() const;
    QDate toDate() const { return toDateTime().date(); }
    QByteArray toBytes() const;
    // The raw text of a text value; other values in their shown form.
    QString toText() const;

    // The shown form: default Italian form, or the pattern of a field
    // ("#,##0.00", "0", "dd/MM/yyyy", ...). A blank pattern is the default.
    QString format(const QString& pattern = QString()) const;

    // A key that is equal for equal values (numbers by value, texts
    // ignoring case, dates by moment); used to link subreports and to
    // compare group keys.
    QString key() const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    qint64 m_int = 0;
    Currency m_num;
    QString m_text;
    QDateTime m_dt;
    QByteArray m_bytes;
};

// Compares two values: negative, zero or positive; nothing when either is
// Null or the two cannot be compared (a text that is not a number against
// a number, ...). A date compared with a date-time compares the day.
std::optional<int> compareReportValues(const cReportValue& a, const cReportValue& b);

// Formats a fixed-point number the Italian way: "." groups thousands, ","
// separates the decimals (0 to 4 of them).
QString formatItalianNumber(Currency c, int decimals, bool grouping);
