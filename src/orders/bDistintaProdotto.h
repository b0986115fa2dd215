#pragma once
// The product record of a bill of materials: the Prodotti row with the
// bill's code and DISTINTABASE = 1 that documents and the counter-sales
// client sell and expand into the bill's lines.

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// Inserts or updates (decided by the count of Prodotti rows with the code)
// the twelve columns the bill owns: CODICE (insert only), BARCODE,
// EXTRACODICE, DESCRIZIONE, FK_CATEGORIA, FK_GRUPPO, FK_UNITAMISURA,
// FK_IVA, DISTINTABASE (1), EAN13CODE (from the barcode, as the product
// card writes it), COLLI and PESO. Every other column (prices, stock,
// brand, dates, FK_ORDINE) is left as it is. Keys of 0 or less are written
// as Null. Every row with the code is updated. Runs inside the caller's
// transaction; false when a statement failed (reported).
bool salvaDistintaInProdotti(const QString& sCodice, const QString& sBarcode, const QString& sExtraCodice,
                             const QString& sDescrizione, qint32 lCategoria, qint32 lGruppo, qint32 lUnitaMisura,
                             qint32 lIva, qint32 lColli, float fPeso);

// One component of a kit product as documents expand it.
struct cComponenteDistinta {
    qint32 lRid = 0;       // DistintaBaseDettagli key
    qint32 lProdotto = 0;  // component product, 0 for none
    QString sCodice;
    QString sDescrizione;
    QVariant quantita;     // as stored (Null stays invalid)
    QVariant prezzo;
    qint32 lIva = 0;
    QVariant valoreIva;
    qint32 lUM = 0;
    qint32 iPos = 0;
};

// The components of the kit product with the code (the bill whose CODICE
// is that code), in the order the bill's card shows them (Pos). Nothing
// when the query failed (reported); an empty list when no bill has the
// code.
std::optional<QList<cComponenteDistinta>> leggiComponentiDistinta(const QString& sCodice, const QString& sOrigine);
