/*
 * Plug-in file checks: a name test against a fixed pattern, a case-blind lookup in the program
 * folder, and a path test needing an allowed name plus suffix in that folder.
 */
#include "platform/components/LibraryNames.h"

#include "platform/base/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString canonicalFolder(const QString &folder)
{
    return QFileInfo(folder).canonicalFilePath();
}
} // namespace

bool LibraryNames::isAllowed(const QString &baseName)
{
    // Anchored and case-blind: "velmar20" and "ZeKV510_0100Langita" pass, "Velmar200" does not.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:ZeKV510_0100Lang[A-Z]{3}|ZeKV510_0100XML|Velmar20|Tarsin20)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(baseName).hasMatch();
}

QString LibraryNames::fileInProgramFolder(const QString &baseName)
{
    if (!isAllowed(baseName))
        return QString();
    const QString wanted = baseName + suffix();
    const QDir folder(Paths::programFolder());
    const QStringList files = folder.entryList(QDir::Files | QDir::Readable);
    // An exact match first, then one that differs only in letter case.
    if (files.contains(wanted))
        return folder.absoluteFilePath(wanted);
    for (const QString &f : files) {
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.absoluteFilePath(f);
    }
    return QString();
}

bool LibraryNames::isLoadablePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile())
        return false;
    const QString name = file.fileName();
    // The suffix test keeps letter case, so "Velmar20.SO" is refused though the base name is
    // matched case-blind.
    if (!name.endsWith(suffix()) || !isAllowed(name.chopped(suffix().size())))
        return false;
    const QString folder = canonicalFolder(file.absolutePath());
    // Canonical paths resolve links and ".."; both are empty for a missing folder, so the
    // emptiness check keeps two missing folders from counting as equal.
    return !folder.isEmpty() && folder == canonicalFolder(Paths::programFolder());
}
