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
    // Sleeps until an event arrives (port input, a timer, a click) or `maxMs` of real time have
    // passed, then lets the events through: for waits whose work is all driven by events.
    static void pumpBlocking(int maxMs);
    // Pumps until `seconds` have passed since the start; false at once when gCancelTransfer is
    // set.
    bool pumpUntil(qint64 seconds) const;
    // A plain sleep, without pumping.
    static void sleepSeconds(qint64 seconds);
    // Lets queued window events through (a Cancel click among them), then tells whether the
    // user asked to stop the transfer. Called before every write to the controller, so that
    // nothing more goes out once Cancel was pressed.
    static bool cancelRequested();
    // A pause of the scaled clock that lets events through and ends early on a cancel; false
    // when it was cancelled.
    static bool pauseMs(qint64 nominalMs);
    // Set once the controller was asked to check and apply a transfer (the frame that commits
    // it is about to be written): from then on the wizards ignore Cancel, Escape and the close
    // box, so the run reports what the controller did. The wizard clears it when its transfer
    // step has ended.
    static void setCommitted(bool committed);
    static bool committed();

private:
    qint64 m_startMs;
};
