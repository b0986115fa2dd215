// Printing a sale from the bill window.
#include "client/sale/ui/frmMain.h"

namespace client {

bool frmMain::printRecord(int iCopie)
{
    Q_UNUSED(iCopie);
    return false;
}

void frmMain::setMessaggioStampa(bool& bSalvata, bool bSimula, bool& bNuovaVendita)
{
    Q_UNUSED(bSalvata);
    Q_UNUSED(bSimula);
    Q_UNUSED(bNuovaVendita);
}

void frmMain::updateDataStampa(bool bImposta)
{
    Q_UNUSED(bImposta);
}

} // namespace client
