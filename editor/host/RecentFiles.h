#pragma once

#include <QString>

class BarModel;

// The four projects opened or saved last ([FileCfg] File1..File4 of the editor INI), shown as
// the tools "mnufilecfg1".."mnufilecfg4" of the file band.
namespace RecentFiles {

void ReadIni(BarModel &bar);
// Puts the project on top; nothing at all when another program opened the editor.
void SaveFileCfgToIni(BarModel &bar, const QString &fileConfig);

// A path shortened to at most `maxChars` characters, keeping the file name as long as it fits.
QString compactPath(const QString &path, int maxChars = 49);

} // namespace RecentFiles
