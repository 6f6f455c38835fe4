// Start and stop triggers, conditions and their operators, and the reordering of elements.
#include "editor/scenariowindow/frmMain.h"

void frmMain::setupTriggersAndConditions() {}

void frmMain::RebuildOrder(const QString &, qint32, qint32, bool) {}
