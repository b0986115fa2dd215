#include "client/windows/ui/frmRiepilogoMovCliente.h"

namespace client {

frmRiepilogoMovCliente::frmRiepilogoMovCliente(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRiepilogoMovCliente"));
}

frmRiepilogoMovCliente::~frmRiepilogoMovCliente() = default;

void frmRiepilogoMovCliente::startMe(qint32 lIDContropartita, QWidget* mForm)
{
    Q_UNUSED(lIDContropartita);
    Q_UNUSED(mForm);
}

} // namespace client
