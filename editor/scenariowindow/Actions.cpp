// Action steps and the exchange of parameters with the property dialog.
#include "editor/scenariowindow/frmMain.h"

void frmMain::setupActions() {}

void frmMain::DRAGDROPACT(QWidget *, double, double, qint32) {}
