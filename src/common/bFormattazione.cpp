/*
 * Converts between variants, Italian number and date texts, and amounts. Numbers of every kind
 * pass through leggiNumero, which hands on C notation (a decimal point, no grouping); the
 * formatting routines then round and group it as digit strings, so that no binary rounding creeps
 * in. Dates take a parallel path through leggiDataOra. What cannot be read becomes zero, an empty
 * text or Null, and some converters report the error before they return that fallback. Nothing is
 * remembered from one call to the next.
 */
#include "bFormattazione.h"

#include "bErrori.h"
#include "bGlobali.h"
#include "platform/cMessages.h"

#include <QRegularExpression>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

const QString kModuloComune = QStringLiteral("bQuarneloCommon");

// Visual Basic's run-time error numbers, kept in the error log.
constexpr int kErrOverflow = 6;
constexpr int kErrTipo = 13;

// When the user chooses to continue from the error window, control comes back here, so each caller
// must still return a fallback value of its own.
void segnala(int numero, const QString& descrizione, const QString& modulo, const QString& routine)
{
    segnalaErrore(numero, descrizione, programTitle(), modulo, routine, QString());
}

// A decimal number as digit strings, so that rounding and grouping are exact.
struct Decimale {
    bool negativo = false;
    QString intera = QStringLiteral("0"); // no leading zeros, at least "0"
    QString decimali;                     // as many digits as given

    // The sign is ignored, so "-0.00" counts as zero. The test on intera relies on leading zeros
    // having been removed.
    bool zero() const
    {
        if (intera != QLatin1String("0"))
            return false;
        for (QChar c : decimali)
            if (c != u'0')
                return false;
        return true;
    }
};

// Reads C notation ("-1234.50"); the input comes from leggiNumero.
Decimale decimaleDa(const QString& c)
{
    Decimale d;
    QString s = c;
    if (s.startsWith(u'-')) {
        d.negativo = true;
        s.remove(0, 1);
    } else if (s.startsWith(u'+')) {
        s.remove(0, 1);
    }
    const qsizetype p = s.indexOf(u'.');
    QString i = p < 0 ? s : s.left(p);
    d.decimali = p < 0 ? QString() : s.mid(p + 1);
    while (i.size() > 1 && i.startsWith(u'0'))
        i.remove(0, 1);
    // A text such as ".5" has nothing before the point; the "0" keeps the rule that intera is
    // never empty.
    d.intera = i.isEmpty() ? QStringLiteral("0") : i;
    return d;
}

// Rounds to n decimals, halves away from zero.
Decimale arrotonda(Decimale d, int n)
{
    // Nothing to round: missing places are filled with zeros, so that decimali ends up with
    // exactly n digits. n must not be negative; scriviNumero sees to that.
    if (d.decimali.size() <= n) {
        d.decimali += QString(n - d.decimali.size(), u'0');
        return d;
    }
    // The first dropped digit alone decides. Rounding works on the magnitude and leaves the sign
    // as it is, so 2.345 to two places gives 2.35 and -2.345 gives -2.35.
    const bool su = d.decimali.at(n) >= u'5';
    QString cifre = d.intera + d.decimali.left(n);
    if (su) {
        // The carry runs leftwards over the nines. 9.995 to two places starts as "999", becomes
        // "000" with i at -1, and the "1" put in front makes "1000", which is split below into 10
        // and 00.
        qsizetype i = cifre.size() - 1;
        for (; i >= 0; --i) {
            if (cifre[i] == u'9') {
                cifre[i] = u'0';
            } else {
                cifre[i] = QChar(cifre[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            cifre.prepend(u'1');
    }
    // The cut is counted from the right, because the carry may have added a digit on the left.
    d.intera = cifre.left(cifre.size() - n);
    d.decimali = cifre.right(n);
    while (d.intera.size() > 1 && d.intera.startsWith(u'0'))
        d.intera.remove(0, 1);
    if (d.intera.isEmpty())
        d.intera = QStringLiteral("0");
    return d;
}

// A point goes before every digit that has a multiple of three digits from itself to the end:
// "1234567" becomes "1.234.567". The test on i keeps "123" from starting with a point.
QString raggruppa(const QString& intera)
{
    QString r;
    const qsizetype n = intera.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            r += u'.';
        r += intera[i];
    }
    return r;
}

// A double in C notation with 15 significant digits and no exponent.
std::optional<QString> testoDaDouble(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 is written 0.3. For very large
    // or very small values this format uses an exponent, which decimaleDa cannot read, so it is
    // expanded below.
    QString s = QString::number(d, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e < 0)
        return s;
    QString mant = s.left(e);
    const int esp = s.mid(e + 1).toInt();
    const bool neg = mant.startsWith(u'-');
    if (neg)
        mant.remove(0, 1);
    const qsizetype punto = mant.indexOf(u'.');
    QString cifre = mant;
    cifre.remove(u'.');
    // The number of digits before the point once the exponent is applied; zero or less means the
    // value starts after the point. 1.5e-07 gives -6, hence "0.", six zeros and "15"; 1.5e+20
    // gives 21, hence "15" and nineteen zeros.
    qsizetype lungIntera = (punto < 0 ? mant.size() : punto) + esp;
    QString r;
    if (lungIntera <= 0)
        r = QStringLiteral("0.") + QString(-lungIntera, u'0') + cifre;
    else if (lungIntera >= cifre.size())
        r = cifre + QString(lungIntera - cifre.size(), u'0');
    else
        r = cifre.left(lungIntera) + u'.' + cifre.mid(lungIntera);
    return neg ? u'-' + r : r;
}

// The Italian number forms (see the header) in C notation.
std::optional<QString> numeroDaTesto(const QString& testo)
{
    const QString s = testo.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    QString segno;
    if (s[0] == u'-' || s[0] == u'+') {
        if (s[0] == u'-')
            segno = QStringLiteral("-");
        i = 1;
    }
    QString intera, decimali;
    bool virgola = false;
    bool cifra = false;
    // Before the comma a point is skipped wherever it stands, without checking groups of three:
    // "1.234,5" gives "1234.5", and "1.5" gives "15". After the comma a point or a second comma
    // refuses the whole text, as does any other character, inner blanks included.
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            (virgola ? decimali : intera) += c;
            cifra = true;
        } else if (c == u'.' && !virgola) {
            continue; // grouping mark
        } else if (c == u',' && !virgola) {
            virgola = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign, point or comma gets this far without a digit and is not a number.
    if (!cifra)
        return std::nullopt;
    // ",5" becomes "0.5", while "5," becomes "5" without a trailing point.
    if (intera.isEmpty())
        intera = QStringLiteral("0");
    return segno + intera + (decimali.isEmpty() ? QString() : u'.' + decimali);
}

// Whole-number types only: Boolean, floating-point and Currency values are left out because
// leggiNumero converts each of them in its own way.
bool isTipoNumerico(int t)
{
    switch (t) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isTipoData(int t)
{
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// The Italian number text of a C-notation number, trailing zeros dropped.
QString italianoBreve(const QString& numeroC)
{
    Decimale d = decimaleDa(numeroC);
    while (d.decimali.endsWith(u'0'))
        d.decimali.chop(1);
    if (d.zero())
        return QStringLiteral("0");
    return (d.negativo ? QStringLiteral("-") : QString()) + d.intera
        + (d.decimali.isEmpty() ? QString() : u',' + d.decimali);
}

} // namespace

const QLocale& localeItaliano()
{
    static const QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}

std::optional<QString> leggiNumero(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const int t = v.typeId();
    // True counts as -1, as in Visual Basic; getChekByBool takes the absolute value and so gets 1.
    // Without this branch the text "true" would be refused as a number.
    if (t == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (isTipoNumerico(t))
        return v.toString();
    // The variant's own text is not used here, since it may carry an exponent or more digits than
    // the value deserves.
    if (t == QMetaType::Double || t == QMetaType::Float)
        return testoDaDouble(v.toDouble());
    if (t == qMetaTypeId<Currency>())
        return v.value<Currency>().toString();
    // A date can be converted to text, so it would pass the test below; it is refused here because
    // a date is never a number.
    if (isTipoData(t))
        return std::nullopt;
    if (t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar || v.canConvert<QString>())
        return numeroDaTesto(v.toString());
    return std::nullopt;
}

QString testoItaliano(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    const int t = v.typeId();
    if (t == QMetaType::Bool || isTipoNumerico(t) || t == QMetaType::Double || t == QMetaType::Float
        || t == qMetaTypeId<Currency>()) {
        const auto n = leggiNumero(v);
        return n ? italianoBreve(*n) : QString();
    }
    if (t == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (t == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (t == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // Midnight is taken as "no time given", so a date and time at exactly 00:00:00 shows the
        // date alone.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    // Text is passed on unchanged, grouping marks included.
    return v.toString();
}

// Reads the number a text starts with and stops at the first character that does not belong to it,
// so "12abc" gives 12. The point is the decimal mark here, unlike in numeroDaTesto: "1.5" gives
// 1.5, but "1,5" gives 1. Blanks are skipped even between digits, so "1 2" gives 12.
double valTesto(const QString& s)
{
    QString cifre;
    qsizetype i = 0;
    auto spazio = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (i < s.size() && spazio(s[i]))
        ++i;
    bool negativo = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negativo = s[i] == u'-';
        ++i;
    }
    bool punto = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (spazio(c))
            continue;
        if (c >= u'0' && c <= u'9')
            cifre += c;
        else if (c == u'.' && !punto) {
            punto = true;
            cifre += c;
        } else
            break;
    }
    if (cifre.isEmpty() || cifre == QLatin1String("."))
        return 0.0;
    const double d = cifre.toDouble();
    return negativo ? -d : d;
}

int annoQuattroCifre(int anno)
{
    // The regional setting's window for two-digit years: 1930 to 2029.
    if (anno < 0 || anno > 99)
        return anno;
    return anno < 30 ? 2000 + anno : 1900 + anno;
}

std::optional<QTime> leggiOra(const QString& s)
{
    // The pattern checks the shape only, and hours such as 25 match it; the validity of the QTime
    // below settles the range.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2}))?$"));
    const auto m = re.match(s.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> leggiDataOra(const QString& testo)
{
    const QString s = testo.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // The two patterns cannot both match: this one has at most two digits before its first
    // separator, the ISO one has four. Impossible dates such as 31/02/2024 pass the pattern and
    // are refused by QDate.
    static const QRegularExpression reIt(QStringLiteral(
        "^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{1,4})(?:\\s+(\\d{1,2}[:.]\\d{1,2}(?:[:.]\\d{1,2})?))?$"));
    // Fractions of a second are accepted and dropped.
    static const QRegularExpression reIso(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}:\\d{1,2}(?::\\d{1,2})?)(?:\\.\\d+)?)?$"));
    int g = 0, me = 0, a = 0;
    QString ora;
    if (const auto m = reIt.match(s); m.hasMatch()) {
        g = m.captured(1).toInt();
        me = m.captured(2).toInt();
        const QString sa = m.captured(3);
        // The number of digits typed decides, not the value: "24" is 2024, while "0024" stays year
        // 24 and is refused below.
        a = sa.size() <= 2 ? annoQuattroCifre(sa.toInt()) : sa.toInt();
        ora = m.captured(4);
    } else if (const auto m = reIso.match(s); m.hasMatch()) {
        a = m.captured(1).toInt();
        me = m.captured(2).toInt();
        g = m.captured(3).toInt();
        ora = m.captured(4);
    } else {
        return std::nullopt;
    }
    const QDate d(a, me, g);
    if (!d.isValid() || a < 100)
        return std::nullopt;
    QTime t(0, 0);
    // A missing time means midnight, but a time that is present and impossible refuses the whole
    // text, so that a date with a wrong hour is not half accepted.
    if (!ora.isEmpty()) {
        const auto o = leggiOra(ora);
        if (!o)
            return std::nullopt;
        t = *o;
    }
    return QDateTime(d, t);
}

std::optional<QDateTime> leggiDataOra(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QDate:
        if (!v.toDate().isValid())
            return std::nullopt;
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid())
            return std::nullopt;
        return v.toDateTime();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return leggiDataOra(v.toString());
    // Numbers and bare times are not dates; formattaOra deals with QTime values before it comes
    // here.
    default:
        return std::nullopt;
    }
}

QString scriviNumero(const QString& numeroC, int iDecimali, bool bMigliaia, bool bSeparatoreDecimale)
{
    // A negative count would break the cuts in arrotonda, so it is taken as no decimals.
    const int n = std::max(0, iDecimali);
    // Rounding comes before grouping, because the carry can lengthen the integer part: 999.999 to
    // two places becomes 1000.00 and only then "1.000,00".
    const Decimale d = arrotonda(decimaleDa(numeroC), n);
    QString r = bMigliaia ? raggruppa(d.intera) : d.intera;
    // With no decimals the comma is still written when bSeparatoreDecimale asks for it, so 12
    // gives "12,".
    if (n > 0)
        r += u',' + d.decimali;
    else if (bSeparatoreDecimale)
        r += u',';
    // A value that rounds to zero shows no sign.
    if (d.negativo && !d.zero())
        r.prepend(u'-');
    return r;
}

QString applicaModelloNumero(const QString& testo, int iDecimali, bool bMigliaia)
{
    if (testo.isEmpty())
        return testo;
    const auto n = numeroDaTesto(testo);
    // Text that is not a number goes back as it was, so nothing the user typed is lost.
    if (!n)
        return testo;
    // Negative and zero differ here: with grouping, "1234" gives "1.234" for -1 but "1.234," for
    // 0.
    if (iDecimali < 0)
        return scriviNumero(*n, 0, bMigliaia, false);
    return scriviNumero(*n, iDecimali, bMigliaia, true);
}

QString formattaImporto(const QVariant& vValore, int iDecimali, bool bVuotoSeMancante)
{
    const auto n = leggiNumero(vValore);
    if (n)
        return scriviNumero(*n, iDecimali, true, true);
    // Null and unreadable text are treated alike: both give an empty text or a zero with its
    // decimals, as the caller chooses.
    if (bVuotoSeMancante)
        return QString();
    return scriviNumero(QStringLiteral("0"), iDecimali, true, true);
}

QString formattaIntero(const QVariant& vValore)
{
    const auto n = leggiNumero(vValore);
    if (!n)
        return QStringLiteral("0");
    // The fraction is rounded, not cut: 2.5 gives "3".
    return scriviNumero(*n, 0, true, false);
}

QString formattaData(const QVariant& vValore)
{
    const auto d = leggiDataOra(vValore);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formattaDataOra(const QVariant& vValore)
{
    const auto d = leggiDataOra(vValore);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString formattaOra(const QVariant& vValore)
{
    std::optional<QTime> t;
    // A QTime is handled first because leggiDataOra returns nothing for it. Text is tried as a
    // date before a bare time, so "10:30" falls through to leggiOra, while "10.11.12" is read as
    // 10 November 2012 and shows 00:00.
    if (vValore.typeId() == QMetaType::QTime) {
        if (vValore.toTime().isValid())
            t = vValore.toTime();
    } else if (const auto d = leggiDataOra(vValore)) {
        t = d->time();
    } else if (vValore.typeId() == QMetaType::QString) {
        t = leggiOra(vValore.toString());
    }
    return t ? t->toString(QStringLiteral("HH:mm")) : QString();
}

QString allineaStringa(const QVariant& vValore, int iLarghezza)
{
    if (iLarghezza < 0)
        throw cErrore(5, QStringLiteral("Chiamata di routine o argomento non validi"), QStringLiteral("allineaStringa"));
    const QString s = testoItaliano(vValore);
    // Short values are padded on the left, so that numbers line up at the right; longer ones keep
    // their first characters. In width 3, 12 gives " 12" and 12345 gives "123".
    if (iLarghezza > s.size())
        return QString(iLarghezza - s.size(), u' ') + s;
    return s.left(iLarghezza);
}

// Negative durations count as zero. 90061 seconds is one day (86400) plus 3661, hence "1 day(s),
// 01:01:01"; below a full day the first part is left out.
QString formatDurata(qint32 lSecondi)
{
    const qint64 s = std::max<qint64>(0, lSecondi);
    const qint64 giorni = s / 86400;
    const qint64 ore = (s % 86400) / 3600;
    const qint64 minuti = (s % 3600) / 60;
    const qint64 secondi = s % 60;
    auto due = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    QString r;
    if (s >= 86400)
        r = QString::number(giorni) + QStringLiteral(" day(s), ");
    return r + due(ore) + u':' + due(minuti) + u':' + due(secondi);
}

QString getValoreNumerico(const QVariant& vValore, bool bAvvisa)
{
    // For a double, testoItaliano writes a decimal comma and no grouping, so removing the points
    // below cannot harm its decimals: 1234.5 is "1234,5" before and after. Null becomes an empty
    // text, which is not a number either and gives the warning when asked for.
    QString testo = testoItaliano(vValore);
    // A dot can only be a thousands mark here.
    testo.remove(u'.');
    if (const auto n = numeroDaTesto(testo))
        return italianoBreve(*n);
    if (bAvvisa) {
        MsgBox(QStringLiteral("Attenzione! è stato riscontrata una incongruenza di valore:\n"
                              "Si attendeva un numero ed è stato trovato il valore: [")
                   + testo + u']',
               MsgButtons::Ok, MsgIcon::Exclamation);
    }
    return QStringLiteral("0");
}

namespace {

// The values a read hands over most often, a whole number or a double
// nearest to a decimal of at most four places, converted without making
// their text (a document's load converts some ten of them per line): the
// same amount the text gives. Nothing for any other value.
std::optional<Currency> currencySenzaTesto(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    // The largest whole number that can be multiplied by the scale without overflowing 64 bits.
    // Anything beyond it is left to the text conversion in getValoreCurrency, which reports the
    // overflow.
    constexpr qint64 kMassimo = INT64_MAX / Currency::kScale;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long: {
        const qint64 n = v.toLongLong();
        if (n >= -kMassimo && n <= kMassimo)
            return Currency::fromRaw(n * Currency::kScale);
        return std::nullopt;
    }
    case QMetaType::Double: {
        // A double that is the nearest to r / 10,000, below 10^11 (at most
        // 15 significant digits), prints with 15 digits as exactly that
        // decimal, which the text reads back as r.
        const double d = v.toDouble();
        // The limit also keeps the product within the range of llround, since its magnitude stays
        // below about 10^15.
        if (!std::isfinite(d) || std::fabs(d) >= 1e11)
            return std::nullopt;
        const qint64 r = std::llround(d * double(Currency::kScale));
        // Dividing back proves that the double stands for r: 0.1 gives r = 1000, and 1000 / 10000
        // is the same double. 0.12345 has five places, so no r gives it back and it takes the text
        // conversion.
        if (double(r) / double(Currency::kScale) == d)
            return Currency::fromRaw(r);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

Currency getValoreCurrency(const QVariant& vValore)
{
    // The quick conversion must give the same result as the text conversion below; it only saves
    // time, so a case it cannot prove must return nothing.
    if (const std::optional<Currency> c = currencySenzaTesto(vValore))
        return *c;
    const auto n = leggiNumero(vValore);
    if (!n)
        return Currency();
    bool ok = false;
    const Currency c = Currency::fromString(*n, &ok);
    if (!ok) {
        segnala(kErrOverflow, QStringLiteral("Overflow"), kModuloComune, QStringLiteral("getValoreCurrency"));
        return Currency();
    }
    return c;
}

float getValoreSingle(const QVariant& vValore)
{
    const auto n = leggiNumero(vValore);
    if (!n)
        return 0.0f;
    const double d = n->toDouble();
    // The check comes before the cast, because converting a double beyond the range of float is
    // undefined in C++.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) {
        segnala(kErrOverflow, QStringLiteral("Overflow"), kModuloComune, QStringLiteral("getValoreSingle"));
        return 0.0f;
    }
    return float(d);
}

QString getIDOrNullStr(const QVariant& vValore)
{
    const QString nulla = QStringLiteral("Null");
    // The whole text must first read as a number, so "12abc" gives Null and not 12. True reads as
    // -1 and ends as Null below.
    const auto n = leggiNumero(vValore);
    if (!n)
        return nulla;
    // The key is the whole number the text starts with; a fraction never
    // reaches the statement.
    const QString testo = vValore.typeId() == QMetaType::QString ? vValore.toString() : *n;
    // The scan stops at the first character that is not a digit, so both the text "12,7" and the
    // double 12.7 give 12.
    qsizetype i = 0;
    while (i < testo.size() && testo[i].isSpace())
        ++i;
    if (i < testo.size() && (testo[i] == u'-' || testo[i] == u'+')) {
        // Negative keys are answered before their digits are read, so even an oversized negative
        // number gives Null without an overflow report.
        if (testo[i] == u'-')
            return nulla;
        ++i;
    }
    QString cifre;
    for (; i < testo.size() && testo[i] >= u'0' && testo[i] <= u'9'; ++i)
        cifre += testo[i];
    bool ok = false;
    const qint64 chiave = cifre.toLongLong(&ok);
    // Failure with no digits is not an overflow: ",5" leaves cifre empty, the key stays 0 and the
    // result is Null.
    if (!cifre.isEmpty() && !ok) {
        segnala(kErrOverflow, QStringLiteral("Overflow"), gNomeModulo, QStringLiteral("getIDOrNullStr"));
        return nulla;
    }
    return chiave > 0 ? QString::number(chiave) : nulla;
}

short getChekByBool(const QVariant& vValore)
{
    if (!vValore.isValid() || vValore.isNull())
        return 0;
    const auto n = leggiNumero(vValore);
    // Null quietly gives 0 above, but a value that is present and not a number is reported as a
    // type mismatch.
    if (!n) {
        segnala(kErrTipo, QStringLiteral("Tipo non corrispondente"), gNomeModulo, QStringLiteral("getChekByBool"));
        return 0;
    }
    // Whole numbers round halves to even, as the 16-bit conversion does;
    // -32768 has no positive counterpart.
    const double d = std::nearbyint(n->toDouble());
    if (!std::isfinite(d) || d <= -32768.0 || d > 32767.0) {
        segnala(kErrOverflow, QStringLiteral("Overflow"), gNomeModulo, QStringLiteral("getChekByBool"));
        return 0;
    }
    // True arrives as -1 and gives 1. Other numbers keep their magnitude, so -3 gives 3, and 2.5
    // has already been rounded to 2.
    return short(std::abs(int(d)));
}

bool getBoolByChek(const QVariant& vValore)
{
    if (!vValore.isValid() || vValore.isNull())
        return false;
    // The digits are tested, not a double, so even a tiny fraction counts as true, while "0,00" is
    // false.
    if (const auto n = leggiNumero(vValore))
        return !decimaleDa(*n).zero();
    // Text that is not a number is judged by its leading digits: "3x" is read as "03x" and is
    // true, "abc" gives 0 and is false. Because of the "0" in front, a sign ends the reading at
    // once, so "-5x" is false.
    return valTesto(QStringLiteral("0") + vValore.toString()) != 0.0;
}
