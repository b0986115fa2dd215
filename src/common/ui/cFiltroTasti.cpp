#include "cFiltroTasti.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
// The key as bound: the keypad flag does not count.
int chiaveDi(QKeyCombination c)
{
    return QKeyCombination(c.keyboardModifiers() & ~Qt::KeypadModifier, c.key()).toCombined();
}
}

cFiltroTasti::cFiltroTasti(QWidget* finestra) : QObject(finestra), m_finestra(finestra)
{
    qApp->installEventFilter(this);
}

cFiltroTasti::~cFiltroTasti()
{
    qApp->removeEventFilter(this);
}

void cFiltroTasti::lega(QKeyCombination tasto, std::function<void()> azione)
{
    m_azioni.insert(chiaveDi(tasto), std::move(azione));
}

bool cFiltroTasti::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride)
        return false;
    QWidget* finestra = m_finestra;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!finestra || !w || !finestra->isVisible() || (w != finestra && !finestra->isAncestorOf(w)))
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const auto it = m_azioni.constFind(chiaveDi(k->keyCombination()));
    if (it == m_azioni.constEnd())
        return false;
    if (t == QEvent::ShortcutOverride) {
        // No shortcut takes the key: the key press comes here.
        event->accept();
        return true;
    }
    // The action may close and delete the window: run a copy.
    const std::function<void()> azione = it.value();
    azione();
    return true;
}
