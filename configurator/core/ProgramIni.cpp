/*
 * Builds the key table once and answers default lookups and the program INI path from it.
 */
#include "configurator/core/ProgramIni.h"

#include "platform/base/Paths.h"

namespace ProgramIni {

const std::vector<Key> &keys()
{
    static const std::vector<Key> all = {Crc,         Debug,      ResClass,      XmlDef,
                                         DebugSerial, DebugModem, MaxWebPages,   DefIpAddress,
                                         DefNetmask,  DefRouter,  DefDnsPrimary, DefDnsSecondary};
    return all;
}

QString defaultValue(const QString &sectionName, const QString &key)
{
    // Section and key match without letter case, so ("generale", "debug") gives "FALSE"; the first
    // matching entry wins.
    for (const Key &k : keys())
        if (sectionName.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return defaultOf(k);
    return QString();
}

QString path()
{
    return Paths::join(Paths::dataFolder(), QStringLiteral("ZeKV510.ini"));
}

} // namespace ProgramIni
