#pragma once
// What the conversion of a customer order into a product needs beyond the
// order itself: prices, the receiving warehouse, the product's group, VAT
// rate, unit, brand, supplier and sales discount category, and the type of
// the production document. The dialog frmProduzioneWizard gathers them
// (writing nothing) and hands them back as one cDatiProduzione that the
// conversion reads after the dialog has closed; the rules below are the
// dialog's own, kept free of the window so that they can be checked alone.

#include "platform/Currency.h"

#include <QString>
#include <QStringList>

struct cDatiProduzione {
    Currency curPAcquisto;
    Currency curPVendita;
    // Keys of the rows chosen; 0 or less: nothing chosen.
    qint32 lIDMagPredefinito = -1;       // Magazzini
    qint32 lIDGrpPredefinito = -1;       // Gruppi
    qint32 lIDIvaPredefinita = -1;       // Iva
    qint32 lIDMarcaPredefinita = -1;     // Marche
    qint32 lIDFornitorePredefinito = -1; // Anagrafiche
    qint32 lIDTipoDocPredefinito = -1;   // TipoDocumenti
    qint32 lIDCatScoVen = -1;            // CategorieSconti
    qint32 lIDUniMis = -1;               // UnitaMisura
    // True unless the user confirmed with every mandatory field filled.
    bool bCancel = true;

    // The unloaded dialog's values: prices 0, keys -1; bCancel is kept.
    void azzera();
};

// One line per mandatory field without a key, in the order the user is
// told: group, warehouse, VAT rate, unit, then the production document
// type (without a type the conversion would write a document of no type,
// numbered on no counter).
QStringList righeMancantiProduzione(const cDatiProduzione& d);
// The refusal of a confirmation: "Impossibile convertire in prodotto:", a
// carriage return, then each line followed by a carriage return.
QString messaggioMancantiProduzione(const QStringList& righe);

// A typed price as the conversion takes it: formatted with iDecimali
// decimals (so rounded to them) and read back; a text that is no number
// gives 0.
Currency prezzoProduzione(const QString& sTesto, int iDecimali);

// The whole number a key text starts with (a field's key, an option's
// value), made whole as the option loading does: "12", "12abc" and " 12"
// give 12; an empty text, a text with no leading number, or a number
// outside the 32-bit range give 0.
qint32 chiaveDaTesto(const QString& sTesto);

// The option that names the product group: GruppoProdCL for an order worked
// on the customer's account, GruppoProdInteg otherwise.
QString opzioneGruppoProduzione(bool bContoLavorazione);
// The key an option names (getOpzione, then chiaveDaTesto): 0 when the
// option is missing or empty.
qint32 chiaveOpzioneProduzione(const QString& sOpzione);
