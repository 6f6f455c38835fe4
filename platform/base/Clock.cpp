/*
 * Turns nominal durations into real ones by one process-wide scale and runs waits that pump the
 * calling thread's events. The scale lives in a function-local static, read from the environment
 * on first use and changed only by a positive setScale. nowMs divides a monotonic timer, started
 * on its first use, by that scale. waitFor checks done, then cancel, then the real time left, and
 * sleeps in waitForEvent between checks; pause is waitFor without a done condition.
 */
#include "platform/base/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {
double &scaleValue()
{
    // Evaluated once, on first call: a missing, unparsable, zero or negative value gives 1.0.
    static double value = [] {
        bool ok = false;
        const double v = qEnvironmentVariable("ZEKV510_TIME_SCALE").toDouble(&ok);
        return (ok && v > 0.0) ? v : 1.0;
    }();
    return value;
}

QElapsedTimer &monotonic()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

double Clock::scale()
{
    return scaleValue();
}

void Clock::setScale(double scale)
{
    if (scale > 0.0)
        scaleValue() = scale;
}

qint64 Clock::scaled(qint64 nominalMs)
{
    if (nominalMs <= 0)
        return 0;
    // 30000 nominal at scale 0.01 gives 300 real ms; 1 ms at scale 0.5 truncates to 0 and is
    // raised to 1, so a positive wait never becomes none.
    const qint64 real = qint64(double(nominalMs) * scaleValue());
    return real < 1 ? 1 : real;
}

qint64 Clock::nowMs()
{
    return qint64(double(monotonic().elapsed()) / scaleValue());
}

void Clock::waitForEvent(qint64 realMs)
{
    // The guard's own event ends the sleep when nothing else comes first.
    QTimer guard;
    guard.setSingleShot(true);
    guard.setTimerType(Qt::PreciseTimer);
    // QTimer takes an int, so the interval is clamped; a negative value becomes 0.
    guard.start(int(std::clamp<qint64>(realMs, 0, std::numeric_limits<int>::max())));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool Clock::waitFor(qint64 nominalTimeoutMs, const std::function<bool()> &done,
                    const std::function<bool()> &cancel)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 limit = scaled(nominalTimeoutMs);
    for (;;) {
        if (done && done())
            return true;
        if (cancel && cancel())
            return false;
        // Both sides are real milliseconds: the limit was scaled once above.
        const qint64 left = limit - timer.elapsed();
        if (left <= 0)
            return false;
        waitForEvent(left);
    }
}

void Clock::pause(qint64 nominalMs, const std::function<bool()> &cancel)
{
    waitFor(nominalMs, {}, cancel);
}
