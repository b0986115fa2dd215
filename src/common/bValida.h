#pragma once
// The code lookups of the back office: one routine per master table turns a
// typed code into its record. Each takes a code, a description and a key by
// reference (some take further values after the key) and
//   - finds the record by its code (parties by their number), or, when the
//     code is empty, by its key;
//   - writes back the stored code, the description and the key (and the
//     further values);
//   - for a code that does not exist shows "Codice: <code> inesistente!" and
//     empties the code; description and key keep what the caller passed;
//   - for a query that failed shows nothing more than the access object's
//     report of it and changes nothing (see ultimaRicercaFallita).
// A key of 1 or more after the call means the record was found. Callers pass
// fresh values (empty description, key 0) for a lookup by code. A lookup by
// a key that no longer exists changes nothing and shows nothing.
//
// Columns are read tolerantly: a Null text is empty, a Null number 0. A VAT
// rate whose value is Null is the one exception: that rate is not found (a
// rate of 0 % would silently be wrong).
//
// Codes travel as literals between quote markers (quoteText): quotes,
// apostrophes and "¤" in a code are looked up as themselves.
//
// The routines are window-free. What they need of the user interface comes
// through two hooks that the user-interface layer installs (see
// installaSelettoreElenco in common/ui/frmSelectElement.h) and tests replace:
// the list picker, for a product code that matches several products, and
// the busy pointer. Messages go through the message facade.

#include "platform/cRecordset.h"

#include <QList>
#include <QString>
#include <functional>

// --- Hooks --------------------------------------------------------------------

// What the list picker hands back.
struct cSceltaElenco {
    bool bSelected = false;      // the user confirmed a choice
    bool bUserSelectNew = false; // the user asked for a new record ("&Nuovo")
    QList<qint32> ridScelti;     // the RID of every chosen row, in list order
};

// The list picker: shows the rows of the recordset with the columns
// described by sColumns ("Caption¤width¤FIELD|..."), lets the user choose
// one row (several with bMulti) and, on a confirmed choice, leaves the
// recordset on the first chosen row. A picker that is not installed
// chooses nothing.
using SelettoreElenco =
    std::function<cSceltaElenco(cRecordset& rs, const QString& sColumns, bool bCmdNewVisibile, bool bMulti)>;
// Installs the picker; returns the previous one.
SelettoreElenco setSelettoreElenco(SelettoreElenco f);
// Runs the installed picker.
cSceltaElenco scegliElemento(cRecordset& rs, const QString& sColumns, bool bCmdNewVisibile = false,
                             bool bMulti = false);

// The busy pointer: called with true when a lookup starts working and with
// false when it is done (calls nest: a caller's own busy pointer stays).
using ClessidraLookup = std::function<void(bool bOccupato)>;
ClessidraLookup setClessidraLookup(ClessidraLookup f);

// True when the last lookup by code or key could not run its query (a lost
// connection, ...): the access object has reported the error, no "inesistente"
// message was shown and code, description and key are as the caller passed
// them.
bool ultimaRicercaFallita();

// --- Lookups by code --------------------------------------------------------------
// Every routine below: sCodice in/out, sDescrizione out, lRid in/out.

// Parties (Anagrafiche): the code is the party's number: the number the
// code starts with ("12abc" looks up 12; no leading digits look up 0); it
// comes back as the stored number.
void validaAnagrafe(QString& sCodice, QString& sDescrizione, qint32& lRid);
// lRidPagamento out: the party's payment terms (0 when none).
void validaAnagrafePagamento(QString& sCodice, QString& sDescrizione, qint32& lRid, qint32& lRidPagamento);
void validaCliente(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaFornitore(QString& sCodice, QString& sDescrizione, qint32& lRid);

void validaCategoria(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaCategoriaSconto(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaFasciaCliente(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaMarca(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaCollezione(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaPagamento(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaBanca(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaFormatoCarta(QString& sCodice, QString& sDescrizione, qint32& lRid);
// sngValore out: the rate in percent. A rate whose value is Null is not found.
void validaIva(QString& sCodice, QString& sDescrizione, qint32& lRid, float& sngValore);
void validaColore(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaGruppo(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaVenditore(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaUnitaMisura(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaFinestra(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaConfezione(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaCausale(QString& sCodice, QString& sDescrizione, qint32& lRid);
// Only causals that write a journal entry (GENERAPN not 0) are found.
// bGeneraScad out: due dates are generated; bScadenzeNegative out: due
// dates are negative (left as passed when the causal does not say).
void validaCausaleScadenze(QString& sCodice, QString& sDescrizione, qint32& lRid, bool& bGeneraScad,
                           bool& bScadenzeNegative);
void validaCentroCosto(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaConto(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaMagazzino(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaSpedizione(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaDocumento(QString& sCodice, QString& sDescrizione, qint32& lRid);
// The document type's withholding switch and rates and its price switches.
void validaDocumentoEsteso(QString& sCodice, QString& sDescrizione, qint32& lRid, bool& bUsaRDA, float& sngRDA1,
                           float& sngRDA2, bool& bUsaPrezziIva, bool& bStampaElencoSpeciale,
                           bool& bModificaPrezzoAcquisto);
void validaAspetto(QString& sCodice, QString& sDescrizione, qint32& lRid);
void validaCausaleTrasporto(QString& sCodice, QString& sDescrizione, qint32& lRid);

// Counters have no code: always by key; a key below 1 after the call shows
// "Numeratore inesistente!".
void validaNumeratore(QString& sDescrizione, qint32& lRid);

// --- Products ------------------------------------------------------------------

// A product by its code, its barcode or its extra code; the code comes back
// as the product's CODICE whichever matched.
void validaProdotto(QString& sCodice, QString& sDescrizione, qint32& lRid);

// A product with what a document line needs of it.
//   sngIva          VAT rate (left as passed when the product has none)
//   sCodIva         VAT code (empty when none)
//   lRidUM, sCodUM  unit of measure (0 / empty when none)
//   sCodMarca       brand code
//   bElencoSpeciale 1 when the product belongs to the special list, else 0
//   dGiacenza       stock: the product's total with lRidMagazzino 0 or less,
//                   else its quantity in that warehouse (all layers summed)
//   bPrefisso       the code is matched as the beginning of CODICE
//   bCreaNuovo      in: when nothing is found, ask whether to create a new
//                   product; out: true only when the user answered Yes (the
//                   typed code is then kept for the new product's card)
//   bMulti          the picker lets the user choose several products
//   sRidScelti      in multiple choice, every chosen key followed by ","
//                   is appended; emptied whenever one product is read
// Several matching products open the list picker. Closing it without a
// choice chooses nothing: the key stays as passed, the typed code is kept
// and no message is shown. In multiple choice with products chosen, the
// values from sCodice to dGiacenza are left as passed.
void validaProdottoEsteso(QString& sCodice, QString& sDescrizione, qint32& lRid, float& sngIva, QString& sCodIva,
                          qint32& lRidUM, QString& sCodUM, QString& sCodMarca, quint8& bElencoSpeciale,
                          double& dGiacenza, bool bPrefisso, bool& bCreaNuovo, bool bMulti, QString& sRidScelti,
                          qint32 lRidMagazzino);

// The column list of the picker of validaProdottoEsteso.
QString colonneSceltaProdotto();

// --- The counter-sales client's members ----------------------------------------
// The client has members of its own (client/startup/bQuarneloClientVB.h
// names them); they follow the contract above with these differences: the
// module in the query tag and in an error report is gNomeModulo; when
// several rows match, the one with the lowest key is read; every member but
// the group's looks up by any key when the code is empty.

enum class LookupClient {
    Aspetto,          // AspettoEsteriore
    Magazzino,        // Magazzini
    TipoDocumento,    // TipoDocumenti (ValidaTipoDocumento)
    Conto,            // PianoConti
    Causale,          // Causali
    CausaleTrasporto, // CausaliTrasporto
    Categoria,        // CategorieMerceologiche
    Documento,        // TipoDocumenti (validaDocumento)
    Gruppo,           // Gruppi; by key only for a key above 0
    Marca,            // Marche
    Spedizione,       // Spedizioni
    Venditore,        // Venditori, by CODICE or CODICEEXTRA
    // Anagrafiche, customers and suppliers alike; by key only for a key of
    // 1 or more. A code that reads as a number as a whole is compared with
    // NUMERO ("007" finds 7), any other with CODICEEXTRA; the code comes
    // back as the party's number.
    Anagrafica,
};
void validaClient(LookupClient quale, QString& sCodice, QString& sDescrizione, qint32& lRid);

// Payment terms with the key as a text: by key only when the text reads as
// a positive number; the key comes back as the text of RID. Found or not
// is decided by that number: a positive one never shows the message.
void validaPagamentoClient(QString& sCodice, QString& sDescrizione, QString& sRid);

// A product by CODICE, BARCODE or EXTRACODICE (or by key), with its VAT
// rate (left as passed when the product has none) and VAT code (empty when
// none).
void validaProdottoClient(QString& sCodice, QString& sDescrizione, qint32& lRid, float& sngIva, QString& sCodIva);

// DESCRIZIONE of the product with that key; empty when there is none. No
// message.
QString descrizioneProdottoClient(qint32 lRid);
