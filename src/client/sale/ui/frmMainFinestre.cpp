// The windows the sale screen opens, and what it does with their answer.
#include "client/sale/ui/frmMain.h"

namespace client {

void frmMain::showMovimento()
{
}

void frmMain::showRiepilogoMovimenti()
{
}

void frmMain::showRiepilogoMovimentiCliente()
{
}

void frmMain::visualizzaDocDaStampare()
{
}

void frmMain::showPagamenti()
{
}

} // namespace client
