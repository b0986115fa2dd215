// The bill and field buttons of the bill window.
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

void frmMain::cmdConto_Click(int index)
{
    if (index < 0 || index > 13)
        return;
    emit contoPremuto(index);
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
        getConto(qint16(index), index != 0);
        break;
    case 4:
        setFocusSafe(txtData);
        break;
    case 8:
        setFocusSafe(txtQta);
        break;
    case 9:
        setFocusSafe(gPrezzoListinoLordo != 0 ? txtPrezzoListinoLordo : txtPrezzoListino);
        break;
    case 11:
        setFocusSafe(txtSconto1);
        break;
    case 12:
        setFocusSafe(txtPrezzoNetto);
        break;
    default:
        break;
    }
}

} // namespace client
