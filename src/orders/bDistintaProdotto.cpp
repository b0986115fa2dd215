/*
 * Writes the product row that stands for a bill of materials and reads the bill's lines back for
 * whoever expands it. The two functions share no state and meet only through the code: the writer
 * matches it in Prodotti, the reader in DistintaBase, so both rows must carry the same one. The
 * writer turns exceptions into false, while the reader has no handler and lets them pass to its
 * caller.
 */
#include "bDistintaProdotto.h"

#include "common/bCodiciFiscali.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/cAdoSqlServer.h"

#include <QVariant>
#include <QVariantList>

namespace {

// The invalid QVariant stands for Null: 7 stays 7, while 0 and -1 become Null instead of a key.
QVariant chiaveONull(qint32 l)
{
    return l > 0 ? QVariant(l) : QVariant();
}

} // namespace

bool salvaDistintaInProdotti(const QString& sCodice, const QString& sBarcode, const QString& sExtraCodice,
                             const QString& sDescrizione, qint32 lCategoria, qint32 lGruppo, qint32 lUnitaMisura,
                             qint32 lIva, qint32 lColli, float fPeso)
{
    const QString src = QStringLiteral("bQuarnelo.salvaDistintaInProdotti");
    try {
        cAdoSqlServer& db = ado();
        RecordsetPtr rs = db.getNewRecordset(QStringLiteral("SELECT COUNT(RID) AS ESISTE FROM Prodotti WHERE CODICE = ?"),
                                             {sCodice}, src);
        if (!rs)
            return false;
        // Any count above zero selects the update, so a code present twice does not gain a third
        // row.
        const bool bEsiste = !rs->isEOF() && rs->value(0).toLongLong() > 0;
        chiudiRecordset(rs);
        db.disconnect();

        // The weight as the shortest decimal that gives the same single
        // precision value: 0.1 is stored as 0.1, not 0.100000001.
        const double dPeso = QString::number(double(fPeso), 'g', 7).toDouble();
        // These eleven values follow the column order of both statements below, so a column added
        // here needs the same position in each. The code is left out because the update binds it
        // last and the insert first.
        QVariantList valori{sBarcode,
                            sExtraCodice,
                            sDescrizione,
                            chiaveONull(lCategoria),
                            chiaveONull(lGruppo),
                            chiaveONull(lUnitaMisura),
                            chiaveONull(lIva),
                            1,
                            EncodeEAN13(sBarcode),
                            lColli,
                            dPeso};
        if (bEsiste) {
            // The code becomes the twelfth value, matching the placeholder in the WHERE clause.
            valori << sCodice;
            return db.executeSQL(QStringLiteral("UPDATE Prodotti SET BARCODE = ?, EXTRACODICE = ?, DESCRIZIONE = ?, "
                                                "FK_CATEGORIA = ?, FK_GRUPPO = ?, FK_UNITAMISURA = ?, FK_IVA = ?, "
                                                "DISTINTABASE = ?, EAN13CODE = ?, COLLI = ?, PESO = ? "
                                                "WHERE CODICE = ?"),
                                 valori, src);
        }
        valori.prepend(sCodice);
        return db.executeSQL(QStringLiteral("INSERT INTO Prodotti (CODICE, BARCODE, EXTRACODICE, DESCRIZIONE, "
                                            "FK_CATEGORIA, FK_GRUPPO, FK_UNITAMISURA, FK_IVA, DISTINTABASE, "
                                            "EAN13CODE, COLLI, PESO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             valori, src);
    } catch (...) {
        // A caller sees the same false for an exception as for a failed statement, and no rollback
        // happens here.
        segnalaEccezione(QStringLiteral("bQuarnelo"), QStringLiteral("salvaDistintaInProdotti"));
        return false;
    }
}

std::optional<QList<cComponenteDistinta>> leggiComponentiDistinta(const QString& sCodice, const QString& sOrigine)
{
    // The values are read by position below, so this column order must match the indexes 0 to 9.
    // RID settles the order of lines with equal Pos. A bill without lines gives an empty list,
    // just like an unknown code.
    RecordsetPtr rs = ado().getNewRecordset(
        QStringLiteral("SELECT DD.RID, DD.FK_Prodotto, DD.CodProdotto, DD.DescProdotto, DD.Quantita, DD.Prezzo, "
                       "DD.FK_Iva, DD.ValoreIva, DD.FK_UM, DD.Pos "
                       "FROM DistintaBaseDettagli DD INNER JOIN DistintaBase D ON DD.FK_DistintaBase = D.RID "
                       "WHERE D.CODICE = ? ORDER BY DD.Pos, DD.RID"),
        {sCodice}, sOrigine);
    if (!rs) {
        ado().disconnect();
        return std::nullopt;
    }
    // Null keys and positions become 0, while quantity, price and VAT value stay QVariant so that
    // Null remains distinct from zero.
    const auto intero = [](const QVariant& v) { return v.isNull() ? 0 : qint32(v.toLongLong()); };
    QList<cComponenteDistinta> l;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
        cComponenteDistinta c;
        c.lRid = intero(rs->value(0));
        c.lProdotto = intero(rs->value(1));
        c.sCodice = rs->value(2).toString();
        c.sDescrizione = rs->value(3).toString();
        c.quantita = rs->value(4);
        c.prezzo = rs->value(5);
        c.lIva = intero(rs->value(6));
        c.valoreIva = rs->value(7);
        c.lUM = intero(rs->value(8));
        c.iPos = intero(rs->value(9));
        l << c;
    }
    chiudiRecordset(rs);
    ado().disconnect();
    return l;
}
