#pragma once

#include <QString>

struct Scenario;

// The print file of one scenario: a semicolon-separated UTF-16LE file beside the scenario file
// that tells the scenario in the working tables in words (identity and compile state, enable
// and disable commands, repeat and restart, then one line per start trigger, stop trigger,
// condition with its operator, and action).
namespace ScenarioPrint {

// Writes the print file of the open project's scenario whose file is FileName (letter case
// ignored); ERRScript is printed when the scenario is in the error state. Reports nothing: a
// scenario that is not in the project writes nothing, a failure leaves no file.
void MakeCSVSingleS(const QString &FileName, const QString &ERRScript);

// The print file of a scenario: its folder and the scenario's base name with ".csv"; "" when
// the base name is no plain file name.
QString printFilePath(const QString &scenarioFile, const QString &baseName);

// Deletes a file, also a read-only one; true when none is left at the path.
bool removeForced(const QString &path);

} // namespace ScenarioPrint
