/*
 * Implements the link's waits on the scaled clock. Each LinkWait fixes a start, and its passes
 * either sleep in Clock::waitForEvent or pump the Qt event queue. The global gCancelTransfer is
 * read after the passes, and a file-local flag records whether a transfer was committed.
 */
#include "configurator/devicelink/LinkWait.h"

#include "configurator/core/Globals.h"
#include "platform/base/Clock.h"

#include <QCoreApplication>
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
}

void LinkWait::pumpBlocking(int maxMs)
{
    Clock::waitForEvent(maxMs);
}

void LinkWait::awaitEvent(qint64 seconds) const
{
    awaitEventUntil(m_startMs + seconds * 1000);
}

void LinkWait::awaitEventUntil(qint64 nominalDeadlineMs)
{
    const qint64 left = nominalDeadlineMs - Clock::nowMs();
    // A deadline already reached still gets one pass, so events queued in the meantime are not
    // left waiting.
    if (left <= 0) {
        pump();
        return;
    }
    // Clock::scaled gives at least a millisecond: the last stretch of a wait does not spin.
    Clock::waitForEvent(Clock::scaled(left));
}

bool LinkWait::pumpUntil(qint64 seconds) const
{
    while (!passed(seconds)) {
        awaitEvent(seconds);
        if (gCancelTransfer)
            return false;
    }
    return true;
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
