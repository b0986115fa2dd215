// The sale grid of the bill window: selection, kits and their component
// lines, deleting lines.
#include "client/sale/ui/frmMain.h"

namespace client {

void frmMain::delRowToGrid(qint32 iRiga, bool& bChiedi)
{
    Q_UNUSED(iRiga);
    Q_UNUSED(bChiedi);
}

void frmMain::setArticoloGrid(const QString& sElenco)
{
    Q_UNUSED(sElenco);
}

} // namespace client
