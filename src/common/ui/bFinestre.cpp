#include "bFinestre.h"

#include <QWidget>

void setTopMost(QWidget* w, bool topMost)
{
    if (!w)
        return;
    const QRect g = w->geometry();
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    // Changing the flags hides the window; put it back where it was.
    w->setGeometry(g);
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
