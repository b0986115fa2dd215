// The twenty command buttons of the bill window and what they share.
#include "client/sale/ui/frmMain.h"

#include "client/startup/bQuarneloClientVB.h"
#include "common/bErrori.h"
#include "common/bGlobali.h"
#include "common/ui/bFinestre.h"
#include "common/ui/bUtilitaUi.h"
#include "platform/cMessages.h"

#include <QLineEdit>
#include <QPushButton>

namespace client {

namespace {
const QString kModulo = QStringLiteral("frmMain");
}

void frmMain::cmdComando_Click(int index)
{
    if (index < 0 || index > 19)
        return;
    emit comandoPremuto(index);
    try {
        switch (index) {
        case 0:
            // Asking to save a changed sale comes with the saving of sales.
            if (!m_vendita.stato().bInChiusura)
                nuovoDocumento();
            break;
        case 5:
            apriNuovoConto(QString());
            break;
        case 7:
            close();
            break;
        case 15:
            nuovaRiga();
            resetRiga(false);
            setFocusSafe(txtCodProdotto);
            break;
        default:
            // Not there yet: the button is disabled and says what is missing.
            break;
        }
    } catch (...) {
        segnalaEccezione(kModulo, QStringLiteral("cmdComando_Click"));
    }
}

void frmMain::chiediSalvataggio(bool bNuovaVendita, bool& bAnnullato)
{
    Q_UNUSED(bNuovaVendita);
    bAnnullato = false;
}

} // namespace client
