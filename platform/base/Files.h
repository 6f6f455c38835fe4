#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// File reads and writes shared by every module.
namespace Files {

// The whole content of a file; nothing when it cannot be opened or read to its end.
std::optional<QByteArray> readWhole(const QString &path);

// Puts the bytes in place of the file at the path (creating it when there is none), all or
// nothing: the new content is written beside it and renamed over it only once complete, so on
// false the file is as it was. A write the disk cuts short (a full disk, a size limit) is a
// failure too.
bool replaceAtomically(const QString &path, const QByteArray &bytes);

} // namespace Files
