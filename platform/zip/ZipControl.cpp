#include "platform/zip/ZipControl.h"

#include "platform/text/Ansi.h"
#include "platform/zip/ArchivePtr.h"
#include "platform/zip/ZipResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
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

// How the library is to take an entry's name. As UTF-8, flagged where it is not plain ASCII,
// unless the name holds a control byte that the library refuses in UTF-8 (below 0x20, other than
// TAB, CR and LF): such a name is taken as code page 437, under which the library writes its bytes
// as they are and leaves the flag off. That is how an archive without the flag holds the name,
// and the unzip control reads those bytes back as the same name.
zip_flags_t nameEncoding(const QByteArray &name)
{
    const bool control = std::any_of(name.cbegin(), name.cend(), [](char c) {
        return c >= 0x01 && c <= 0x1F && c != '\t' && c != '\r' && c != '\n';
    });
    return control ? ZIP_FL_ENC_CP437 : ZIP_FL_ENC_UTF_8;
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
    m_failedItem.clear();
}

int ZipControl::run(int action)
{
    props.ActionDZ = action;
    m_failedItem.clear();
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
        if (!file.isFile() || !file.isReadable() || sameFile(file, archiveInfo)) {
            m_failedItem = item;
            return ZipResult::SourceFileFailed;
        }
    }

    int openError = 0;
    ArchivePtr archive(zip_open(QFile::encodeName(props.ZIPFile).constData(), ZIP_CREATE, &openError));
    if (!archive)
        return ZipResult::ArchiveOpenFailed;

    // Items that give the same entry name make one entry, at the first one's place with the
    // last one's content, so each entry's options (its password above all) are set once.
    struct Entry
    {
        QString item;
        QByteArray name;
    };
    QList<Entry> entries;
    QHash<QByteArray, qsizetype> byName;
    for (const QString &item : items) {
        const QByteArray name = entryNameFor(QFileInfo(item), props.NoDirectoryNamesFlag).toUtf8();
        if (const auto it = byName.constFind(name); it != byName.constEnd()) {
            entries[*it].item = item;
            continue;
        }
        byName.insert(name, entries.size());
        entries.append({item, name});
    }

    for (const auto &[item, name] : entries) {
        m_failedItem = item;
        const QFileInfo file(item);
        zip_source_t *source =
            zip_source_file(archive.get(), QFile::encodeName(file.absoluteFilePath()).constData(), 0, -1);
        if (!source)
            return ZipResult::SourceFileFailed;
        const zip_int64_t index =
            zip_file_add(archive.get(), name.constData(), source, ZIP_FL_OVERWRITE | nameEncoding(name));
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

    m_failedItem.clear();

    // The archive is written to a temporary file and renamed over the old one only when every
    // file went in; on failure the old archive stays as it was.
    if (zip_close(archive.get()) != 0)
        return ZipResult::WriteFailed;
    (void)archive.release();
    return ZipResult::Ok;
}
