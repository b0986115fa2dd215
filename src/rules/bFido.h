#pragma once
// A customer's balance on the customers' account of the journal and the
// credit limit (FIDO, checked when CTRLFIDO is 1), with the warning the
// document window shows when a document would exceed it. The routines only
// read; inside the caller's transaction they read on its connection.

#include "platform/Currency.h"

#include <QString>
#include <optional>

// Debits minus credits of the journal lines of the counterpart on the
// customers' account (option ContoClienti); with the option FidoAllaData
// at 1 only entries whose value date is not after today count, unless
// bTutteLeDate asks for every entry whatever its date (the till's collection
// shows the whole balance). 0 when there are no lines, and on failure
// (reported; pbLetto, when given, is then false).
Currency getSaldoCliente(qint32 lAnagrafe, bool* pbLetto = nullptr, bool bTutteLeDate = false);

// The credit still available to the counterpart: its limit minus its
// balance. bControllaFido comes back true when the counterpart's limit
// applies (CTRLFIDO exactly 1); otherwise, for a missing counterpart and on
// failure, it comes back false and the result is 0.
Currency controllaFuoriFido(qint32 lAnagrafe, bool& bControllaFido);

// By how much an amount overruns the available credit: the negative
// difference disponibile - importo when the limit applies and that
// difference is below 0, nothing otherwise. Saving a document passes its
// total; leaving the counterpart field passes 0 (the credit itself).
std::optional<Currency> scopertoFuoriFido(bool bControllaFido, Currency disponibile, Currency importo = Currency());

// The credit warning with the overrun formatted with 2 decimals. With
// bDomanda it is the save's question ("Si desidera continuare?"), to be
// asked with the exclamation icon, Yes and No, No as default; without, the
// notice shown with the exclamation icon and OK.
QString testoFuoriFido(Currency scoperto, bool bDomanda);
