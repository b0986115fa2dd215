// The line-entry row of the bill window: the code fields, VAT, the five
// price fields, quantity and discounts.
#include "client/sale/ui/frmMain.h"

namespace client {

void frmMain::ricalcolaRiga(bool bIndietro, bool bConferma)
{
    Q_UNUSED(bIndietro);
    Q_UNUSED(bConferma);
}

} // namespace client
