#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Small shared file procedures of the editor.
namespace WorkFolder {

// Empties the work folder, nested folders included (not forced: read-only files and their
// folders stay), makes the open project a new empty one and clears the current project path.
// Links in it are removed, never followed; when the work folder's own entry is a link, nothing
// is removed through it; a folder mounted inside it is left whole.
void ClearWorkFolder();

// Whether the work folder's own entry is a link: no project is opened into it.
bool isLink();

// The refusal of a project opened into a work folder that is a link (naming it and the reason).
QString linkRefusal();

// Whether the file (for a new one: where it would be made) lies inside the work folder: the
// place the path reaches, each link followed where it stands as the system follows it (so before
// a ".." after it), compared by the file system's identity with the work folder. The next
// clearing of the work folder would delete it.
bool liesInside(const QString &file);

// "" when a command may read or write the file from where it is; otherwise the refusal, naming
// the file and the reason. Checked before the work folder is cleared.
QString refusalOf(const QString &file);

// What the open removed from the work folder, entry by entry.
struct Removed
{
    QString name;       // the entry's name in the work folder
    bool folder = false;
    QStringList files;  // a folder's files, relative to it, "/" between folders, sorted
};

// Removes every entry of the work folder but the folders `keptFolders` (canonical paths, links
// resolved: the work folder may be reached through a link higher up) and the files `keptFile`
// names; a link is removed itself, never followed, and a folder mounted there is left. Nothing is
// removed when the work folder's own entry is a link.
QList<Removed> removeAllBut(const QString &work, const QSet<QString> &keptFolders,
                            const std::function<bool(const QString &)> &keptFile);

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

// Where an entry is stored: its device and, when the system tells it, its mount (a bind mount
// keeps the device of the folder it shows).
struct Mount
{
    quint64 device = 0;
    quint64 mountId = 0;
    bool mountKnown = false;
};

// The entry's own place (a link's, never its target's); none when it cannot be read.
std::optional<Mount> mountOf(const QString &path);

// Whether two entries lie on the same mount: no removal crosses from one into another.
bool sameMount(const Mount &a, const Mount &b);

// Deletes a folder with everything in it, never following a link out of it nor entering a folder
// mounted inside it (left whole, with the folders that hold it).
void removeTree(const QString &folder);

} // namespace WorkFolder
