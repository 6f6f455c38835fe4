#pragma once

#include <QString>

class frmProp;
class frmTime;
class frmTimeSingle;

// Text dumps of the step dialogs as they would open: the shown rows with their twips, the
// buttons, the frame and the window, and every list entry with its item data.
namespace StepProbe {

QString dump(const frmProp &dialog);
QString dump(const frmTimeSingle &dialog);
QString dump(const frmTime &dialog);

} // namespace StepProbe
