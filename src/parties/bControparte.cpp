/*
 * Reads one row of Anagrafiche by key into a cControparte value through the access object it is
 * given. The Null rules sit in two small helpers: a Null text becomes an empty string and a Null
 * number becomes 0, so callers need no Null test of their own.
 */
#include "bControparte.h"

#include "common/cAdoSqlServer.h"

namespace {

QString testo(const cRecordset& rs, const QString& campo)
{
    return rs.isNull(campo) ? QString() : rs.value(campo).toString();
}

qint32 chiave(const cRecordset& rs, const QString& campo)
{
    return rs.isNull(campo) ? 0 : qint32(rs.integer(campo));
}

} // namespace

// An empty result alone does not tell an unknown key from a failed query; a caller that must tell
// them apart passes pErrore.
std::optional<cControparte> leggiControparte(cAdoSqlServer& db, qint32 lRid, const QString& sOrigine, bool* pErrore)
{
    if (pErrore)
        *pErrore = false;
    RecordsetPtr rs = db.getNewRecordset(
        QStringLiteral("SELECT RID, TIPO, NUMERO, DENOMINAZIONE, FK_PAGAMENTO, FK_FASCIACLIENTE, INDIRIZZODEST, "
                       "CIVICODEST, CAPDEST, CITTADEST, PROVINCIADEST, TELUFFICIO, FAX, DatiAutorizzazione, "
                       "DocumentoRiconoscimento FROM Anagrafiche WHERE RID = ?"),
        {lRid}, sOrigine);
    // No recordset means the query failed, while a recordset already at its end means that no row
    // has this key; only the first sets the flag.
    if (!rs) {
        if (pErrore)
            *pErrore = true;
        return std::nullopt;
    }
    std::optional<cControparte> c;
    if (!rs->isEOF()) {
        c.emplace();
        c->lRid = chiave(*rs, QStringLiteral("RID"));
        c->sTipo = testo(*rs, QStringLiteral("TIPO"));
        c->lNumero = chiave(*rs, QStringLiteral("NUMERO"));
        c->sDenominazione = testo(*rs, QStringLiteral("DENOMINAZIONE"));
        c->lPagamento = chiave(*rs, QStringLiteral("FK_PAGAMENTO"));
        c->lFasciaCliente = chiave(*rs, QStringLiteral("FK_FASCIACLIENTE"));
        c->sIndirizzoDest = testo(*rs, QStringLiteral("INDIRIZZODEST"));
        c->sCivicoDest = testo(*rs, QStringLiteral("CIVICODEST"));
        c->sCapDest = testo(*rs, QStringLiteral("CAPDEST"));
        c->sCittaDest = testo(*rs, QStringLiteral("CITTADEST"));
        c->sProvinciaDest = testo(*rs, QStringLiteral("PROVINCIADEST"));
        c->sTelUfficio = testo(*rs, QStringLiteral("TELUFFICIO"));
        c->sFax = testo(*rs, QStringLiteral("FAX"));
        c->sDatiAutorizzazione = testo(*rs, QStringLiteral("DatiAutorizzazione"));
        c->sDocumentoRiconoscimento = testo(*rs, QStringLiteral("DocumentoRiconoscimento"));
    }
    // Just the recordset is closed here, since db may still be inside the caller's transaction.
    chiudiRecordset(rs);
    return c;
}
