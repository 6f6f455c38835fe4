#pragma once

#include "editor/host/ProjectTree.h"
#include "editor/host/ScenarioNames.h"

#include <QList>
#include <QString>
#include <QStringList>

// The scenario project archive (".rsj"): a zip protected with the project password holding the
// ".prj" description, "info.xml" and one inner zip "<folder>.zip" per scenario folder.
namespace ProjectArchive {

// Unpacks the archive into the work folder and builds the open project and its tree. A
// scenario file listed without a folder is moved into a folder of its own ("<base>.spt"). When
// the open succeeds, the work folder keeps only the loaded scenarios' folders, the description
// and "info.xml"; a removed folder that no entry names is named in `errOut`.
// `allKept` tells whether a save would carry everything the archive held: false when the
// unpacking could not make an entry, the open removed anything from the work folder, or an
// entry was left out whose file the save would not keep (a second entry on a loaded file, and
// one refused whose file lies in a loaded scenario's folder, lose nothing), so that a save
// without the user would not drop them unseen.
bool LoadFilePrj(const QString &filePrjIn, QString &errOut, ProjectTree *tree = nullptr, bool *allKept = nullptr);

// Writes the open project into the archive (replacing it only once the new one is complete).
bool SaveFilePrj(const QString &archivePath, QString &errOut);

// Writes "info.xml" into the folder; entry 0 of both lists is empty and skipped.
bool BuildInfoFile(const QString &destFolder, const QStringList &names, const QStringList &descriptions,
                   QString &errOut);

// True when every scenario of the open project is compiled and up to date.
bool ValidateCompile();

struct ImportRow
{
    QString name;
    QString description;
    QString path;
};

// Unpacks another project's archive into a new folder of its own and lists its valid scenarios.
bool ImportFilePrj(const QString &filePrjIn, QString &errOut, QString &destFolderOut, QList<ImportRow> &rows);

// The scenario file a [file] value names inside the folder: "<folder>\<file>" (or with "/"),
// or "<file>", letter case ignored where the name found is one the description can hold; ""
// when the value would leave the folder (an absolute path, "..", a drive, a link) or names
// nothing there.
QString resolveScenarioFile(const QString &folder, const QString &value);

// The [file] value of a scenario file in a folder of its own: "<base>.spt\<file>".
QString ownFolderValue(const QString &base, const QString &fileName);

// The description a save into the archive writes: "<archive base name>.prj".
QString descriptionNameOf(const QString &archivePath);

// The project description's text (Windows-1252, CR LF) of the open project and its file list.
QByteArray descriptionBytes(const QStringList &fileValues);

} // namespace ProjectArchive
