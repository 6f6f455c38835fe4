/*
 * Bundles the zip and unzip controls into three one-call operations. create joins the files into a
 * quoted item list, has a ZipControl write the archive at a fresh sibling path and then renames
 * that file over the requested path. list and extractAll run an UnzipControl and pass its result
 * code back unchanged. Each control is reset right after construction, so no setting carries over
 * from one call to the next.
 */
#include "platform/zip/ZipArchive.h"

#include "platform/base/Files.h"
#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipControl.h"
#include "platform/zip/ZipResult.h"

#include <QFile>
#include <cstdio>

namespace ZipArchive {

namespace {
// Each path goes in quoted and is followed by a blank, so ZipControl::splitItemList gives the same
// paths back. For example, a and b"c become "a" "b""c" with a trailing blank.
QString quoted(const QStringList &files)
{
    QString list;
    for (const QString &f : files)
        list += ZipControl::quotedItem(f) + QLatin1Char(' ');
    return list;
}

} // namespace

int create(const QString &archivePath, const QStringList &files, int level, const QString &password,
           QString *failedFile)
{
    if (failedFile)
        failedFile->clear();
    if (archivePath.isEmpty() || files.isEmpty())
        return ZipResult::BadArguments;
    // The zip library adds a suffix of its own to the name it is given for the file it writes
    // first: a short name beside the archive leaves room for both under any archive name.
    const QString temp = Files::freshSiblingPath(archivePath);
    ZipControl zip;
    zip.reset();
    zip.props.ZIPFile = temp;
    zip.props.ItemList = quoted(files);
    zip.props.CompressionFactor = level;
    zip.props.NoDirectoryNamesFlag = true;
    if (!password.isEmpty()) {
        zip.props.EncryptFlag = true;
        zip.props.EncryptCode = password;
    }
    const int rc = zip.run(ZipControl::ActionAdd);
    if (rc != ZipResult::Ok) {
        if (failedFile)
            *failedFile = zip.failedItem();
        QFile::remove(temp);
        return rc;
    }
    // Only a complete archive reaches archivePath. An existing file there is replaced in one step
    // and is left as it was by any failure before this point.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(archivePath).constData()) != 0) {
        QFile::remove(temp);
        return ZipResult::WriteFailed;
    }
    return ZipResult::Ok;
}

int list(const QString &archivePath, QStringList &names)
{
    names.clear();
    UnzipControl unzip;
    unzip.reset();
    unzip.props.ZIPFile = archivePath;
    if (const int rc = unzip.run(UnzipControl::ActionList); rc != ZipResult::Ok)
        return rc;
    // ActionList leaves the entry count in ReturnCount. The names are then read one index at a
    // time, in archive order.
    const int count = unzip.props.ReturnCount;
    for (int i = 0; i < count; ++i) {
        unzip.props.UnZIPIndex = i;
        if (const int rc = unzip.run(UnzipControl::ActionEntryInfo); rc != ZipResult::Ok) {
            // A failure part way returns no names rather than some of them.
            names.clear();
            return rc;
        }
        names.append(unzip.props.zi_FileName);
    }
    return ZipResult::Ok;
}

int extractAll(const QString &archivePath, const QString &folder, const QString &password)
{
    UnzipControl unzip;
    unzip.reset();
    unzip.props.ZIPFile = archivePath;
    unzip.props.Destination = folder;
    unzip.props.Filespec = QStringLiteral("*");
    unzip.props.NoDirectoryNamesFlag = true;
    if (!password.isEmpty()) {
        unzip.props.DecryptFlag = true;
        unzip.props.DecryptCode = password;
    }
    return unzip.run(UnzipControl::ActionExtract);
}

} // namespace ZipArchive
