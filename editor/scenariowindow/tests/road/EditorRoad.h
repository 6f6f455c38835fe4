#pragma once

// The editor as the configurator starts it, for the road tests that go from the project window
// to the compiled scenario with the real compiler.
#include "editor/projectwindow/frmPrj.h"
#include "platform/testsupport/WhenModal.h"

#include <QString>
#include <functional>
#include <memory>

namespace EditorRoad {

using TestSupport::whenModal;

struct Started
{
    std::unique_ptr<frmPrj> prj; // null when a step failed
    QString why;                 // the failed step
    qint32 key = 0;              // the new scenario's key
    QString rsx;                 // and its file
};

// Starts the editor in the home folder `homePath` (English texts, the real compiler, the scenario
// and compile windows installed, the scenario window loaded hidden as the start sequence does)
// and makes a new project named `projectName` with one empty scenario.
Started start(const QString &homePath, const QString &projectName);

} // namespace EditorRoad
