/*
 * Holds the shared editor state: the version text, the single lazily created globals object and
 * the editor's folder paths. The library folder is an override slot that falls back to the program
 * folder when it is empty.
 */
#include "editor/host/EditorState.h"

#include "platform/base/Paths.h"
#include "platform/db/DbConnection.h"

#include <QCoreApplication>

QString EditorVersion::text()
{
    return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}

EditorGlobals &g()
{
    // Never destroyed: the connection inside must not outlive the database driver at exit.
    static EditorGlobals *globals = new EditorGlobals;
    return *globals;
}

namespace EditorPaths {

namespace {
QString &libraryFolderSlot()
{
    static QString folder;
    return folder;
}
} // namespace

QString libraryFolder()
{
    const QString &f = libraryFolderSlot();
    // An empty slot counts as unset, so setting an empty folder restores the program folder.
    return f.isEmpty() ? Paths::programFolder() : f;
}

void setLibraryFolder(const QString &folder)
{
    libraryFolderSlot() = folder;
}

QString libraryBaseName()
{
    return QStringLiteral("Velmar20");
}

QString editorFolder()
{
    const QString folder = Paths::dataFolderFor(libraryBaseName());
    // Runs on every lookup, so iniFile and workFolder also make sure the folder exists; datFolder
    // lies under the library folder instead.
    Paths::makePrivateFolder(folder);
    return folder;
}

QString iniFile()
{
    return Paths::join(editorFolder(), libraryBaseName() + QStringLiteral(".INI"));
}

QString workFolder()
{
    return Paths::join(editorFolder(), QStringLiteral("temp"));
}

QString datFolder()
{
    return Paths::join(libraryFolder(), QStringLiteral("dat"));
}

} // namespace EditorPaths

bool isEmbedded()
{
    return g().parentExeName.toUpper() == QLatin1String("HARVEK");
}
