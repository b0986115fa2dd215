#pragma once
// The window-level key filter: it sees every key pressed in a window (the
// window itself and any widget inside it, whichever has the focus) before
// that widget does, and runs the window's action bound to the key. A key
// with an action is consumed, and reaches the window even when the main
// window has a menu shortcut on it. Popups and dialogs opened over the
// window are windows of their own: their keys stay theirs (Esc in an open
// drop-down list closes the list, not the window).
//
//   auto* tasti = new cFiltroTasti(this);
//   tasti->lega(Qt::Key_Escape, [this] { close(); });
//   tasti->lega(QKeyCombination(Qt::ControlModifier, Qt::Key_F4), [this] { close(); });

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class cFiltroTasti : public QObject
{
    Q_OBJECT
public:
    // Watches the keys of finestra; it belongs to the window and ends with it.
    explicit cFiltroTasti(QWidget* finestra);
    ~cFiltroTasti() override;

    // Binds a key, with exactly these modifiers, to an action run when the
    // key goes down.
    void lega(QKeyCombination tasto, std::function<void()> azione);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_finestra;
    QHash<int, std::function<void()>> m_azioni;
};
