#pragma once

#include <QtGlobal>
#include <functional>

// The one source of durations for every wait that pumps events. The program runs at scale 1.0;
// tests set ZEKV510_TIME_SCALE (e.g. 0.05) so a 30 s time-out passes in 1.5 s while the code
// keeps the exact nominal values.
class Clock
{
public:
    // Scale read once from ZEKV510_TIME_SCALE (a positive number), else 1.0.
    static double scale();
    static void setScale(double scale);

    // Real milliseconds for a nominal duration (at least 1 ms for a positive duration).
    static qint64 scaled(qint64 nominalMs);

    // Nominal milliseconds elapsed since an arbitrary fixed point (real time divided by scale).
    static qint64 nowMs();

    // Sleeps until an event of this thread arrives (input on a watched device, a timer, a posted
    // event, a click) or `realMs` of real time pass, then lets the events through. A wait built on
    // it costs nothing while nothing happens.
    static void waitForEvent(qint64 realMs);

    // Lets events through until `done` returns true, the nominal time-out passes or `cancel`
    // returns true, sleeping between passes until an event arrives: `done` and `cancel` must
    // change only through events of this thread. Returns true when `done` became true.
    static bool waitFor(qint64 nominalTimeoutMs, const std::function<bool()> &done,
                        const std::function<bool()> &cancel = {});

    // Lets events through for a nominal duration (a cancellable pause), asleep between them.
    static void pause(qint64 nominalMs, const std::function<bool()> &cancel = {});
};
