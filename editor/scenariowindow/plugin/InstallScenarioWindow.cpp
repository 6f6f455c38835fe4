// Part of the editor library: the start sequence, the project window's edit command and the
// compile run use this scenario window from the moment the library is loaded.
#include "editor/scenariowindow/frmMain.h"

namespace {
const bool g_installed = [] {
    ScenarioWindowHost::install();
    return true;
}();
} // namespace
