#pragma once
// Scrolling a list of the counter-sales client by keyboard.

#include <QtGlobal>

class QAbstractScrollArea;

namespace client {

// Moves the view's horizontal scroll bar by iPasso steps: forwards with
// direzione 0, backwards with 1; any other direction leaves it. The
// position stays within the bar's range.
void scrollOrizzontale(QAbstractScrollArea* pControllo, int iPasso, quint8 direzione);

} // namespace client
