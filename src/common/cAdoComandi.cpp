#include "cAdoSqlServer.h"

#include "bErrori.h"
#include "cCursore.h"
#include "bFormattazione.h"
#include "bGlobali.h"
#include "cSchema.h"
#include "cSqliteFunzioni.h"
#include "platform/cConnectionString.h"
#include "platform/cMessages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
const QString kModulo = QStringLiteral("cAdoSqlServer");
const QChar kMarker = QChar(0x00A4);     // ¤
const QChar kComma = QChar(0x2021);      // ‡
const QChar kAs = QChar(0x00BF);         // ¿
const QChar kPhOpen = QChar(0xE000);     // literal placeholder
const QChar kPhClose = QChar(0xE001);

enum class Driver { None, Sqlite, MySql, Odbc };

std::atomic<int> gObjectCounter{0};

QString crlf() { return QStringLiteral("\r\n"); }

bool gSqliteDiretto = qgetenv("QUARNELO_SQLITE_QT") != "1";
}

// A statement kept prepared on an SQLite connection. In use while a cursor
// reads through it: a second user of the same text gets a statement of its
// own.
struct cStmtSqlite {
    sqlite3_stmt* st = nullptr;
    bool inUso = false;
    ~cStmtSqlite()
    {
        if (st)
            sqlite3_finalize(st);
    }
};

struct cPhysicalConnection {
    QString name;        // Qt connection name
    QString connText;
    Driver driver = Driver::None;
    short kind = 1;
    int users = 0;       // handles on the stack that use it
    bool inTransaction = false;
    // Prepared statements kept per text for bound statements.
    QHash<QString, std::shared_ptr<QSqlQuery>> cache;
    QStringList cacheOrder;

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    // The Qt connection, kept so that a statement needs no look-up by name,
    // and one query object reused for statements without parameters.
    QSqlDatabase handle;
    std::unique_ptr<QSqlQuery> scratch;
    // MariaDB/MySQL: the collation of texts chosen for the server's version.
    QString collation;
    // The provider's last error with a text, carried into reports whose
    // own error came without one.
    cProviderError lastError;
    // The embedded kind run straight on the library: the handle under Qt's
    // connection and the statements kept per text.
    sqlite3* sqlite = nullptr;
    QHash<QString, std::shared_ptr<cStmtSqlite>> stmts;
    QStringList stmtOrder;
    // MariaDB/ODBC: the texts without parameters met once; met again, they
    // are prepared and kept.
    QSet<QString> visti;

    // Forgets every prepared statement: before the connection closes or is
    // opened again.
    void svuota()
    {
        cache.clear();
        cacheOrder.clear();
        scratch.reset();
        visti.clear();
        for (auto& h : stmts) {
            if (h->st)
                sqlite3_finalize(h->st);
            h->st = nullptr;
        }
        stmts.clear();
        stmtOrder.clear();
    }
};

void cAdoSqlServer::setSqliteDiretto(bool on) { gSqliteDiretto = on; }
bool cAdoSqlServer::sqliteDiretto() { return gSqliteDiretto; }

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

namespace {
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

// ---------------------------------------------------------------------------
// Errors that say what happened to the connection or the transaction

namespace {
// The client error codes of a connection the server closed (gone away, lost
// during a query, lost with a system error, closed for inactivity, killed;
// MariaDB's client library: read or write on a closed socket).
bool codiceConnessionePersa(qint64 n)
{
    return n == 2006 || n == 2013 || n == 2055 || n == 4031 || n == 1927 || n == 5013 || n == 5014;
}

// The connection under the statement is gone: MariaDB/MySQL client errors,
// and the ODBC driver's communication failures.
bool connessionePersa(const QSqlError& e, Driver d, qint64 native)
{
    if (d == Driver::Sqlite || d == Driver::None)
        return false;
    if (codiceConnessionePersa(native))
        return true;
    if (d == Driver::Odbc) {
        const QString t = e.nativeErrorCode() + u' ' + e.text();
        static const QRegularExpression re(
            QStringLiteral("\\b08S01\\b|\\b08003\\b|\\b08007\\b|gone away|Lost connection|Communication link failure|"
                           "Connection was killed|connection is closed|not connected|Broken pipe"),
            QRegularExpression::CaseInsensitiveOption);
        return re.match(t).hasMatch();
    }
    return false;
}

// The native code of a driver error: the number the driver gives, or the
// first error number its text carries (the ODBC driver's texts).
qint64 codiceNativo(const QSqlError& e)
{
    bool ok = false;
    const qint64 n = e.nativeErrorCode().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    static const QRegularExpression re(QStringLiteral("(?:^|[^0-9A-Z])([0-9]{3,5})(?![0-9])"));
    const auto m = re.match(e.nativeErrorCode());
    if (m.hasMatch())
        return m.captured(1).toLongLong();
    return 0;
}
}

// ---------------------------------------------------------------------------
// Connections

namespace {
int gTransazioniAperte = 0;
QList<std::function<void()>>& rinviati()
{
    static QList<std::function<void()>> l;
    return l;
}
}

cAdoSqlServer::cAdoSqlServer()
{
    m_namePrefix = QStringLiteral("cAdo%1_").arg(++gObjectCounter);
}

cAdoSqlServer::~cAdoSqlServer()
{
    // Dropping the object drops its connections; an open transaction is
    // rolled back by closing.
    if (m_inTrans && gTransazioniAperte > 0)
        --gTransazioniAperte;
    m_stack.clear();
    m_current.reset();
    for (auto& p : m_pool) {
        p->svuota();
        p->handle = QSqlDatabase();
        {
            QSqlDatabase db = p->db();
            if (db.isValid()) {
                if (p->inTransaction)
                    db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(p->name);
    }
    m_pool.clear();
}

QString cAdoSqlServer::maskedConnection(const QString& text) const
{
    return cConnectionString::maskPassword(text);
}

QString cAdoSqlServer::getStrConnection() const
{
    return maskedConnection(m_lastConnText);
}

QSqlDatabase cAdoSqlServer::currentDatabase() const
{
    if (m_current && m_current->m_phys)
        return m_current->m_phys->db();
    return QSqlDatabase();
}

short cAdoSqlServer::ConnectionState() const
{
    if (!m_current)
        return -1;
    return short(m_current->m_state);
}

namespace {

bool stessoFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(QDir::fromNativeSeparators(b)).canonicalFilePath();
}

// True when the open file holds a table of the company database, or when
// its tables cannot be read (a damaged file is told by its own error at
// the first statement).
bool tabelleAzienda(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return true;
    QSet<QString> nomi;
    for (const schema::Table& t : schema::principale().tables())
        nomi.insert(t.name().toLower());
    while (q.next())
        if (nomi.contains(q.value(0).toString().toLower()))
            return true;
    return false;
}

QString messaggioFileNonAzienda(const QString& file, bool vuoto)
{
    return (vuoto ? QStringLiteral("Il file del database è vuoto: ")
                  : QStringLiteral("Il file non è un database di Quarnelo: "))
        + file + QStringLiteral("\nScegliere in «Opzioni Server» il file dell'azienda.");
}

}

std::shared_ptr<cPhysicalConnection> cAdoSqlServer::physicalFor(const QString& connText, short timeout,
                                                                QString* error, cProviderError* perr)
{
    const short kind = m_tipoServer;
    for (auto& p : m_pool) {
        if (p->connText == connText && p->kind == kind) {
            QSqlDatabase db = p->db();
            if (db.isValid() && db.isOpen())
                return p;
        }
    }
    auto p = std::make_shared<cPhysicalConnection>();
    p->name = m_namePrefix + QString::number(++m_nextName);
    p->connText = connText;
    p->kind = kind;
    auto fail = [&](const QString& msg, const QString& source, qint64 number) {
        *error = msg;
        perr->description = msg;
        perr->source = source;
        perr->number = number;
        QSqlDatabase::removeDatabase(p->name);
        return std::shared_ptr<cPhysicalConnection>();
    };
    const bool viaOdbc = kind == 0
        || (kind == 2 && connText.trimmed().startsWith(QLatin1String("DSN="), Qt::CaseInsensitive));
    if (kind == 1) {
        p->driver = Driver::Sqlite;
        QString file = cConnectionString::value(connText, QStringLiteral("Data Source"));
        if (file.isEmpty())
            return fail(QStringLiteral("Percorso del database non impostato."), QStringLiteral("QSQLITE"), -1);
        file = QDir::fromNativeSeparators(file);
        if (!QFileInfo(file).isFile())
            return fail(QStringLiteral("File del database inesistente: ") + file, QStringLiteral("QSQLITE"), -1);
        // An empty file is no database: SQLite would take it for a new one
        // and write its header into it. Told from the size alone, without
        // opening the file (a descriptor closed here would drop the locks
        // this program holds on it).
        if (QFileInfo(file).size() == 0)
            return fail(messaggioFileNonAzienda(file, true), QStringLiteral("QSQLITE"), -1);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), p->name);
            // mode=rw: the driver must never create a missing file.
            db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
                               + QStringLiteral("?mode=rw"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                                     .arg(cSqliteFunzioni::attesaOccupatoMs()));
            if (!db.open()) {
                const QSqlError e = db.lastError();
                db = QSqlDatabase();
                return fail(e.text(), QStringLiteral("QSQLITE"), e.nativeErrorCode().toLongLong());
            }
            // The company file must be one: a file of another program would
            // be switched to the write-ahead log below, and every window
            // would then fail on a missing table. Read before anything is
            // written.
            if (gDBType == 1 && stessoFile(file, gPath) && !tabelleAzienda(db)) {
                db.close();
                db = QSqlDatabase();
                return fail(messaggioFileNonAzienda(file, false), QStringLiteral("QSQLITE"), -1);
            }
            if (gSqliteDiretto)
                p->sqlite = cSqliteFunzioni::handle(db);
            QSqlError perror;
            if (!preparaSessione(*p, &perror)) {
                db.close();
                db = QSqlDatabase();
                return fail(perror.text(), QStringLiteral("QSQLITE"), -1);
            }
        }
    } else if (kind == 2 && !viaOdbc) {
        p->driver = Driver::MySql;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), p->name);
        auto val = [&](std::initializer_list<const char*> keys) {
            for (const char* k : keys) {
                bool found = false;
                QString v = cConnectionString::value(connText, QString::fromLatin1(k), &found);
                if (found) return v;
            }
            return QString();
        };
        const QString host = val({"Server", "Host", "Data Source"});
        const QString port = val({"Port"});
        const QString dbname = val({"Database", "DB", "Initial Catalog"});
        const QString user = val({"Uid", "User", "User ID", "Username"});
        const QString pwd = val({"Pwd", "Password"});
        const QString socket = val({"Socket"});
        if (host.isEmpty() && socket.isEmpty()) {
            db = QSqlDatabase();
            return fail(QStringLiteral("Stringa di connessione MySQL non valida (manca Server)."), QStringLiteral("QMYSQL"), -1);
        }
        db.setHostName(host.isEmpty() ? QStringLiteral("localhost") : host);
        if (!port.isEmpty())
            db.setPort(port.toInt());
        db.setDatabaseName(dbname);
        db.setUserName(user);
        db.setPassword(pwd);
        // CLIENT_FOUND_ROWS: an UPDATE counts the rows it matched, as on the
        // other kinds, also those whose values were already the new ones.
        QString opts = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;CLIENT_FOUND_ROWS").arg(qMax<short>(1, timeout));
        if (!socket.isEmpty())
            opts += QStringLiteral(";UNIX_SOCKET=") + socket;
        db.setConnectOptions(opts);
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            return fail(e.text(), QStringLiteral("QMYSQL"), e.nativeErrorCode().toLongLong());
        }
    } else if (kind == 0 || kind == 2) {
        p->driver = Driver::Odbc;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), p->name);
        QString text = connText.trimmed();
        // Qt's driver puts "DSN=" in front of a text that names no driver or
        // server: give it the rest only.
        const bool namesDriver = text.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
            || text.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
        if (!namesDriver && text.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
            text = text.mid(4);
        if (kind == 2)
            text = conRigheTrovate(text);
        db.setDatabaseName(text);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(qMax<short>(1, timeout)));
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            return fail(e.text(), QStringLiteral("QODBC"), e.nativeErrorCode().toLongLong());
        }
    } else {
        return fail(QStringLiteral("Tipo di server non gestito: ") + QString::number(kind), kModulo, -1);
    }
    if (kind == 2) {
        QSqlError e;
        if (!preparaSessione(*p, &e)) {
            {
                QSqlDatabase db = p->db();
                db.close();
            }
            return fail(e.text(), p->driver == Driver::Odbc ? QStringLiteral("QODBC") : QStringLiteral("QMYSQL"),
                        e.nativeErrorCode().toLongLong());
        }
    }
    m_pool << p;
    return p;
}

QString cAdoSqlServer::collazionePerVersione(const QString& versione)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const auto m = re.match(versione.trimmed());
    const int major = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int minor = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (versione.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)) {
        if (major > 10 || (major == 10 && minor >= 10))
            return QStringLiteral("utf8mb4_uca1400_as_ci");
    } else if (major >= 8) {
        return QStringLiteral("utf8mb4_0900_as_ci");
    }
    // Older servers have no case-insensitive collation that tells accented
    // letters apart: they keep the Unicode one, which does not.
    return QStringLiteral("utf8mb4_unicode_ci");
}

bool cAdoSqlServer::preparaSessione(cPhysicalConnection& p, QSqlError* err)
{
    QSqlDatabase db = p.db();
    if (p.driver == Driver::Sqlite) {
        QString e;
        if (cSqliteFunzioni::prepara(db, &e))
            return true;
        *err = QSqlError(e, QString(), QSqlError::ConnectionError);
        return false;
    }
    if (p.kind != 2)
        return true;
    // MariaDB/MySQL sessions: backslashes are plain characters in literals,
    // text is utf8mb4 and compares ignoring case but not accents.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT VERSION()")) || !q.next()) {
        *err = q.lastError();
        return false;
    }
    p.collation = collazionePerVersione(q.value(0).toString());
    q.finish();
    QStringList init;
    // The ODBC driver sets the character set itself (CHARSET in the data
    // source) and refuses SET NAMES.
    if (p.driver == Driver::Odbc)
        init << QStringLiteral("SET SESSION collation_connection = ") + p.collation;
    else
        init << QStringLiteral("SET NAMES utf8mb4 COLLATE ") + p.collation;
    init << QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES,STRICT_TRANS_TABLES,"
                           "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'");
    // A row lock is waited for as long as the embedded file waits for
    // another program's write ("BusyTimeout"), not the server's own 50 s.
    init << QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1")
                .arg(qMax(1, cSqliteFunzioni::attesaOccupatoMs() / 1000));
    for (const QString& st : init) {
        if (!q.exec(st)) {
            *err = q.lastError();
            return false;
        }
    }
    return true;
}

// Opens again a connection the server dropped, with the same settings and
// session set-up; the statements prepared on the old session are gone.
bool cAdoSqlServer::riapri(const std::shared_ptr<cPhysicalConnection>& p)
{
    p->svuota();
    p->handle = QSqlDatabase();
    p->inTransaction = false;
    QSqlDatabase db = p->db();
    if (!db.isValid())
        return false;
    db.close();
    if (!db.open()) {
        recordError(db.lastError());
        return false;
    }
    if (p->sqlite)
        p->sqlite = cSqliteFunzioni::handle(db);
    QSqlError e;
    if (!preparaSessione(*p, &e)) {
        recordError(e);
        db.close();
        return false;
    }
    return true;
}

QString cAdoSqlServer::collazioneTesti()
{
    if (m_tipoServer != 2)
        return QString();
    if (m_inTrans)
        return m_current && m_current->m_phys ? m_current->m_phys->collation : QString();
    if (!Connect(QStringLiteral("collazioneTesti"), 60, false, false))
        return QString();
    const QString c = m_current->m_phys->collation;
    disconnect();
    return c;
}

void cAdoSqlServer::releasePhysical(const std::shared_ptr<cPhysicalConnection>& p)
{
    if (!p)
        return;
    if (p->users > 0)
        --p->users;
    // A connection for a text no longer in use is closed once nobody uses it.
    if (p->users == 0 && !p->inTransaction && p->connText != gStrConnection) {
        p->svuota();
        p->handle = QSqlDatabase();
        {
            QSqlDatabase db = p->db();
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(p->name);
        m_pool.removeAll(p);
    }
}

bool cAdoSqlServer::Connect(const QString& sSource, short iTimeOut, bool bAsync, bool bSilent)
{
    Q_UNUSED(bAsync);
    const QString connText = gStrConnection;
    m_lastConnText = connText;
    auto handle = std::make_shared<cConnessione>();
    m_current = handle;
    QString error;
    cProviderError perr;
    auto phys = physicalFor(connText, iTimeOut, &error, &perr);
    if (!phys) {
        handle->m_errors = {perr};
        if (!bSilent) {
            segnalaErrore(perr.number, error, perr.source, kModulo, QStringLiteral("Connect -> ") + sSource,
                          QStringLiteral("sStrConnection=") + maskedConnection(connText));
        }
        return false;
    }
    handle->m_phys = phys;
    handle->m_state = cConnessione::adStateOpen;
    ++phys->users;
    ++m_depth;
    handle->m_key = QStringLiteral("C") + QString::number(m_depth);
    m_stack << handle;
    return true;
}

void cAdoSqlServer::disconnect()
{
    if (m_stack.isEmpty() || m_inTrans)
        return;
    ConnessionePtr c = m_stack.takeLast();
    --m_depth;
    if (c) {
        if (c->m_state != cConnessione::adStateClosed) {
            c->m_state = cConnessione::adStateClosed;
            releasePhysical(c->m_phys);
        }
    }
}

void cAdoSqlServer::TerminateConnection()
{
    if (m_inTrans && m_current && m_current->m_phys) {
        auto p = m_current->m_phys;
        QSqlError ignora;
        if (p->driver == Driver::Sqlite)
            eseguiControllo(*p, QStringLiteral("ROLLBACK"), &ignora);
        else
            p->db().rollback();
        p->inTransaction = false;
    }
    if (m_inTrans && gTransazioniAperte > 0)
        --gTransazioniAperte;
    m_inTrans = false;
    m_transGuasta = false;
    m_guastoRitentabile = false;
    if (m_current && m_current->m_state == cConnessione::adStateOpen) {
        m_current->m_state = cConnessione::adStateClosed;
        releasePhysical(m_current->m_phys);
        const qsizetype i = m_stack.lastIndexOf(m_current);
        if (i >= 0) {
            m_stack.removeAt(i);
            --m_depth;
        }
    }
    mostraRinviati();
}

void cAdoSqlServer::setConnessione(const ConnessionePtr& m_nConn, const QString& sSource)
{
    Q_UNUSED(sSource);
    m_current = m_nConn;
}

bool cAdoSqlServer::beginTrasaction(const QString& sSource)
{
    if (m_inTrans) {
        // Transactions do not nest; a second begin would wait on our own
        // write lock.
        segnalaErrore(9998, QStringLiteral("Transazione già aperta su questa connessione."),
                      QStringLiteral("TOLVX::") + kModulo, kModulo, QStringLiteral("beginTrasaction -> ") + sSource);
        return false;
    }
    if (!Connect(QStringLiteral("N/D"), 60, false, false))
        return false;
    auto p = m_current->m_phys;
    bool ok = false;
    QSqlError err;
    for (int prova = 0; prova < 2 && !ok; ++prova) {
        if (p->driver == Driver::Sqlite) {
            ok = eseguiControllo(*p, QStringLiteral("BEGIN IMMEDIATE"), &err);
        } else {
            QSqlDatabase db = p->db();
            ok = db.transaction();
            err = db.lastError();
        }
        // Nothing is open yet on a connection the server dropped: open it
        // again and begin there.
        if (ok || prova > 0 || !connessionePersa(err, p->driver, codiceNativo(err)) || !riapri(p))
            break;
    }
    m_transGuasta = false;
    m_guastoRitentabile = false;
    if (!ok) {
        recordError(err);
        reportLast(QStringLiteral("beginTrasaction -> ") + sSource, QString());
        disconnect();
        return false;
    }
    p->inTransaction = true;
    m_inTrans = true;
    ++gTransazioniAperte;
    return true;
}

void cAdoSqlServer::dopoLeTransazioni(std::function<void()> mostra)
{
    if (!mostra)
        return;
    if (gTransazioniAperte > 0)
        rinviati() << std::move(mostra);
    else
        mostra();
}

bool cAdoSqlServer::transazioniAperte()
{
    return gTransazioniAperte > 0;
}

void cAdoSqlServer::mostraRinviati()
{
    while (gTransazioniAperte == 0 && !rinviati().isEmpty()) {
        const std::function<void()> f = rinviati().takeFirst();
        f();
    }
}

void cAdoSqlServer::fineTransazione(const std::shared_ptr<cPhysicalConnection>& p)
{
    if (m_inTrans && gTransazioniAperte > 0)
        --gTransazioniAperte;
    p->inTransaction = false;
    m_inTrans = false;
    m_transGuasta = false;
    m_guastoRitentabile = false;
}

bool cAdoSqlServer::rollbackTrasaction(const QString& sSource)
{
    if (!m_inTrans || !m_current || !m_current->m_phys)
        return false;
    auto p = m_current->m_phys;
    bool ok;
    QSqlError err;
    if (m_transGuasta && !m_guastoRitentabile) {
        // The server dropped the connection and with it the transaction:
        // there is nothing to roll back, the connection is opened again for
        // the statements that follow.
        ok = true;
        riapri(p);
    } else if (p->driver == Driver::Sqlite) {
        ok = eseguiControllo(*p, QStringLiteral("ROLLBACK"), &err);
    } else {
        QSqlDatabase db = p->db();
        ok = db.rollback();
        err = db.lastError();
        // A connection the server has dropped (or a cluster node that does
        // not serve yet) took the transaction with it: the rollback has
        // nothing to undo and nothing to say, the error the user reads is
        // the one that came first. The connection is opened again for the
        // statements that follow.
        const qint64 n = codiceNativo(err);
        if (!ok && (connessionePersa(err, p->driver, n) || n == 1047)) {
            ok = true;
            riapri(p);
        }
    }
    fineTransazione(p);
    disconnect();
    if (!ok) {
        recordError(err);
        reportLast(QStringLiteral("rollbackTrasaction -> ") + sSource, QString());
    }
    mostraRinviati();
    return ok;
}

bool cAdoSqlServer::commitTrasaction(const QString& sSource)
{
    if (!m_inTrans || !m_current || !m_current->m_phys)
        return false;
    if (m_transGuasta) {
        // The server already ended it: nothing of it may be committed. The
        // statement that met the failure has reported it.
        if (m_guastoRitentabile && m_silenziaRitentabili)
            m_daRitentare = true;
        rollbackTrasaction(sSource);
        return false;
    }
    auto p = m_current->m_phys;
    bool ok;
    QSqlError err;
    if (p->driver == Driver::Sqlite) {
        ok = eseguiControllo(*p, QStringLiteral("COMMIT"), &err);
        // A commit refused because another program still reads the file
        // leaves the transaction open: it is asked again within the wait.
        const qint64 attesa = cSqliteFunzioni::attesaOccupatoMs();
        QElapsedTimer tempo;
        tempo.start();
        for (int volte = 0; !ok && cSqliteFunzioni::occupato(codiceNativo(err)) && tempo.elapsed() < attesa; ++volte) {
            cSqliteFunzioni::attendiAncora(volte);
            ok = eseguiControllo(*p, QStringLiteral("COMMIT"), &err);
        }
        if (!ok) {
            // A commit that failed leaves nothing half-written behind.
            QSqlError ignora;
            eseguiControllo(*p, QStringLiteral("ROLLBACK"), &ignora);
        }
    } else {
        QSqlDatabase db = p->db();
        ok = db.commit();
        err = db.lastError();
        if (!ok && !connessionePersa(err, p->driver, codiceNativo(err)))
            db.rollback();
    }
    fineTransazione(p);
    if (!ok) {
        recordError(err);
        if (connessionePersa(err, p->driver, codiceNativo(err)))
            riapri(p);
    }
    disconnect();
    if (!ok)
        reportLast(QStringLiteral("commitTrasaction -> ") + sSource, QString());
    mostraRinviati();
    return ok;
}

// ---------------------------------------------------------------------------
// Statements

void cAdoSqlServer::recordError(const QSqlError& e)
{
    cProviderError pe;
    pe.description = e.text().trimmed();
    pe.nativeError = codiceNativo(e);
    pe.number = pe.nativeError != 0 ? pe.nativeError : qint64(e.type());
    Driver d = (m_current && m_current->m_phys) ? m_current->m_phys->driver : Driver::None;
    if (m_current && m_current->m_phys) {
        // A driver that lost its connection can give later errors with no
        // text and no number: such a report carries the provider's last
        // error instead of an empty window.
        cProviderError& last = m_current->m_phys->lastError;
        if (pe.description.isEmpty() && !last.description.isEmpty()) {
            pe.description = last.description;
            if (pe.nativeError == 0) {
                pe.nativeError = last.nativeError;
                pe.number = last.number;
            }
        }
        if (!pe.description.isEmpty() && pe.nativeError != 0)
            last = pe;
    }
    if (pe.description.isEmpty())
        pe.description = QStringLiteral("Il driver del database ha segnalato un errore senza descriverlo.");
    pe.source = d == Driver::Sqlite ? QStringLiteral("QSQLITE")
        : d == Driver::MySql        ? QStringLiteral("QMYSQL")
        : d == Driver::Odbc         ? QStringLiteral("QODBC")
                                    : kModulo;
    // ODBC drivers give "[state] message"-style texts; keep the state apart.
    static const QRegularExpression st(QStringLiteral("\\b([0-9A-Z]{5})\\b"));
    if (d == Driver::Odbc) {
        auto m = st.match(e.nativeErrorCode());
        if (m.hasMatch())
            pe.sqlState = m.captured(1);
    }
    if (m_current)
        m_current->m_errors << pe;
}

void cAdoSqlServer::recordError(qint64 number, const QString& description)
{
    cProviderError pe;
    pe.number = number;
    pe.description = description;
    pe.source = QStringLiteral("TOLVX::") + kModulo;
    if (m_current)
        m_current->m_errors << pe;
}

namespace {
// A transaction the server ended because of another one: deadlock or lock
// wait timeout (MariaDB/MySQL 1213 and 1205, SQL Server 1205).
// On the embedded file: another program holds it where SQLite would not
// wait (a write asked by a connection that still reads, a read on an older
// snapshot of the log).
bool erroreRitentabile(const cProviderError& e, short kind)
{
    if (kind == 2)
        return e.nativeError == 1213 || e.nativeError == 1205;
    if (kind == 0)
        return e.nativeError == 1205;
    if (kind == 1)
        return e.source == QLatin1String("QSQLITE") && cSqliteFunzioni::occupato(e.nativeError);
    return false;
}
}

void cAdoSqlServer::guastaTransazione(bool ritentabile)
{
    if (!m_inTrans || m_transGuasta)
        return;
    m_transGuasta = true;
    m_guastoRitentabile = ritentabile;
    if (m_current && !m_current->m_errors.isEmpty())
        m_erroreGuasto = m_current->m_errors.last();
    if (ritentabile && m_silenziaRitentabili)
        m_daRitentare = true;
}

void cAdoSqlServer::reportLast(const QString& routine, const QString& info)
{
    cProviderError pe;
    if (m_current && !m_current->m_errors.isEmpty())
        pe = m_current->m_errors.last();
    else
        pe.description = QStringLiteral("Connessione non aperta.");
    // A unit of work that will run again after a deadlock reports nothing
    // now: only its last failure is shown.
    if (m_silenziaRitentabili
        && (erroreRitentabile(pe, m_tipoServer) || (m_transGuasta && m_guastoRitentabile))) {
        m_daRitentare = true;
        // Kept: the run that gives up on the file's wait reports it.
        m_silenziato = pe;
        m_silenziatoRoutine = routine;
        m_silenziatoInfo = info;
        return;
    }
    if (m_senzaConnessione && !m_inTrans && pe.number == 3704 && pe.source == kModulo)
        return;
    segnalaErrore(pe.number, pe.description, pe.source, kModulo, routine, info);
}

namespace {
bool scriveRiferimento(const QString& sql);
bool riferimentoViolato(const cProviderError& e, Driver d, short kind);
void descriviRiferimentoMancante(const QString& sql, const QVariantList& params, cProviderError& e,
                                 const std::function<std::optional<bool>(const QString&, const QString&, qlonglong)>& esiste);
void descriviTroppoLungo(const QString& sql, cProviderError& e, Driver d);
}

bool cAdoSqlServer::isIntegrityViolation() const
{
    if (!m_current || m_current->m_errors.isEmpty() || !m_current->m_phys)
        return false;
    const cProviderError& e = m_current->m_errors.last();
    // A row written with a reference to a record that is gone is an error
    // that says which record (riferimentoViolato), not a refused delete.
    if (scriveRiferimento(m_lastSql))
        return false;
    switch (m_current->m_phys->driver) {
    case Driver::Sqlite:
        // A constraint failure (primary code 19 under any extended code:
        // RESTRICT actions report themselves as trigger constraints) whose
        // text names the foreign key.
        return e.nativeError == 787
            || ((e.nativeError & 0xff) == 19
                && e.description.contains(QLatin1String("FOREIGN KEY constraint"), Qt::CaseInsensitive));
    case Driver::MySql:
        return e.nativeError == 1451 || e.nativeError == 1217;
    case Driver::Odbc:
        if (m_current->m_phys->kind == 0)
            return e.nativeError == 547;
        return e.nativeError == 1451 || e.nativeError == 1217;
    default:
        return false;
    }
}

bool cAdoSqlServer::openForStatement()
{
    m_senzaConnessione = false;
    if (Connect(QStringLiteral("N/D"), 60, false, false))
        return true;
    m_senzaConnessione = true;
    // The statement's connection could not be opened: stand a closed
    // connection in its place, so that the disconnect that pairs with this
    // statement takes it off instead of closing a caller's connection.
    if (m_current && m_current->m_state == cConnessione::adStateClosed && !m_current->m_phys) {
        ++m_depth;
        m_current->m_key = QStringLiteral("C") + QString::number(m_depth);
        m_stack << m_current;
    }
    return false;
}

QVariant cAdoSqlServer::bindable(const QVariant& v) const
{
    if (!v.isValid())
        return v;
    const Driver d = (m_current && m_current->m_phys) ? m_current->m_phys->driver : Driver::None;
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>().toString();
    if (d == Driver::Sqlite) {
        // Dates are stored as text "YYYY-MM-DD HH:MM:SS".
        switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        case QMetaType::QDate:
            return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
        case QMetaType::QTime:
            return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(v.toTime().toString(QStringLiteral("HH:mm:ss")));
        case QMetaType::Bool: return v.toBool() ? -1 : 0;
        default: break;
        }
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    return v;
}

namespace {
// Texts bound through Qt's ODBC driver reach the driver with their
// terminating zero counted in their length, and MariaDB's ODBC driver
// stores it ("O'Brien" becomes 8 characters). Over ODBC a text parameter
// is therefore written into the statement as an escaped literal of the
// kind (apostrophes doubled; MariaDB sessions run with
// NO_BACKSLASH_ESCAPES), the other values stay bound.
void testiInLinea(QString& sql, QVariantList& params, short kind)
{
    QString out;
    QVariantList rest;
    out.reserve(sql.size() + 16);
    int idx = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != u']' && j + 1 < n && sql[j + 1] == close) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            const qsizetype e = j < n ? j + 1 : n;
            out += QStringView(sql).mid(i, e - i);
            i = e - 1;
            continue;
        }
        if (c != u'?') {
            out += c;
            continue;
        }
        const QVariant v = idx < params.size() ? params[idx] : QVariant();
        ++idx;
        if (v.isValid() && !v.isNull() && v.typeId() == QMetaType::QString) {
            out += (kind == 0 ? QStringLiteral("N'") : QStringLiteral("'"))
                + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        } else {
            out += c;
            rest << v;
        }
    }
    sql = out;
    params = rest;
}
}

namespace {
// Statements worth keeping prepared on a server, once met twice: the ones
// that read or write rows, one statement per text.
bool daTenere(const QString& sql)
{
    const QStringView t = QStringView(sql).trimmed();
    if (t.isEmpty() || t.left(t.size() - 1).contains(u';'))
        return false;
    static const char* const inizi[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "REPLACE"};
    for (const char* i : inizi)
        if (t.startsWith(QLatin1String(i), Qt::CaseInsensitive))
            return true;
    return false;
}

// A statement that changes the tables' structure.
bool cambiaTabelle(const QString& sql)
{
    const QStringView t = QStringView(sql).trimmed();
    if (t.isEmpty())
        return false;
    const char16_t c = t[0].toUpper().unicode();
    if (c != u'A' && c != u'C' && c != u'D' && c != u'R')
        return false;
    static const char* const inizi[] = {"ALTER", "CREATE", "DROP", "RENAME"};
    for (const char* i : inizi)
        if (t.startsWith(QLatin1String(i), Qt::CaseInsensitive))
            return true;
    return false;
}

// Keeps a cache within its size: the oldest entries go first.
template <typename T>
void entro(QHash<QString, T>& cache, QStringList& ordine, qsizetype massimo)
{
    while (ordine.size() > massimo)
        cache.remove(ordine.takeFirst());
}
}

bool cAdoSqlServer::runQt(cPhysicalConnection& p, const QString& preparedIn, const QVariantList& paramsIn,
                          Lettura lettura, ExecResult& r, QSqlError* err)
{
    QString prepared = preparedIn;
    QVariantList params;
    params.reserve(paramsIn.size());
    for (const QVariant& v : paramsIn)
        params << bindable(v);
    if (p.driver == Driver::Odbc && !params.isEmpty())
        testiInLinea(prepared, params, p.kind);
    if (!p.handle.isValid())
        p.handle = p.db();
    const QSqlDatabase& db = p.handle;
    std::shared_ptr<QSqlQuery> q;
    QSqlQuery* query = nullptr;
    bool ok;
    // A statement is prepared once and kept: always on the embedded file,
    // where preparing costs no trip to a server; on a server a text without
    // parameters is kept from its second use on, so that a text met once
    // (with its values written in) costs no extra trip.
    bool tieni = !params.isEmpty() || p.driver == Driver::Sqlite;
    if (!tieni && daTenere(prepared)) {
        if (p.cache.contains(prepared) || p.visti.contains(prepared)) {
            tieni = true;
        } else {
            if (p.visti.size() > 1024)
                p.visti.clear();
            p.visti.insert(prepared);
        }
    }
    if (!tieni) {
        if (!p.scratch) {
            p.scratch = std::make_unique<QSqlQuery>(db);
            p.scratch->setForwardOnly(true);
            // Decimals come as the server's text: the recordset keeps the
            // amounts a double cannot hold.
            p.scratch->setNumericalPrecisionPolicy(QSql::HighPrecision);
        }
        query = p.scratch.get();
        ok = query->exec(prepared);
    } else {
        auto it = p.cache.find(prepared);
        if (it != p.cache.end()) {
            q = it.value();
        } else {
            q = std::make_shared<QSqlQuery>(db);
            q->setForwardOnly(true);
            q->setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!q->prepare(prepared)) {
                *err = q->lastError();
                return false;
            }
            p.cache.insert(prepared, q);
            p.cacheOrder << prepared;
            entro(p.cache, p.cacheOrder, 64);
        }
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params[i]);
        query = q.get();
        ok = query->exec();
    }
    if (!ok) {
        *err = query->lastError();
        query->finish();
        // A statement that failed is prepared again at its next use.
        if (q) {
            p.cache.remove(prepared);
            p.cacheOrder.removeOne(prepared);
        }
        return false;
    }
    r.ok = true;
    // Qt's drivers keep the columns a statement had when it was prepared: a
    // change of the tables made here drops the kept statements.
    if (cambiaTabelle(prepared)) {
        p.cache.clear();
        p.cacheOrder.clear();
    }
    r.rowsAffected = query->numRowsAffected();
    // The ODBC driver keeps no insert id (getIDByInsert asks the session).
    if (lettura == Lettura::Nessuna && p.driver != Driver::Odbc)
        r.lastInsertId = query->lastInsertId();
    if (lettura == Lettura::Righe) {
        r.rs = cRecordset::fromQuery(*query);
    } else if (lettura == Lettura::Valore && query->next()) {
        r.valore = query->value(0);
        // As the recordset reads it: a number the driver gives as text
        // (MariaDB DECIMAL) is a number.
        if (r.valore.typeId() == QMetaType::QString && !r.valore.isNull()) {
            const int t = query->record().field(0).metaType().id();
            if (t == QMetaType::Double || t == QMetaType::Float) {
                bool dok = false;
                const double d = r.valore.toString().toDouble(&dok);
                if (dok)
                    r.valore = d;
            }
        }
    }
    query->finish();
    return true;
}

// ---------------------------------------------------------------------------
// The embedded kind straight on the library

namespace {
// A column's value as Qt's driver gives it: whole numbers as 64-bit
// integers, reals as doubles, Null as a null text.
// A text column as stored (the file keeps UTF-8): Qt's decoder is several
// times faster than the library's own translation to UTF-16, which also
// allocates a second copy inside the statement for every value.
QString testoSqlite(sqlite3_stmt* st, int i)
{
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(t, sqlite3_column_bytes(st, i));
}

QVariant valoreSqlite(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void* b = sqlite3_column_blob(st, i);
        return QVariant(QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(st, i)));
    }
    default: return QVariant(testoSqlite(st, i));
    }
}

QStringList nomiSqlite(sqlite3_stmt* st)
{
    QStringList nomi;
    const int n = sqlite3_column_count(st);
    nomi.reserve(n);
    for (int i = 0; i < n; ++i)
        nomi << QString(static_cast<const QChar*>(sqlite3_column_name16(st, i))).remove(u'"');
    return nomi;
}

// Binds the values as Qt's driver binds them (dates and switches are
// already in their stored form).
int legaSqlite(sqlite3_stmt* st, const QVariantList& params)
{
    const int n = sqlite3_bind_parameter_count(st);
    if (params.size() < n)
        sqlite3_clear_bindings(st);
    for (int i = 0; i < params.size() && i < n; ++i) {
        const QVariant& v = params[i];
        int rc;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Bool:
                rc = sqlite3_bind_int(st, i + 1, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString: {
                // The list outlives the run of the statement.
                const QString& s = *static_cast<const QString*>(v.constData());
                rc = sqlite3_bind_text16(st, i + 1, s.utf16(), int(s.size() * 2), SQLITE_STATIC);
                break;
            }
            default: {
                const QString s = v.toString();
                rc = sqlite3_bind_text16(st, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

QSqlError erroreSqlite(sqlite3* db, const char* cosa, int codice, QSqlError::ErrorType tipo)
{
    const int esteso = sqlite3_extended_errcode(db);
    return QSqlError(QString::fromLatin1(cosa), QString(static_cast<const QChar*>(sqlite3_errmsg16(db))), tipo,
                     QString::number(esteso != 0 ? esteso : codice));
}

// The statement of a text on a connection: the kept one, or one prepared
// now (kept unless the kept one is in use by a cursor).
std::shared_ptr<cStmtSqlite> stmtSqlite(cPhysicalConnection& p, const QString& sql, QSqlError* err)
{
    auto it = p.stmts.constFind(sql);
    if (it != p.stmts.constEnd() && !it.value()->inUso && it.value()->st)
        return it.value();
    const bool tieni = it == p.stmts.constEnd();
    auto h = std::make_shared<cStmtSqlite>();
    const void* coda = nullptr;
    const int rc = sqlite3_prepare16_v3(p.sqlite, sql.utf16(), int(sql.size() * 2),
                                        tieni ? SQLITE_PREPARE_PERSISTENT : 0, &h->st, &coda);
    if (rc != SQLITE_OK) {
        *err = erroreSqlite(p.sqlite, "Unable to execute statement", rc, QSqlError::StatementError);
        return nullptr;
    }
    if (coda) {
        const QString resto = QString(static_cast<const QChar*>(coda)).trimmed();
        if (!resto.isEmpty()) {
            *err = QSqlError(QStringLiteral("Unable to execute multiple statements at a time"),
                             QStringLiteral("Unable to execute multiple statements at a time"),
                             QSqlError::StatementError, QString::number(SQLITE_MISUSE));
            return nullptr;
        }
    }
    if (tieni) {
        p.stmts.insert(sql, h);
        p.stmtOrder << sql;
        // The oldest go first, unless a cursor still reads through them.
        while (p.stmtOrder.size() > 256) {
            const QString vecchio = p.stmtOrder.takeFirst();
            auto v = p.stmts.find(vecchio);
            if (v != p.stmts.end() && v.value()->inUso) {
                p.stmtOrder << vecchio;
                break;
            }
            p.stmts.remove(vecchio);
        }
    }
    return h;
}

void dimenticaStmt(cPhysicalConnection& p, const QString& sql, const std::shared_ptr<cStmtSqlite>& h)
{
    auto it = p.stmts.find(sql);
    if (it != p.stmts.end() && it.value() == h) {
        p.stmts.erase(it);
        p.stmtOrder.removeOne(sql);
    }
}
}

bool cAdoSqlServer::runSqlite(cPhysicalConnection& p, const QString& prepared, const QVariantList& paramsIn,
                              Lettura lettura, ExecResult& r, QSqlError* err)
{
    std::shared_ptr<cStmtSqlite> h = stmtSqlite(p, prepared, err);
    if (!h)
        return false;
    if (!h->st) {
        // Nothing but blanks or comments: nothing to run.
        r.ok = true;
        r.rowsAffected = 0;
        if (lettura == Lettura::Righe)
            r.rs = std::make_unique<cRecordset>();
        return true;
    }
    sqlite3_stmt* st = h->st;
    QVariantList params;
    params.reserve(paramsIn.size());
    for (const QVariant& v : paramsIn)
        params << bindable(v);
    int rc = legaSqlite(st, params);
    if (rc != SQLITE_OK) {
        *err = erroreSqlite(p.sqlite, "Unable to bind parameters", rc, QSqlError::StatementError);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return false;
    }
    rc = sqlite3_step(st);
    if (lettura == Lettura::Righe && (rc == SQLITE_ROW || rc == SQLITE_DONE)) {
        QStringList nomi = nomiSqlite(st);
        const int n = int(nomi.size());
        QVector<QVector<QVariant>> righe;
        while (rc == SQLITE_ROW) {
            QVector<QVariant> riga;
            riga.reserve(n);
            for (int i = 0; i < n; ++i)
                riga.push_back(valoreSqlite(st, i));
            righe.push_back(std::move(riga));
            rc = sqlite3_step(st);
        }
        if (rc == SQLITE_DONE)
            r.rs = std::make_unique<cRecordset>(std::move(nomi), std::move(righe));
    } else if (lettura == Lettura::Valore && rc == SQLITE_ROW) {
        r.valore = valoreSqlite(st, 0);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        *err = erroreSqlite(p.sqlite, "Unable to fetch row", rc, QSqlError::ConnectionError);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        // A statement that failed is prepared again at its next use.
        dimenticaStmt(p, prepared, h);
        return false;
    }
    r.ok = true;
    r.rowsAffected = int(sqlite3_changes(p.sqlite));
    if (lettura == Lettura::Nessuna) {
        const qint64 id = sqlite3_last_insert_rowid(p.sqlite);
        if (id != 0)
            r.lastInsertId = id;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return true;
}

bool cAdoSqlServer::runOnce(cPhysicalConnection& p, const QString& prepared, const QVariantList& params,
                            Lettura lettura, ExecResult& r, QSqlError* err)
{
    if (p.sqlite)
        return runSqlite(p, prepared, params, lettura, r, err);
    return runQt(p, prepared, params, lettura, r, err);
}

bool cAdoSqlServer::eseguiControllo(cPhysicalConnection& p, const QString& sql, QSqlError* err)
{
    if (p.sqlite) {
        ExecResult r;
        return runSqlite(p, sql, {}, Lettura::Nessuna, r, err);
    }
    QSqlQuery q(p.db());
    const bool ok = q.exec(sql);
    *err = q.lastError();
    return ok;
}

const QString& cAdoSqlServer::preparato(const QString& sql) const
{
    const int k = m_tipoServer >= 0 && m_tipoServer <= 2 ? m_tipoServer : 0;
    QHash<QString, QString>& cache = m_preparati[k];
    auto it = cache.constFind(sql);
    if (it != cache.constEnd())
        return it.value();
    // Texts with their values written in rarely come back: the cache starts
    // again rather than grow without end.
    if (cache.size() >= 4096)
        cache.clear();
    return cache.insert(sql, prepareSQLFor(sql, m_tipoServer)).value();
}

namespace {
// A statement of the connection still part-way through its rows: the
// connection holds a read of the file.
bool leggeAncora(const cPhysicalConnection& p)
{
    if (p.sqlite) {
        for (sqlite3_stmt* st = sqlite3_next_stmt(p.sqlite, nullptr); st; st = sqlite3_next_stmt(p.sqlite, st))
            if (sqlite3_stmt_busy(st))
                return true;
        return false;
    }
    // Through Qt's driver the statements are not seen: assume a read.
    return true;
}
}


cAdoSqlServer::ExecResult cAdoSqlServer::run(const QString& prepared, const QVariantList& params, Lettura lettura)
{
    ExecResult r;
    if (!m_current || !m_current->m_phys || m_current->m_state != cConnessione::adStateOpen) {
        cProviderError pe;
        pe.description = QStringLiteral("Operazione non consentita: la connessione è chiusa.");
        pe.number = 3704;
        pe.source = kModulo;
        if (m_current)
            m_current->m_errors << pe;
        return r;
    }
    auto p = m_current->m_phys;
    m_current->m_errors.clear();
    if (m_inTrans && m_transGuasta) {
        // The server ended this transaction: a statement run now would be
        // written on its own, outside it.
        cProviderError pe = m_erroreGuasto;
        pe.description = QStringLiteral("La transazione è stata annullata dal server: ") + m_erroreGuasto.description;
        m_current->m_errors << pe;
        return r;
    }
    QSqlError err;
    if (runOnce(*p, prepared, params, lettura, r, &err))
        return r;
    if (p->driver == Driver::Sqlite && !m_inTrans && !p->inTransaction && cSqliteFunzioni::occupato(codiceNativo(err))) {
        // Outside a transaction the statement is the whole unit of work:
        // refused where SQLite does not wait, it runs again within the same
        // wait. A connection that still reads an older snapshot of the log
        // (a cursor of its own open) can never write: that is said at once.
        const qint64 attesa = cSqliteFunzioni::attesaOccupatoMs();
        QElapsedTimer tempo;
        tempo.start();
        for (int volte = 0; cSqliteFunzioni::occupato(codiceNativo(err)) && tempo.elapsed() < attesa; ++volte) {
            if (codiceNativo(err) == SQLITE_BUSY_SNAPSHOT && leggeAncora(*p))
                break;
            cSqliteFunzioni::attendiAncora(volte);
            r = ExecResult();
            if (runOnce(*p, prepared, params, lettura, r, &err))
                return r;
        }
    }
    bool persa = connessionePersa(err, p->driver, codiceNativo(err));
    if (persa && !m_inTrans && !p->inTransaction) {
        // Outside a transaction the statement is run once more on a
        // connection opened again: the server dropped the old one (idle past
        // wait_timeout, restarted, session killed).
        recordError(err);
        if (riapri(p)) {
            m_current->m_errors.clear();
            r = ExecResult();
            if (runOnce(*p, prepared, params, lettura, r, &err))
                return r;
            persa = connessionePersa(err, p->driver, codiceNativo(err));
        } else {
            return r;
        }
    }
    recordError(err);
    if (scriveRiferimento(prepared) && riferimentoViolato(m_current->m_errors.last(), p->driver, p->kind)) {
        descriviRiferimentoMancante(prepared, params, m_current->m_errors.last(),
                                    [&](const QString& tabella, const QString& colonna, qlonglong chiave) -> std::optional<bool> {
                                        ExecResult letto;
                                        QSqlError ignora;
                                        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabella
                                            + QStringLiteral(" WHERE ") + colonna + QStringLiteral(" = ?");
                                        if (!runOnce(*p, sql, {chiave}, Lettura::Valore, letto, &ignora))
                                            return std::nullopt;
                                        return letto.valore.toLongLong() != 0;
                                    });
    }
    if (scriveRiferimento(prepared))
        descriviTroppoLungo(prepared, m_current->m_errors.last(), p->driver);
    if (m_inTrans) {
        if (persa)
            guastaTransazione(false);
        else if (erroreRitentabile(m_current->m_errors.last(), m_tipoServer))
            guastaTransazione(true);
    }
    return r;
}

// ---------------------------------------------------------------------------
// A row written with a reference to a record that is gone

namespace {

const QString kSalvataggioNonRiuscito = QStringLiteral("Il salvataggio non è riuscito: ");

// The statement writes a row (its references are checked): an insert or an
// update. A delete refused by a reference is the integrity message.
bool scriveRiferimento(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(INSERT|UPDATE)\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// The text split at its commas outside brackets and literals.
QStringList dividiVirgole(const QString& t)
{
    QStringList out;
    int livello = 0;
    QChar apice;
    QString cur;
    for (const QChar c : t) {
        if (!apice.isNull()) {
            cur += c;
            if (c == apice)
                apice = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            apice = c;
        } else if (c == u'(') {
            ++livello;
        } else if (c == u')') {
            --livello;
        } else if (c == u',' && livello == 0) {
            out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

// The text between the bracket at apertura and its closing one.
QString traParentesi(const QString& t, qsizetype apertura, qsizetype* fine)
{
    int livello = 0;
    QChar apice;
    for (qsizetype i = apertura; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!apice.isNull()) {
            if (c == apice)
                apice = QChar();
        } else if (c == u'\'' || c == u'"') {
            apice = c;
        } else if (c == u'(') {
            ++livello;
        } else if (c == u')' && --livello == 0) {
            if (fine)
                *fine = i;
            return t.mid(apertura + 1, i - apertura - 1);
        }
    }
    return {};
}

QString nomeColonna(QString n)
{
    n = n.trimmed();
    if (n.size() >= 2 && (n.front() == u'`' || n.front() == u'"' || n.front() == u'['))
        n = n.mid(1, n.size() - 2);
    return n;
}

// The value a statement writes into each column it names: the bound
// parameter of a "?", the literal written in, or nothing for an expression.
// Columns in upper case.
QHash<QString, QVariant> valoriScritti(const QString& sql, const QVariantList& params, QString* tabella)
{
    QHash<QString, QVariant> out;
    static const QRegularExpression ins(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([`\"\\[]?\\w+[`\"\\]]?)\\s*\\("),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upd(QStringLiteral("^\\s*UPDATE\\s+([`\"\\[]?\\w+[`\"\\]]?)\\s+SET\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    int prossimo = 0;
    auto valore = [&](const QString& espr) -> QVariant {
        const QString e = espr.trimmed();
        const qsizetype domande = e.count(u'?');
        if (e == QLatin1String("?"))
            return params.value(prossimo++);
        prossimo += int(domande);
        if (e.size() >= 2 && e.front() == u'\'' && e.back() == u'\'')
            return e.mid(1, e.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        bool ok = false;
        const qlonglong n = e.toLongLong(&ok);
        if (ok)
            return n;
        return {};
    };
    QStringList colonne, valori;
    if (auto m = ins.match(sql); m.hasMatch()) {
        *tabella = nomeColonna(m.captured(1));
        qsizetype fine = -1;
        colonne = dividiVirgole(traParentesi(sql, m.capturedEnd(0) - 1, &fine));
        const qsizetype v = sql.indexOf(QLatin1String("VALUES"), fine, Qt::CaseInsensitive);
        const qsizetype aperta = v < 0 ? -1 : sql.indexOf(u'(', v);
        if (aperta < 0)
            return out;
        valori = dividiVirgole(traParentesi(sql, aperta, nullptr));
    } else if (auto u = upd.match(sql); u.hasMatch()) {
        *tabella = nomeColonna(u.captured(1));
        QString resto = sql.mid(u.capturedEnd(0));
        static const QRegularExpression dove(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
        const auto w = dove.match(resto);
        if (w.hasMatch())
            resto = resto.left(w.capturedStart(0));
        for (const QString& a : dividiVirgole(resto)) {
            const qsizetype uguale = a.indexOf(u'=');
            if (uguale < 0)
                return out;
            colonne << a.left(uguale);
            valori << a.mid(uguale + 1);
        }
    }
    if (colonne.size() != valori.size())
        return out;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        out.insert(nomeColonna(colonne[i]).toUpper(), valore(valori[i]));
    return out;
}

bool riferimentoViolato(const cProviderError& e, Driver d, short kind)
{
    switch (d) {
    case Driver::Sqlite:
        return e.nativeError == 787
            || ((e.nativeError & 0xff) == 19
                && e.description.contains(QLatin1String("FOREIGN KEY constraint"), Qt::CaseInsensitive));
    case Driver::MySql:
        return e.nativeError == 1452;
    case Driver::Odbc:
        return kind == 0 ? e.nativeError == 547 : e.nativeError == 1452;
    default:
        return false;
    }
}

// Puts before the driver's text of such an error the sentence that says
// which record the row needed and that it no longer exists; esiste tells
// whether a key is in a table (looked up on the statement's connection).
void descriviRiferimentoMancante(const QString& sql, const QVariantList& params, cProviderError& e,
                                 const std::function<std::optional<bool>(const QString&, const QString&, qlonglong)>& esiste)
{
    QString tabella;
    const QHash<QString, QVariant> valori = valoriScritti(sql, params, &tabella);
    // The server names the reference that failed; SQLite does not: each
    // reference of the table that the row writes is looked up.
    QList<QPair<QString, QPair<QString, QString>>> riferimenti; // column, (table, key column)
    static const QRegularExpression mysql(
        QStringLiteral("FOREIGN KEY \\(`?(\\w+)`?\\) REFERENCES `?(\\w+)`? \\(`?(\\w+)`?\\)"),
        QRegularExpression::CaseInsensitiveOption);
    if (auto m = mysql.match(e.description); m.hasMatch()) {
        riferimenti << qMakePair(m.captured(1), qMakePair(m.captured(2), m.captured(3)));
    } else if (const schema::Table* t = schema::principale().find(tabella)) {
        for (const schema::Column& c : t->columns())
            if (!c.refTable.isEmpty())
                riferimenti << qMakePair(c.name, qMakePair(c.refTable, c.refColumn));
    }
    QString cosa;
    for (const auto& r : riferimenti) {
        const QVariant v = valori.value(r.first.toUpper());
        bool ok = false;
        const qlonglong chiave = v.toLongLong(&ok);
        if (!ok || chiave <= 0)
            continue;
        if (esiste(r.second.first, r.second.second, chiave).value_or(true))
            continue;
        cosa = QStringLiteral("il record di \u00AB%1\u00BB con chiave %2").arg(r.second.first).arg(chiave);
        // A document line carries the code and description of its product.
        if (r.second.first.compare(QLatin1String("Prodotti"), Qt::CaseInsensitive) == 0) {
            const QString cod = valori.value(QStringLiteral("CODPRODOTTO")).toString().trimmed();
            const QString desc = valori.value(QStringLiteral("DESCPRODOTTO")).toString().trimmed();
            if (!cod.isEmpty() || !desc.isEmpty())
                cosa = QStringLiteral("il prodotto \u00AB%1\u00BB (chiave %2)")
                           .arg(cod.isEmpty() || desc.isEmpty() ? QString(cod + desc) : QString(cod + QStringLiteral(" - ") + desc))
                           .arg(chiave);
        }
        break;
    }
    if (cosa.isEmpty())
        cosa = tabella.isEmpty() ? QStringLiteral("un record a cui si riferisce")
                                 : QStringLiteral("un record a cui si riferisce la riga di \u00AB%1\u00BB").arg(tabella);
    e.description = kSalvataggioNonRiuscito + cosa
        + QStringLiteral(" non esiste più: forse è stato eliminato da un altro programma. Controllare i dati e "
                         "ripetere l'operazione.\n\n")
        + e.description;
}

// A text longer than its column: SQLite's check of the schema's length
// ("CHECK constraint failed: length("CODICE") <= 50") or MariaDB's 1406
// ("Data too long for column 'CODICE' at row 1"). Puts before the driver's
// text the sentence that names the field, its table and its limit (the
// limit from the schema description when the server does not give it).
void descriviTroppoLungo(const QString& sql, cProviderError& e, Driver d)
{
    static const QRegularExpression check(
        QStringLiteral("CHECK constraint failed:.*length\\(\\s*[`\"\\[]?(\\w+)[`\"\\]]?\\s*\\)\\s*<=\\s*(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lungo(QStringLiteral("Data too long for column '(\\w+)'"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString colonna;
    int limite = 0;
    if (d == Driver::Sqlite && (e.nativeError & 0xff) == 19) {
        const auto m = check.match(e.description);
        if (!m.hasMatch())
            return;
        colonna = m.captured(1);
        limite = m.captured(2).toInt();
    } else if ((d == Driver::MySql || d == Driver::Odbc) && e.nativeError == 1406) {
        const auto m = lungo.match(e.description);
        if (!m.hasMatch())
            return;
        colonna = m.captured(1);
    } else {
        return;
    }
    QString tabella;
    valoriScritti(sql, {}, &tabella);
    const schema::Table* t = tabella.isEmpty() ? nullptr : schema::principale().find(tabella);
    if (const schema::Column* c = t ? t->column(colonna) : nullptr) {
        colonna = c->name;
        if (limite <= 0)
            limite = c->length;
    }
    QString campo = QStringLiteral("il testo del campo \u00AB%1\u00BB").arg(colonna);
    if (t)
        campo += QStringLiteral(" di \u00AB%1\u00BB").arg(t->name());
    const QString quanto = limite > 0 ? QStringLiteral(" supera i %1 caratteri che il campo può contenere").arg(limite)
                                      : QStringLiteral(" è più lungo di quanto il campo possa contenere");
    e.description = kSalvataggioNonRiuscito + campo + quanto
        + QStringLiteral(". Accorciarlo e ripetere l'operazione: non è stato salvato nulla.\n\n") + e.description;
}

} // namespace

namespace {
const QString kIntegrita = QStringLiteral("L'operazione non può essere completata nel rispetto dell'integrità dei dati.");
}

cAdoSqlServer::ExecResult cAdoSqlServer::esegui(const QString& m_sSql, const QVariantList& params, Lettura lettura,
                                                const QString& routine, const QString& integrita)
{
    const QString prepared = preparato(m_sSql);
    m_lastSql = prepared;
    if (!m_inTrans)
        openForStatement();
    ExecResult r = run(prepared, params, lettura);
    bool integrity = false;
    QString descr;
    if (!r.ok && !integrita.isNull()) {
        integrity = isIntegrityViolation();
        if (m_current && !m_current->m_errors.isEmpty())
            descr = m_current->m_errors.last().description;
    }
    if (!r.ok && !integrity)
        reportLast(routine, QStringLiteral("SQL=") + prepared);
    // A recordset's connection stays open for its caller, who disconnects.
    if (!m_inTrans && lettura != Lettura::Righe)
        disconnect();
    if (integrity) {
        const QString testo = kIntegrita + integrita + descr;
        dopoLeTransazioni([testo] { MsgBox(testo, MsgButtons::Ok, MsgIcon::Information); });
    }
    return r;
}

RecordsetPtr cAdoSqlServer::getNewRecordset(const QString& m_sSql, const QString& sSource, int iCursorType,
                                            int iLockType, int iCurLock)
{
    Q_UNUSED(iCursorType);
    Q_UNUSED(iLockType);
    Q_UNUSED(iCurLock);
    return getNewRecordset(m_sSql, QVariantList(), sSource);
}

RecordsetPtr cAdoSqlServer::getNewRecordset(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    ExecResult r = esegui(m_sSql, params, Lettura::Righe, QStringLiteral("getNewRecordset -> ") + sSource, QString());
    if (!r.ok)
        return nullptr;
    return std::move(r.rs);
}

RecordsetPtr cAdoSqlServer::getNewRecordsetByCmd(const ComandoPtr& mCmd, const QString& sSource, int, int, int)
{
    if (!mCmd)
        return nullptr;
    QString text = mCmd->CommandText;
    text.remove(QStringLiteral("exec"), Qt::CaseSensitive);
    text = text.trimmed();
    const QString prepared = preparato(text);
    m_lastSql = prepared;
    if (!m_inTrans)
        openForStatement();
    ExecResult r = run(prepared, mCmd->Parameters, Lettura::Righe);
    if (!r.ok) {
        reportLast(QStringLiteral("getNewRecordsetByCmd -> ") + sSource, QStringLiteral("CmdText=") + text);
        return nullptr;
    }
    return std::move(r.rs);
}

RecordsetPtr cAdoSqlServer::getNewRecordsetByCmd(const QString& mCmd, const QString& sSource, int, int, int)
{
    const QString prepared = preparato(mCmd);
    m_lastSql = prepared;
    if (!m_inTrans)
        openForStatement();
    ExecResult r = run(prepared, {}, Lettura::Righe);
    if (!r.ok) {
        reportLast(QStringLiteral("getNewRecordsetByCmd -> ") + sSource, QStringLiteral("CmdText=") + mCmd);
        return nullptr;
    }
    return std::move(r.rs);
}

bool cAdoSqlServer::executeSQL(const QString& m_sSql, const QString& sSource)
{
    return executeSQL(m_sSql, QVariantList(), sSource);
}

bool cAdoSqlServer::executeSQL(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    return esegui(m_sSql, params, Lettura::Nessuna, QStringLiteral("executeSQL -> ") + sSource,
                  QStringLiteral("\nE' probabile che si sta tentando di eliminare un record che risulta "
                                 "vincolato ai dati di una o più tabelle.\n\n[Messaggio Originale]:\n"))
        .ok;
}

int cAdoSqlServer::executeSQLWithRA(const QString& m_sSql, const QString& sSource)
{
    return executeSQLWithRA(m_sSql, QVariantList(), sSource);
}

int cAdoSqlServer::executeSQLWithRA(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    const ExecResult r = esegui(m_sSql, params, Lettura::Nessuna, QStringLiteral("executeSQLWithRA -> ") + sSource,
                                QStringLiteral("\n\n[Messaggio Originale]:\n"));
    return r.ok ? r.rowsAffected : -1;
}

QString cAdoSqlServer::clausolaBlocco() const
{
    return m_tipoServer == MySql ? QStringLiteral(" FOR UPDATE") : QString();
}

bool cAdoSqlServer::bloccaRighe(const QString& sTabella, const QList<qint32>& chiavi, const QString& sSource)
{
    const QString blocco = clausolaBlocco();
    if (blocco.isEmpty())
        return true;
    QList<qint32> ordinate;
    for (qint32 k : chiavi)
        if (k > 0)
            ordinate << k;
    std::sort(ordinate.begin(), ordinate.end());
    ordinate.erase(std::unique(ordinate.begin(), ordinate.end()), ordinate.end());
    // One key at a time, from the lowest: the order in which a single read
    // of several keys takes its locks is the server's choice.
    for (qint32 k : std::as_const(ordinate)) {
        const ExecResult r = esegui(QStringLiteral("SELECT RID FROM ") + sTabella + QStringLiteral(" WHERE RID = ?")
                                        + blocco,
                                    {k}, Lettura::Valore, QStringLiteral("bloccaRighe -> ") + sSource, QString());
        if (!r.ok)
            return false;
    }
    return true;
}

ComandoPtr cAdoSqlServer::getNewCmd()
{
    auto c = std::make_shared<cComando>();
    c->CommandType = cComando::adCmdStoredProc;
    c->ActiveConnection = m_current;
    return c;
}

bool cAdoSqlServer::executeCmd(const ComandoPtr& mCmd, const QString& sSource)
{
    if (!mCmd)
        return false;
    QString text = mCmd->CommandText;
    m_lastSql = text.startsWith(QLatin1String("exec ")) ? text : QStringLiteral("exec ") + text;
    // The command runs on its own connection.
    ConnessionePtr saved = m_current;
    if (mCmd->ActiveConnection)
        m_current = mCmd->ActiveConnection;
    ExecResult r = run(preparato(text), mCmd->Parameters, Lettura::Nessuna);
    Q_UNUSED(r);
    const bool errors = checkForErrors(sSource);
    if (!mCmd->ActiveConnection)
        m_current = saved;
    return !errors;
}

bool cAdoSqlServer::checkForErrors(const QString& sSource)
{
    if (m_current && !m_current->m_errors.isEmpty()) {
        const cProviderError e = m_current->m_errors.first();
        segnalaErrore(e.number, e.description, e.source, kModulo, QStringLiteral("checkForErrors -> ") + sSource);
        return true;
    }
    if (m_current)
        m_current->m_errors.clear();
    return false;
}

int cAdoSqlServer::getIDByInsert(const QString& m_sSql, const QString& sSource, const QString& sIDFiledName,
                                 const QString& sTableName)
{
    return getIDByInsert(m_sSql, QVariantList(), sSource, sIDFiledName, sTableName);
}

namespace {
// What an INSERT says of its key column: whether "INSERT INTO t (cols)
// VALUES (vals)" names it, and the value when it is a whole number or a
// "?" parameter.
struct ChiaveScritta {
    bool nominata = false;
    std::optional<qint64> valore;
    // The key is the parameter of this place (0-based), -1 when written.
    int parametro = -1;
};

ChiaveScritta analisiChiave(const QString& sql, const QStringList& nomi)
{
    ChiaveScritta out;
    // Literals are blanked out (same length), so that nothing inside them
    // is taken for a column, a comma or a parameter.
    QString code = sql;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c != u'\'')
            continue;
        qsizetype j = i + 1;
        while (j < n) {
            if (code[j] == u'\'') {
                if (j + 1 < n && code[j + 1] == u'\'') { code[j] = u'_'; code[j + 1] = u'_'; j += 2; continue; }
                break;
            }
            code[j] = u'_';
            ++j;
        }
        i = j;
    }
    static const QRegularExpression re(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+[^\\s(]+\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(code);
    if (!m.hasMatch())
        return out;
    int indice = -1;
    const QStringList colonne = m.captured(1).split(u',');
    for (int i = 0; i < colonne.size(); ++i) {
        QString c = colonne[i].trimmed();
        c.remove(u'`').remove(u'"').remove(u'[').remove(u']');
        for (const QString& k : nomi)
            if (c.compare(k, Qt::CaseInsensitive) == 0)
                indice = i;
    }
    if (indice < 0)
        return out;
    out.nominata = true;
    // The values: split at the commas outside parentheses.
    qsizetype pos = m.capturedEnd(0);
    int livello = 0, campo = 0;
    qsizetype inizio = pos;
    for (; pos < n; ++pos) {
        const QChar c = code[pos];
        if (c == u'(') {
            ++livello;
        } else if ((c == u',' && livello == 0) || (c == u')' && livello == 0)) {
            if (campo == indice)
                break;
            ++campo;
            inizio = pos + 1;
            if (c == u')')
                return out;
        } else if (c == u')') {
            --livello;
        }
    }
    if (pos >= n)
        return out;
    QString valore = sql.mid(inizio, pos - inizio).trimmed();
    if (valore == u'?') {
        out.parametro = int(QStringView(code).left(inizio).count(u'?'));
        return out;
    }
    if (valore.size() > 1 && valore.startsWith(u'\'') && valore.endsWith(u'\''))
        valore = valore.mid(1, valore.size() - 2).trimmed();
    bool ok = false;
    const qint64 v = valore.toLongLong(&ok);
    if (ok)
        out.valore = v;
    return out;
}

// The analysis depends on the text alone: it is kept per text.
ChiaveScritta chiaveScritta(const QString& sql, const QVariantList& params, const QStringList& nomi)
{
    thread_local QHash<QString, ChiaveScritta> cache;
    const QString chiave = nomi.join(u'\x1f') + u'\x1e' + sql;
    auto it = cache.constFind(chiave);
    if (it == cache.constEnd()) {
        if (cache.size() >= 4096)
            cache.clear();
        it = cache.insert(chiave, analisiChiave(sql, nomi));
    }
    ChiaveScritta out = it.value();
    if (out.parametro >= 0) {
        bool ok = false;
        const qint64 v = out.parametro < params.size() ? params[out.parametro].toLongLong(&ok) : 0;
        if (ok)
            out.valore = v;
    }
    return out;
}
}

int cAdoSqlServer::getIDByInsert(const QString& m_sSql, const QVariantList& params, const QString& sSource,
                                 const QString& sIDFiledName, const QString& sTableName)
{
    Q_UNUSED(sTableName);
    if (m_sSql.trimmed().isEmpty()) {
        segnalaErrore(9999, QStringLiteral("Testo del Comando SQL non impostato in getIDByInsert"),
                      QStringLiteral("TOLVX::") + kModulo, kModulo, QStringLiteral("getIDByInsert -> ") + sSource);
        return 0;
    }
    int result = -1;
    const QString prepared = preparato(m_sSql);
    m_lastSql = prepared;
    if (!m_inTrans)
        openForStatement();
    const Driver d = (m_current && m_current->m_phys) ? m_current->m_phys->driver : Driver::None;
    QStringList nomi{sIDFiledName.isEmpty() ? QStringLiteral("ID") : sIDFiledName};
    if (nomi.first().compare(QLatin1String("RID"), Qt::CaseInsensitive) != 0)
        nomi << QStringLiteral("RID");
    // An insert that writes its own key gives that key: the automatic key of
    // the session (LAST_INSERT_ID, SCOPE_IDENTITY) does not change then.
    const ChiaveScritta chiave = chiaveScritta(prepared, params, nomi);
    QString second;
    bool failed = false;
    const auto nessunaRiga = [&] {
        recordError(9997, QStringLiteral("L'istruzione di inserimento non ha scritto alcuna riga."));
        failed = true;
    };
    if (m_tipoServer == 0 && !chiave.nominata) {
        // The identity of this batch's insert, whatever other sessions do.
        second = QStringLiteral("SET NOCOUNT ON; ") + prepared + QStringLiteral("; SELECT SCOPE_IDENTITY(); SET NOCOUNT OFF");
        ExecResult r = run(second, params, Lettura::Righe);
        if (!r.ok)
            failed = true;
        else if (!r.rs || r.rs->isEmpty() || r.rs->isNull(r.rs->fieldName(0)))
            nessunaRiga();
        else
            result = int(r.rs->integer(r.rs->fieldName(0)));
    } else if (m_tipoServer >= 0 && m_tipoServer <= 2) {
        ExecResult r = run(prepared, params, Lettura::Nessuna);
        if (!r.ok) {
            failed = true;
        } else if (r.rowsAffected == 0) {
            // INSERT ... SELECT that selected nothing: there is no key to give
            // (the session's last key belongs to an earlier insert).
            nessunaRiga();
        } else if (chiave.valore) {
            result = int(*chiave.valore);
        } else if (d != Driver::Odbc && r.lastInsertId.isValid() && r.lastInsertId.toLongLong() > 0) {
            // The driver's id of this insert (MariaDB gives a key written
            // by the statement too).
            result = r.lastInsertId.toInt();
        } else if (chiave.nominata && d != Driver::Sqlite) {
            // A key written as an expression: the session's automatic key
            // would be an earlier insert's.
            recordError(9996, QStringLiteral("Chiave scritta dall'inserimento non leggibile: ") + nomi.first());
            failed = true;
        } else {
            // The key generated by this insert, read on the same session.
            second = d == Driver::Sqlite ? QStringLiteral("SELECT last_insert_rowid()") : QStringLiteral("SELECT LAST_INSERT_ID()");
            ExecResult r2 = run(second, {}, Lettura::Valore);
            if (!r2.ok)
                failed = true;
            else if (r2.valore.toLongLong() > 0)
                result = int(r2.valore.toLongLong());
            else
                nessunaRiga();
        }
    }
    if (failed) {
        reportLast(QStringLiteral("getIDByInsert -> ") + sSource,
                   QStringLiteral("SQL1=") + prepared + crlf() + QStringLiteral("ServerTipo=") + QString::number(m_tipoServer)
                       + crlf() + QStringLiteral("SQL2=") + second);
        result = -1;
    }
    if (!m_inTrans)
        disconnect();
    return result;
}

QVariant cAdoSqlServer::getValueBySQL(const QString& m_sSql, const QString& sSource)
{
    return getValueBySQL(m_sSql, QVariantList(), sSource);
}

QVariant cAdoSqlServer::getValueBySQL(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    return esegui(m_sSql, params, Lettura::Valore,
                  QStringLiteral("getNewRecordset -> ") + kModulo + QStringLiteral(".getValueBySQL -> ") + sSource,
                  QString())
        .valore;
}

QDateTime cAdoSqlServer::getDataOraServer(const QString& sSource)
{
    const QString sql = m_tipoServer == 0 ? QStringLiteral("SELECT GetDate()") : QStringLiteral("SELECT Now()");
    RecordsetPtr rs = getNewRecordset(sql, {}, kModulo + QStringLiteral(".getDataOraServer -> ") + sSource);
    QDateTime v;
    if (rs && !rs->isEmpty())
        v = variantToDateTime(rs->value(0));
    rs.reset();
    if (!m_inTrans)
        disconnect();
    return v;
}

QVariant cAdoSqlServer::getStoredResult(const ComandoPtr& vCmd, const QString& sSource)
{
    RecordsetPtr rs = getNewRecordsetByCmd(vCmd, sSource, 2, 1, -1);
    if (rs && !rs->isEmpty())
        return rs->value(0);
    return {};
}

QVariant cAdoSqlServer::getStoredResult(const QString& vCmd, const QString& sSource)
{
    RecordsetPtr rs = getNewRecordsetByCmd(vCmd, sSource, 2, 1, -1);
    if (rs && !rs->isEmpty())
        return rs->value(0);
    return {};
}

// ---------------------------------------------------------------------------

cTransazione::cTransazione(cAdoSqlServer& db, const QString& sSource) : m_db(db), m_source(sSource)
{
    m_active = m_db.beginTrasaction(sSource);
}

cTransazione::~cTransazione()
{
    if (m_active)
        m_db.rollbackTrasaction(m_source);
}

bool cTransazione::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    return m_db.commitTrasaction(m_source);
}

void cTransazione::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.rollbackTrasaction(m_source);
}

bool eseguiTransazione(cAdoSqlServer& db, const QString& sSource, const std::function<bool()>& lavoro)
{
    // Runs again whole, after a short random pause, when the server ends
    // the transaction because of another one (deadlock, lock wait timeout)
    // or, on the embedded file, refuses it because another program holds
    // the file where SQLite itself does not wait: until the wait of the
    // setting "BusyTimeout" has passed, as a statement waits for a lock. A
    // save that meets others waits for them; only a wait that runs out is
    // told.
    const bool sqlite = db.TipoServer() == cAdoSqlServer::Access;
    const qint64 attesa = cSqliteFunzioni::attesaOccupatoMs();
    QElapsedTimer tempo;
    tempo.start();
    struct Silenzio {
        cAdoSqlServer& db;
        ~Silenzio() { db.m_silenziaRitentabili = false; }
    } silenzio{db};
    for (int tentativo = 0;; ++tentativo) {
        const bool ultimo = tempo.elapsed() >= attesa;
        db.m_silenziaRitentabili = !ultimo;
        db.m_daRitentare = false;
        bool fatto = false;
        {
            cTransazione t(db, sSource);
            if (t.ok()) {
                if (lavoro())
                    fatto = t.commit();
                else
                    t.rollback();
            }
        }
        if (fatto)
            return true;
        if (ultimo || !db.m_daRitentare)
            return false;
        if (tempo.elapsed() >= attesa) {
            // The wait is over during this run: its refusal is the one told.
            segnalaErrore(db.m_silenziato.number, db.m_silenziato.description, db.m_silenziato.source, kModulo,
                          db.m_silenziatoRoutine, db.m_silenziatoInfo);
            return false;
        }
        // A pause longer at each run, with a random part, so that the
        // transactions that met do not meet again at once.
        if (sqlite)
            cSqliteFunzioni::attendiAncora(qMin(tentativo, 8) + QRandomGenerator::global()->bounded(3));
        else
            QThread::msleep(10 + QRandomGenerator::global()->bounded(qMin(40 * (tentativo + 1), 400)));
    }
}

void chiudiRecordset(RecordsetPtr& rs)
{
    if (rs)
        rs->Close();
    rs.reset();
}

// ---------------------------------------------------------------------------
// Streamed reads

void cAdoSqlServer::rilasciaCursore(const ConnessionePtr& c)
{
    if (!c || c->m_state != cConnessione::adStateOpen)
        return;
    c->m_state = cConnessione::adStateClosed;
    const qsizetype i = m_stack.lastIndexOf(c);
    if (i >= 0) {
        m_stack.removeAt(i);
        --m_depth;
    }
    releasePhysical(c->m_phys);
}

CursorePtr cAdoSqlServer::apriCursore(const QString& m_sSql, const QVariantList& params, const QString& sSource)
{
    const QString prepared = preparato(m_sSql);
    m_lastSql = prepared;
    const QString routine = QStringLiteral("apriCursore -> ") + sSource;
    CursorePtr c(new cCursore);
    c->m_db = this;
    c->m_sql = prepared;
    c->m_source = sSource;
    if (!m_inTrans) {
        if (!openForStatement()) {
            disconnect();
            return nullptr;
        }
        c->m_conn = m_current;
    }
    if (!m_current || !m_current->m_phys || m_current->m_state != cConnessione::adStateOpen) {
        recordError(3704, QStringLiteral("Operazione non consentita: la connessione è chiusa."));
        reportLast(routine, QStringLiteral("SQL=") + prepared);
        return nullptr;
    }
    auto p = m_current->m_phys;
    c->m_phys = p;
    m_current->m_errors.clear();
    if (m_inTrans && m_transGuasta) {
        cProviderError pe = m_erroreGuasto;
        pe.description = QStringLiteral("La transazione è stata annullata dal server: ") + m_erroreGuasto.description;
        m_current->m_errors << pe;
        reportLast(routine, QStringLiteral("SQL=") + prepared);
        return nullptr;
    }
    QVariantList valori;
    valori.reserve(params.size());
    for (const QVariant& v : params)
        valori << bindable(v);
    auto apri = [&](QSqlError* err) {
        if (p->sqlite) {
            auto h = stmtSqlite(*p, prepared, err);
            if (!h)
                return false;
            // Nothing but blanks: a cursor with no rows.
            if (!h->st)
                return true;
            const int rc = legaSqlite(h->st, valori);
            if (rc != SQLITE_OK) {
                *err = erroreSqlite(p->sqlite, "Unable to bind parameters", rc, QSqlError::StatementError);
                sqlite3_clear_bindings(h->st);
                return false;
            }
            c->m_nomi = nomiSqlite(h->st);
            h->inUso = true;
            c->m_stmt = h;
            return true;
        }
        QString testo = prepared;
        QVariantList vals = valori;
        if (p->driver == Driver::Odbc && !vals.isEmpty())
            testiInLinea(testo, vals, p->kind);
        auto q = std::make_unique<QSqlQuery>(p->db());
        q->setForwardOnly(true);
        // Decimals come as the server's text, so that money is read exactly.
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool ok;
        if (vals.isEmpty()) {
            ok = q->exec(testo);
        } else {
            ok = q->prepare(testo);
            for (int i = 0; ok && i < vals.size(); ++i)
                q->bindValue(i, vals[i]);
            ok = ok && q->exec();
        }
        if (!ok) {
            *err = q->lastError();
            return false;
        }
        const QSqlRecord rec = q->record();
        for (int i = 0; i < rec.count(); ++i) {
            c->m_nomi << rec.fieldName(i);
            const int t = rec.field(i).metaType().id();
            c->m_numerico << (t == QMetaType::Double || t == QMetaType::Float);
        }
        c->m_query = std::move(q);
        return true;
    };
    QSqlError err;
    bool ok = apri(&err);
    bool persa = !ok && connessionePersa(err, p->driver, codiceNativo(err));
    if (persa && !m_inTrans && !p->inTransaction) {
        recordError(err);
        if (!riapri(p)) {
            reportLast(routine, QStringLiteral("SQL=") + prepared);
            c.reset();
            return nullptr;
        }
        m_current->m_errors.clear();
        ok = apri(&err);
        persa = !ok && connessionePersa(err, p->driver, codiceNativo(err));
    }
    if (!ok) {
        recordError(err);
        if (m_inTrans) {
            if (persa)
                guastaTransazione(false);
            else if (erroreRitentabile(m_current->m_errors.last(), m_tipoServer))
                guastaTransazione(true);
        }
        reportLast(routine, QStringLiteral("SQL=") + prepared);
        c.reset();
        return nullptr;
    }
    return c;
}

bool cAdoSqlServer::leggiRighe(const QString& m_sSql, const QVariantList& params,
                               const std::function<bool(const cCursore&)>& riga, const QString& sSource)
{
    CursorePtr c = apriCursore(m_sSql, params, sSource);
    if (!c)
        return false;
    while (c->next())
        if (!riga(*c))
            break;
    return c->ok();
}

cCursore::~cCursore()
{
    chiudi();
}

void cCursore::chiudi()
{
    if (m_stmt) {
        if (m_stmt->st) {
            sqlite3_reset(m_stmt->st);
            sqlite3_clear_bindings(m_stmt->st);
        }
        m_stmt->inUso = false;
        m_stmt.reset();
    }
    if (m_query) {
        m_query->finish();
        m_query.reset();
    }
    m_phys.reset();
    if (m_conn && m_db)
        m_db->rilasciaCursore(m_conn);
    m_conn.reset();
    m_fine = true;
    m_riga = false;
}

bool cCursore::next()
{
    if (m_fine)
        return false;
    QSqlError err;
    bool fallito = false;
    if (m_stmt) {
        if (!m_stmt->st) {
            // The connection was closed under the cursor.
            err = QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("Connessione chiusa durante la lettura."),
                            QSqlError::ConnectionError);
            fallito = true;
        } else {
            const int rc = sqlite3_step(m_stmt->st);
            // The names as the first step gives them: a statement prepared
            // before a change of the table is prepared again by the step.
            if (!m_avviato && (rc == SQLITE_ROW || rc == SQLITE_DONE))
                m_nomi = nomiSqlite(m_stmt->st);
            m_avviato = true;
            if (rc == SQLITE_ROW) {
                m_riga = true;
                return true;
            }
            if (rc != SQLITE_DONE) {
                err = erroreSqlite(m_phys->sqlite, "Unable to fetch row", rc, QSqlError::ConnectionError);
                fallito = true;
            }
        }
    } else if (m_query) {
        if (m_query->next()) {
            m_riga = true;
            return true;
        }
        if (m_query->lastError().isValid()) {
            err = m_query->lastError();
            fallito = true;
        }
    }
    if (fallito && m_db) {
        m_ok = false;
        // Reported on the cursor's connection, through the error path.
        ConnessionePtr salvata = m_db->m_current;
        if (m_conn)
            m_db->m_current = m_conn;
        m_db->recordError(err);
        m_db->reportLast(QStringLiteral("cCursore.next -> ") + m_source, QStringLiteral("SQL=") + m_sql);
        m_db->m_current = salvata;
    }
    chiudi();
    return false;
}

int cCursore::indice(const QString& nome) const
{
    for (int i = 0; i < m_nomi.size(); ++i)
        if (m_nomi[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {
bool colonnaValida(const cCursore& c, int i, bool riga) { return riga && i >= 0 && i < c.colonne(); }

// The parts of "YYYY-MM-DD[ HH:MM:SS]", read from the stored bytes without a
// format parser; false when the text has another shape.
struct PartiData {
    int y, mo, d, h = 0, mi = 0, se = 0;
};
bool partiIso(const char* s, int n, PartiData* p)
{
    auto cifre = [&](int da, int k, int* v) {
        int r = 0;
        for (int j = da; j < da + k; ++j) {
            const char ch = s[j];
            if (ch < '0' || ch > '9')
                return false;
            r = r * 10 + (ch - '0');
        }
        *v = r;
        return true;
    };
    if ((n != 10 && n != 19) || s[4] != '-' || s[7] != '-' || !cifre(0, 4, &p->y) || !cifre(5, 2, &p->mo)
        || !cifre(8, 2, &p->d))
        return false;
    if (n == 19
        && (s[10] != ' ' || s[13] != ':' || s[16] != ':' || !cifre(11, 2, &p->h) || !cifre(14, 2, &p->mi)
            || !cifre(17, 2, &p->se)))
        return false;
    return true;
}

QDateTime dataIso(sqlite3_stmt* st, int i)
{
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    const int n = sqlite3_column_bytes(st, i);
    PartiData p;
    if (partiIso(t, n, &p)) {
        const QDateTime dt(QDate(p.y, p.mo, p.d), QTime(p.h, p.mi, p.se));
        if (dt.isValid())
            return dt;
    }
    return variantToDateTime(QString::fromUtf8(t, n));
}

// A money value kept as a REAL: the double nearest to a value of at most
// four decimals below 10^11 prints (at the 15 digits the library prints)
// as exactly that value, so it is taken straight, without the library
// writing its text; any other double is read from that text as before.
bool denaroDaReale(double d, Currency* c)
{
    if (!(std::fabs(d) < 1e11))
        return false;
    const qint64 r = std::llround(d * double(Currency::kScale));
    if (double(r) / double(Currency::kScale) != d)
        return false;
    *c = Currency::fromRaw(r);
    return true;
}
}

bool cCursore::isNull(int i) const
{
    if (!colonnaValida(*this, i, m_riga))
        return true;
    if (m_stmt)
        return !m_stmt->st || sqlite3_column_type(m_stmt->st, i) == SQLITE_NULL;
    return m_query->isNull(i);
}

QVariant cCursore::valore(int i) const
{
    if (!colonnaValida(*this, i, m_riga))
        return {};
    if (m_stmt)
        return m_stmt->st ? valoreSqlite(m_stmt->st, i) : QVariant();
    QVariant v = m_query->value(i);
    if (m_numerico.value(i) && v.typeId() == QMetaType::QString && !v.isNull()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok)
            v = d;
    }
    return v;
}

QString cCursore::testo(int i) const
{
    if (m_stmt && m_riga && m_stmt->st && i >= 0 && i < colonne()
        && sqlite3_column_type(m_stmt->st, i) == SQLITE_TEXT)
        return testoSqlite(m_stmt->st, i);
    const QVariant v = valore(i);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QByteArray cCursore::valoreGrezzo(int i, char* genere) const
{
    *genere = 't';
    if (!colonnaValida(*this, i, m_riga))
        return {};
    if (m_stmt) {
        if (!m_stmt->st)
            return {};
        sqlite3_stmt* st = m_stmt->st;
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            // A number's own bytes: its text would be printed for every
            // value read (most of the cost of reading a stored document
            // for its fingerprint).
            if (sqlite3_column_type(st, i) == SQLITE_INTEGER) {
                *genere = 'i';
                m_grezzo = sqlite3_column_int64(st, i);
            } else {
                *genere = 'r';
                const double d = sqlite3_column_double(st, i);
                std::memcpy(&m_grezzo, &d, sizeof d);
            }
            return QByteArray::fromRawData(reinterpret_cast<const char*>(&m_grezzo), sizeof m_grezzo);
        }
        case SQLITE_BLOB: {
            *genere = 'b';
            const char* b = static_cast<const char*>(sqlite3_column_blob(st, i));
            return b ? QByteArray::fromRawData(b, sqlite3_column_bytes(st, i)) : QByteArray();
        }
        default: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return t ? QByteArray::fromRawData(t, sqlite3_column_bytes(st, i)) : QByteArray();
        }
        }
    }
    const QVariant v = valore(i);
    return v.isNull() ? QByteArray() : v.toString().toUtf8();
}

qint64 cCursore::intero(int i) const
{
    if (m_stmt && m_riga && m_stmt->st && i >= 0 && i < colonne()
        && sqlite3_column_type(m_stmt->st, i) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt->st, i);
    const QVariant v = valore(i);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    bool ok = false;
    qint64 r = v.toLongLong(&ok);
    if (!ok) {
        const double d = v.toString().toDouble(&ok);
        r = ok ? qint64(std::llround(d)) : 0;
    }
    return r;
}

double cCursore::numero(int i) const
{
    const QVariant v = valore(i);
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

Currency cCursore::denaro(int i) const
{
    if (!colonnaValida(*this, i, m_riga))
        return {};
    if (m_stmt) {
        sqlite3_stmt* st = m_stmt->st;
        if (!st)
            return {};
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(st, i);
            if (v <= INT64_MAX / Currency::kScale && v >= -(INT64_MAX / Currency::kScale))
                return Currency::fromRaw(v * Currency::kScale);
            return {};
        }
        case SQLITE_FLOAT: {
            Currency c;
            if (denaroDaReale(sqlite3_column_double(st, i), &c))
                return c;
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return Currency::fromString(QString::fromLatin1(t, sqlite3_column_bytes(st, i)));
        }
        default: {
            // A real is read from the decimal text the library writes of it.
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return Currency::fromString(QString::fromLatin1(t, sqlite3_column_bytes(st, i)));
        }
        }
    }
    // The server's decimal text (the query reads at high precision).
    const QVariant v = m_query->value(i);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return Currency::fromString(v.toString());
    return Currency::fromVariant(v);
}

QDateTime cCursore::dataOra(int i) const
{
    if (m_stmt && m_riga && m_stmt->st && i >= 0 && i < colonne()
        && sqlite3_column_type(m_stmt->st, i) == SQLITE_TEXT)
        return dataIso(m_stmt->st, i);
    return variantToDateTime(valore(i));
}

QDate cCursore::data(int i) const
{
    // The day alone needs no local time: building the QDateTime would look
    // the time zone up for every row.
    if (m_stmt && m_riga && m_stmt->st && i >= 0 && i < colonne()
        && sqlite3_column_type(m_stmt->st, i) == SQLITE_TEXT) {
        PartiData p;
        if (partiIso(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt->st, i)),
                     sqlite3_column_bytes(m_stmt->st, i), &p)
            && p.h < 24 && p.mi < 60 && p.se < 60) {
            const QDate d(p.y, p.mo, p.d);
            if (d.isValid())
                return d;
        }
    }
    return dataOra(i).date();
}
