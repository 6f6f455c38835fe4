/*
 * Resolves the program folder and per-program data folders, and creates folders and files readable
 * only by their owner. A test can override the program folder through a function-local static; an
 * empty override means the executable's folder. dataFolderFor picks a root from ZEKV510_HOME or
 * XDG_DATA_HOME, makes the path absolute and clean, and creates it owner-only on each call.
 */
#include "platform/base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

namespace Paths {

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    // Stored absolute and cleaned, so a relative folder does not depend on later changes of the
    // working directory and carries no trailing separator.
    programFolderOverride() = QDir::cleanPath(QDir(folder).absolutePath());
}

QString dataFolderFor(const QString &programName)
{
    QString folder;
    const QByteArray home = qgetenv("ZEKV510_HOME");
    // With ZEKV510_HOME=/t, ZeKV510 gets /t itself and Velmar20 gets /t/Velmar20.
    if (!home.isEmpty() && programName == QLatin1String("ZeKV510")) {
        folder = QString::fromLocal8Bit(home);
    } else if (!home.isEmpty()) {
        // A test or a portable set-up keeps every program of the suite under one root.
        folder = QString::fromLocal8Bit(home) + QLatin1Char('/') + programName;
    } else {
        QString xdg = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
        if (xdg.isEmpty())
            xdg = QDir::homePath() + QStringLiteral("/.local/share");
        folder = xdg + QLatin1Char('/') + programName;
    }
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    // Runs on every call, so each path handed out names a folder that was just made and set to
    // owner-only.
    makePrivateFolder(folder);
    return folder;
}

QString dataFolder()
{
    return dataFolderFor(QStringLiteral("ZeKV510"));
}

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool makePrivateFile(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString join(const QString &folder, const QString &name)
{
    // A folder of "/" with name "a" gives "/a" rather than "//a".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace Paths
