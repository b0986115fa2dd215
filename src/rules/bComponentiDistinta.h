#pragma once
// The components of a bill of materials (a kit): the document window's kit
// price and expansion, and the till's kit price and component lines, all
// take them from here, so all see the same components. See
// docs/document-model.md and docs/counter-sale-model.md.

#include "platform/Currency.h"
#include "rules/bImportiRiga.h"

#include <QList>
#include <QString>

// In a namespace of its own: the orders folder has a record of the same
// name, and the two must never meet in one program under one name.
namespace regole {

// One component row of a kit (DistintaBaseDettagli), in the kit's order.
struct cComponenteDistinta {
    qint32 lRid = 0;            // DistintaBaseDettagli.RID
    qint32 lIdProdotto = 0;     // 0: a free-text row without product
    QString sCodice;            // CodProdotto as stored on the row
    QString sDescrizione;       // DescProdotto as stored on the row
    QString sMarca;             // brand code of the product, empty when none
    Decimale quantita;          // quantity per kit; Null reads 0
    Currency prezzo;            // stored price (free-text rows); Null reads 0
    qint32 lIdIva = 0;          // FK_Iva; 0 when Null
    QString sCodIva;            // the VAT row's code and description, empty
    QString sDescIva;           //   when the row names none or it is gone
    Decimale valoreIva;         // the rate stored on the row (ValoreIva)
    qint32 lIdUM = 0;           // FK_UM; 0 when Null
    QString sUM;                // unit code, empty when none
    qint32 iPos = 0;
};

// The components of the kit whose DistintaBase.CODICE is sCodice, ordered
// by Pos (then by key). A row without a VAT row, product, brand or unit is
// still read: its stored rate and texts stand. An unknown code gives no
// rows; ok is false when the lookup failed (already reported). sFinestra
// names the window in the statement's tag and in the error report.
QList<cComponenteDistinta> leggiComponentiDistinta(const QString& sCodice, bool* ok = nullptr,
                                                   const QString& sFinestra = QStringLiteral("frmMovimento"));

} // namespace regole

using regole::cComponenteDistinta;
using regole::leggiComponentiDistinta;
