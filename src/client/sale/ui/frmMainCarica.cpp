// Loading a saved sale into the bill window and browsing the till's sales.
#include "client/sale/ui/frmMain.h"

namespace client {

void frmMain::showVendita(qint32 lRid, qint32 lProg, qint32 lSottoProg, qint16 iAnno)
{
    Q_UNUSED(lRid);
    Q_UNUSED(lProg);
    Q_UNUSED(lSottoProg);
    Q_UNUSED(iAnno);
}

void frmMain::validaFrecce(int iDirezione)
{
    Q_UNUSED(iDirezione);
}

} // namespace client
