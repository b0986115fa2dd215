#include "bFinestre.h"

#include <QWidget>

void setTopMost(QWidget* w, bool topMost)
{
    if (!w)
        return;
    const QRect g = w->geometry();
    const bool visible = w->isVisible();
    const bool placed = visible || w->testAttribute(Qt::WA_Moved);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    // Changing the flags hides the window; put it back where it was. A
    // window not placed yet stays so: a dialog then centres itself over its
    // owner, or on the screen, when it is shown (not at the top-left corner).
    if (placed)
        w->setGeometry(g);
    else
        w->resize(g.size());
    if (visible)
        w->show();
}

namespace {
std::function<void()>& routineMenuDocumenti()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void impostaAggiornaMenuDocumenti(std::function<void()> f)
{
    routineMenuDocumenti() = std::move(f);
}

void aggiornaMenuDocumenti()
{
    if (routineMenuDocumenti())
        routineMenuDocumenti()();
}
