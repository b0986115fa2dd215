#pragma once
// A bill of materials as its card shows it: the header fields of the card
// (key label, code with its prefix, barcode, extra code, description,
// category, group, unit) and the component lines of cRigheDistinta, with
// the record operations of the card: the mandatory-field check, saving,
// deleting, clearing, loading. Window-free; the bill-of-materials window
// copies its fields into the record before an operation and shows the
// record afterwards.
//
// Storage
//   DistintaBase         one row per bill; CODICE is "#" followed by the
//                        code typed on the card.
//   DistintaBaseDettagli the component lines, read in Pos order; Pos is the
//                        line's rank among the lines the card keeps, so
//                        every reader sees the components in the card's
//                        order.
//   Prodotti             the product record of the bill (same CODICE,
//                        DISTINTABASE = 1), written by
//                        salvaDistintaInProdotti in the same transaction,
//                        so that documents can sell the kit.
//   A save and a delete each run in one transaction: the bill, its lines
//   and its product record are stored together or not at all.
//
// The code is mandatory and unique among bills: two bills with one code
// would share one product record, and a document would expand it into
// whichever bill the database returns first.

#include "orders/cRigheDistinta.h"

#include <QHash>
#include <QString>
#include <optional>

// A code field of the card: the code shown, its tag (the referenced row's
// key as decimal text: "-1" none chosen, empty when a loaded bill has none)
// and the description label beside it.
struct cCampoCodiceDistinta {
    QString sTesto;
    QString sTag = QStringLiteral("-1");
    QString sDescrizione;
};

// The kit's weight and parcels from its components.
struct cPesoColliDistinta {
    float fPeso = 0;
    qint32 lColli = 0;
};

class cDistintaBase
{
public:
    // The prefix shown before the code box; every stored code starts with it.
    static QString precodice() { return QStringLiteral("#"); }
    // The window's type name: the start of every tag of the database calls.
    static QString modulo() { return QStringLiteral("frmDistintaBase"); }
    static QString didascaliaBase() { return QStringLiteral("Distinta Base"); }

    // The card works on the lines given (the list panel's), or on its own.
    explicit cDistintaBase(cRigheDistinta* righe = nullptr);
    cDistintaBase(const cDistintaBase&) = delete;
    cDistintaBase& operator=(const cDistintaBase&) = delete;

    // --- The card -------------------------------------------------------------
    QString lblRID = QStringLiteral("-1");  // the bill's key; "-1" on a new card
    QString txtCodice;                      // the code without the prefix
    QString txtCodiceTag;                   // the stored code with the prefix after a load
    bool bCodiceBloccato = false;           // the code box is locked on a stored bill
    QString txtBarCode;
    QString txtExtraCod;
    QString txtDescrizione;
    cCampoCodiceDistinta categoria;         // txtCategoria / lblCategoria
    cCampoCodiceDistinta gruppo;            // txtGruppo / lblGruppo
    cCampoCodiceDistinta unitaMisura;       // txtUnitaMisura / lblUnitaMisura
    QString sDidascalia = didascaliaBase(); // the window caption
    bool bModificato = false;               // the unsaved-changes flag
    // The barcode was generated from the clock (not typed): a save moves it
    // on to the next free code when another article took it meanwhile.
    bool bBarcodeGenerato = false;

    cRigheDistinta& righe() { return *m_righe; }
    const cRigheDistinta& righe() const { return *m_righe; }

    // The key in lblRID as a number (0 when it is not one).
    qint32 chiave() const;
    // The stored code of the card: the prefix followed by the code typed.
    QString codiceCompleto() const { return precodice() + txtCodice; }

    // --- Operations -------------------------------------------------------------
    // The mandatory fields (code on a new bill, barcode, description) with the one
    // "Attenzione:" message; true when they are all there.
    bool controllaInserimento();
    // Writes the bill, its lines and its product record in one transaction,
    // then shows the stored bill. False when the check refused it or
    // anything failed (reported): the card then keeps everything.
    bool saveRecord();
    // Deletes the lines, the bill and its product record in one transaction
    // after the question; a new card is only cleared (false).
    bool deleteRecord();
    // Asks to save unsaved changes, then clears the card for a new bill.
    // False when the save asked for failed (the card unchanged).
    bool newRecord();
    // Empties the card (lines included); the code box's lock and tag stay.
    void clearFields();
    // Reloads the bill shown; nothing on a new card.
    void refreshRecord();
    // Loads the bill by key (lRid >= 1), else by its stored code, else by
    // barcode or extra code; exact comparisons, the first row only. True
    // when found (the card replaced); the card is unchanged otherwise. The
    // unsaved-changes flag is cleared whenever the query ran.
    bool showData(qint32 lRid, const QString& sCodice, const QString& sBarcode);
    // Loads the lines of the bill in lblRID in Pos order: a free-text line
    // with its stored price, any other line with the product's current
    // sale price for the default customer. False when the query failed
    // (the list is then empty).
    bool showDettagli();

    // --- What a save derives from the lines -----------------------------------
    // The VAT key of the kit: that of the first line, among those not marked
    // deleted, with the highest rate above 0; -1 when none has one.
    qint32 getIDIvaDistinta() const;
    // The kit's weight and parcels from the lines not marked deleted:
    // weight = sum of quantity x product weight; parcels = sum of quantity
    // x product parcels, rounded to a whole number (halves to even) after
    // every line. Runs queries: inside a save, on its transaction.
    cPesoColliDistinta getTotPesoColliDistinta() const;

private:
    QString origine(const QString& sProcedura) const { return modulo() + QStringLiteral(".") + sProcedura; }
    bool saveDettagli(qint32 lRid);

    cRigheDistinta m_righeProprie;
    cRigheDistinta* m_righe;
    // The Pos each stored line had when the lines were loaded (by RID): a
    // line whose rank changed is rewritten even when unchanged otherwise.
    QHash<qint32, int> m_posCaricate;
};
