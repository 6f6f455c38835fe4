#pragma once

#include "editor/host/ProjectTree.h"

#include <QList>
#include <QString>
#include <QStringList>

// The scenario project archive (".rsj"): a zip protected with the project password holding the
// ".prj" description, "info.xml" and one inner zip "<folder>.zip" per scenario folder.
namespace ProjectArchive {

// Unpacks the archive into the work folder and builds the open project and its tree. A
// scenario file listed without a folder is moved into a folder of its own ("<base>.spt").
// `allKept` tells whether the open project holds everything of the archive that a save would
// keep: false when a scenario or a file was left out (a name this system or the next save
// cannot hold), so that a save without the user would not drop them unseen.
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

// The longest [file] value the open reads back whole.
inline constexpr int kMaxFileValue = 254;

// The longest name of one folder or file on disk, in bytes of UTF-8.
inline constexpr int kMaxNameBytes = 255;

// The [file] value of a scenario file in a folder of its own: "<base>.spt\<file>".
QString ownFolderValue(const QString &base, const QString &fileName);

// What the rule for scenario names found, in the order it looks: the first condition met is the
// one reported.
enum class NameFit {
    Fits,
    OutsideCp1252,  // a character the description cannot hold
    NotAName,       // "", "." or "..", or a folder separator in it
    ControlOrColon, // a control character other than TAB, or a colon
    EntryTooLong,   // the [file] value "<folder>\<file>" over kMaxFileValue characters
    NameTooLong,    // a name over kMaxNameBytes bytes on disk ("<folder>.zip" for the folder)
    Reserved,       // the name of a file of the archive itself: "info.xml" or the description
};

struct NameCheck
{
    NameFit fit = NameFit::Fits;
    char32_t character = 0; // the character at fault (OutsideCp1252, NotAName, ControlOrColon)
    QString name;           // the reserved name (Reserved)
    bool fits() const { return fit == NameFit::Fits; }
};

// The one rule for the names of a scenario, its folder's and its file's: the names that every
// save writes and the next open reads back as the same files.
// - In the description they make one [file] value, "<folder>\<file>": in Windows-1252, on one
//   line, read back whole (kMaxFileValue characters) through the reader's trimming and quotes
//   (the save protects those), and found again by resolveScenarioFile. So: neither name "",
//   "." or "..", no folder separator, no ':', no control character but TAB.
// - On disk each name is UTF-8 of at most kMaxNameBytes, the folder's inner zip "<folder>.zip"
//   included.
// - In the archive the folder's inner zip does not unpack onto the index "info.xml", nor onto
//   the description `descriptionName` when one is given (letter case ignored in both).
NameCheck scenarioNameFit(const QString &folder, const QString &fileName,
                          const QString &descriptionName = QString());

// The rule for a scenario of that base name and file name in a folder of its own ("<base>.spt",
// as the import and the open's moves make it); a base name of "", "." or ".." is refused.
NameCheck ownFolderFit(const QString &base, const QString &fileName);

// The reason of a refusal by the rule, in one sentence of the chosen language.
QString nameFitReason(const NameCheck &check);

// A door's refusal of a scenario's name: the door's label (naming the scenario, as a message
// shows a name), a line break and the reason.
QString nameRefusal(qint32 label, const QString &scenario, const NameCheck &check);

// The description a save into the archive writes: "<archive base name>.prj".
QString descriptionNameOf(const QString &archivePath);

// The project description's text (Windows-1252, CR LF) of the open project and its file list.
QByteArray descriptionBytes(const QStringList &fileValues);

} // namespace ProjectArchive
