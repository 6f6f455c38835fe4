#pragma once

#include "editor/host/Collection.h"

#include <QString>
#include <memory>

// Checks and small edits of scenario files (".rsx") without the scenario window.
namespace ScenarioFile {

// True when a file of that version can be read by this editor: its major is lower, or equal
// with a minor not above ours; the revision does not count.
bool versionAccepted(int major, int minor);

// Quick line scan: key word and version; the description (lower-cased, up to a comma) in
// descriOut when the file has one.
bool ValidateFile(const QString &fileIn, QString &errOut, QString &descriOut);

// XML read: key word and version; on success `scenario` is a new Scenario holding the file's
// description and its enable and disable commands.
bool ValidateFileRSX(const QString &fileXml, QString &errOut, std::shared_ptr<Scenario> &scenario);

// Writes the file of a new empty scenario.
bool WriteNewScript(const QString &file, QString &errOut);

} // namespace ScenarioFile
