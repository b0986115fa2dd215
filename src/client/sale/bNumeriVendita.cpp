#include "bNumeriVendita.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/bOpzioni.h"
#include "common/cAdoSqlServer.h"
#include "platform/cRecordset.h"

namespace client {

namespace {

const QString kModulo = QStringLiteral("frmMain");

qint32 intero(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

cDocumentoDelGiorno getProgByDataForNewVendita(const QDate& data)
{
    cDocumentoDelGiorno d;
    RecordsetPtr rs;
    try {
        cAdoSqlServer& db = ado();
        // The day as a range: a stored date may carry a time. The highest
        // sub-number of each document comes from the index of its lines,
        // so the day's lines are never sorted.
        const QString sql =
            QStringLiteral("SELECT TOP 1 M.RID, M.PROGRESSIVO, (SELECT MAX(DM.EXTRAPROG) FROM DettagliMovimento DM "
                           "WHERE DM.FK_MOVIMENTO = M.RID) AS SOTTO, M.FK_PRIMANOTA, M.FK_PNPAGAMENTO, M.DATA, "
                           "M.FK_CONTROPARTITA FROM Movimenti M "
                           "WHERE M.DATA >= ? AND M.DATA < ? AND M.FK_CONTROPARTITA = ? AND M.FK_TIPODOCUMENTO = ? "
                           "AND M.ID_CASSA = ? AND EXISTS (SELECT 1 FROM DettagliMovimento DM "
                           "WHERE DM.FK_MOVIMENTO = M.RID) ORDER BY SOTTO DESC");
        // The day bound as values: one statement text for every day, so the
        // prepared statement is reused (a sale is opened at every customer).
        rs = db.getNewRecordset(sql, {QVariant(data), QVariant(data.addDays(1)), gClientePredefinito, gTipoDocVb,
                                      int(gIDCassa)},
                                kModulo + QStringLiteral(".getProgByDataForNewVendita"));
        if (rs && !rs->isEOF()) {
            d.lRid = intero(rs->value(0));
            d.lProgressivo = intero(rs->value(1));
            d.lSottoProgressivo = intero(rs->value(2));
            d.lIDPrimaNota = intero(rs->value(3));
            d.lIDPNPagamento = intero(rs->value(4));
            d.data = variantToDate(rs->value(5));
            d.lIDCliente = intero(rs->value(6));
        }
    } catch (...) {
        d = cDocumentoDelGiorno();
        segnalaEccezione(kModulo, QStringLiteral("getProgByDataForNewVendita"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return d;
}

qint32 getNewSottoProgressivo(qint32 lRidMovimento)
{
    if (lRidMovimento < 1)
        return 1;
    qint32 r = 0;
    RecordsetPtr rs;
    try {
        // On MariaDB a locking read: a plain one would see the transaction's
        // snapshot and could miss a sale another till committed meanwhile.
        const QString sBlocco =
            ado().TipoServer() == cAdoSqlServer::MySql ? QStringLiteral(" FOR UPDATE") : QString();
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT MAX(EXTRAPROG) FROM DettagliMovimento WHERE FK_MOVIMENTO = ?") + sBlocco,
            {lRidMovimento},
            kModulo + QStringLiteral(".getNewSottoProgressivo"));
        if (rs)
            r = (rs->isEOF() ? 0 : intero(rs->value(0))) + 1;
    } catch (...) {
        r = 0;
        segnalaEccezione(kModulo, QStringLiteral("getNewSottoProgressivo"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}

qint32 getProgByData(const QDate& data, qint32& lSottoProg)
{
    lSottoProg = -1;
    qint32 r = -1;
    RecordsetPtr rs;
    try {
        cAdoSqlServer& db = ado();
        // The day as a range: a stored date may carry a time, and the
        // index on the date serves. Each document of the day gives its
        // highest sub-number from the index of its lines, so the day's
        // lines are never sorted.
        const QString sql =
            QStringLiteral("SELECT TOP 1 M.PROGRESSIVO, (SELECT MAX(DM.EXTRAPROG) FROM DettagliMovimento DM "
                           "WHERE DM.FK_MOVIMENTO = M.RID) AS SOTTO FROM Movimenti M "
                           "WHERE M.FK_TIPODOCUMENTO = ? AND M.DATA >= ? AND M.DATA < ? AND M.ID_CASSA = ? "
                           "AND EXISTS (SELECT 1 FROM DettagliMovimento DM WHERE DM.FK_MOVIMENTO = M.RID) "
                           "ORDER BY SOTTO DESC, M.PROGRESSIVO DESC");
        rs = db.getNewRecordset(sql, {gTipoDocVb, QVariant(data), QVariant(data.addDays(1)), int(gIDCassa)},
                                kModulo + QStringLiteral(".getProgByData"));
        if (rs && !rs->isEOF()) {
            r = intero(rs->value(0));
            lSottoProg = intero(rs->value(1));
        }
    } catch (...) {
        r = -1;
        lSottoProg = -1;
        segnalaEccezione(kModulo, QStringLiteral("getProgByData"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}

qint32 getSottoProgByProg(qint32 lProg, qint16 iAnno)
{
    qint32 r = -1;
    RecordsetPtr rs;
    try {
        // Of the till's counter-sale type too: another type's document of
        // the same number and year has no such sale.
        rs = ado().getNewRecordset(
            QStringLiteral("SELECT TOP 1 DM.EXTRAPROG FROM DettagliMovimento DM "
                           "INNER JOIN Movimenti M ON DM.FK_MOVIMENTO = M.RID "
                           "WHERE M.FK_TIPODOCUMENTO = ? AND M.ANNO = ? AND M.PROGRESSIVO = ? AND M.ID_CASSA = ? "
                           "ORDER BY DM.EXTRAPROG DESC"),
            {gTipoDocVb, int(iAnno), lProg, int(gIDCassa)}, kModulo + QStringLiteral(".getSottoProgByProg"));
        if (rs && !rs->isEOF())
            r = intero(rs->value(0));
    } catch (...) {
        r = -1;
        segnalaEccezione(kModulo, QStringLiteral("getSottoProgByProg"));
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return r;
}

} // namespace client
