/*
 * Reads the project archive password from the keys INI in the editor folder. When the file, key or
 * value is missing or empty, it falls back to a built-in value.
 */
#include "editor/host/EditorSecrets.h"

#include "editor/host/EditorState.h"
#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"

namespace EditorSecrets {

QString projectPassword()
{
    const QString file = Paths::join(EditorPaths::editorFolder(), QStringLiteral("Velmar20_keys.ini"));
    const std::optional<QString> v =
        IniFile::value(file, QStringLiteral("KEYS"), QStringLiteral("ProjectPassword"));
    if (v && !v->isEmpty())
        return *v;
    return QStringLiteral("VANTOLDQ");
}

} // namespace EditorSecrets
