#pragma once

#include <functional>

// Ending the program at once. The default handler deletes the working folders "~tmp", "system"
// and "tmpFW" of the data folder and stops the process without running any further event or
// clean-up. Tests install a handler that throws, so the code that asked to end stops there.
using ExitHandler = std::function<void()>;

// An empty handler restores the default one.
void setExitHandler(ExitHandler handler);

// Runs the handler; when a handler returns, the process still ends.
[[noreturn]] void exitApp();

// The default handler's clean-up alone.
void removeWorkingFolders();
