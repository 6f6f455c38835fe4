#pragma once

#include <QString>
#include <QStringList>

// The common archive operations on fresh controls (every operation starts from the reset
// settings). Each returns a ZipResult code: 0 = success.
namespace ZipArchive {

// Writes a new archive of the files under their bare names, replacing any file at the path
// only once the new archive is complete. Level 0 stores, 1..9 deflate. With a password the
// entries use traditional PKWARE encryption. On failure `failedFile`, when given, names the file
// of the list the writing failed on, or is "" when it failed on none in particular.
int create(const QString &archivePath, const QStringList &files, int level,
           const QString &password = QString(), QString *failedFile = nullptr);

// The entry names as the archive stores them.
int list(const QString &archivePath, QStringList &names);

// Extracts every entry flat into the folder (see UnzipControl for the rules).
int extractAll(const QString &archivePath, const QString &folder, const QString &password = QString());

} // namespace ZipArchive
