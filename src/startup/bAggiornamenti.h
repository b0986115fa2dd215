#pragma once
// The notice of a newer program version. The latest released version is
// known to the program through gUltimaVersione (dotted numbers, empty when
// no release information is available); the notice compares it with the
// running version. A user silences the start-up notice with the check box
// of the information box, kept per user under "CheckUpgrade" in section
// "Options" of the back office's settings.

#include <QString>

// The latest released version of the back office; empty when none is known.
extern QString gUltimaVersione;

inline const QString kChiaveCheckUpgrade = QStringLiteral("CheckUpgrade");

// True when gUltimaVersione holds a version: three dotted numbers at least.
bool ultimaVersioneNota();
// True when gUltimaVersione is a version (three dotted numbers at least)
// later than the running one. An empty or malformed text gives false.
bool nuovaVersioneDisponibile();
// The text of the notice for the latest version.
QString testoNuovaVersione(const QString& sUltimaVersione);
// True when the user silenced the start-up notice: the stored CheckUpgrade
// (default "0") is a number other than 0.
bool avvisoAggiornamentoSilenziato();
