#pragma once

#include <QString>
#include <functional>

// The working folders of the configurator, all directly in the data folder and private (0700):
// "system" (the working copy of the open project), "tmpFW" (a service pack being read) and
// "~tmp" (a project being opened).

// The path of a working folder.
QString tmpFolderPath(const QString &name);

// Makes sure the folder exists and holds no files (its subfolders stay).
void createTmpFolder(const QString &name);

// Deletes the files directly in the folder (a read-only file stays, subfolders stay) and, with
// deleteFolder, the folder itself with everything in it. Errors are ignored after the log line.
void ClearTmpFolder(const QString &name, bool deleteFolder);

namespace WorkFolders {

// The end of the program: deletes "~tmp", "system" and "tmpFW" (each logged), runs lastStep
// (the start-up code releases the single-instance lock there), then stops the process at once.
// Installed as exitApp's handler by the start-up code.
void endProgram(const std::function<void()> &lastStep);

} // namespace WorkFolders
