#include "bPesoColli.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/cMessages.h"

#include <QVariant>
#include <cfloat>
#include <cmath>
#include <optional>

namespace {

const QString kModulo = QStringLiteral("bQuarneloCommon");

// Visual Basic's run-time error numbers, kept in the error log.
constexpr int kErrOverflow = 6;
constexpr int kErrTipo = 13;

// The column of the product as a number: nothing for a missing product or
// Null; on a value that is no number the routine reports it and gives 0.
std::optional<double> leggi(qint32 lProdotto, const QString& colonna, const QString& routine)
{
    RecordsetPtr rs = ado().getNewRecordset(QStringLiteral("SELECT ") + colonna
                                                + QStringLiteral(" FROM Prodotti WHERE RID = ?"),
                                            {lProdotto}, kModulo + u'.' + routine);
    std::optional<double> r;
    QVariant v;
    if (rs && !rs->isEOF())
        v = rs->value(0);
    chiudiRecordset(rs);
    ado().disconnect();
    if (!v.isValid() || v.isNull())
        return r;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) {
        segnalaErrore(kErrTipo, QStringLiteral("Tipo non corrispondente"), programTitle(), kModulo, routine);
        return r;
    }
    return d;
}

} // namespace

float getPesoProd(qint32 lProdotto)
{
    const QString routine = QStringLiteral("getPesoProd");
    try {
        const auto v = leggi(lProdotto, QStringLiteral("PESO"), routine);
        if (!v)
            return 0.0f;
        if (std::fabs(*v) > double(FLT_MAX)) {
            segnalaErrore(kErrOverflow, QStringLiteral("Overflow"), programTitle(), kModulo, routine);
            return 0.0f;
        }
        return float(*v);
    } catch (...) {
        segnalaEccezione(kModulo, routine);
        return 0.0f;
    }
}

qint16 getColliProd(qint32 lProdotto)
{
    const QString routine = QStringLiteral("getColliProd");
    try {
        const auto v = leggi(lProdotto, QStringLiteral("COLLI"), routine);
        if (!v)
            return 0;
        const double intero = std::nearbyint(*v); // the default rounding: halves to even
        if (intero < -32768.0 || intero > 32767.0) {
            segnalaErrore(kErrOverflow, QStringLiteral("Overflow"), programTitle(), kModulo, routine);
            return 0;
        }
        return qint16(intero);
    } catch (...) {
        segnalaEccezione(kModulo, routine);
        return 0;
    }
}
