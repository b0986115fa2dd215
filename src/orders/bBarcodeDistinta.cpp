/*
 * Looks for an unused barcode by trial: a start code, given or made from a moment, is checked
 * against products and bills, and each taken code gives way to its successor. A failed query ends
 * the search with nothing, so an unchecked code is never returned as free.
 */
#include "bBarcodeDistinta.h"

#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "products/bCodiciProdotto.h"

namespace distinte {

namespace {

// Whether an article already answers to the code: a product by its barcode,
// another bill by its barcode or extra code. Nothing when a query failed.
std::optional<bool> codiceUsato(const QString& sCodice, qint32 lRidDistinta, const QString& sOrigine)
{
    cAdoSqlServer& db = ado();
    const QVariant p = db.getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM Prodotti WHERE BARCODE = ?"), {sCodice},
                                        sOrigine);
    // COUNT(*) yields a row even when nothing matches, so an invalid value means failure, not
    // zero.
    if (!p.isValid())
        return std::nullopt;
    if (p.toLongLong() > 0)
        return true;
    // The code is bound twice, once per column. Excluding the bill's own RID lets it keep a code
    // it already holds.
    const QVariant d = db.getValueBySQL(QStringLiteral("SELECT COUNT(*) FROM DistintaBase WHERE (BARCODE = ? OR "
                                                       "EXTRACOD = ?) AND RID <> ?"),
                                        {sCodice, sCodice, lRidDistinta}, sOrigine);
    if (!d.isValid())
        return std::nullopt;
    return d.toLongLong() > 0;
}

} // namespace

std::optional<QString> barcodeLibero(const QString& sDa, qint32 lRidDistinta, const QString& sOrigine)
{
    QString b = sDa;
    // With the first two codes taken, the third is returned at i = 2. The bound ends the search in
    // a long run of taken codes.
    for (int i = 0; i < 1000; ++i) {
        const std::optional<bool> usato = codiceUsato(b, lRidDistinta, sOrigine);
        if (!usato)
            return std::nullopt;
        if (!*usato)
            return b;
        const std::optional<QString> s = prodotti::barcodeSuccessivo(b);
        if (!s)
            return std::nullopt;
        b = *s;
    }
    return std::nullopt;
}

std::optional<QString> barcodeGenerato(const QDateTime& momento, qint32 lRidDistinta, const QString& sOrigine)
{
    return barcodeLibero(prodotti::barcodeDaData(momento), lRidDistinta, sOrigine);
}

} // namespace distinte
