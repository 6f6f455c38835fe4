#pragma once

#include "editor/host/Collection.h"

#include <QString>
#include <memory>

class QWidget;

// Checks and small edits of scenario files (".rsx") without the scenario window.
namespace ScenarioFile {

// True when a file of that version can be read by this editor: its major is lower, or equal
// with a minor not above ours; the revision does not count.
bool versionAccepted(int major, int minor);

// The refusal text of a file of that version: message 7, the file's version, message 8 and ours.
QString versionError(int major, int minor, int revision);

// The description line's text as a scenario file carries it: markup characters, line breaks
// and every character outside Latin-1 written as references, characters XML cannot carry left
// out, so the file stays well-formed XML and reads the same as Windows-1252 or ISO-8859-1.
QString escapeDescription(const QString &text);
// The reverse: the five named references and numeric ones become their characters; an "&"
// that starts none of them (older files wrote the text bare) stays as it is.
QString unescapeDescription(const QString &text);

// Quick line scan: key word and version; the description (lower-cased, up to a comma) in
// descriOut when the file has one.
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
// 0 not valid (errOut says why). fileOut gets the path whenever a file was chosen; a name
// without ".rsx" (any letter case) gets it appended.
qint32 ImportFile(QWidget *owner, QString &errOut, QString &fileOut);

// Writes the file of a new empty scenario.
bool WriteNewScript(const QString &file, QString &errOut);

} // namespace ScenarioFile
