#pragma once

#include <QString>
#include <vector>

// The program INI "ZeKV510.ini" in the data folder and the keys the configurator reads or
// writes there, each with the value a reader yields when the key, its section or the file is
// missing or the value is empty.
namespace ProgramIni {

struct Key
{
    const char *section;
    const char *name;
    const char *defaultValue;
};

inline constexpr Key Crc{"GENERALE", "CRC", ""};
inline constexpr Key Debug{"GENERALE", "DEBUG", "FALSE"};
inline constexpr Key DebugSerial{"GENERALE", "DEBUGSERIAL", ""};
inline constexpr Key ResClass{"GENERALE", "RESCLASS", "ZeKV510_0100LangITA"};
inline constexpr Key XmlDef{"GENERALE", "XMLDEF", "ZeKV510_0100XML"};
inline constexpr Key DebugModem{"MISC", "DEBUGMODEM", "FALSE"};
inline constexpr Key MaxWebPages{"WEBPAGES", "MAX_WEBPAGES", "10"};
inline constexpr Key DefIpAddress{"DEFAULTS", "DEFVALUEIPADDR", "192.168.1.35"};
inline constexpr Key DefNetmask{"DEFAULTS", "DEFVALUENETMASK", "255.255.255.0"};
inline constexpr Key DefRouter{"DEFAULTS", "DEFVALUEIPROUTER", "192.168.1.1"};
inline constexpr Key DefDnsPrimary{"DEFAULTS", "DEFVALUEDNSP", ""};
inline constexpr Key DefDnsSecondary{"DEFAULTS", "DEFVALUEDNSS", ""};

const std::vector<Key> &keys();

// The default of a key (section and key without letter case); "" for a key not in the table.
QString defaultValue(const QString &section, const QString &key);

inline QString section(const Key &k)
{
    return QString::fromLatin1(k.section);
}
inline QString name(const Key &k)
{
    return QString::fromLatin1(k.name);
}
inline QString defaultOf(const Key &k)
{
    return QString::fromLatin1(k.defaultValue);
}

// The path every caller uses for the program INI: the data folder, "/" and "ZeKV510.ini".
// The INI procedures recognise the program INI by this exact text; any other spelling of the
// same file is an ordinary INI file.
QString path();

} // namespace ProgramIni
