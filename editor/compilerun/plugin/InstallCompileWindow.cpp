// Part of the editor library: its compile commands show frmLog from the moment it is loaded.
#include "editor/compilerun/FrmLog.h"

namespace {
const bool g_installed = [] {
    installCompileWindow();
    return true;
}();
} // namespace
