/*
 * Thin wrapper over one section of a UTF-8 ini file: each call names the file afresh from the data
 * folder, and identifiers are keys whose values are library paths.
 */
#include "platform/components/ComponentRegistry.h"

#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"

const char *const ComponentRegistry::kSection = "Classes";

namespace {
// The registry holds folder paths, which may have letters no single-byte code page has.
constexpr IniFile::Encoding kEncoding = IniFile::Encoding::Utf8;
} // namespace

QString ComponentRegistry::filePath()
{
    return Paths::join(Paths::dataFolder(), QStringLiteral("components.ini"));
}

bool ComponentRegistry::add(const QString &identifier, const QString &libraryPath)
{
    // Empty keys and keys holding '=' or a line break are refused before the file is touched.
    if (identifier.isEmpty() || identifier.contains(QLatin1Char('=')) ||
        identifier.contains(QLatin1Char('\n')))
        return false;
    return IniFile::write(filePath(), QLatin1String(kSection), identifier, libraryPath, kEncoding);
}

bool ComponentRegistry::remove(const QString &identifier)
{
    return IniFile::removeKey(filePath(), QLatin1String(kSection), identifier, kEncoding);
}

QString ComponentRegistry::libraryFor(const QString &identifier)
{
    // A missing key gives an empty text, the same as an empty recorded path.
    return IniFile::value(filePath(), QLatin1String(kSection), identifier, kEncoding).value_or(QString());
}

QStringList ComponentRegistry::identifiers()
{
    return IniFile::keyNames(filePath(), QLatin1String(kSection), kEncoding);
}
