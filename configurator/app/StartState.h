#pragma once

#include <QString>

// Process-wide start-up state.
inline QString gProgramName =
    QStringLiteral("ZeKV510");    // "Ze" joined with the model code, set at every load of the start form
inline bool gStartupDone = false; // the start sequence has handed over to the start menu
