// The access object's dialect: the program's dialect-marked SQL turned into
// the SQL of the configured server kind (prepareSQL and its steps: the
// markers, the blocks of one kind, row limits, FORMAT), and the literals of
// dates, times, numbers and texts. Text work only: it uses the markers of
// the private header, and no connection, driver or window.

#include "cAdoInterno.h"

// ---------------------------------------------------------------------------
// Dialect-marked SQL

namespace {

struct Tokenised {
    QString code;             // the statement with each literal replaced by a placeholder
    QStringList literals;     // the final SQL text of each literal
};

QString placeholder(int i)
{
    return kPhOpen + QString::number(i) + kPhClose;
}

// Splits a statement into code and literals. A literal between quote
// markers becomes an apostrophe-quoted SQL literal ("¤¤" inside stands for
// one "¤", apostrophes are doubled); a hand-written '...' literal is kept as
// written. Only the code is rewritten by the dialect steps, so no value can
// change what the statement does.
Tokenised tokenise(const QString& sql, bool convertMarkers)
{
    Tokenised t;
    QHash<QString, int> seen;
    auto addLiteral = [&](const QString& lit) {
        auto it = seen.constFind(lit);
        int idx;
        if (it != seen.constEnd()) {
            idx = it.value();
        } else {
            idx = int(t.literals.size());
            t.literals << lit;
            seen.insert(lit, idx);
        }
        t.code += placeholder(idx);
    };
    const qsizetype n = sql.size();
    qsizetype i = 0;
    t.code.reserve(n);
    while (i < n) {
        const QChar c = sql[i];
        if (c == kMarker) {
            QString value;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql[j] == kMarker) {
                    if (j + 1 < n && sql[j + 1] == kMarker) {
                        value += kMarker;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                value += sql[j];
                ++j;
            }
            if (convertMarkers) {
                QString lit = u'\'' + QString(value).replace(u'\'', QStringLiteral("''"));
                // An unterminated literal stays unterminated, so that the
                // database refuses the statement instead of running a guess.
                if (closed)
                    lit += u'\'';
                addLiteral(lit);
            } else {
                addLiteral(sql.mid(i, (closed ? j + 1 : n) - i));
            }
            i = closed ? j + 1 : n;
            continue;
        }
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = j < n ? j + 1 : n;
            addLiteral(sql.mid(i, end - i));
            i = end;
            continue;
        }
        t.code += c;
        ++i;
    }
    return t;
}

QString untokenise(const QString& code, const QStringList& literals)
{
    if (literals.isEmpty())
        return code;
    QString out;
    out.reserve(code.size() + 16 * literals.size());
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (code[i] == kPhOpen) {
            qsizetype j = code.indexOf(kPhClose, i + 1);
            if (j > i) {
                bool ok = false;
                int idx = code.mid(i + 1, j - i - 1).toInt(&ok);
                if (ok && idx >= 0 && idx < literals.size()) {
                    out += literals[idx];
                    i = j;
                    continue;
                }
            }
        }
        out += code[i];
    }
    return out;
}

QString openMark(QChar k) { return QStringLiteral("\u2022") + k + QStringLiteral("\u2022"); }
QString closeMark(QChar k) { return QStringLiteral("\u2022/") + k + QStringLiteral("\u2022"); }

void removeBlock(QString& s, QChar kind)
{
    const QString o = openMark(kind), c = closeMark(kind);
    const qsizetype p = s.indexOf(o, 0, Qt::CaseInsensitive);
    const qsizetype q = s.indexOf(c, 0, Qt::CaseInsensitive);
    if (p < 0 || q < 0 || q < p)
        return;
    const QString block = s.mid(p, q + c.size() - p);
    s.remove(block);
}

void removeMarks(QString& s, QChar kind)
{
    s.remove(openMark(kind), Qt::CaseInsensitive);
    s.remove(closeMark(kind), Qt::CaseInsensitive);
}

void dialectBlocks(QString& s, int kind)
{
    switch (kind) {
    case 0:
        removeBlock(s, u'M');
        removeBlock(s, u'A');
        removeMarks(s, u'S');
        break;
    case 1:
        removeBlock(s, u'M');
        removeBlock(s, u'S');
        removeMarks(s, u'A');
        break;
    case 2:
        removeBlock(s, u'A');
        removeBlock(s, u'S');
        removeMarks(s, u'M');
        break;
    default:
        break;
    }
}

// "SELECT TOP n ..." becomes "SELECT ... LIMIT n" (first occurrence only).
void rowLimit(QString& s)
{
    const QString up = s.toUpper();
    const qsizetype p = up.indexOf(QLatin1String("SELECT TOP "));
    if (p < 0)
        return;
    qsizetype q = s.indexOf(u' ', p + 11);
    QString clause;
    QString rest;
    if (q < 0) {
        clause = s.mid(p + 7);
        rest.clear();
    } else {
        clause = s.mid(p + 7, q - (p + 7));
        rest = s.mid(q + 1);
    }
    clause.replace(0, 3, QStringLiteral("LIMIT"));
    QString head = s.left(p + 7);
    // Keep a closing ";" at the very end.
    QString tail;
    QString trimmed = rest;
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    if (trimmed.endsWith(u';')) {
        trimmed.chop(1);
        tail = QStringLiteral(";");
        rest = trimmed;
    }
    s = head + rest + u' ' + clause + tail;
}

// "FORMAT(expr, pattern)" becomes "expr" (first call only).
void formatReduction(QString& s)
{
    const qsizetype p = s.toUpper().indexOf(QLatin1String("FORMAT("));
    if (p < 0)
        return;
    const qsizetype c = s.indexOf(u',', p + 4);
    const qsizetype r = s.indexOf(u')', p + 4);
    if (c < 0 || r < 0 || r < c)
        return;
    const QString patternPart = s.mid(c, r - c + 1);
    QString after = s.mid(c);
    after.remove(patternPart);
    s = s.left(c) + after;
    const QString call = s.mid(p, 7);
    QString from = s.mid(p);
    from.remove(call);
    s = s.left(p) + from;
}

} // namespace

namespace {
// True when the dialect steps have nothing to do outside literals: no block
// marks, placeholders, backquotes (for SQL Server), row limit or FORMAT call.
bool needsDialectSteps(const QString& sql, int kind)
{
    for (const QChar c : sql) {
        const char16_t u = c.unicode();
        if (u == 0x2022 || u == 0x2021 || u == 0x00BF || (u == u'`' && kind == 0))
            return true;
    }
    if ((kind == 1 || kind == 2) && sql.contains(QLatin1String("TOP "), Qt::CaseInsensitive))
        return true;
    if (kind == 2 && sql.contains(QLatin1String("FORMAT("), Qt::CaseInsensitive))
        return true;
    return false;
}

// The quote-marker step alone, in one pass: what prepareSQLFor gives when
// no dialect step applies.
QString literalsOnly(const QString& sql)
{
    if (!sql.contains(kMarker))
        return sql;
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // A hand-written literal goes through as written.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') { j += 2; continue; }
                    break;
                }
                ++j;
            }
            const qsizetype end = j < n ? j + 1 : n;
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        if (c != kMarker) {
            out += c;
            ++i;
            continue;
        }
        out += u'\'';
        qsizetype j = i + 1;
        bool closed = false;
        while (j < n) {
            const QChar d = sql[j];
            if (d == kMarker) {
                if (j + 1 < n && sql[j + 1] == kMarker) { out += kMarker; j += 2; continue; }
                closed = true;
                break;
            }
            if (d == u'\'')
                out += u'\'';
            out += d;
            ++j;
        }
        if (closed)
            out += u'\'';
        i = closed ? j + 1 : n;
    }
    return out;
}
}

QString cAdoSqlServer::prepareSQLFor(const QString& sql, int kind)
{
    if (!needsDialectSteps(sql, kind))
        return literalsOnly(sql);
    Tokenised t = tokenise(sql, true);
    QString& s = t.code;
    dialectBlocks(s, kind);
    if (kind == 0)
        s.replace(u'`', u'"');
    if (kind == 1 || kind == 2)
        rowLimit(s);
    if (kind == 2)
        formatReduction(s);
    s.replace(kComma, u',');
    s.replace(QString(kAs), QStringLiteral("AS"));
    return untokenise(s, t.literals);
}

QString cAdoSqlServer::prepareSQL(const QString& m_sSql) const
{
    return preparato(m_sSql);
}

QString cAdoSqlServer::getPartSQLByTipoServer(const QString& sPartSQL) const
{
    if (m_tipoServer < 0 || m_tipoServer > 2)
        return sPartSQL;
    Tokenised t = tokenise(sPartSQL, false);
    dialectBlocks(t.code, m_tipoServer);
    if (m_tipoServer == 2)
        formatReduction(t.code);
    return untokenise(t.code, t.literals);
}

QString cAdoSqlServer::getPartSQLWithoutSP(const QString& sPartSQL) const
{
    return QString(sPartSQL).replace(kComma, u',');
}

// ---------------------------------------------------------------------------
// Literals

namespace {
QDateTime toDateTimeValue(const QVariant& v, bool* ok)
{
    *ok = false;
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: *ok = v.toDateTime().isValid(); return v.toDateTime();
    case QMetaType::QDate: *ok = v.toDate().isValid(); return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: *ok = v.toTime().isValid(); return QDateTime(QDate(1899, 12, 30), v.toTime());
    default: break;
    }
    if (v.typeId() != QMetaType::QString)
        return {};
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // A text is read as the input fields read it (Italian day/month/year in
    // every form they accept, two-digit years, the stored ISO form).
    if (const auto d = leggiDataOra(s)) {
        *ok = true;
        return *d;
    }
    // A bare time of day ("14:30").
    if (s.contains(u':')) {
        if (const auto t = leggiOra(s)) {
            *ok = true;
            return QDateTime(QDate(1899, 12, 30), *t);
        }
    }
    return {};
}
}

QString cAdoSqlServer::getSQLDate(const QVariant& vData, short m_iTipoServer) const
{
    const int kind = m_iTipoServer < 0 ? m_tipoServer : m_iTipoServer;
    bool ok = false;
    const QDateTime d = toDateTimeValue(vData, &ok);
    if (!ok)
        return QStringLiteral("Null");
    const QString ymd = d.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString m = gSQLSeparator.isEmpty() ? QString(kMarker) : gSQLSeparator;
    switch (kind) {
    case 0: return QStringLiteral("{ d ") + m + ymd + m + QStringLiteral(" }");
    case 1: return m + ymd + QStringLiteral(" 00:00:00") + m;
    case 2: return m + ymd + m;
    default: return QString();
    }
}

QString cAdoSqlServer::getSQLDateTime(const QVariant& vData, short m_iTipoServer) const
{
    const int kind = m_iTipoServer < 0 ? m_tipoServer : m_iTipoServer;
    bool ok = false;
    const QDateTime d = toDateTimeValue(vData, &ok);
    if (!ok)
        return QStringLiteral("Null");
    const QString s = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString m = gSQLSeparator.isEmpty() ? QString(kMarker) : gSQLSeparator;
    switch (kind) {
    case 0:
    case 1:
    case 2: return m + s + m;
    default: return QString();
    }
}

QString cAdoSqlServer::getSQLTime(const QVariant& vData, short m_iTipoServer) const
{
    const int kind = m_iTipoServer < 0 ? m_tipoServer : m_iTipoServer;
    bool ok = false;
    const QDateTime d = toDateTimeValue(vData, &ok);
    if (!ok)
        return QStringLiteral("Null");
    const QString t = d.time().toString(QStringLiteral("HH:mm:ss"));
    const QString m = gSQLSeparator.isEmpty() ? QString(kMarker) : gSQLSeparator;
    switch (kind) {
    case 0: return QStringLiteral("{ t ") + m + t + m + QStringLiteral(" }");
    case 1:
    case 2: return m + t + m;
    default: return QString();
    }
}

namespace adoInterno {
// The ODBC connection text of a MariaDB/MySQL server with the driver's
// found-rows flag (2 of OPTION) set: an UPDATE then counts the rows it
// matched, as on the other kinds.
QString conRigheTrovate(const QString& text)
{
    QStringList parti = text.split(u';');
    for (QString& p : parti) {
        const qsizetype uguale = p.indexOf(u'=');
        if (uguale < 0 || p.left(uguale).trimmed().compare(QLatin1String("OPTION"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qulonglong v = p.mid(uguale + 1).trimmed().toULongLong(&ok);
        if (ok)
            p = p.left(uguale + 1) + QString::number(v | 2);
        return parti.join(u';');
    }
    QString r = text;
    if (!r.isEmpty() && !r.endsWith(u';'))
        r += u';';
    return r + QStringLiteral("OPTION=2");
}

std::optional<QString> numberLiteral(const QVariant& v)
{
    QString text;
    if (!v.isValid() || v.isNull()) {
        text.clear();
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool: text = v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); break;
        case QMetaType::Double:
        case QMetaType::Float: {
            double d = v.toDouble();
            if (!std::isfinite(d)) return std::nullopt;
            text = QString::number(d, 'g', 15);
            break;
        }
        default:
            if (v.typeId() == qMetaTypeId<Currency>())
                text = v.value<Currency>().toString();
            else
                text = v.toString().trimmed();
        }
    }
    if (text.isEmpty())
        return std::nullopt;
    QString t = text;
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    // Only a plain decimal number is accepted: sign, digits, one point,
    // optional exponent (as doubles print).
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    QString out = QString::number(d, 'g', 15);
    if (out.contains(u'e') || out.contains(u'E')) {
        // No exponent in SQL text: write it out in full.
        out = QString::number(d, 'f', 15);
        if (out.contains(u'.')) {
            while (out.endsWith(u'0')) out.chop(1);
            if (out.endsWith(u'.')) out.chop(1);
        }
    }
    if (out == QLatin1String("-0"))
        out = QStringLiteral("0");
    return out;
}
}

QString cAdoSqlServer::getSqlNumber(const QVariant& vValue)
{
    return numberLiteral(vValue).value_or(QStringLiteral("Null"));
}

QString cAdoSqlServer::getSqlNumberOrZero(const QVariant& vValue)
{
    return numberLiteral(vValue).value_or(QStringLiteral("0"));
}

QString cAdoSqlServer::quoteText(const QString& value)
{
    const QString m = gSQLSeparator.isEmpty() ? QString(kMarker) : gSQLSeparator;
    return m + QString(value).replace(m, m + m) + m;
}
