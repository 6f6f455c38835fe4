#pragma once

#include "editor/host/Collection.h"

#include <QString>
#include <memory>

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

// Writes the file of a new empty scenario.
bool WriteNewScript(const QString &file, QString &errOut);

} // namespace ScenarioFile
