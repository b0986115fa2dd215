/*
 * Decides when the newer-version notice appears. The user's silencing choice is asked only on the
 * start-up path; the menu path ignores it and also answers when there is nothing new.
 */
#include "bAggiornamentiUi.h"

#include "frmMessageAdv.h"
#include "platform/cMessages.h"
#include "startup/bAggiornamenti.h"

#include <QWidget>

namespace {
void mostraAvviso(QWidget* owner)
{
    frmMessageAdv f(owner);
    // The box stores its check box under this key on closing.
    f.startMe(kChiaveCheckUpgrade, testoNuovaVersione(gUltimaVersione.trimmed()), true);
}
}

void avvisoAggiornamento()
{
    try {
        if (!nuovaVersioneDisponibile())
            return;
        if (avvisoAggiornamentoSilenziato())
            return;
        mostraAvviso(nullptr);
    } catch (...) {
        // A step of the start-up that fails is skipped.
    }
}

void verificaAggiornamenti(QWidget* owner)
{
    if (!ultimaVersioneNota())
        return;
    if (nuovaVersioneDisponibile())
        mostraAvviso(owner);
    else
        msgInformazione(QStringLiteral("Nessun aggiornamento trovato"));
}
