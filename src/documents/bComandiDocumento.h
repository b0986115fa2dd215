#pragma once
// What the document window's commands compute from the document, without
// the window: the weight and parcels of the lines, the document derived
// from this one, the product keys for the stock view, the barcode label
// list, the journal entry proposed from the document and the statements of
// the document and journal searches. See docs/document-model.md.

#include "documents/cDocumento.h"

#include "platform/Currency.h"

#include <QString>
#include <QtGlobal>

// --- Weight and parcels ---------------------------------------------------------

struct cPesoColli {
    float sngPeso = 0;
    qint16 iColli = 0;
    qint64 lColli = 0;      // the parcels as computed, before the range check
    bool bFuoriLimite = false;
};

// Weight and parcels of the lines that are neither deleted nor kit
// components: weight += quantity x PESO (single precision); parcels :=
// the nearest whole number, halves to even, of COLLI x quantity + parcels,
// line by line. Parcels beyond the 16-bit range give 0 and bFuoriLimite.
cPesoColli calcolaPesoColli(const cDocumento& doc);
// The same, with the message "Impossibile impostare il numero dei colli a
// …" when the parcels are beyond range.
cPesoColli getNewPesoColli(const cDocumento& doc);

// --- Deriving a document --------------------------------------------------------

// What the user chooses for the derived document: its type and its two
// sides (field and caption).
struct cSceltaGeneraMovimento {
    qint32 lTipo = -1;
    qint32 lTipoApplicato = -1;   // the type the sides were chosen for
    cLatoDocumento origine;
    cLatoDocumento destinazione;
};

// The choice the derivation starts from: this document's type and sides.
cSceltaGeneraMovimento sceltaIniziale(const cDocumento& doc);

// A line is chosen for the derived document when it is visible (neither
// deleted nor a kit component nor hidden) and highlighted.
bool rigaSelezionata(const cRigaDocumento& r);
int righeSelezionate(const cDocumento& doc);

// Fills nuovo, a new document with the chosen type already applied
// (caricaMovimento), from src: today's date, the year AnnoCorrente, the
// chosen sides, src's payment terms, bank, references and shipping values
// (not its shipping payment nor the special-list texts), bEdit, and the
// chosen lines as new lines (no key, no brand, stored quantity 0). A chosen
// kit line brings its component lines along, linked to the new kit line.
// The totals are computed.
void riempiDocumentoDerivato(const cDocumento& src, const cSceltaGeneraMovimento& scelta, cDocumento& nuovo);

// --- Lists handed to other windows ------------------------------------------------

// The product keys of the visible lines with a product, each followed by
// ", " but the last ("12, 15, 12"); empty when there is none.
QString listaProdottiGiacenze(const cDocumento& doc);

// One label row per line, deleted and component lines included, free lines
// (code starting with "/") left out: product key, tab, quantity (decimal
// comma), carriage return.
QString listaBarCode(const cDocumento& doc);

// --- Journal --------------------------------------------------------------------

// What a journal entry opened from the document receives.
struct cPrimaNotaDaDocumento {
    qint32 lIdMovimento = -1;
    qint32 lIdCausale = -1;
    qint32 lIdAnagrafe = 0;
    qint32 lIdPagamento = -1;
    QString sDescrizione;
    QString sRiferimenti;
    QString sCodPartita;
    Currency importo;
    Currency iva;
};

// False, after "Il Movimento selezionato non è stato ancora salvato." and
// its second line, for a document never saved.
bool controllaMovimentoSalvato(const cDocumento& doc);
// The entry proposed from the document with the causal: the counterpart of
// the customer or supplier side (origin first), 0 when there is none; the
// description "type N.number DEL date", also the references.
cPrimaNotaDaDocumento primaNotaDaDocumento(const cDocumento& doc, qint32 lIdCausale);

// The causals that post journal entries.
QString sqlCausaliPrimaNota();
// The journal entries of the document: those naming it, its posted entry
// and its payment entry, newest first. The number column per database kind
// (dialect blocks).
QString sqlPrimaNotaDocumento(const cDocumento& doc);

// --- Searches of the window -----------------------------------------------------

// The documents of the year (and, once a type is applied, of that type),
// newest first, with the number column per database kind.
QString sqlRicercaDocumenti(qint32 iAnno, qint32 lTipo);
// The customers (TIPO "C") or suppliers ("F") of the party search.
QString sqlRicercaAnagrafiche(bool bClienti);
