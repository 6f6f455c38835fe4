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
    // One pass over the events of the UI thread that are already there; it never sleeps. For a
    // step that lets the window breathe once, not for a wait: a wait sleeps between its passes
    // (awaitEvent).
    static void pump();
    // Sleeps until an event arrives (port input, a timer, a click) or `maxMs` of real time have
    // passed, then lets the events through: for waits whose work is all driven by events.
    static void pumpBlocking(int maxMs);
    // One pass of a wait of `seconds` from the start: sleeps until an event arrives or the wait
    // is over, then lets the events through. What a wait looks at (port input, a click on
    // Cancel, a timer's work) comes as an event, so a pass runs only when there is news.
    void awaitEvent(qint64 seconds) const;
    // The same up to a deadline of the scaled clock (Clock::nowMs) in nominal milliseconds; one
    // pass without sleeping once the deadline is reached.
    static void awaitEventUntil(qint64 nominalDeadlineMs);
    // Lets events through until `seconds` have passed since the start, asleep between them;
    // false at once when gCancelTransfer is set.
    bool pumpUntil(qint64 seconds) const;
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
