/*
 * Tells whether a later release than the running program is known, words the notice and reads
 * whether the user silenced it. The version test and the silence setting are independent:
 * nuovaVersioneDisponibile ignores the setting, so a caller that must respect it has to ask for
 * both.
 */
#include "bAggiornamenti.h"

#include "bImpostazioniServer.h"
#include "common/bFormattazione.h"
#include "common/bOpzioni.h"
#include "common/bUtilita.h"
#include "platform/cSettings.h"

#include <QRegularExpression>

QString gUltimaVersione;

bool ultimaVersioneNota()
{
    // versionCompare reports a version with missing parts as an error; a
    // bad release text is no reason to stop the user.
    static const QRegularExpression versione(QStringLiteral("^\\d+\\.\\d+\\.\\d+(\\.\\d+)*$"));
    return versione.match(gUltimaVersione.trimmed()).hasMatch();
}

bool nuovaVersioneDisponibile()
{
    // The form is tested first, so versionCompare runs only on a well-formed release text.
    return ultimaVersioneNota() && versionCompare(getVersion(), gUltimaVersione.trimmed());
}

QString testoNuovaVersione(const QString& sUltimaVersione)
{
    return QStringLiteral("E' stata rilevata una nuova versione di Quarnelo: ") + sUltimaVersione
        + QStringLiteral("\n\nPer eseguire l'avanzamento è necessario scaricare dal sito web il file di "
                         "aggiornamento. Attenzione! Chiudere Quarnelo prima di eseguire l'avanzamento.");
}

bool avvisoAggiornamentoSilenziato()
{
    const QString v = cSettings::GetSetting(kAppBackOffice, kSezioneOptions, kChiaveCheckUpgrade, QStringLiteral("0"));
    return valTesto(v) != 0;
}
