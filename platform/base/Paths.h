#pragma once

#include <QString>

// Where things lie. The program folder holds the executable, the plug-ins and the read-only
// assets; the data folder holds everything the program writes (INI files, logs, working
// folders, the component registry). Both are absolute paths without a trailing separator.
namespace Paths {

// The folder of the running executable, unless a test has set another one.
QString programFolder();
void setProgramFolder(const QString &folder);

// $ZEKV510_HOME when set, else $XDG_DATA_HOME/ZeKV510 (~/.local/share/ZeKV510).
// Created with mode 0700 on first call.
QString dataFolder();

// The data folder of a second program (the scenario editor keeps its own under its name).
QString dataFolderFor(const QString &programName);

// mkpath + chmod 0700; true when the folder exists afterwards.
bool makePrivateFolder(const QString &path);

// chmod 0600 on a file holding secrets.
bool makePrivateFile(const QString &path);

// Joins a folder and a name with one "/".
QString join(const QString &folder, const QString &name);

} // namespace Paths
