#include "bScorrimento.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace client {

void scrollOrizzontale(QAbstractScrollArea* pControllo, int iPasso, quint8 direzione)
{
    if (!pControllo)
        return;
    QScrollBar* barra = pControllo->horizontalScrollBar();
    int pos = barra->value();
    if (direzione == 0)
        pos += iPasso;
    else if (direzione == 1)
        pos -= iPasso;
    else
        return;
    // The bar holds the position within its range and scrolls the view.
    barra->setValue(pos);
}

} // namespace client
