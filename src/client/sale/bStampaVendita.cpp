/*
 * Sets or clears a document's print date, reads whether its type is printed, and builds report
 * filters from its key. The two database functions report exceptions and turn them into a return
 * value, then disconnect after the try block, so a failed statement reaches that step too.
 */
#include "bStampaVendita.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

namespace client {

namespace {
const QString kModulo = QStringLiteral("frmMain");
}

bool scriviDataStampa(qint32 lRid, bool bImposta, const QDate& oggi)
{
    if (lRid < 1)
        return false;
    // Stays -1 until the update returns its row count, so an exception and a key matching no row
    // (0) both give false.
    int n = -1;
    try {
        cAdoSqlServer& db = ado();
        const QString sValore = bImposta ? db.getSQLDate(oggi) : QStringLiteral("Null");
        n = db.executeSQLWithRA(QStringLiteral("UPDATE Movimenti SET DATASTAMPA = ") + sValore
                                    + QStringLiteral(" WHERE RID = ?"),
                                {lRid}, kModulo + QStringLiteral(".updateDataStampa"));
    } catch (...) {
        n = -1;
        segnalaEccezione(kModulo, QStringLiteral("updateDataStampa"));
    }
    ado().disconnect();
    return n > 0;
}

bool getIfPrintDoc(qint32 lTipo)
{
    bool b = true;
    try {
        const QVariant v = ado().getValueBySQL(QStringLiteral("SELECT NonStampareVB FROM TipoDocumenti WHERE RID = ?"),
                                               {lTipo}, kModulo + QStringLiteral(".getIfPrintDoc"));
        // A missing row, a Null and 0 all mean print; a non-zero number stops it.
        b = v.isNull() || !v.isValid() || v.toInt() == 0;
    } catch (...) {
        b = true;
        segnalaEccezione(kModulo, QStringLiteral("getIfPrintDoc"));
    }
    ado().disconnect();
    return b;
}

bool verificaPresenzaProdottiElencoSpeciale(const cVendita& v)
{
    for (const cRigaVendita& r : v.modelloRighe()->righe())
        if (!r.cancellata() && r.bElencoSpeciale)
            return true;
    return false;
}

QString selezioneDocumento(qint32 lRid)
{
    return QStringLiteral("{Movimenti.RID}=") + QString::number(lRid);
}

QString selezioneElencoSpeciale(qint32 lRid)
{
    // Key 12 gives "{Movimenti.RID}=12 And {DettagliMovimento.ElencoSpeciale}=True".
    return selezioneDocumento(lRid) + QStringLiteral(" And {DettagliMovimento.ElencoSpeciale}=True");
}

} // namespace client
