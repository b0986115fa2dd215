// From a scanned or typed code to a sale line: the product lookup, the
// entry row loaded from the product, adding and rewriting lines.
#include "client/sale/ui/frmMain.h"

namespace client {

bool frmMain::getProdotto(qint32 lRID, const QString& sCodice, qint32& iRiga, bool& bParziale, bool& bPresente)
{
    Q_UNUSED(lRID);
    Q_UNUSED(sCodice);
    Q_UNUSED(iRiga);
    Q_UNUSED(bParziale);
    Q_UNUSED(bPresente);
    return false;
}

qint32 frmMain::addNewElement(qint32 iPosizione, bool& bPresente)
{
    Q_UNUSED(iPosizione);
    bPresente = false;
    return 0;
}

void frmMain::aggiornaDopoInserimento(qint32 iRiga)
{
    Q_UNUSED(iRiga);
}

void frmMain::selFlexRow(qint32 iRiga)
{
    Q_UNUSED(iRiga);
}

} // namespace client
