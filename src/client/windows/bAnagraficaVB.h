#pragma once
// What the till's customer card does with the database, without the
// window: a new customer's defaults, the searches it opens, the check that
// a number typed over a stored customer is not another party's, and the
// save through the party record (parties/bAnagrafiche.h), which numbers a
// new customer inside its transaction over customers and suppliers, so
// that two tills, or a till and the back office, never give one number
// twice.

#include "parties/bAnagrafiche.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace client {

// A customer as the till creates it: TIPO "C", price list 1, no discount.
// The card never changes these three afterwards.
cAnagrafica nuovoClienteVB();

// The base statement of the till's customer search (customers only).
QString sqlRicercaClientiVB();
// The base statement of the payment-terms search.
QString sqlRicercaPagamentiVB();

// Whether a party other than lRidEscluso holds the number (customers and
// suppliers share the numbering); nothing when the query failed (reported).
std::optional<bool> numeroUsatoDaAltri(qint32 lNumero, qint32 lRidEscluso, const QString& sOrigine);
// The refusal of such a number.
QString messaggioNumeroUsato(const QString& sNumero);

// The outcome of the card's save.
struct cEsitoClienteVB {
    enum class Esito {
        Scritto,       // lRid and lNumero are the row written
        NumeroUsato,   // the typed number is another party's: nothing written
        Doppione,      // tax code or VAT number of another customer: sDoppione
        Errore         // reported already
    } esito = Esito::Errore;
    qint32 lRid = 0;
    qint32 lNumero = 0;
    QString sDoppione;
};

// Writes the customer: a new one (lRid 0 or less) takes the next number of
// the shared sequence; a stored one keeps the columns the card does not
// show as they were loaded in a, and is refused when its number belongs to
// another party.
cEsitoClienteVB salvaClienteVB(const cAnagrafica& a, const QString& sOrigine);

} // namespace client
