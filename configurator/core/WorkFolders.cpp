#include "configurator/core/WorkFolders.h"

#include "configurator/core/Log.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

QString tmpFolderPath(const QString &name)
{
    return Paths::join(Paths::dataFolder(), name);
}

void createTmpFolder(const QString &name)
{
    const QString path = tmpFolderPath(name);
    if (QFileInfo(path).isDir()) {
        ClearTmpFolder(name, false);
        Paths::makePrivateFolder(path);
        return;
    }
    Paths::makePrivateFolder(path);
}

void ClearTmpFolder(const QString &name, bool deleteFolder)
{
    writeLog(QStringLiteral("[ClearTmpFolder] cancellazione file ") +
             (deleteFolder ? QStringLiteral("(cartella compresa)") : QString()) +
             QStringLiteral(" nella dir ") + name);
    const QString path = tmpFolderPath(name);
    QDir dir(path);
    if (!QFileInfo(path).isDir())
        return;
    // Only the files of the folder itself. A file whose owner may not write it counts as
    // read-only and is left (judged by its mode bits, so a run as root behaves the same).
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : files) {
        if (!f.isSymLink() && !(f.permissions() & QFileDevice::WriteOwner))
            continue;
        QFile::remove(f.absoluteFilePath());
    }
    if (deleteFolder)
        dir.removeRecursively(); // read-only files and subfolders included
}

namespace WorkFolders {

void endProgram(const std::function<void()> &lastStep)
{
    ClearTmpFolder(QStringLiteral("~tmp"), true);
    ClearTmpFolder(QStringLiteral("system"), true);
    ClearTmpFolder(QStringLiteral("tmpFW"), true);
    if (lastStep)
        lastStep();
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace WorkFolders
