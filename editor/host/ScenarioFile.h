#pragma once

#include "editor/host/Collection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

// Checks and small edits of scenario files (".rsx") without the scenario window.
namespace ScenarioFile {

// What the scenario window reads of a scenario file. The import refuses a file past these
// limits, so that every scenario it takes can be opened for editing.
inline constexpr qint64 kMaxFileBytes = qint64(64) * 1024 * 1024;
inline constexpr int kMaxBlocks = 64;

// The working tables a scenario file holds a recordset block of, in the order they are written.
const QStringList &blockTables();

// The lines of a scenario file as the scenario window reads them: split at line feeds, a carriage
// return before one dropped, blanks and TABs at the start skipped (a header rewritten by an XML
// writer may be indented).
QList<QByteArray> fileLines(const QByteArray &bytes);
// Whether the line is the key line: "<key>" and the key word, in any letter case.
bool isKeyLine(const QByteArray &line);
// The table (as blockTables() spells it) whose block the line opens; empty for any other line.
QString blockOpenedBy(const QByteArray &line);
// Whether the line ends the block of that table.
bool endsBlock(const QByteArray &line, const QString &table);
// The number of recordset blocks the scenario window meets in these lines, counted up to one past
// kMaxBlocks: from the key line on, each block from its opening line to its end line.
int countBlocks(const QList<QByteArray> &lines);

// The reasons the scenario window gives for a file it cannot take whole.
QString tooLargeText();
QString tooManyBlocksText();
// Why the import does not take the scenario file of that name, size and contents (the contents
// only when the size is within the limit), naming the scenario; empty when the scenario window
// can read it as far as its size and its blocks go.
QString importLimitRefusal(const QString &file, qint64 size, const QByteArray &bytes);

// True when a file of that version can be read by this editor: its major is lower, or equal
// with a minor not above ours; the revision does not count.
bool versionAccepted(qint64 major, qint64 minor);

// The refusal text of a file of that version: message 7, the file's version, message 8 and ours.
QString versionError(qint64 major, qint64 minor, qint64 revision);

// The description line's text as a scenario file carries it: markup characters, line breaks
// and every character outside Latin-1 written as references, characters XML cannot carry left
// out, so the file stays well-formed XML and reads the same as Windows-1252 or ISO-8859-1.
QString escapeDescription(const QString &text);
// The reverse: the five named references and numeric ones become their characters; an "&"
// that starts none of them (older files wrote the text bare) stays as it is.
QString unescapeDescription(const QString &text);

// Quick line scan: key word and version; the description (lower-cased, up to a comma) in
// descriOut when the file has one. A file the scenario window would refuse for its size or
// its blocks (counted over the whole file) is refused too, naming the scenario.
bool ValidateFile(const QString &fileIn, QString &errOut, QString &descriOut);

// XML read: key word and version; on success `scenario` is a new Scenario holding the file's
// description and its enable and disable commands.
bool ValidateFileRSX(const QString &fileXml, QString &errOut, std::shared_ptr<Scenario> &scenario);

// Reads (action 1) or writes (action 2) the child `element` of the first element that `nodePath`
// selects ("//root", "//root/ABILITA": a first step at any depth, then children; names
// compared without letter case). A write changes the element's text, or with keepExisting only
// adds a missing element; a missing element is appended as the parent's last child, on a line
// of its own. Everything else in the file stays byte for byte. True when the element was read,
// written or added; false for a missing or unreadable file, no such parent or a read of a
// missing element (the file is then unchanged).
bool SetScriptXmlValue(int action, const QString &file, const QString &nodePath, const QString &element,
                       QString &value, bool keepExisting);

// Lets the installer choose a scenario file and checks it: 1 nothing chosen, -1 a valid file,
// 0 not valid (errOut says why: also a file the scenario window would refuse for its size or its
// blocks, naming the scenario). fileOut gets the path whenever a file was chosen; a name
// without ".rsx" (any letter case) gets it appended.
qint32 ImportFile(QWidget *owner, QString &errOut, QString &fileOut);

// Writes the file of a new empty scenario.
bool WriteNewScript(const QString &file, QString &errOut);

} // namespace ScenarioFile
