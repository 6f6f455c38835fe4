#include "configurator/devicelink/LinkWait.h"

#include "configurator/core/Globals.h"
#include "platform/base/Clock.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace {
bool gTransferCommitted = false;
} // namespace

LinkWait::LinkWait() : m_startMs(qint64(std::llround(double(Clock::nowMs()) / 1000.0)) * 1000) {}

bool LinkWait::passed(qint64 seconds) const
{
    return Clock::nowMs() - m_startMs >= seconds * 1000;
}

void LinkWait::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Not a busy spin: the serial notifier wakes the next pass.
    QThread::usleep(200);
}

void LinkWait::pumpBlocking(int maxMs)
{
    // A guard timer bounds the wait: the event it posts wakes the loop when nothing else does.
    QTimer guard;
    guard.setSingleShot(true);
    guard.setTimerType(Qt::PreciseTimer);
    guard.start(maxMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool LinkWait::pumpUntil(qint64 seconds) const
{
    while (!passed(seconds)) {
        pump();
        if (gCancelTransfer)
            return false;
    }
    return true;
}

void LinkWait::sleepSeconds(qint64 seconds)
{
    if (seconds > 0)
        QThread::msleep(quint64(Clock::scaled(seconds * 1000)));
}

bool LinkWait::cancelRequested()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return gCancelTransfer;
}

bool LinkWait::pauseMs(qint64 nominalMs)
{
    if (cancelRequested())
        return false;
    Clock::pause(nominalMs, [] { return gCancelTransfer; });
    return !gCancelTransfer;
}

void LinkWait::setCommitted(bool committed)
{
    gTransferCommitted = committed;
}

bool LinkWait::committed()
{
    return gTransferCommitted;
}
