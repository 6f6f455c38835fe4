#pragma once

#include <QtGlobal>

// A wait counted in whole seconds of the scaled clock from a start taken to the nearest second:
// a wait of N seconds ends between N - 0.5 and N + 0.5 seconds after it began.
class LinkWait
{
public:
    LinkWait();
    // True once `seconds` have passed since the start.
    bool passed(qint64 seconds) const;
    // Pumps the events of the UI thread once.
    static void pump();
    // Pumps until `seconds` have passed since the start; false at once when gCancelTransfer is
    // set.
    bool pumpUntil(qint64 seconds) const;
    // A plain sleep, without pumping.
    static void sleepSeconds(qint64 seconds);

private:
    qint64 m_startMs;
};
