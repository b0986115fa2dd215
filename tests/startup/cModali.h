#pragma once
// Answers the modal windows that the code under test opens, one planned
// action per window, in the order they appear. A window with no action
// planned is rejected and counted, so that a test never hangs on a dialog.
// Actions run from a timer of their own: an action that opens a further
// modal window (a button that shows a dialog) leaves the watch running.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class cModali : public QObject
{
public:
    using Azione = std::function<void(QWidget*)>;

    cModali()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { controlla(); });
        m_timer.start();
    }

    void poi(Azione a) { m_azioni << std::move(a); }
    // Closes the next window with reject().
    void rifiuta()
    {
        poi([](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        });
    }

    // Object names of the modal windows met, in order.
    QStringList visti;
    int nonPreviste = 0;
    int rimaste() const { return int(m_azioni.size()); }

private:
    void controlla()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            m_ultimo = nullptr;
            return;
        }
        // A window counts again when it comes back on top (a dialog it
        // opened has closed); while it stays on top it gets one action.
        if (w == m_ultimo)
            return;
        m_ultimo = w;
        visti << w->objectName();
        QPointer<QWidget> pw(w);
        if (m_azioni.isEmpty()) {
            ++nonPreviste;
            QTimer::singleShot(0, w, [pw] {
                if (auto* d = qobject_cast<QDialog*>(pw.data()))
                    d->reject();
                else if (pw)
                    pw->close();
            });
            return;
        }
        Azione a = m_azioni.takeFirst();
        QTimer::singleShot(0, w, [pw, a] {
            if (pw)
                a(pw);
        });
    }

    QTimer m_timer;
    QList<Azione> m_azioni;
    QPointer<QWidget> m_ultimo;
};
