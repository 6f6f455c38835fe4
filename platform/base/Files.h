#pragma once

#include <QByteArray>
#include <QString>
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

} // namespace Files
