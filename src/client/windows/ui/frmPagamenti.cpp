#include "client/windows/ui/frmPagamenti.h"

namespace client {

frmPagamenti::frmPagamenti(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmPagamenti"));
}

frmPagamenti::~frmPagamenti() = default;

void frmPagamenti::startMe(QWidget* mForm, qint32 lRid, bool bNuovo, qint32 iMinuscolo, const QString& sName)
{
    Q_UNUSED(mForm);
    Q_UNUSED(lRid);
    Q_UNUSED(bNuovo);
    Q_UNUSED(iMinuscolo);
    Q_UNUSED(sName);
    show();
}

} // namespace client
