#pragma once

#include <QLoggingCategory>

// Diagnostic trace of start-up for tests and benchmarks, off unless enabled with
// QT_LOGGING_RULES="kv.startup.info=true": the windows shown (title and, for a message box,
// its text) and the steps of the start sequence. Never carries settings or secrets.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace StartupTrace {
// Traces every top-level window that is shown, once the category is enabled.
void install();
} // namespace StartupTrace
