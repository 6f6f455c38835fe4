#pragma once

#include <QString>

// The editor object's work: its headless jobs and its start.
namespace HostJobs {

// Loads the archive and saves it back: 0 saved, 1 archive missing, 2 not loaded or not saved.
qint32 doInfoXml(const QString &fileRsj);

// Writes the print file of every scenario: 0 written, 1 archive missing, 2 the editor did not
// start, the archive did not load or the old print file cannot be replaced, 3 a scenario's
// print file is missing.
qint32 makeCsv(const QString &fileRsj, const QString &fileCsv);

// CanRun: whether the language's database can be opened for exclusive use.
bool canRun(const QString &parentLang);

// Clears the values a new Edit object starts from.
void resetOnCreate();

// Show: the splash window and the start sequence.
void show();

} // namespace HostJobs
