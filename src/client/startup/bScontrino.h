#pragma once
// The receipt a closed sale hands to the cash-register link: one "REP"
// record per line (code, description, quantity, unit price with VAT, "1",
// VAT rate) and the "TOT" record, joined by the record separator.
//
// How the closing of a sale uses it: it fills one cRigaScontrino per saved
// line from the sale's typed values (never from a grid's formatted text),
// and hands testoScontrino() to the link's sendData once, after the save
// has committed. Handed over before the commit, a save that then rolled
// back would still print its receipt, and saving again would print it
// twice.

#include "platform/Currency.h"

#include <QList>
#include <QString>

namespace client {

struct cRigaScontrino {
    QString sCodice;
    QString sDescrizione;
    Currency cQuantita;
    // Unit price with VAT, already at the cent.
    Currency cPrezzo;
    Currency cAliquotaIva;
};

// Quantity x unit price rounded to the cent, halves away from zero, in one
// step from the exact product, as the register multiplies.
Currency importoRigaScontrino(const Currency& quantita, const Currency& prezzo);
// The sum of the line amounts: the total the register itself prints.
Currency totaleScontrino(const QList<cRigaScontrino>& righe);
// The "REP" record of one line.
QString recordREP(const cRigaScontrino& riga);
// The "REP" records and the "TOT" record joined by the record separator;
// empty for a receipt without lines.
QString testoScontrino(const QList<cRigaScontrino>& righe);

}
