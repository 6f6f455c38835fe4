#include "configurator/project/ConfArchive.h"

#include "configurator/core/BuiltinSecrets.h"
#include "configurator/project/ArchiveSupport.h"
#include "configurator/project/ZipControls.h"
#include "platform/base/Paths.h"
#include "platform/zip/ZipControl.h"
#include "platform/zip/ZipResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kConfZip = QStringLiteral("conf.zip");

// What the folder holds now, in listing order, without any archive of that name.
QStringList filesToAdd(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names)
        if (name.compare(kConfZip, Qt::CaseInsensitive) != 0)
            files << dir.filePath(name);
    return files;
}
} // namespace

QString buildConfZip(const QString &folderName, bool deleteFirst)
{
    const QString folder = ArchiveSupport::workFolder(folderName);
    const QString archive = Paths::join(folder, kConfZip);
    if (!QFileInfo(folder).isDir())
        return QString();
    if (deleteFirst)
        deleteConfZip(QStringLiteral("system"));
    // Never add to an archive left by an earlier build.
    deleteConfZip(folderName);
    if (QFileInfo::exists(archive))
        return QString();

    const QStringList files = filesToAdd(folder);
    if (files.isEmpty())
        return QString();

    ZipControl zip;
    resetZipControl(zip);
    zip.props.NoDirectoryNamesFlag = true; // the controller unpacks the archive flat
    zip.props.EncryptFlag = true;
    zip.props.EncryptCode = BuiltinSecrets::value(BuiltinSecrets::Secret::ArchivePassword);
    zip.props.ZIPFile = archive;
    for (const QString &file : files) {
        zip.props.ItemList = ZipControl::quotedItem(file);
        if (zip.run(ZipControl::ActionAdd) != ZipResult::Ok) {
            // A transfer must never send an archive that lacks a file of the configuration.
            QFile::remove(archive);
            return QString();
        }
    }
    return archive;
}

void deleteConfZip(const QString &folderName)
{
    const QString archive = Paths::join(ArchiveSupport::workFolder(folderName), kConfZip);
    if (QFileInfo::exists(archive))
        QFile::remove(archive);
}
