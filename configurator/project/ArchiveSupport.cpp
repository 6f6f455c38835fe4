/*
 * Resolves working folders under the data folder and prepares them for the archive code.
 * createWorkFolder leaves the caller with an empty folder either way: an existing one is emptied
 * through clearWorkFolder, a missing one is made private. findFile tries the exact path first and
 * only then scans the listing without letter case.
 */
#include "configurator/project/ArchiveSupport.h"

#include "configurator/core/Log.h"
#include "configurator/core/TextProvider.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ArchiveSupport {

QString text(qint32 id, const QString &defaultText)
{
    return coreText(id, defaultText);
}

QString workFolder(const QString &name)
{
    return Paths::join(Paths::dataFolder(), name);
}

void createWorkFolder(const QString &name)
{
    const QString folder = workFolder(name);
    // An existing folder keeps its subfolders and their contents, because only its direct files
    // are removed.
    if (QFileInfo(folder).isDir())
        clearWorkFolder(name);
    else
        Paths::makePrivateFolder(folder);
}

void clearWorkFolder(const QString &name)
{
    writeLog(QStringLiteral("[ClearTmpFolder] cancellazione file  nella dir ") + name);
    const QDir dir(workFolder(name));
    if (!dir.exists())
        return;
    // Hidden and system files are listed too, so none stays behind. A failed removal is ignored.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &file : files)
        QFile::remove(dir.filePath(file));
}

QString findFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    // The listing is sorted by name, so when several files differ only in case, the first in that
    // order wins.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    return QString();
}

} // namespace ArchiveSupport
