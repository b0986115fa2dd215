#pragma once
// Watches for the modal windows a test makes the code open: the test arms
// one, then presses the key or button that opens the window.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace provaModale {

// The watch in force; arming a new one ends it.
inline QPointer<QTimer>& osservatore()
{
    static QPointer<QTimer> t;
    return t;
}

} // namespace provaModale

// Ends the watch in force, if any: a test's cleanup calls it so that a
// watch left unanswered never acts on the next test's windows.
inline void fermaProssimoModale()
{
    delete provaModale::osservatore().data();
}

// Runs f on the next modal window that opens (within giri rounds of 10 ms:
// about two seconds by default); *aperte counts the modal windows seen.
inline void sulProssimoModale(std::function<void(QWidget*)> f, int* aperte = nullptr, int giri = 200)
{
    fermaProssimoModale();
    auto* t = new QTimer(qApp);
    t->setInterval(10);
    auto fatti = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, t, [t, f, aperte, fatti, giri] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            if (++*fatti > giri)
                t->deleteLater();
            return;
        }
        t->stop();
        t->deleteLater();
        // Spent: f may arm the next watch without ending this one, whose
        // slot is still running.
        if (provaModale::osservatore() == t)
            provaModale::osservatore() = nullptr;
        if (aperte)
            ++*aperte;
        f(w);
    });
    t->start();
    provaModale::osservatore() = t;
}

// Answers each modal dialog of type D as it opens with the action (once a
// dialog); the caller deletes the timer to stop.
template <class D>
QTimer* rispondi(std::function<void(D*)> azione)
{
    auto* t = new QTimer(qApp);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [azione] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || d->property("risposto").toBool())
            return;
        d->setProperty("risposto", true);
        azione(d);
    });
    t->start();
    return t;
}
