#pragma once
// The back office's server-settings helpers: the data-source connection
// texts of its dialog, the password kept through a masked edit, and the
// reason of a failed connection. The reading of the settings is shared
// with the counter-sales client (common/bServer.h).

#include "common/bServer.h"

#include <QString>

// The data-source connection text the server-settings dialog stores:
// "DSN=" name ";UID=" user ";PWD=" password, a value that holds ";",
// braces or blanks at its ends written between braces so that the text
// still splits into its three attributes.
QString stringaDSN(const QString& sDsn, const QString& sUid, const QString& sPwd);
// The three values of a data-source connection text, read by key (names
// compared ignoring case; "Password" stands for "PWD"). A value whose key
// is missing leaves its variable as it was.
void leggiStringaDSN(const QString& sConnessione, QString& sDsn, QString& sUid, QString& sPwd);
// A connection text edited by the user from its masked form (see
// cConnectionString::maskPassword): every PWD or Password value that is
// still made of asterisks only takes back the value of the same attribute
// in the original text, so that the password, never shown, is kept.
QString ripristinaPassword(const QString& sModificata, const QString& sOriginale);

// Why the last connection failed, as the user may read it: the provider's
// texts, one a line, with every password of the connection text masked
// (a driver may repeat the text it was given). Empty when the last
// connection did not fail.
QString testoErroreConnessione();
// The same masking for any text about the connection connectionText.
QString mascheraPassword(const QString& sTesto, const QString& connectionText);
