/*
 * Both functions take a column's length from lunghezze::lunghezzaCampo, where 0 or less means the
 * column sets no limit.
 */
#include "bLunghezzeCampi.h"

#include "common/bLunghezze.h"

#include <QLineEdit>

namespace {
// A line edit's own limit when none is set.
constexpr int kSenzaLimite = 32767;
}

int limitaAColonna(QLineEdit* box, const QString& sTabella, const QString& sColonna)
{
    const int n = lunghezze::lunghezzaCampo(sTabella, sColonna);
    if (n > 0)
        box->setMaxLength(n);
    return n;
}

int lunghezzaLimitata(int iMassimo, const QString& sTabella, const QString& sColonna)
{
    const int n = lunghezze::lunghezzaCampo(sTabella, sColonna);
    if (n <= 0)
        return iMassimo > 0 ? iMassimo : kSenzaLimite;
    // For a column of 50, iMassimo 20 gives 20, while 80 or 0 gives 50.
    return iMassimo > 0 && iMassimo < n ? iMassimo : n;
}
