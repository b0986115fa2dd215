/*
 * Gives a SQLite connection Access-style scalar functions, plus a LIKE and a collation that ignore
 * letter case beyond A-Z. registra ties the rows of one table to callbacks. While a statement
 * runs, SQLite hands them raw values, which argText, argVariant, argDate and numberOf turn into Qt
 * or C++ types, and the answer goes back through resultText, resultIntero or SQLite's own result
 * calls. The comparison, LIKE and FORMAT rules sit in plain functions that C++ code can call for
 * the same answers. No state is kept between calls, but registrations belong to one connection, so
 * registra has to run on each before its statements use them.
 */
#include "cSqliteFunzioni.h"

#include "platform/cRecordset.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
// The same source builds the loadable extension, which reaches SQLite
// through the routines the loading program hands it.
#ifdef QUARNELO_ESTENSIONE_SQLITE
#include <sqlite3ext.h>
// This only declares the pointer to those routines. The extension's entry point has to fill it
// before registra or any callback runs, because the sqlite3_ calls below go through it.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <cmath>
#include <cstring>

namespace cSqliteFunzioni {

namespace {

QString argText(sqlite3_value* v)
{
    // The text call comes before the byte count because it may convert the value to UTF-8, and the
    // count has to describe the converted text. Null yields a null QString, so callbacks that must
    // tell Null from empty text test the type first.
    const unsigned char* t = sqlite3_value_text(v);
    if (!t)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v));
}

QVariant argVariant(sqlite3_value* v)
{
    // Keeps the storage class, so that FORMAT receives a number as a number. Blobs take the
    // default branch and are read as UTF-8 text.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL: return QVariant();
    default: return QVariant(argText(v));
    }
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because b is destroyed
    // when this function returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

QString isoDateTime(const QDateTime& dt)
{
    // The fixed-width layout, largest unit first, makes comparing two such texts the same as
    // comparing the moments they stand for.
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime argDate(sqlite3_value* v)
{
    // Null becomes an invalid QDateTime, which fnDatePart turns back into Null. Other values,
    // numbers included, are parsed from their text form.
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    return variantToDateTime(QVariant(argText(v)));
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, isoDateTime(QDateTime::currentDateTime()));
}

void fnDate0(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Midnight is spelled out so that DATE() has the same layout as NOW() and equals, as text, the
    // DATESERIAL of the same day.
    resultText(ctx, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
}

void fnTime0(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

// One body serves YEAR to WEEKDAY. Part is fixed at compile time, so each instance has the plain
// callback signature that the table in registra needs.
template <int Part>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** a)
{
    QDateTime d = argDate(a[0]);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    int r = 0;
    switch (Part) {
    case 0: r = d.date().year(); break;
    case 1: r = d.date().month(); break;
    case 2: r = d.date().day(); break;
    case 3: r = d.time().hour(); break;
    case 4: r = d.time().minute(); break;
    case 5: r = d.time().second(); break;
    // Qt counts Monday as 1 and Sunday as 7: Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7.
    case 6: r = d.date().dayOfWeek() % 7 + 1; break; // WEEKDAY: Sunday 1 .. Saturday 7
    }
    sqlite3_result_int(ctx, r);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    // Only Null is replaced: an empty text or a zero passes through with its type unchanged.
    // Without a second argument the replacement is the integer 0, even where the column holds
    // text.
    if (sqlite3_value_type(a[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, a[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, a[1]);
    else
        sqlite3_result_int(ctx, 0);
}

// Decides the condition of IIF. Any nonzero number is true, so -1 counts as well as 1. Text is
// tried as a number first ("0.0" is false, "2" is true), and otherwise only the word "true", in
// any letter case, is true. Null is false.
bool truthy(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0.0;
    default: {
        const QString s = argText(v).trimmed();
        bool ok = false;
        double d = s.toDouble(&ok);
        if (ok) return d != 0.0;
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    }
}

void fnIif(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // SQLite has evaluated both branches before the call, so this picks a result but does not keep
    // the other expression from running.
    sqlite3_result_value(ctx, truthy(a[0]) ? a[1] : a[2]);
}

void fnFormat(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // Null is answered here because format returns a string and could not pass Null on to the
    // statement.
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, format(argVariant(a[0]), argText(a[1])));
}

void fnUcase(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(a[0]).toUpper());
}

void fnLcase(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(a[0]).toLower());
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // Counts UTF-16 units, not bytes: an accented letter stored as one code point counts 1, a
    // character beyond the 16-bit range counts 2. MID, LEFT and RIGHT cut by the same units.
    sqlite3_result_int(ctx, int(argText(a[0]).size()));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = argText(a[0]);
    // The position is 1-based, and values below 1 are raised to 1 without shortening the length.
    // MID('abcdef', 3, 2) takes two units from index 2 and gives "cd". A start past the end gives
    // an empty text.
    int start = sqlite3_value_int(a[1]);
    if (start < 1) start = 1;
    if (argc > 2)
        resultText(ctx, s.mid(start - 1, qMax(0, sqlite3_value_int(a[2]))));
    else
        resultText(ctx, s.mid(start - 1));
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // A negative count is raised to 0 because Qt's left() takes a negative length as the whole
    // string. RIGHT needs the same guard.
    resultText(ctx, argText(a[0]).left(qMax(0, sqlite3_value_int(a[1]))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(a[0]).right(qMax(0, sqlite3_value_int(a[1]))));
}

// INSTR([start,] text, sought): 1-based position, 0 when missing; ignores case
// as text comparisons of the embedded kind do.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    // The optional start comes first in the argument list, so with three arguments the two texts
    // move along by one, and i marks where they begin.
    int start = 1;
    int i = 0;
    if (argc == 3) {
        start = qMax(1, sqlite3_value_int(a[0]));
        i = 1;
    }
    if (sqlite3_value_type(a[i]) == SQLITE_NULL || sqlite3_value_type(a[i + 1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(a[i]);
    const QString t = argText(a[i + 1]);
    // start - 1 turns the 1-based position into Qt's index, and the final + 1 turns the answer
    // back: for 'abcabc' from 2, seeking 'A', the index is 3 and the result 4. A miss is -1, which
    // becomes 0.
    sqlite3_result_int(ctx, int(s.indexOf(t, start - 1, Qt::CaseInsensitive) + 1));
}

double valOf(const QString& text)
{
    // Access VAL: leading blanks skipped, reads digits with "." as the
    // decimal point up to the first character that does not fit.
    QString s = text.trimmed();
    QString num;
    bool point = false;
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        // Blanks inside the number are skipped too, so "1 234.5 kg" collects "1234.5" and stops at
        // the k.
        if (c == u' ') continue;
        // A sign counts only before the first digit or point; later it ends the number, so "12-3"
        // reads as 12.
        if ((c == u'-' || c == u'+') && num.isEmpty()) { num += c; continue; }
        if (c.isDigit()) { num += c; continue; }
        if (c == u'.' && !point) { point = true; num += c; continue; }
        break;
    }
    bool ok = false;
    double d = num.toDouble(&ok);
    // Text with no usable number, such as "abc" or a lone "-", gives 0 and not Null.
    return ok ? d : 0.0;
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER || sqlite3_value_type(a[0]) == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, a[0]);
        return;
    }
    double d = valOf(argText(a[0]));
    // Whole results go back as integers, so VAL('12') is 12 and not 12.0. The limit lies just
    // under 2^53, up to which a double holds each whole number exactly; larger values stay
    // floating point.
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

// Shared by the numeric conversions. *ok is false for Null and for text that is no number, and the
// callers answer both with Null.
double numberOf(sqlite3_value* v, bool* ok)
{
    *ok = true;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: *ok = false; return 0;
    default: {
        QString s = argText(v).trimmed();
        // The form with a decimal point is tried first and the Italian one only if it fails. So
        // "1.234" is a little over one, while "1.234,56" fails the first attempt and gives
        // 1234.56, and "12,5" gives 12.5.
        double d = s.toDouble(ok);
        if (!*ok) {
            d = QLocale(QLocale::Italian, QLocale::Italy).toDouble(s, ok);
        }
        return d;
    }
    }
}

// A whole value the database can hold, or nothing: infinity, not a number
// and values past the 64-bit range give Null instead of a wrapped number.
bool interoValido(double d)
{
    // The upper bound is strict: 2^63 can be written as a double but does not fit the signed
    // 64-bit type, whereas -2^63 fits exactly. Casting a value outside this range would be
    // undefined behaviour.
    return std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

void resultIntero(sqlite3_context* ctx, double d)
{
    if (!interoValido(d)) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int64(ctx, sqlite3_int64(d));
}

// CLNG / CINT: to a whole number, halves to even as the original did.
void fnClng(sqlite3_context* ctx, int, sqlite3_value** a)
{
    bool ok = false;
    double d = numberOf(a[0], &ok);
    if (!ok) { sqlite3_result_null(ctx); return; }
    // nearbyint follows the rounding mode in force, by default to the nearest with halves to even:
    // 2.5 gives 2 and 3.5 gives 4.
    resultIntero(ctx, std::nearbyint(d));
}

void fnCdbl(sqlite3_context* ctx, int, sqlite3_value** a)
{
    bool ok = false;
    double d = numberOf(a[0], &ok);
    if (!ok) { sqlite3_result_null(ctx); return; }
    sqlite3_result_double(ctx, d);
}

void fnCcur(sqlite3_context* ctx, int, sqlite3_value** a)
{
    bool ok = false;
    double d = numberOf(a[0], &ok);
    if (!ok) { sqlite3_result_null(ctx); return; }
    // The currency range: four decimals on a 64-bit whole.
    if (!std::isfinite(d) || std::fabs(d) > 922337203685477.5807) { sqlite3_result_null(ctx); return; }
    // Scaling, rounding and scaling back keeps four decimals, halves going away from zero: 0.03125
    // becomes 312.5, then 313, then 0.0313.
    sqlite3_result_double(ctx, std::round(d * 10000.0) / 10000.0);
}

void fnCstr(sqlite3_context* ctx, int, sqlite3_value** a)
{
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    // Fifteen significant digits hide the binary tail of a double, so 0.1 + 0.2 reads "0.3".
    // Integers and texts keep the text SQLite gives them.
    case SQLITE_FLOAT: resultText(ctx, QString::number(sqlite3_value_double(a[0]), 'g', 15)); return;
    default: resultText(ctx, argText(a[0]));
    }
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** a)
{
    bool ok = false;
    double d = numberOf(a[0], &ok);
    if (!ok) { sqlite3_result_null(ctx); return; }
    // Rounds down, so -2.5 gives -3; FIX cuts toward zero and gives -2.
    resultIntero(ctx, std::floor(d));
}

void fnFix(sqlite3_context* ctx, int, sqlite3_value** a)
{
    bool ok = false;
    double d = numberOf(a[0], &ok);
    if (!ok) { sqlite3_result_null(ctx); return; }
    resultIntero(ctx, std::trunc(d));
}

void fnDateSerial(sqlite3_context* ctx, int, sqlite3_value** a)
{
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const sqlite3_int64 y = sqlite3_value_int64(a[0]), m = sqlite3_value_int64(a[1]), d = sqlite3_value_int64(a[2]);
    // Months and days out of range roll over, as the original function does;
    // a date outside the years 1 to 9999 is no date.
    constexpr sqlite3_int64 kMesi = 12 * 10000, kGiorni = 366 * 10000;
    // These limits are checked on the 64-bit values, before the narrowing to int and the date
    // arithmetic. They leave room to roll across the whole range of years in either direction.
    if (y < 1 || y > 9999 || m < -kMesi || m > kMesi || d < -kGiorni || d > kGiorni) {
        sqlite3_result_null(ctx);
        return;
    }
    QDate base(int(y), 1, 1);
    // Counting from 1 January keeps the day at 1 while months are added, so no month end is
    // clamped before the days are. For 2024, 14, 0: thirteen months on is 2025-02-01, and one day
    // back gives 2025-01-31.
    base = base.addMonths(int(m - 1)).addDays(d - 1);
    if (!base.isValid() || base.year() < 1 || base.year() > 9999) { sqlite3_result_null(ctx); return; }
    resultText(ctx, base.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
}

// SQLite turns "x LIKE y" into like(y, x), hence the pattern in front. Registering this name
// therefore changes the operator itself on the connection.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    // like(pattern, value[, escape])
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Stays the null character without an ESCAPE clause, which likeAt takes to mean that no escape
    // is in use.
    QChar esc;
    if (argc == 3) {
        const QString e = argText(a[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    sqlite3_result_int(ctx, like(argText(a[0]), argText(a[1]), esc) ? 1 : 0);
}

bool isAscii(const char* s, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

// SQLite calls this for each comparison in a sort or an index search, so plain ASCII is compared
// in place without building strings. Both paths must order ASCII text alike, since one index can
// hold both kinds. Changing the order would invalidate indexes already stored with this collation.
int collate(void*, int n1, const void* p1, int n2, const void* p2)
{
    const char* a = static_cast<const char*>(p1);
    const char* b = static_cast<const char*>(p2);
    if (isAscii(a, n1) && isAscii(b, n2)) {
        const int n = qMin(n1, n2);
        for (int i = 0; i < n; ++i) {
            unsigned char ca = static_cast<unsigned char>(a[i]);
            unsigned char cb = static_cast<unsigned char>(b[i]);
            if (ca >= 'A' && ca <= 'Z') ca = ca - 'A' + 'a';
            if (cb >= 'A' && cb <= 'Z') cb = cb - 'A' + 'a';
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        // When one text is the beginning of the other, the shorter sorts first.
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    }
    return confronta(QString::fromUtf8(a, n1), QString::fromUtf8(b, n2));
}

// Matches the pattern from pi against the value from vi; what lies before the two indexes has
// already matched. Case is folded one UTF-16 unit at a time, and "_" stands for one such unit.
bool likeAt(const QString& p, int pi, const QString& v, int vi, QChar esc)
{
    while (pi < p.size()) {
        QChar c = p[pi];
        // Tested before the wildcards, so an escaped "%" or "_" is compared as a literal
        // character. An escape character that ends the pattern has nothing to escape and falls
        // through to the tests below.
        if (!esc.isNull() && c == esc && pi + 1 < p.size()) {
            if (vi >= v.size() || QChar(p[pi + 1]).toCaseFolded() != QChar(v[vi]).toCaseFolded())
                return false;
            pi += 2;
            ++vi;
            continue;
        }
        if (c == u'%') {
            // A run of "%" matches the same as one, so merging it saves recursion. The rest is
            // then tried at each later position: "%b_" on "abbc" fails from the first b, with a c
            // left over, and succeeds from the second.
            while (pi < p.size() && p[pi] == u'%')
                ++pi;
            if (pi == p.size())
                return true;
            for (int k = vi; k <= v.size(); ++k)
                if (likeAt(p, pi, v, k, esc))
                    return true;
            return false;
        }
        if (vi >= v.size())
            return false;
        if (c != u'_' && c.toCaseFolded() != QChar(v[vi]).toCaseFolded())
            return false;
        ++pi;
        ++vi;
    }
    // The pattern is used up, so the match holds only if the value is too: "ab" does not match
    // "abc".
    return vi == v.size();
}

// One SQL name with one argument count; a function with an optional argument needs a row for each
// count. deterministic allows SQLite to reuse a result for equal arguments, so it must stay false
// for whatever reads the clock.
struct Fn {
    const char* name;
    int args;
    void (*f)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

} // namespace

int confronta(const QString& a, const QString& b)
{
    // Compares by character code after case folding, not by the user's locale, so the order is the
    // same on every machine.
    int r = QString::compare(a, b, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool like(const QString& pattern, const QString& value, QChar escape)
{
    return likeAt(pattern, 0, value, 0, escape);
}

QString format(const QVariant& value, const QString& pattern)
{
    const QLocale it(QLocale::Italian, QLocale::Italy);
    const QString pl = pattern.toLower();
    // Date letters win over digits. An "m" alone is not enough when the pattern has "0" or "#", so
    // a numeric pattern may contain that letter as text.
    const bool datePattern = pl.contains(u'y') || pl.contains(u'd') || pl.contains(u'n') || pl.contains(u'h')
        || pl.contains(u's') || (pl.contains(u'm') && !pl.contains(u'0') && !pl.contains(u'#'));
    if (datePattern) {
        QDateTime d = variantToDateTime(value);
        if (!d.isValid())
            return value.toString();
        // Access tokens: d dd ddd dddd, m mm mmm mmmm (minutes after h), yy yyyy, h hh, n nn, s ss.
        QString out;
        int i = 0;
        bool afterHour = false;
        // Takes one run of equal letters at a time, its length choosing the form: 5 March 2024
        // gives "5/3/24" with "d/m/yy" and "05/03/2024" with "dd/mm/yyyy".
        while (i < pattern.size()) {
            QChar c = pattern[i].toLower();
            int j = i;
            while (j < pattern.size() && pattern[j].toLower() == c)
                ++j;
            const int n = j - i;
            switch (c.unicode()) {
            case 'd':
                if (n == 1) out += QString::number(d.date().day());
                else if (n == 2) out += QString::number(d.date().day()).rightJustified(2, u'0');
                else if (n == 3) out += it.dayName(d.date().dayOfWeek(), QLocale::ShortFormat);
                else out += it.dayName(d.date().dayOfWeek(), QLocale::LongFormat);
                break;
            case 'm':
                // Right after an hour, "m" or "mm" means minutes; three or more letters still give
                // the month name.
                if (afterHour && n <= 2) {
                    out += QString::number(d.time().minute()).rightJustified(n, u'0');
                } else if (n == 1) out += QString::number(d.date().month());
                else if (n == 2) out += QString::number(d.date().month()).rightJustified(2, u'0');
                else if (n == 3) out += it.monthName(d.date().month(), QLocale::ShortFormat);
                else out += it.monthName(d.date().month(), QLocale::LongFormat);
                break;
            case 'y':
                if (n <= 2) out += QString::number(d.date().year() % 100).rightJustified(2, u'0');
                else out += QString::number(d.date().year());
                break;
            case 'h':
                out += QString::number(d.time().hour()).rightJustified(n >= 2 ? 2 : 1, u'0');
                afterHour = true;
                break;
            case 'n':
                out += QString::number(d.time().minute()).rightJustified(n >= 2 ? 2 : 1, u'0');
                break;
            case 's':
                out += QString::number(d.time().second()).rightJustified(n >= 2 ? 2 : 1, u'0');
                break;
            default:
                out += pattern.mid(i, n);
                break;
            }
            // The mark set by "h" survives separators and is cleared by the next run of another
            // letter. In "hh:mm dd/mm" the first "mm" is therefore minutes and the second the
            // month.
            if (c != u'h' && c != u':' && c.isLetter())
                afterHour = (c == u'h');
            i = j;
        }
        return out;
    }
    bool ok = false;
    double d = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // Numeric pattern: "0", "00000", "0.00", "#,##0.00", "#,##0".
    const int dot = pattern.indexOf(u'.');
    int decimals = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#'); ++i)
            ++decimals;
    const QString intPart = dot >= 0 ? pattern.left(dot) : pattern;
    // Each "0" before the point demands a digit, so "00000" turns 42 into "00042". The comma only
    // switches grouping on; its place in the pattern does not matter.
    const int minInt = int(intPart.count(u'0'));
    const bool group = intPart.contains(u',');
    // The absolute value is used so that padding and grouping see digits only; the sign is added
    // at the end. 1234.5 with "#,##0.00" becomes "1234.50", is split into "1234" and "50", and
    // ends as "1.234,50".
    QString s = QString::number(std::fabs(d), 'f', decimals);
    QString ip = s.section(u'.', 0, 0);
    QString fp = s.section(u'.', 1);
    // Without a "0" before the point a zero whole part disappears: 0.5 with "#.00" gives ",50".
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(u'0');
    if (group) {
        QString g;
        int cnt = 0;
        for (int i = int(ip.size()) - 1; i >= 0; --i) {
            g.prepend(ip[i]);
            // The test on i prevents a leading separator when the digit count is a multiple of
            // three: 123456 gives "123.456".
            if (++cnt % 3 == 0 && i > 0)
                g.prepend(u'.');
        }
        ip = g;
    }
    QString r = ip;
    if (decimals > 0)
        r += u',' + fp;
    // A negative value that rounds to zero loses its sign: -0.004 with two decimals is below 0.005
    // and gives "0,00".
    if (d < 0 && (std::fabs(d) >= 0.5 * std::pow(10.0, -decimals)))
        r.prepend(u'-');
    return r;
}

int registra(sqlite3* db)
{
    // SQLite matches these names without regard to case and by argument count, so its own date()
    // with arguments stays reachable beside DATE().
    static const Fn fns[] = {
        {"NOW", 0, fnNow, false},
        {"DATE", 0, fnDate0, false},
        {"TIME", 0, fnTime0, false},
        {"YEAR", 1, fnDatePart<0>, true},
        {"MONTH", 1, fnDatePart<1>, true},
        {"DAY", 1, fnDatePart<2>, true},
        {"HOUR", 1, fnDatePart<3>, true},
        {"MINUTE", 1, fnDatePart<4>, true},
        {"SECOND", 1, fnDatePart<5>, true},
        {"WEEKDAY", 1, fnDatePart<6>, true},
        {"NZ", 1, fnNz, true},
        {"NZ", 2, fnNz, true},
        {"IIF", 3, fnIif, true},
        {"FORMAT", 2, fnFormat, true},
        {"UCASE", 1, fnUcase, true},
        {"LCASE", 1, fnLcase, true},
        {"LEN", 1, fnLen, true},
        {"MID", 2, fnMid, true},
        {"MID", 3, fnMid, true},
        {"LEFT", 2, fnLeft, true},
        {"RIGHT", 2, fnRight, true},
        {"INSTR", 2, fnInstr, true},
        {"INSTR", 3, fnInstr, true},
        {"VAL", 1, fnVal, true},
        {"CLNG", 1, fnClng, true},
        {"CINT", 1, fnClng, true},
        {"CDBL", 1, fnCdbl, true},
        {"CSNG", 1, fnCdbl, true},
        {"CCUR", 1, fnCcur, true},
        {"CSTR", 1, fnCstr, true},
        {"INT", 1, fnInt, true},
        {"FIX", 1, fnFix, true},
        {"DATESERIAL", 3, fnDateSerial, true},
        {"like", 2, fnLike, true},
        {"like", 3, fnLike, true},
    };
    for (const Fn& f : fns) {
        int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.f, nullptr, nullptr, nullptr);
        // Stops at the first failure and returns SQLite's code; the functions registered before it
        // stay in place.
        if (rc != SQLITE_OK)
            return rc;
    }
    return sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

sqlite3* handle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    QVariant v = db.driver()->handle();
    // The variant holds the pointer itself, so its data is the address of a sqlite3*, read only
    // once the type name confirms it. Other drivers give nullptr. The connection keeps ownership:
    // the caller must not close the handle or use it after the connection closes.
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

}
