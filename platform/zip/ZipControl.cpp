#include "platform/zip/ZipControl.h"

#include "platform/text/Ansi.h"
#include "platform/zip/ArchivePtr.h"
#include "platform/zip/ZipResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <zip.h>

namespace {

// Regular file, read and write for the owner, read for the others: the attributes a Unix peer
// applies when it unpacks the archive.
constexpr zip_uint32_t kUnixFileAttributes = 0100644u << 16;

QString entryNameFor(const QFileInfo &file, bool bareName)
{
    if (bareName)
        return file.fileName();
    QString path = QDir::fromNativeSeparators(file.absoluteFilePath());
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

bool sameFile(const QFileInfo &a, const QFileInfo &b)
{
    if (a.absoluteFilePath() == b.absoluteFilePath())
        return true;
    return b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

} // namespace

void ZipControl::reset()
{
    props = Settings{};
    m_errorCode = 0;
}

int ZipControl::run(int action)
{
    props.ActionDZ = action;
    m_errorCode = action == ActionAdd ? add() : ZipResult::BadArguments;
    return m_errorCode;
}

QStringList ZipControl::splitItemList(const QString &itemList)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = itemList.size();
    while (i < n) {
        while (i < n && itemList.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        if (itemList.at(i) == QLatin1Char('"')) {
            QString item;
            ++i;
            while (i < n) {
                const qsizetype end = itemList.indexOf(QLatin1Char('"'), i);
                const qsizetype stop = end < 0 ? n : end;
                item += QStringView(itemList).mid(i, stop - i);
                i = stop + 1;
                if (i < n && itemList.at(i) == QLatin1Char('"')) {
                    item += QLatin1Char('"');
                    ++i;
                    continue;
                }
                break;
            }
            items.append(item);
        } else {
            qsizetype end = i;
            while (end < n && !itemList.at(end).isSpace())
                ++end;
            items.append(itemList.mid(i, end - i));
            i = end;
        }
    }
    items.removeAll(QString());
    return items;
}

QString ZipControl::quotedItem(const QString &path)
{
    return QLatin1Char('"') + QString(path).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

int ZipControl::add()
{
    const QStringList items = splitItemList(props.ItemList);
    if (props.ZIPFile.isEmpty() || items.isEmpty())
        return ZipResult::BadArguments;
    if (props.CompressionFactor < 0 || props.CompressionFactor > 9)
        return ZipResult::BadArguments;
    const QByteArray password = Ansi::toCp1252(props.EncryptCode);
    if (props.EncryptFlag && password.isEmpty())
        return ZipResult::BadArguments;

    const QFileInfo archiveInfo(props.ZIPFile);
    for (const QString &item : items) {
        const QFileInfo file(item);
        if (!file.isFile() || !file.isReadable() || sameFile(file, archiveInfo))
            return ZipResult::SourceFileFailed;
    }

    int openError = 0;
    ArchivePtr archive(zip_open(QFile::encodeName(props.ZIPFile).constData(), ZIP_CREATE, &openError));
    if (!archive)
        return ZipResult::ArchiveOpenFailed;

    // Items that give the same entry name make one entry, at the first one's place with the
    // last one's content, so each entry's options (its password above all) are set once.
    QList<QPair<QFileInfo, QByteArray>> entries;
    QHash<QByteArray, qsizetype> byName;
    for (const QString &item : items) {
        const QFileInfo file(item);
        const QByteArray name = entryNameFor(file, props.NoDirectoryNamesFlag).toUtf8();
        if (const auto it = byName.constFind(name); it != byName.constEnd()) {
            entries[*it].first = file;
            continue;
        }
        byName.insert(name, entries.size());
        entries.append({file, name});
    }

    for (const auto &[file, name] : entries) {
        zip_source_t *source =
            zip_source_file(archive.get(), QFile::encodeName(file.absoluteFilePath()).constData(), 0, -1);
        if (!source)
            return ZipResult::SourceFileFailed;
        const zip_int64_t index =
            zip_file_add(archive.get(), name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return ZipResult::WriteFailed;
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        const bool stored = props.CompressionFactor == 0;
        if (zip_set_file_compression(archive.get(), entry, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(props.CompressionFactor)) != 0)
            return ZipResult::WriteFailed;
        if (zip_file_set_external_attributes(archive.get(), entry, 0, ZIP_OPSYS_UNIX, kUnixFileAttributes) !=
            0)
            return ZipResult::WriteFailed;
        if (props.EncryptFlag &&
            zip_file_set_encryption(archive.get(), entry, ZIP_EM_TRAD_PKWARE, password.constData()) != 0)
            return ZipResult::WriteFailed;
    }

    // The archive is written to a temporary file and renamed over the old one only when every
    // file went in; on failure the old archive stays as it was.
    if (zip_close(archive.get()) != 0)
        return ZipResult::WriteFailed;
    (void)archive.release();
    return ZipResult::Ok;
}
