#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

// The scenario editor ("Velmar20.Edit") as the configurator drives it, and the browser link.
// Every operation creates a fresh editor object, gives it the scenario project of the working
// copy ("system"/"harvekscript.rsj"), the embedded-mode identity "HARVEK", the language code and
// Modal, and releases it at its end.

// Opens the editor on the project's scenarios; returns when the editor closes. While the editor
// is being prepared the parent's window is disabled; it is enabled again before the editor shows
// and on every failure. Failures show message 74.
void editScenarios(QWidget *parent);

// Has the editor load the scenario project and save it again, which rewrites its description.
// The editor's result is not used; errors go to the caller.
void makeScenarioInfoXml(const QString &path);

// Has the editor write the print file of all scenarios to the path; returns the editor's result
// code (0 written). Errors go to the caller.
qint32 makeScenarioCsv(const QString &path);

// Opens a web address with the desktop's handler for it. Only http, https and file addresses
// are opened; anything else shows message 16, a handler that fails message 75.
void openInBrowser(const QString &address);

// The language code the editor gets: the language library's name in capitals without
// "ZEKV510_0100LANG" ("ENG", "GER", ...).
QString editorLanguageCode();

// The scenario project of the working copy.
QString scenarioProjectPath();

// The open project's name for the editor's caption. The project module installs the source;
// without one the name is empty.
using ProjectNameSource = std::function<QString()>;
void setProjectNameSource(ProjectNameSource source);
