#pragma once

// For tests of modal windows (the includer links Qt Widgets).
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace TestSupport {

// Runs `act` on the next modal window of type D once it is shown: a modal window's exec()
// blocks the test, so the answer is set up before the window opens. For a window that may not
// come, deleting the returned watch (null once it answered) withdraws the answer, so that it
// cannot answer a later window.
template <class D> QPointer<QTimer> whenModal(std::function<void(D *)> act)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, act] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(d);
    });
    timer->start();
    return timer;
}

} // namespace TestSupport
