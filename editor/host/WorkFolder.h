#pragma once

#include <QString>

// Small shared file procedures of the editor.
namespace WorkFolder {

// Empties the work folder (not forced: read-only files and their folders stay), makes the open
// project a new empty one and clears the current project path.
void ClearWorkFolder();

// A free name "<prefix><1..100000>" under the base folder (created when missing), not created
// itself; "" with message 88 in errOut when the base folder cannot be made.
QString MakeUniqueFolder(const QString &baseFolder, QString &errOut, const QString &prefix);

// A free file name "<prefix>HHMMSS<nnnn>.<extension>" in the folder, not created itself; ""
// with message 0 in errOut when the folder cannot be made.
QString MakeTempFileName(const QString &folder, QString &errOut, const QString &extension,
                         const QString &prefix);

// -1 compiled and up to date, 0 not compiled or changed since, 1 the last compile failed.
qint32 GetScriptStatus(const QString &scenarioFile);

// The ScrptStatus value of a GetScriptStatus result.
qint32 statusOf(qint32 scriptStatus);

// Deletes a folder with everything in it, never following a link out of it.
void removeTree(const QString &folder);

} // namespace WorkFolder
