/*
 * Reads one product row by its key, on the caller's connection, and copies it into a value that
 * outlives the recordset. A missing row and a failed query both give an empty result, and pErrore
 * is what tells them apart.
 */
#include "bDatiProdotto.h"

#include "common/cAdoSqlServer.h"

std::optional<cDatiProdotto> leggiDatiProdotto(cAdoSqlServer& db, qint32 lRid, const QString& sOrigine, bool* pErrore)
{
    // Cleared first, so that a true left by an earlier call is not read as a failure of this one.
    if (pErrore)
        *pErrore = false;
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT RID, CODICE, DESCRIZIONE, LISTINO1, PREZZOACQUISTO, SCONTO, FK_MARCA, FK_CATSCOACQ, "
                       "FK_CATSCOVEN FROM Prodotti WHERE RID = ?"),
        {lRid}, sOrigine);
    if (!rs) {
        if (pErrore)
            *pErrore = true;
        return std::nullopt;
    }
    std::optional<cDatiProdotto> p;
    if (!rs->isEOF()) {
        auto chiave = [&rs](const QString& c) { return rs->isNull(c) ? 0 : qint32(rs->integer(c)); };
        // Filled only when a row exists; otherwise p stays empty, which is the answer for an
        // unknown key.
        p.emplace();
        p->lRid = chiave(QStringLiteral("RID"));
        p->sCodice = rs->isNull(QStringLiteral("CODICE")) ? QString() : rs->value(QStringLiteral("CODICE")).toString();
        p->sDescrizione =
            rs->isNull(QStringLiteral("DESCRIZIONE")) ? QString() : rs->value(QStringLiteral("DESCRIZIONE")).toString();
        p->listino1 = rs->money(QStringLiteral("LISTINO1"));
        p->prezzoAcquisto = rs->money(QStringLiteral("PREZZOACQUISTO"));
        bool ok = false;
        const Decimale d = Decimale::fromVariant(rs->value(QStringLiteral("SCONTO")), &ok);
        p->sconto = ok ? d : Decimale::fromInt(0);
        p->lMarca = chiave(QStringLiteral("FK_MARCA"));
        p->lCatScontoAcquisto = chiave(QStringLiteral("FK_CATSCOACQ"));
        p->lCatScontoVendita = chiave(QStringLiteral("FK_CATSCOVEN"));
    }
    chiudiRecordset(rs);
    return p;
}
