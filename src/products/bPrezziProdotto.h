#pragma once
// The price arithmetic of the product card, without the window: the net and
// gross purchase price, the net and gross list price 1, the markup and the
// reference list price. The card keeps these six values as texts formatted
// with the company's price decimals, and every step reads the texts as they
// are shown: a value written by one step is read back, rounded to its shown
// decimals, by the next (markup 33,33 on 3 gives 3,9999, shown 4,00, which
// gives back 33,33). So the functions work on the texts themselves.
//
// Arithmetic is exact decimal (Currency, 4 decimals):
//   net to gross   VAT amount = net x percent / 100, rounded to 4 decimals
//                  ties to even; gross = net + VAT amount;
//   gross to net   net = gross x 100 / (100 + percent), one division
//                  rounded once to the shown decimals;
//   markup         100 x (list - purchase) / purchase, rounded once to the
//                  shown decimals;
//   list price     purchase + purchase x markup / 100 (the product rounded
//                  to 4 decimals ties to even).
// Shown values are rounded half away from zero.

#include "platform/Currency.h"

#include <QString>
#include <optional>

namespace prezzi {

// The six price fields of the card, as shown.
struct cCampiPrezzo {
    QString acquisto;      // txtPrezzoAcquisto
    QString acquistoLordo; // txtPrezzoAcquistoLordo
    QString listino1;      // txtListino1
    QString listino1Lordo; // txtListino1Lordo
    QString ricarico;      // txtRicarico
    QString pListino;      // txtPListino
};

// The field that was left (txtIva: the VAT rate changed or a product was
// loaded).
enum class Campo { Acquisto, AcquistoLordo, Listino1, Listino1Lordo, Iva, Altro };

// A field's text as a value: an Italian number, 0 for anything else.
Currency leggi(const QString& sTesto);
// A value as shown: thousands grouping and exactly iDecimali decimals.
QString scrivi(Currency v, int iDecimali);

Currency lordoDaNetto(Currency netto, Currency percentoIva);
// Nothing when the percent is -100 (no net price gives that gross).
std::optional<Currency> nettoDaLordo(Currency lordo, Currency percentoIva, int iDecimali);
// Nothing when the purchase price is 0.
std::optional<Currency> ricarico(Currency acquisto, Currency listino, int iDecimali);
Currency listinoDaRicarico(Currency acquisto, Currency ricarico);

// The conversion for the field left, then the reference price (filled from
// the gross list price 1 with 2 decimals while it reads 0) and the markup
// recomputed. False when a conversion is impossible (VAT -100 %): the texts
// written before stay, the others keep their values.
bool ricalcolaPrezzi(cCampiPrezzo& c, Campo campo, Currency percentoIva, int iDecimali);

// bDaRicarico true: the net list price 1 from the purchase price and the
// markup ("0,00" and nothing more when either is 0), then everything leaving
// the list price does. False: the markup from the purchase price and the net
// list price 1 ("0,00" when the purchase is 0 or the list price not above 0).
bool calcolaRicarico(cCampiPrezzo& c, bool bDaRicarico, Currency percentoIva, int iDecimali);

// After leaving the gross list price 1: whether to ask "Si desidera
// aggiornare il Prezzo di Listino?" (the reference and the gross list price
// differ at 2 decimals, and the option PrezzoListino is not set); on Yes the
// card writes the gross list price with 2 decimals into the reference.
bool chiedereAggiornaListino(const cCampiPrezzo& c, bool bPrezzoListino);
void aggiornaListino(cCampiPrezzo& c);

} // namespace prezzi
