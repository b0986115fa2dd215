/*
 * Reads one day's lines of a cash account and prepares the same data for the report.
 * righeSaldoCassa does the query, totaliSaldoCassa adds up its rows in memory, and
 * RigaSaldoCassa::testo formats them. selezioneSaldoCassa repeats the query's conditions in the
 * report's syntax, so a change to one has to be made in the other as well.
 */
#include "bSaldoCassa.h"

#include "client/startup/bUtilitaClient.h"
#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"
#include "common/cCursore.h"

namespace client {

QString RigaSaldoCassa::testo(int colonna) const
{
    switch (colonna) {
    case 0: return QStringLiteral("%1").arg(lProgressivo, 6, 10, QLatin1Char('0'));
    case 1: return QStringLiteral("%1").arg(lNumero, 4, 10, QLatin1Char('0')) + QStringLiteral(" - ") + sDenominazione;
    case 2: return formattaImporto(QVariant::fromValue(importo), 2);
    case 3: return bVendita ? QStringLiteral("x") : QString();
    default: return QString();
    }
}

std::optional<QVector<RigaSaldoCassa>> righeSaldoCassa(qint32 lCausale, const QDate& giorno, qint32 lContoCassa,
                                                       const QString& sSource)
{
    QVector<RigaSaldoCassa> righe;
    // An invalid day gives an empty list without a query, which the caller can tell from the
    // nullopt of a failed one.
    if (!giorno.isValid())
        return righe;
    // One row per cash line: whether the entry paid a sale is asked once
    // per line, however many documents name it.
    const QString sql = QStringLiteral(
        "SELECT DPN.RID, PN.PROGRESSIVO, A.NUMERO, A.DENOMINAZIONE, "
        "COALESCE(DPN.DARE, 0) AS DARE, COALESCE(DPN.AVERE, 0) AS AVERE, "
        "CASE WHEN EXISTS (SELECT 1 FROM Movimenti M WHERE M.FK_PNPAGAMENTO = PN.RID) THEN 1 ELSE 0 END AS VENDITA "
        "FROM (PrimaNota PN INNER JOIN Anagrafiche A ON PN.FK_ANAGRAFE = A.RID) "
        "INNER JOIN PrimaNotaDettagli DPN ON PN.RID = DPN.FK_PRIMANOTA "
        "WHERE PN.FK_CAUSALE = ? AND PN.DATA >= ? AND PN.DATA < ? AND DPN.FK_CONTO = ? "
        "ORDER BY DPN.RID");
    // The values follow the order of the question marks. The upper bound is the next day,
    // excluded, so an entry at 23:59 still counts.
    auto c = ado().apriCursore(sql, {lCausale, giorno, giorno.addDays(1), lContoCassa}, sSource);
    if (!c)
        return std::nullopt;
    while (c->next()) {
        RigaSaldoCassa r;
        r.lRid = qint32(c->intero(0));
        r.lProgressivo = c->intero(1);
        r.lNumero = c->intero(2);
        r.sDenominazione = c->testo(3);
        // A line with 50.00 in DARE and nothing in AVERE counts as 50.00; the reverse counts as
        // -50.00.
        r.importo = c->denaro(4) - c->denaro(5);
        r.bVendita = c->intero(6) > 0;
        righe << r;
    }
    if (!c->ok())
        return std::nullopt;
    return righe;
}

// Sale lines of 50.00 and -10.00 and another line of 30.00 give totale 70.00 and conVendite 40.00,
// which leaves 30.00 for senzaVendite.
TotaliSaldoCassa totaliSaldoCassa(const QVector<RigaSaldoCassa>& righe)
{
    TotaliSaldoCassa t;
    for (const RigaSaldoCassa& r : righe) {
        t.totale += r.importo;
        if (r.bVendita)
            t.conVendite += r.importo;
    }
    return t;
}

QString selezioneSaldoCassa(qint32 lCausale, const QDate& giorno, qint32 lContoCassa)
{
    const QString sDopo = giorno.isValid() ? getCrystalDate(giorno.addDays(1)) : QStringLiteral("Null");
    return QStringLiteral("{PrimaNota.FK_CAUSALE} = ") + QString::number(lCausale) + QStringLiteral(" AND ")
           + QStringLiteral("{PrimaNota.DATA} >= ") + getCrystalDate(giorno) + QStringLiteral(" AND ")
           + QStringLiteral("{PrimaNota.DATA} < ") + sDopo + QStringLiteral(" AND ")
           + QStringLiteral("{PrimaNotaDettagli.FK_CONTO} = ") + QString::number(lContoCassa) + u' ';
}

QString formuleSaldoCassa(const QString& sConVendite, const QString& sSenzaVendite)
{
    // The sums go in as texts already formatted by the caller, between apostrophes as they stand.
    return QStringLiteral("CON_VENDITE = '") + sConVendite + QStringLiteral("'") + ado().getSQLSeparator()
           + QStringLiteral("SENZA_VENDITE = '") + sSenzaVendite + QStringLiteral("'");
}

}
