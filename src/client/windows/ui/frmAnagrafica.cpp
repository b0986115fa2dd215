#include "client/windows/ui/frmAnagrafica.h"

namespace client {

frmAnagrafica::frmAnagrafica(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmAnagrafica"));
}

frmAnagrafica::~frmAnagrafica() = default;

void frmAnagrafica::startMe(qint32 lRid, bool bNuovo, qint32 iMinuscolo, const QString& sName)
{
    Q_UNUSED(lRid);
    Q_UNUSED(bNuovo);
    Q_UNUSED(iMinuscolo);
    Q_UNUSED(sName);
    show();
}

} // namespace client
