#pragma once

#include <QString>

// The main window's tip frame (the help or error text of the grid item under the mouse).
void showStatusText(const QString &text);
void clearStatusText();

// The firmware wizard's wait indicator, shown while a transfer without progress reports runs:
// the bar starts at 0 and its timer makes it run round.
void showUpdateProgress();
void hideUpdateProgress();
// The step the indicator stood for reported done: the bar stops at its end.
void completeUpdateProgress();
