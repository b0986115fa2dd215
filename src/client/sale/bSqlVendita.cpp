/*
 * Holds small conversions and lookups for the sale's SQL writers; the locking clause comes from
 * the current connection.
 */
#include "client/sale/bSqlVendita.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "platform/Currency.h"

namespace client {

QString origineVendita(const char* routine)
{
    return QStringLiteral("frmMain") + QLatin1Char('.') + QLatin1String(routine);
}

qint32 interoImporto(const QVariant& v)
{
    // Rounding comes before the whole-number division, which alone would cut 12.60 to 12 instead
    // of 13.
    return v.isNull() ? 0 : qint32(getValoreCurrency(v).rounded(0).raw() / Currency::kScale);
}

QString clausolaBlocco()
{
    return ado().clausolaBlocco();
}

}
