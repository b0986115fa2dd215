/*
 * Adds up the component lines of a kit line and writes dates as literals for report formulas. Both
 * public functions catch every exception and report it through segnalaEccezione(), so the caller
 * gets a fallback result instead of a throw.
 */
#include "bUtilitaClient.h"

#include "common/bErrori.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "rules/bImportiRiga.h"

namespace client {

namespace {

Decimale decimale(const QVariant& v)
{
    bool ok = false;
    const Decimale d = Decimale::fromVariant(v, &ok);
    return ok ? d : Decimale();
}

} // namespace

void getTotaliFigli(qint32 lRidRiga, Currency& cListino, Currency& cNetto, Currency& cNettoIva)
{
    // Cleared before anything can return or fail, so no earlier value of the caller's survives. An
    // error partway through the rows leaves the sums reached so far.
    cListino = Currency();
    cNetto = Currency();
    cNettoIva = Currency();
    if (lRidRiga < 1)
        return;
    // Declared outside the try so that it can still be closed after a failure; it may be null by
    // then.
    RecordsetPtr rs;
    try {
        rs = ado().getNewRecordset(QStringLiteral("SELECT QUANTITA, PREZZO, PREZZONETTO, VALOREIVA FROM DettagliMovimento "
                                                  "WHERE IK_DETTAGLIOMOVIMENTO = ? ORDER BY RID"),
                                   {lRidRiga}, gNomeModulo + QStringLiteral(".getTotaliFigli"));
        if (rs) {
            const Decimale uno = Decimale::fromInt(1);
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                const Decimale q = decimale(rs->value(0));
                const Decimale prezzo = decimale(rs->value(1));
                const Decimale netto = decimale(rs->value(2));
                const Decimale aliquota = decimale(rs->value(3));
                cListino = (Decimale::fromCurrency(cListino) + prezzo * q).toCurrency();
                cNetto = (Decimale::fromCurrency(cNetto) + netto * q).toCurrency();
                // The rate is a percentage: 22 becomes 0.22, so a net price of 10 with quantity 3
                // adds 1.22 x 10 x 3 = 36.60.
                cNettoIva = (Decimale::fromCurrency(cNettoIva) + (uno + aliquota.diviso10(2)) * netto * q).toCurrency();
            }
        }
    } catch (...) {
        segnalaEccezione(gNomeModulo, QStringLiteral("getTotaliFigli"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
}

QString getCrystalDate(const QVariant& vData)
{
    try {
        const std::optional<QDateTime> d = leggiDataOra(vData);
        if (!d || !d->date().isValid())
            return QStringLiteral("Null");
        const QDate g = d->date();
        return QStringLiteral("Date (%1, %2, %3)").arg(g.year()).arg(g.month()).arg(g.day());
    } catch (...) {
        segnalaEccezione(QStringLiteral("bQuarneloCommon"), QStringLiteral("Err_getCrystalDate"));
        // An error gives an empty text, distinct from the "Null" of a value that is no date.
        return QString();
    }
}

} // namespace client
