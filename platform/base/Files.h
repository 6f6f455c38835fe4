#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// File reads and writes shared by every module.
namespace Files {

// The whole content of a file; nothing when it cannot be opened or read to its end.
std::optional<QByteArray> readWhole(const QString &path);

// The whole content of a file of at most maxBytes; nothing when it cannot be read or is larger.
// The buffer grows with what is read, never to the limit.
std::optional<QByteArray> readAtMost(const QString &path, qint64 maxBytes);

// The content of a regular file of at most maxBytes, opened without waiting (a FIFO with no
// writer would block the open for ever) and judged by what was opened rather than by the name,
// so a link cannot swap in something else afterwards. Nothing for a FIFO, a device, a folder, a
// file that cannot be read or one larger than maxBytes; never reads more than maxBytes + 1.
std::optional<QByteArray> readRegularAtMost(const QString &path, qint64 maxBytes);

// Puts the bytes in place of the file at the path (creating it when there is none), all or
// nothing: the new content is written beside it and renamed over it only once complete, so on
// false the file is as it was. A write the disk cuts short (a full disk, a size limit) is a
// failure too.
bool replaceAtomically(const QString &path, const QByteArray &bytes);

// A path in the folder of `target` that names nothing yet, under a short name of fixed length
// (".kv", 16 hex digits, ".tmp"): a temporary name that grew with the target's would pass the
// file system's limit on one name while the target itself still fits.
QString freshSiblingPath(const QString &target);

// What makes the names SiblingWriter tries for its file beside the target: freshSiblingPath
// unless replaced. A name free when it was chosen can be taken (by a file or a link) before the
// file is made, and the writer must then neither open nor change what took it: only tests
// replace the maker, to make that happen at will. An empty maker restores freshSiblingPath; the
// result is the maker replaced, for the test to put back.
using SiblingNameMaker = std::function<QString(const QString &target)>;
SiblingNameMaker setSiblingNameMaker(SiblingNameMaker maker);

// Writes a file in place of its target all or nothing, in pieces: the bytes go into a file
// beside it (freshSiblingPath) that commit() renames over the target once every byte is on
// disk. A link as target has the file it names replaced; a new file gets the usual permissions,
// a replaced one keeps its own. Without commit() the target stays as it was and nothing is
// left beside it.
class SiblingWriter
{
public:
    explicit SiblingWriter(const QString &target);
    ~SiblingWriter();
    SiblingWriter(const SiblingWriter &) = delete;
    SiblingWriter &operator=(const SiblingWriter &) = delete;

    // False when the target is a folder or a file that cannot be written, or when no file can
    // be made beside it.
    bool open();
    // False when not every byte was written (a full disk, a size limit).
    bool write(const QByteArray &bytes);
    bool commit();
    // The system's text of the last failure.
    QString errorString() const { return m_error; }

private:
    void fail(int error);
    void discard();

    QString m_target;
    QByteArray m_temp;
    int m_fd = -1;
    bool m_failed = false;
    QString m_error;
};

} // namespace Files
