#include "platform/components/ComponentRegistry.h"

#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"

const char *const ComponentRegistry::kSection = "Classes";

QString ComponentRegistry::filePath()
{
    return Paths::join(Paths::dataFolder(), QStringLiteral("components.ini"));
}

bool ComponentRegistry::add(const QString &identifier, const QString &libraryPath)
{
    if (identifier.isEmpty() || identifier.contains(QLatin1Char('=')) ||
        identifier.contains(QLatin1Char('\n')))
        return false;
    return IniFile::write(filePath(), QLatin1String(kSection), identifier, libraryPath);
}

bool ComponentRegistry::remove(const QString &identifier)
{
    return IniFile::removeKey(filePath(), QLatin1String(kSection), identifier);
}

QString ComponentRegistry::libraryFor(const QString &identifier)
{
    return IniFile::value(filePath(), QLatin1String(kSection), identifier).value_or(QString());
}
