/*
 * Copies a query's result into memory and reads it back through a movable cursor. fromQuery
 * collects the rows, turning decimals that arrive as text into doubles and keeping the text of the
 * long ones beside them. The typed reads go through value(), which gives an invalid QVariant off
 * the rows or for an unknown field, and each turns that into its own empty result. money() looks
 * at the kept texts first. The two free functions at the end turn database values into dates and
 * also work without a recordset.
 */
#include "cRecordset.h"

#include <cmath>

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

cRecordset::cRecordset(QStringList fields, QVector<QVector<QVariant>> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
    // Names differing only in case share one key, so the last such column is the one found by
    // name; the others remain reachable by index.
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields[i].toUpper(), i);
}

std::unique_ptr<cRecordset> cRecordset::fromQuery(QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    QStringList names;
    names.reserve(n);
    QVector<bool> numericText(n, false);
    for (int i = 0; i < n; ++i) {
        const QSqlField f = rec.field(i);
        names << f.name();
        const int t = f.metaType().id();
        // Marks the columns declared as floating point. Only their texts are converted below, so a
        // text column holding "00123" keeps its zeros.
        numericText[i] = (t == QMetaType::Double || t == QMetaType::Float);
    }
    QVector<QVector<QVariant>> rows;
    QHash<qint64, QString> esatti;
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            if (numericText[i] && v.typeId() == QMetaType::QString && !v.isNull()) {
                const QString t = v.toString();
                bool ok = false;
                double d = t.toDouble(&ok);
                if (ok) {
                    int cifre = 0;
                    for (QChar c : t)
                        cifre += c.isDigit() ? 1 : 0;
                    // A double keeps 15 decimal digits reliably. "123456789012.3456" has 16, so
                    // its text is saved as well. Leading zeros count too, which at worst saves a
                    // text that was not needed.
                    if (cifre > 15)
                        esatti.insert(qint64(rows.size()) * n + i, t);
                    v = d;
                }
            }
            row.push_back(std::move(v));
        }
        rows.push_back(std::move(row));
    }
    auto rs = std::make_unique<cRecordset>(std::move(names), std::move(rows));
    rs->m_esatti = std::move(esatti);
    return rs;
}

int cRecordset::fieldIndex(const QString& name) const
{
    auto it = m_index.constFind(name.toUpper());
    return it == m_index.constEnd() ? -1 : it.value();
}

void cRecordset::setAbsolutePosition(int pos1)
{
    // Position m_rows.size() is one past the last row, which isEOF() reports as the end.
    if (pos1 < 1 || pos1 > m_rows.size())
        m_pos = m_rows.size();
    else
        m_pos = pos1 - 1;
}

QVariant cRecordset::value(int i) const
{
    if (isEOF() || m_pos < 0 || i < 0 || i >= m_fields.size())
        return {};
    return m_rows[m_pos][i];
}

QVariant cRecordset::value(const QString& name) const
{
    return value(fieldIndex(name));
}

bool cRecordset::isNull(int i) const
{
    // Off the rows or for an unknown field value() is invalid, so this answers true there too.
    QVariant v = value(i);
    return !v.isValid() || v.isNull();
}

bool cRecordset::isNull(const QString& name) const
{
    return isNull(fieldIndex(name));
}

QString cRecordset::text(const QString& name) const
{
    QVariant v = value(name);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) {
        // Whole numbers print without ".0"; others in C notation.
        double d = v.toDouble();
        // Fifteen significant digits hide binary noise: a stored 0.1 + 0.2 reads "0.3".
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

qint64 cRecordset::integer(const QString& name) const
{
    QVariant v = value(name);
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    bool ok = false;
    qint64 r = v.toLongLong(&ok);
    // Text with decimals fails as an integer and is read again as a double, then rounded with
    // halves away from zero: "12.5" gives 13. Text that is no number gives 0.
    if (!ok) {
        double d = v.toString().toDouble(&ok);
        r = ok ? qint64(std::llround(d)) : 0;
    }
    return r;
}

double cRecordset::number(const QString& name) const
{
    QVariant v = value(name);
    if (v.isNull()) return 0;
    bool ok = false;
    double d = v.toDouble(&ok);
    return ok ? d : 0;
}

Currency cRecordset::money(const QString& name) const
{
    if (!m_esatti.isEmpty() && !isEOF() && !isBOF()) {
        const int i = fieldIndex(name);
        const auto it = m_esatti.constFind(qint64(m_pos) * m_fields.size() + i);
        // For an unknown field i is -1 and the key would be that of the previous row's last
        // column, so the hit counts only when i is valid.
        if (i >= 0 && it != m_esatti.constEnd())
            return Currency::fromString(it.value());
    }
    return Currency::fromVariant(value(name));
}

QDateTime cRecordset::dateTime(const QString& name) const
{
    return variantToDateTime(value(name));
}

QDate cRecordset::date(const QString& name) const
{
    return dateTime(name).date();
}

QDateTime variantToDateTime(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A time alone is placed on 30 December 1899, day zero of OLE Automation dates; time-only
        // text below gets the same day.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss",
                                          "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm"};
    // The whole text has to fit a format, so a date with a time is not cut short by the date-only
    // entry.
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (t.isValid())
        return QDateTime(QDate(1899, 12, 30), t);
    return {};
}

QDate variantToDate(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QString) {
        // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", as the embedded file keeps
        // dates; any other text goes the general way.
        const QString s = v.toString();
        auto cifre = [&s](int da, int n, int& out) {
            out = 0;
            for (int k = da; k < da + n; ++k) {
                const QChar c = s.at(k);
                if (c < u'0' || c > u'9')
                    return false;
                out = out * 10 + (c.unicode() - u'0');
            }
            return true;
        };
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
        const bool soloGiorno = s.size() == 10;
        // The length is tested before the separators, so the at() calls stay inside the text.
        const bool conOra = s.size() == 19 && s.at(10) == u' ' && s.at(13) == u':' && s.at(16) == u':';
        // The time is checked although only the day is returned: "2024-03-05 25:00:00" is not
        // accepted here and goes to the general reading.
        if ((soloGiorno || conOra) && s.at(4) == u'-' && s.at(7) == u'-' && cifre(0, 4, y) && cifre(5, 2, mo)
            && cifre(8, 2, d)
            && (soloGiorno || (cifre(11, 2, h) && cifre(14, 2, mi) && cifre(17, 2, se) && h < 24 && mi < 60 && se < 60))) {
            const QDate g(y, mo, d);
            if (g.isValid())
                return g;
        }
    }
    return variantToDateTime(v).date();
}
