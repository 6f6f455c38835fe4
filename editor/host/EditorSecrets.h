#pragma once

#include <QString>

// The passwords the editor needs to speak its file formats. Each is a setting: the file
// "Velmar20_keys.ini" in the editor's data folder, section [KEYS], may override it; otherwise
// the value every installation shares applies (archives must open on any installation).
// Nothing logs them.
namespace EditorSecrets {

// The password of the scenario project archives (".rsj").
QString projectPassword();

} // namespace EditorSecrets
