/*
 * Builds the search for one till's unprinted documents of one type, leaving out the default
 * customer, and returns the statement with its bound values without running it.
 */
#include "client/sale/bVenditeSospese.h"

namespace client {

// Number 42 with code VB shows as 00042/VB and 123456 as 123456/VB. RIGHT and LPAD to a fixed 5
// would cut the longer number, hence the CASE and the GREATEST.
cSqlVenditeSospese sqlVenditeSospese(qint32 lClientePredefinito, qint32 lTipoDocumento, qint32 iCassa)
{
    // The number column is one field of the list: its commas, quotes and AS
    // are the access object's markers. Numbers above 99999 keep every digit.
    const QString numero = QStringLiteral(
        "\u2022A\u2022printf(\u00A4%05d\u00A4\u2021 M.PROGRESSIVO) || \u00A4/\u00A4 || TD.CODICE\u2022/A\u2022"
        "\u2022S\u2022CASE WHEN M.PROGRESSIVO < 100000 THEN RIGHT(\u00A400000\u00A4 + CAST(M.PROGRESSIVO \u00BF "
        "VARCHAR(10))\u2021 5) ELSE CAST(M.PROGRESSIVO \u00BF VARCHAR(10)) END + \u00A4/\u00A4 + TD.CODICE\u2022/S\u2022"
        "\u2022M\u2022CONCAT(LPAD(M.PROGRESSIVO\u2021 GREATEST(5\u2021 LENGTH(M.PROGRESSIVO))\u2021 \u00A40\u00A4)\u2021 "
        "\u00A4/\u00A4\u2021 TD.CODICE)\u2022/M\u2022");
    cSqlVenditeSospese r;
    // The LEFT JOIN keeps a document whose customer has no Anagrafiche row, but a Null
    // FK_CONTROPARTITA fails the <> test and drops out.
    r.sql = QStringLiteral("SELECT TOP 9 M.RID, ") + numero
        + QStringLiteral(" AS Numero, A.DENOMINAZIONE AS CONTROPARTITA, M.DATA AS Data, TD.DESCRIZIONE AS Documento "
                         "FROM (Movimenti M INNER JOIN TipoDocumenti TD ON M.FK_TIPODOCUMENTO = TD.RID) "
                         "LEFT JOIN Anagrafiche A ON M.FK_CONTROPARTITA = A.RID "
                         "WHERE M.FK_CONTROPARTITA <> ? AND M.DATASTAMPA IS NULL AND M.FK_TIPODOCUMENTO = ? "
                         "AND M.ID_CASSA = ?");
    // Same order as the three question marks: customer, type, till.
    r.valori = {lClientePredefinito, lTipoDocumento, iCassa};
    return r;
}

} // namespace client
