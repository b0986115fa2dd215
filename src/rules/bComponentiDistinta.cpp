/*
 * Reads the rows of a bill of materials with one query and turns them into plain records that no
 * longer depend on the database. Three small readers replace Null with 0 or an empty text, so
 * callers never meet a Null. The failure flag starts as false and changes only at the very end, so
 * callers must look at it before they use the list.
 */
#include "rules/bComponentiDistinta.h"

#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

namespace {

// Null reads as 0, which for a reference means that the row names none; the position goes through
// here too, so a row without one gets 0.
qint32 chiave(const cRecordset& rs, const QString& campo)
{
    return rs.isNull(campo) ? 0 : qint32(rs.integer(campo));
}

QString testo(const cRecordset& rs, const QString& campo)
{
    return rs.isNull(campo) ? QString() : rs.text(campo);
}

Decimale decimale(const cRecordset& rs, const QString& campo)
{
    // A value that cannot be read as a decimal counts as 0 instead of failing the whole kit.
    bool ok = false;
    const Decimale d = Decimale::fromVariant(rs.value(campo), &ok);
    return ok ? d : Decimale::fromInt(0);
}

} // namespace

namespace regole {

QList<cComponenteDistinta> leggiComponentiDistinta(const QString& sCodice, bool* ok, const QString& sFinestra)
{
    // Set before any work, so that each early exit below reports a failure.
    if (ok)
        *ok = false;
    QList<cComponenteDistinta> out;
    try {
        // Left joins only: a component whose VAT row, product, brand or unit
        // is missing still belongs to the kit and to its price.
        RecordsetPtr rs = ado().getNewRecordset(
            QStringLiteral("SELECT D.RID, D.FK_Prodotto, D.CodProdotto, D.DescProdotto, D.Quantita, D.Prezzo, "
                           "D.FK_Iva, D.ValoreIva, D.Pos, D.FK_UM, I.CODICE AS CODIVA, I.DESCRIZIONE AS DESCIVA, "
                           "M.CODICE AS CODMARCA, U.CODICE AS CODUM "
                           "FROM ((((DistintaBaseDettagli D INNER JOIN DistintaBase B ON D.FK_DistintaBase = B.RID) "
                           "LEFT JOIN Iva I ON D.FK_Iva = I.RID) "
                           "LEFT JOIN Prodotti P ON D.FK_Prodotto = P.RID) "
                           "LEFT JOIN Marche M ON P.FK_MARCA = M.RID) "
                           "LEFT JOIN UnitaMisura U ON D.FK_UM = U.RID "
                           "WHERE B.CODICE = ? ORDER BY D.Pos, D.RID"),
            {sCodice}, sFinestra + QStringLiteral(".leggiComponentiDistinta"));
        if (!rs) {
            ado().disconnect();
            return out;
        }
        for (; !rs->isEOF(); rs->MoveNext()) {
            cComponenteDistinta c;
            c.lRid = chiave(*rs, QStringLiteral("RID"));
            c.lIdProdotto = chiave(*rs, QStringLiteral("FK_Prodotto"));
            c.sCodice = testo(*rs, QStringLiteral("CodProdotto"));
            c.sDescrizione = testo(*rs, QStringLiteral("DescProdotto"));
            c.sMarca = testo(*rs, QStringLiteral("CODMARCA"));
            c.quantita = decimale(*rs, QStringLiteral("Quantita"));
            c.prezzo = rs->money(QStringLiteral("Prezzo"));
            c.lIdIva = chiave(*rs, QStringLiteral("FK_Iva"));
            c.sCodIva = testo(*rs, QStringLiteral("CODIVA"));
            c.sDescIva = testo(*rs, QStringLiteral("DESCIVA"));
            c.valoreIva = decimale(*rs, QStringLiteral("ValoreIva"));
            c.lIdUM = chiave(*rs, QStringLiteral("FK_UM"));
            c.sUM = testo(*rs, QStringLiteral("CODUM"));
            c.iPos = chiave(*rs, QStringLiteral("Pos"));
            out.append(c);
        }
        chiudiRecordset(rs);
        ado().disconnect();
        // Reached only after the last row was copied; a code without rows therefore ends with true
        // and an empty list.
        if (ok)
            *ok = true;
    } catch (...) {
        ado().disconnect();
        segnalaEccezione(sFinestra, QStringLiteral("leggiComponentiDistinta"));
    }
    // After an exception this still holds the rows copied before it, so a list that is not empty
    // does not prove success.
    return out;
}

} // namespace regole
