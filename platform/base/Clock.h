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

    // Pumps events until `done` returns true, the nominal time-out passes or `cancel` returns true.
    // Returns true when `done` became true.
    static bool waitFor(qint64 nominalTimeoutMs, const std::function<bool()> &done,
                        const std::function<bool()> &cancel = {});

    // Pumps events for a nominal duration (a cancellable pause).
    static void pause(qint64 nominalMs, const std::function<bool()> &cancel = {});
};
