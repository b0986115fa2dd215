#pragma once
// What the till's print of a sale reads and writes without the window: the
// print date of the sale's document, whether the client prints a document
// type, whether the sale holds a special-list product, and the selections
// the sale's reports apply. The print itself (print database, report,
// printer) is the bill window's (ui/frmMainStampa.cpp).

#include "client/sale/cVendita.h"

#include <QDate>
#include <QString>

namespace client {

// The print date of document lRid: oggi (bImposta) or none. False when
// the key names no document or the update failed (reported).
bool scriviDataStampa(qint32 lRid, bool bImposta, const QDate& oggi = QDate::currentDate());

// Whether the client prints documents of type lTipo (NonStampareVB 0 or
// Null); a key of no type prints too. A failed read is reported and
// answers true, as a type without the setting does.
bool getIfPrintDoc(qint32 lTipo);

// The sale holds a live line of a special-list product (removed lines do
// not count).
bool verificaPresenzaProdottiElencoSpeciale(const cVendita& v);

// The report selections of a sale's document: the document, and its
// special-list lines.
QString selezioneDocumento(qint32 lRid);
QString selezioneElencoSpeciale(qint32 lRid);

} // namespace client
