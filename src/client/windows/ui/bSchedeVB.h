#pragma once
// Pieces shared by the till's record cards that are opened by their number
// (a customer's card and a payment's card).

#include "common/ui/cEditorRecord.h"

#include <QString>

namespace client {

// The card's frame: opened by key, a number field "NUM." that is not typed
// (it shows "(Auto)" until saved), a description field of up to 255
// characters in mixed case, a print button, no F3 search on the code.
cImpostazioniEditor impostazioniSchedaVB(const QString& sModulo, const QString& sTabella, const QString& sTitolo,
                                         const QString& sEtichettaDescrizione);

// Only the digits 0-9, at least one.
bool soloCifreVB(const QString& s);

// A number typed as digits, held to what a key can be.
qint32 numeroVB(const QString& s);

}
