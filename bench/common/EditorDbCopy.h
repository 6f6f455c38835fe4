#pragma once

// The benchmarks of the editor work on a private copy of a built editor database, so their
// working tables never touch the one in the program folder.
#include "platform/db/DbConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

// Copies `source` into `dir` and opens the copy; null (with a message) when there is no source.
inline std::unique_ptr<DbConnection> openEditorDbCopy(const QTemporaryDir &dir, const QString &source)
{
    const QString copy = dir.filePath(QStringLiteral("VELMARENG.db"));
    if (!QFile::copy(source, copy)) {
        std::fprintf(stderr, "no editor database at %s\n", qPrintable(source));
        return nullptr;
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto db = std::make_unique<DbConnection>();
    db->open(copy);
    return db;
}
