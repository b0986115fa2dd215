/*
 * Checks the figures of payment terms and writes or deletes them together with their instalments.
 * Both database operations run inside eseguiTransazione, where a false from the lambda means that
 * nothing is to be kept.
 */
#include "bPagamenti.h"

#include "common/bFormattazione.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QVariantList>

bool percentualeEsatta(const QStringList& percentuali, const QString& sAcconto)
{
    // Summing in Currency makes the exact comparison possible: "33,33", "33,33" and "33,34" with
    // no down payment give 100, while three times "33,33" gives 99,99 and fails.
    Currency totale = getValoreCurrency(sAcconto);
    for (const QString& p : percentuali)
        totale = totale + getValoreCurrency(p);
    return totale == Currency(100);
}

std::optional<int> righeDaNumeroRate(const QString& sNrRate)
{
    QString t = sNrRate.trimmed();
    t.remove(u'.');
    qint64 n = 0;
    for (QChar c : std::as_const(t)) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
        // Tested after each digit, so n stays far from overflowing however long the text is:
        // "40000" is refused at its fifth digit, "32767" passes.
        if (n > 32767)
            return std::nullopt;
    }
    return int(n);
}

qint32 salvaPagamento(const cPagamento& p, const QString& sOrigine)
{
    cAdoSqlServer& db = ado();
    const QString srcRate = QStringLiteral("frmPagamenti.saveDettagliPagamento");
    qint32 lRid = 0;
    // Re-runnable from its beginning: the key is set afresh on each run.
    const bool ok = eseguiTransazione(db, sOrigine, [&]() -> bool {
        lRid = 0;
        // A null QString would reach the database as Null, so it is replaced with an empty text.
        // The order of the values must match the column lists of both statements below; the UPDATE
        // adds the key at the end for its WHERE.
        const QVariantList valori{p.sCodice.isNull() ? QStringLiteral("") : p.sCodice,
                                  p.sDescrizione.isNull() ? QStringLiteral("") : p.sDescrizione,
                                  QVariant::fromValue(p.cSpeseIncasso),
                                  p.dScontoPag,
                                  QVariant::fromValue(p.cAcconto),
                                  p.bRimessaDiretta ? -1 : 0,
                                  p.bBancaAppoggio ? -1 : 0,
                                  p.bFineMese ? -1 : 0,
                                  p.iNrRate,
                                  p.sNote.isNull() ? QStringLiteral("") : p.sNote};
        qint32 chiave = p.lRid;
        if (chiave > 0) {
            QVariantList v = valori;
            v << chiave;
            if (!db.executeSQL(QStringLiteral("UPDATE Pagamenti SET CODICE = ?, DESCRIZIONE = ?, SPESEINCASSO = ?, "
                                              "SCONTOPAG = ?, ACCONTO = ?, RIMESSADIRETTA = ?, BANCAAPPOGGIO = ?, "
                                              "FINEMESE = ?, NRATE = ?, `NOTE` = ? WHERE RID = ?"),
                               v, sOrigine))
                return false;
        } else {
            chiave = db.getIDByInsert(QStringLiteral("INSERT INTO Pagamenti (CODICE, DESCRIZIONE, SPESEINCASSO, "
                                                     "SCONTOPAG, ACCONTO, RIMESSADIRETTA, BANCAAPPOGGIO, FINEMESE, "
                                                     "NRATE, `NOTE`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                      valori, sOrigine, QStringLiteral("RID"), QStringLiteral("Pagamenti"));
            // Without a valid key the instalments would have no term to point to, so the run stops
            // here.
            if (chiave < 1)
                return false;
        }
        // The instalments as a whole, in order: their keys give their order.
        if (!db.executeSQL(QStringLiteral("DELETE FROM DettagliPagamenti WHERE FK_PAGAMENTO = ?"), {chiave}, srcRate))
            return false;
        for (const cRata& r : p.rate)
            if (!db.executeSQL(QStringLiteral("INSERT INTO DettagliPagamenti (FK_PAGAMENTO, NGIORNI, PERCENTUALE) "
                                              "VALUES (?, ?, ?)"),
                               {chiave, r.iGiorni, QVariant::fromValue(r.cPercentuale)}, srcRate))
                return false;
        // Set only after the last instalment is in, so an early return leaves 0.
        lRid = chiave;
        return true;
    });
    // The outcome of the transaction decides, not lRid: the lambda may have set the key and the
    // transaction still have failed.
    return ok ? lRid : 0;
}

bool eliminaPagamento(qint32 lRid, const QString& sOrigine)
{
    cAdoSqlServer& db = ado();
    return eseguiTransazione(db, sOrigine, [&]() -> bool {
        // The instalments go first because they refer to the term. If the second delete is
        // refused, the first is undone with it.
        return db.executeSQL(QStringLiteral("DELETE FROM DettagliPagamenti WHERE FK_PAGAMENTO = ?"), {lRid}, sOrigine)
            && db.executeSQL(QStringLiteral("DELETE FROM Pagamenti WHERE RID = ?"), {lRid}, sOrigine);
    });
}
