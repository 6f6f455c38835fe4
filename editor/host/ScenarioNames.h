#pragma once

#include <QString>

// The rule for the names of a scenario, its folder's and its file's, the reasons it gives and
// the refusal a door words from them; the limits here are also the ones the project reader and
// the save keep to.
//
// A "control character" in this rule is a code point below U+0020 other than TAB. U+007F and
// the C1 controls (U+0080 to U+009F) pass that condition; the C1 controls that Windows-1252
// has no byte for are refused by the rule's first condition, as characters the description
// cannot hold.
namespace ProjectArchive {

// "", "." or "..": a name that names no file of its own.
bool isDotName(const QString &name);

// The archive's index of scenarios, unpacked beside the description.
inline const QString kInfoXml = QStringLiteral("info.xml");

// The longest [file] value the open reads back whole.
inline constexpr int kMaxFileValue = 254;

// The longest name of one folder or file on disk, in bytes of UTF-8.
inline constexpr int kMaxNameBytes = 255;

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

} // namespace ProjectArchive
