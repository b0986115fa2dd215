// Deleting a sale and converting it into another document.
#include "client/sale/ui/frmMain.h"

namespace client {

void frmMain::cancellaVendita(qint32 lRid, bool bChiedi)
{
    Q_UNUSED(lRid);
    Q_UNUSED(bChiedi);
}

void frmMain::convertiVendita()
{
}

void frmMain::convertiDocumento(qint32 lIDTipoDocumento)
{
    Q_UNUSED(lIDTipoDocumento);
}

} // namespace client
