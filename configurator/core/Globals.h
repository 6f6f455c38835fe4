#pragma once

#include <QString>

// Module-level state of the configurator shared by its subsystems. State owned by a higher
// module (the project document, the device model, the language objects) lives in that module.

inline bool gLogEnabled = false;   // [GENERALE] DEBUG of the program INI, read once at start-up
inline bool gNoCheck = false;      // command-line switch NOCHECK
inline bool gTextIdMode = false;   // command-line switch textID
inline bool gLangReady = false;    // the language library is bound and the language menu built
inline QString gLangLibName;       // base name of the bound language library
inline bool gPrjModified = false;  // unsaved changes in the open project
inline QString gCurrentPrjFile;    // path of the current project archive, "" until saved
inline bool gCancelTransfer = false;
inline QString gOpenPassword;      // last OPEN password typed in a wizard (never logged)
inline QString gDeviceIPAddress;
inline int gMaxWebPages = 10;

// The program's version, as "ver.txt" and the log show it.
inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionBuild = 63;
inline const char *const kProgramName = "ZeKV510";
