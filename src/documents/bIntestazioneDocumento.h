#pragma once
// The header fields of a document and its counterpart's data, without the
// window: what leaving the origin, destination, payment and bank fields does
// to the model, the proposal of the counterpart's payment terms, bank and
// discount, the credit-limit notice, the customer's delivery data for the
// shipping details, and the records that come back from the editors opened
// by a search's "&Nuovo". The questions and notices go through the message
// facade; moving the focus is the window's: the functions say when the
// field should get it back. See docs/document-model.md.

#include "documents/cDocumento.h"

#include "platform/Currency.h"

#include <QString>
#include <optional>

// What leaving a code field asks of the window.
struct cEsitoCampo {
    bool bFocus = false;            // put the focus back on the field
    std::optional<Currency> sconto; // the counterpart's discount, when its row was read
};

// The counterpart's payment terms and bank proposed into the header: other
// terms already in the field are replaced only when the user says so
// ("Il valore del campo [Mod. Pagamento] è stato modificato. ...", No the
// default), an empty field is filled silently, the same terms change
// nothing; likewise the bank. The result is the counterpart's discount
// (SCONTO, Null as 0), nothing when no counterpart has the key.
std::optional<Currency> getInfoContropartita(cDocumento& doc, qint32 lRid);

// The origin field left with the code typed. A code is looked up by the
// origin's kind (customer, supplier, warehouse); an unknown code leaves the
// field empty with key 0 (the lookup's message shown) and asks for the
// focus. An empty code empties the field (key -1) and, for a customer or
// supplier origin, the payment terms; the bank stays.
cEsitoCampo esciOrigine(cDocumento& doc, const QString& sCodice);

// The destination field left with the code typed. An empty code of a
// customer destination takes the default customer (option
// ClientePredefinito) when the setting MostraClienteVB is on and that
// customer exists; a typed code is always looked up by itself. An empty
// field of a customer or supplier destination empties payment terms and
// bank. A customer destination over its credit limit gets the notice each
// time.
cEsitoCampo esciDestinazione(cDocumento& doc, const QString& sCodice);

// The payment field left: a code looked up, or emptied (key -1) with the
// bank's description. True when the focus should go back to the field.
bool esciPagamento(cDocumento& doc, const QString& sCodice);
// The bank field left: a code looked up, or emptied (key -1). True when the
// focus should go back to the field.
bool esciBanca(cDocumento& doc, const QString& sCodice);

// The credit-limit notice for a customer: shown (exclamation, OK) when the
// customer's limit applies (CTRLFIDO 1) and its balance exceeds it. True
// when it was shown.
bool avvisoFuoriFido(qint32 lCliente);

// The customer's delivery data into the shipping values still empty
// (address, telephone, fax, the two special-list texts of its card and the
// last destination text typed), then today's date and the current time when
// none is set and the payment key of the header into lIdPagamento. A key
// that no counterpart has fills no address value.
void getInfoConsegnaCliente(cDocumento& doc, qint32 lRid);

// The key of the counterpart whose card completes the shipping details: the
// destination's when it is a customer or supplier, otherwise -1 (a warehouse
// shares its keys with no counterpart).
qint32 chiaveConsegna(const cDocumento& doc);

// The shipping values confirmed in the dialog into the model; a confirmed
// change marks the document changed. nuovi replaces the values whatever the
// answer (the dialog hands back the values it received when left without
// saving).
void applicaSpedizione(cDocumento& doc, const cSpedizione& prima, const cSpedizione& nuovi, bool bConfermata);
bool operator==(const cSpedizione& a, const cSpedizione& b);

// A record created in an editor opened from a search's "&Nuovo", by the
// element name the editor was opened with: "ClienteOrigine",
// "FornitoreOrigine", "MagazzinoOrigine", their "…Destinazione" sisters,
// "TipoDocumento", "TipoPagamento". A negative key changes nothing and
// gives false; otherwise the record fills its field (a type is then
// applied) and the document is marked changed, also for an unknown name.
bool recordDaEditor(cDocumento& doc, const QString& sElement, qint32 lRid);

// The year field: empty takes the calendar year; true when a year that
// differs from AnnoCorrente needs the user's confirmation.
QString annoValidato(const QString& sAnno);
bool annoDiverso(const QString& sAnno);
