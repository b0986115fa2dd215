#pragma once
// A one-shot watch for the next modal window a test makes the code open:
// the test arms it, then presses the key or button that opens the window.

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

// Runs f on the next modal window that opens (within about two seconds);
// *aperte counts the modal windows seen.
inline void sulProssimoModale(std::function<void(QWidget*)> f, int* aperte = nullptr)
{
    fermaProssimoModale();
    auto* t = new QTimer(qApp);
    t->setInterval(10);
    auto giri = std::make_shared<int>(0);
    QObject::connect(t, &QTimer::timeout, t, [t, f, aperte, giri] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            if (++*giri > 200)
                t->deleteLater();
            return;
        }
        t->stop();
        t->deleteLater();
        if (aperte)
            ++*aperte;
        f(w);
    });
    t->start();
    provaModale::osservatore() = t;
}
