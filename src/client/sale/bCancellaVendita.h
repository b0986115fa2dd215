#pragma once
// Deleting a saved counter sale, without the window. A sale is one
// sub-number of a document: its stored lines go, each giving back the stock
// it took (its stored quantity, at its stored layer cost); when other sales
// of the document remain, the header totals, the sale's journal entry, its
// collection entry and the due dates are rewritten for what remains; when
// none remains, the document goes with its entries, due dates and links.
// One unit of work, the header and the sale's lines locked first: two tills
// deleting the same sale give its stock back once, and a till adding a sale
// to the same document waits for the deletion to end.

#include "client/sale/cVendita.h"
#include "doctypes/bTipoDocumento.h"
#include "platform/Currency.h"
#include "rules/cEsitoRegola.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace client {

// What the deletion takes from the sale shown: which sale, and the settings
// of its document type. Number, date, customer, entries and payment terms
// are read again from the stored header.
struct cVenditaDaCancellare {
    qint32 lRid = -1;                 // Movimenti key of the document
    qint32 lSottoProgressivo = 0;     // the sale's EXTRAPROG
    qint32 lPagamento = 0;            // payment terms when the header has none
    cInfoTipoDocumento tipo;          // causal, stock and due-date switches
};

// The sale the model shows (lRid below 1: never saved).
cVenditaDaCancellare venditaDaCancellare(const cVendita& v);

// What one run of the deletion did.
struct cEsitoCancellazione {
    bool bDocumentoRimosso = false;   // no sale remained: the document went
    Currency totale;                  // the document total after the deletion
    qint32 lNumero = 0;               // the document's number
    Currency totaleVendita;           // the deleted sale's total, as its lines stored it
    QString sMessaggio;               // shown after the roll-back; empty when reported
};

// The message of a sale that is no longer stored.
QString messaggioMovimentoNonTrovato();
// The question before deleting a sale ("Eliminare il movimento con
// progressivo 0012/0002?").
QString domandaCancellaVendita(qint32 lProgressivo, qint32 lSottoProgressivo);
// Told after a sale was deleted on a till with a register: its receipt
// stays printed and in the register's day, the link has no command to void
// it, and a return rung in the till would lower the books a second time.
QString messaggioScontrinoVenditaEliminata(qint32 lNumero, qint32 lSottoProgressivo, const Currency& totale);
// The same when the receipt was still waiting for the link and was taken
// out of its queue: the register never prints it.
QString messaggioScontrinoVenditaRitirato(qint32 lNumero, qint32 lSottoProgressivo, const Currency& totale);
// The texts the rewritten entries carry: "Vendita al Banco N° 0012 del
// 16/12/2026", the collection's with "Incasso " before it, and the matching
// code "VB/12" (thousands separated).
QString descrizioneVenditaBanco(qint32 lNumero, const QDate& dData);
QString codicePartitaBanco(qint32 lNumero);

// The documents the back office generated from the sale's document, one
// line each, when deleting this sale removes the document; empty otherwise.
// nullopt when the read failed (reported).
std::optional<QStringList> documentiGeneratiDaRimuovere(const cVenditaDaCancellare& c);
// The warning naming them; true when there are none or the cashier goes on.
bool confermaDocumentiGenerati(const cVenditaDaCancellare& c);

// The deletion's statements on the caller's transaction (a conversion runs
// them in its own). False: roll back, then show e.sMessaggio when it is not
// empty.
bool unitaCancellaVendita(const cVenditaDaCancellare& c, cEsitoCancellazione& e);

// The whole deletion: one unit of work, then its message. Fatto (chiave()
// 1 when the document went, 0 when it stays); Fallito, everything told.
cEsitoRegola cancellaVendita(const cVenditaDaCancellare& c, cEsitoCancellazione* pEsito = nullptr);

} // namespace client
