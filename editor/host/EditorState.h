#pragma once

#include "editor/host/Collection.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <qwindowdefs.h>

class DbConnection;

// This editor's version: the scenario files and "info.xml" carry it.
namespace EditorVersion {
constexpr int kMajor = 2;
constexpr int kMinor = 0;
constexpr int kRevision = 45;
QString text(); // "2.0.45"
} // namespace EditorVersion

// The values the whole editor library shares: every Edit object and every window reads and
// writes these, and they live as long as the library stays loaded.
struct EditorGlobals
{
    QString parentLang;
    QString projectName;
    QString projectFile;
    QString parentExeName;
    bool modal = false;
    QString fileToOpen;
    WId parentHandle = 0;
    bool textId = false;
    bool running = false;
    bool scenarioModified = false;
    bool projectModified = false;
    int selectedFamily = 0;

    QString language;
    QString pictureFolder;
    QStringList messages;
    QStringList recentFiles = QStringList(4);
    // The scenarios a compile command hands to the compile window: entry 0 stays empty,
    // entries 1..n hold a scenario file's full path and, at the same index, its description.
    QStringList compileFiles;
    QStringList compileDescriptions;
    std::shared_ptr<Collezione> collezione = std::make_shared<Collezione>();
    // The objects of the object palette's current page with the areas that accept them.
    std::shared_ptr<Oggetti> oggetti = std::make_shared<Oggetti>();
    std::unique_ptr<DbConnection> cnn;
};

EditorGlobals &g();

namespace EditorPaths {

// The folder of the editor library itself (its "dat" lies there). The plug-in sets it from
// its own file; tests set it to a program folder of their choice.
QString libraryFolder();
void setLibraryFolder(const QString &folder);

// The editor's own data folder (created 0700): its INI, the work folder "temp", the writable
// copy of the database and the temporary folders of saves and imports.
QString editorFolder();
QString iniFile();         // Velmar20.INI
QString workFolder();      // "temp" of the editor folder
QString datFolder();       // "dat" of the library folder
QString libraryBaseName(); // "Velmar20"

} // namespace EditorPaths

// The identity of a host that embeds the editor ("HARVEK"), compared without letter case.
bool isEmbedded();
