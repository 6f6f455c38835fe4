#pragma once

#include <QString>

// The conversion of an old XML project document into the current project document.
namespace GeneralMod {

// Converts the old document at the path into "conf.xml" in the working folder of that name
// ("~tmp"), from the project template, and deletes the old document. False, and nothing done,
// when there is no file at the path. A project made for another model is refused with the
// software it needs; every refusal and failure throws AppError 999 with the source
// "GeneralMod::old2new" (text 99 refused, 101 not saved, 102 anything else).
bool old2new(const QString &oldXmlPath, const QString &folderName);

} // namespace GeneralMod

// Installs the converter into the project opening; called once at start.
void installOldProjectConverter();
