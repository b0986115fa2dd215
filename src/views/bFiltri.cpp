#include "bFiltri.h"

#include <QRegularExpression>

#include <cmath>

QString formulaFiltro(const QString& sNome, const QStringList& righe)
{
    QString s = sNome + QStringLiteral(" = '");
    for (const QString& r : righe)
        s += QString(r).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("' + CHR(13) + '");
    return s + u'\'';
}

qint32 chiaveFiltro(const QString& sTag)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = numero.match(sTag);
    if (!m.hasMatch())
        return 0;
    const double v = m.captured(0).trimmed().toDouble();
    return qint32(std::nearbyint(v)); // the default rounding mode: halves to the even one
}
