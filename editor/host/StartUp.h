#pragma once

#include <QString>

class BarModel;

// The editor's database connection and its start.
namespace StartUp {

// Chooses the language, lists the language databases as tools "mnulang" 1000 + n of the band
// "poplingua", opens the chosen one (a writable copy in the editor's folder) and compacts it.
// With `interactive` a failure is shown in a message box.
bool InitEditor(BarModel &bar, bool interactive);

// Compacts the open database (VACUUM) and closes it. True when it ran.
bool CompactSystemDatabase();

// Opens the chosen database into the shared connection.
bool OpenConnection();

// The language code of a database file: its name upper-cased without "VELMAR" and ".DB";
// "" when the name is not one of them.
QString languageCodeOf(const QString &fileName);

// The language the INI names ("ITA" when none), or the host's in embedded mode.
QString chosenLanguage();

// The editor database file of a language in the program's dat folder, "" when there is none.
QString databaseFileFor(const QString &code);

// Whether that database can be opened for exclusive use.
bool canOpenExclusive(const QString &path);

} // namespace StartUp
