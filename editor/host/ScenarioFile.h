#pragma once

#include "editor/host/Collection.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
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

// One line of a scenario file at a time, as every reader of the file takes it: a line ends at
// LF, at CR LF or at a CR alone (a file whose lines end in CR reads as its lines, not as one line),
// and the blanks and TABs at its start are skipped (a header rewritten by an XML writer may be
// indented). The lines are views into the bytes: nothing is copied.
class LineCursor
{
public:
    explicit LineCursor(QByteArrayView bytes) : m_bytes(bytes) {}
    // The next line, false at the end of the bytes.
    bool next(QByteArrayView &line);
    // Where the next line starts in the bytes.
    qsizetype position() const { return m_pos; }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_nextLf = -1; // the next LF and CR at or after m_pos (size() when none), or -1 if
    qsizetype m_nextCr = -1; // not looked for yet: each search runs once over each stretch
};

// Whether the line is the key line: "<key>" and the key word, in any letter case.
bool isKeyLine(QByteArrayView line);
// The table (as blockTables() spells it) whose block the line opens; empty for any other line.
QString blockOpenedBy(QByteArrayView line);
// Whether the line ends the block of that table.
bool endsBlock(QByteArrayView line, const QString &table);

// What the scenario window read of a scenario file's lines.
struct LineRead
{
    bool keyFound = false;
    int blocks = 0; // recordset blocks met, counted up to one past kMaxBlocks
    QString error;  // why the reading stopped before the file's end; empty when it reached it
};
// The one reading of a scenario file's lines, for the scenario window and for the import's
// checks alike: lines before the key line are passed over; after it the description, the version
// (judged at the revision line: any other line while the version is not accepted stops the
// reading with the version error) and each recordset block from its opening line to its end
// line (message 10 when the end never comes; the reasons of tooManyBlocksText() past kMaxBlocks).
// onDescription gets each description line's text (unescaped, lower-cased); onBlock gets the
// block's table and the bytes of its lines, and may stop the reading with an error text.
using DescriptionSink = std::function<void(const QString &description)>;
using BlockSink = std::function<bool(const QString &table, QByteArrayView lines, QString &errOut)>;
LineRead readLines(QByteArrayView bytes, const DescriptionSink &onDescription = {},
                   const BlockSink &onBlock = {});
// The recordset blocks the file holds: every opening tag of a block wherever it stands (also
// before the key line, inside another block, or beside other text on a line, where the line
// reading does not see it).
int heldBlocks(QByteArrayView bytes);

// The reasons the scenario window gives for a file it cannot take whole.
QString tooLargeText();
QString tooManyBlocksText();
// Why the import does not take the scenario file of that name, size and contents (the contents
// only when the size is within the limit), naming the scenario: a file the scenario window would
// not open, would open as an empty scenario (no key line as it reads lines), or would open with
// fewer recordset blocks than the file holds. Empty when the scenario window reads it whole.
QString importRefusal(const QString &file, qint64 size, QByteArrayView bytes);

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
// descriOut when the file has one. A file the scenario window would not read whole (see
// importRefusal) is refused too, naming the scenario.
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
// 0 not valid (errOut says why: also a file the scenario window would not read whole, naming the
// scenario; see importRefusal). fileOut gets the path whenever a file was chosen; a name
// without ".rsx" (any letter case) gets it appended.
qint32 ImportFile(QWidget *owner, QString &errOut, QString &fileOut);

// Writes the file of a new empty scenario.
bool WriteNewScript(const QString &file, QString &errOut);

} // namespace ScenarioFile
