#pragma once
// A materialised result set: all rows of a query are read when it runs, so
// the connection that produced it can go back to the pool at once and the
// caller moves freely over the rows (first/next/EOF, position, count).

#include "Currency.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class QSqlQuery;

class cRecordset
{
public:
    cRecordset() = default;
    cRecordset(QStringList fields, QVector<QVector<QVariant>> rows);

    // Reads every row of an executed query. Numbers that a driver hands
    // back as text (MariaDB DECIMAL) become doubles, so that every kind of
    // database gives the same value types.
    static std::unique_ptr<cRecordset> fromQuery(QSqlQuery& q);

    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int i) const { return m_fields.value(i); }
    const QStringList& fieldNames() const { return m_fields; }
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when missing
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    int RecordCount() const { return int(m_rows.size()); }
    bool isEOF() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    bool isBOF() const { return m_pos < 0 || m_rows.isEmpty(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void MoveFirst() { m_pos = 0; }
    void MoveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    void MovePrevious() { if (m_pos >= 0) --m_pos; }
    void MoveLast() { m_pos = m_rows.isEmpty() ? 0 : m_rows.size() - 1; }
    // 1-based like the original recordsets; setting it out of range puts
    // the cursor at EOF.
    int AbsolutePosition() const { return isEOF() || isBOF() ? -1 : int(m_pos) + 1; }
    void setAbsolutePosition(int pos1);
    void Close() { m_rows.clear(); m_pos = 0; m_closed = true; }
    bool isClosed() const { return m_closed; }

    // Value of the current row; an invalid QVariant at EOF or for an
    // unknown field.
    QVariant value(int i) const;
    QVariant value(const QString& name) const;
    QVariant operator[](const QString& name) const { return value(name); }
    bool isNull(const QString& name) const;
    bool isNull(int i) const;

    // Typed reads that treat Null as empty text / 0 / an invalid date.
    QString text(const QString& name) const;
    qint64 integer(const QString& name) const;
    double number(const QString& name) const;
    // Money from the stored decimal: a server's decimal longer than a
    // double holds is read from its text, to the last unit.
    Currency money(const QString& name) const;
    QDateTime dateTime(const QString& name) const;
    QDate date(const QString& name) const;

    const QVector<QVector<QVariant>>& rows() const { return m_rows; }

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // upper-cased name -> column
    QVector<QVector<QVariant>> m_rows;
    qsizetype m_pos = 0;
    bool m_closed = false;
    // The decimals a server sent as text that a double does not hold
    // exactly (more than 15 digits), by row and column: value() gives the
    // double, money() the exact amount.
    QHash<qint64, QString> m_esatti;
};

using RecordsetPtr = std::unique_ptr<cRecordset>;

// Date-time from a database value: a QDateTime/QDate, or the text forms
// "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS[.zzz]", "HH:MM:SS".
QDateTime variantToDateTime(const QVariant& v);
// The day of such a value, the stored text read without building a local
// date-time (which looks the time zone up on every call).
QDate variantToDate(const QVariant& v);
