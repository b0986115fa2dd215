/*
 * Turns filter values and amounts into text and numbers for lists and reports. The three functions
 * are independent and keep no state between calls.
 */
#include "bFiltri.h"

#include "common/bFormattazione.h"
#include "platform/Currency.h"

#include <QRegularExpression>
#include <QVariant>

#include <cmath>

QString formulaFiltro(const QString& sNome, const QStringList& righe)
{
    // Each line closes its quote and opens the next one: the single line A gives NOME = 'A' +
    // CHR(13) + ''.
    QString s = sNome + QStringLiteral(" = '");
    for (const QString& r : righe)
        s += QString(r).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("' + CHR(13) + '");
    return s + u'\'';
}

qint32 chiaveFiltro(const QString& sTag)
{
    // Accepts a sign, digits and a decimal point, but no exponent or comma: "12abc" gives 12 and
    // "1,5" gives 1.
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = numero.match(sTag);
    if (!m.hasMatch())
        return 0;
    const double v = m.captured(0).trimmed().toDouble();
    return qint32(std::nearbyint(v)); // the default rounding mode: halves to the even one
}

QString formattaImportoElenco(const QVariant& v, int iDecimali)
{
    // Other types, Null included, and unusual decimal counts go to the general formatter; the
    // table of powers covers only 0 to 4.
    if (v.typeId() != qMetaTypeId<Currency>() || iDecimali < 0 || iDecimali > 4)
        return formattaImporto(v, iDecimali);
    const qint64 raw = v.value<Currency>().raw();
    // Ten-thousandths rounded to n decimals, halves away from zero.
    static const qint64 potenze[] = {1, 10, 100, 1000, 10000};
    const qint64 passo = potenze[4 - iDecimali];
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing.
    const quint64 assoluto = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
    // Half a step is added before dividing: raw 12350 with 2 decimals gives (12350 + 50) / 100 =
    // 124, written "1,24".
    const quint64 arrotondato = (assoluto + quint64(passo) / 2) / quint64(passo);
    const quint64 scala = quint64(potenze[iDecimali]);
    quint64 intera = arrotondato / scala;
    const quint64 decimali = arrotondato % scala;
    // Written right to left: the decimals, ",", the whole part grouped by
    // thousands with ".", the sign; one string made at the end.
    char buf[48];
    int p = int(sizeof buf);
    quint64 d = decimali;
    for (int i = 0; i < iDecimali; ++i) {
        buf[--p] = char('0' + d % 10);
        d /= 10;
    }
    buf[--p] = ',';
    int cifre = 0;
    // Runs at least once, so a zero whole part still writes its "0".
    do {
        if (cifre && cifre % 3 == 0)
            buf[--p] = '.';
        buf[--p] = char('0' + intera % 10);
        intera /= 10;
        ++cifre;
    } while (intera);
    // An amount rounded to zero gets no sign: raw -40 with 2 decimals gives "0,00".
    if (raw < 0 && arrotondato != 0)
        buf[--p] = '-';
    return QString::fromLatin1(buf + p, int(sizeof buf) - p);
}
