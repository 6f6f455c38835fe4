// The window's drag mechanics, insertion markers and deleting.
#include "editor/scenariowindow/frmMain.h"

void frmMain::setupDrag() {}
