#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// Scenario projects on disk for the tests: scenario folders with their files, archives made
// with Info-ZIP, and the program folder whose dat/ holds the built databases.
namespace Fixture {

// A scenario file of the given version and description with enable/disable commands.
QByteArray scenarioText(const QString &description, int major = 2, int minor = 0, int revision = 45,
                        const QString &keyWord = QStringLiteral("RillaScript"));

// scenarioText of the current version with that many empty recordset blocks in its project.
QByteArray scenarioWithBlocks(const QString &description, int blocks);

// Writes <folder>/<name>.spt/<name>.rsx; with `compiled` also the script (same time) and the
// print file "<name>.csv" (UTF-16LE line "<name>;...").
QString addScenario(const QString &folder, const QString &name, const QString &description, bool compiled,
                    const QDateTime &time = QDateTime());

// Sets a file's modification time.
void setTime(const QString &path, const QDateTime &time);

// Zips a folder's files and sub-folders into inner "<sub>.zip" files and an outer archive
// with Info-ZIP: `zip -9 -P`. True on success. `renames` then gives entries other names (with
// Info-ZIP's zipnote), so that an archive can hold names no file here can have: a key
// "<sub>/<file>" renames a file in that folder's inner zip, the key "<sub>" the folder (its
// inner zip becomes "<name>.zip"), any other key a file at the top.
bool infoZipProject(const QString &sourceFolder, const QString &archive, const QString &password,
                    const QMap<QString, QString> &renames = {});

// Writes the .prj description text (CR LF) into the folder.
void writeDescription(const QString &file, const QStringList &lines);

// A program folder whose dat/ holds the built databases (by copy); returns its path.
QString programFolderWithDatabases(const QString &root, const QStringList &codes);

// An editor whose program folder (under root) holds the database of one language, and whose
// INI chooses it.
void installEditorLanguage(const QString &root, const QString &code);

// The UTF-16LE print line of one scenario as the compile window writes it.
QByteArray scenarioPrintLine(const QString &name);

} // namespace Fixture
