#include "configurator/core/PendingLinks.h"

#include "configurator/core/Globals.h"
#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"
#include "platform/text/VbNumber.h"

#include <cstdlib>

#define KV_PENDING __attribute__((weak))

KV_PENDING QString coreText(int, const QString &defaultText)
{
    return defaultText;
}

KV_PENDING QString getText(int id, const QString &defaultText)
{
    return coreText(id, defaultText);
}

KV_PENDING QString readIni(const QString &file, const QString &section, const QString &key, const QString &def)
{
    const QString v = IniFile::profileString(file, section, key);
    return v.isEmpty() ? def : v;
}

KV_PENDING void writeIni(const QString &file, const QString &section, const QString &key, const QString &value)
{
    IniFile::write(file, section, key, value);
}

KV_PENDING qint16 readIniInt(const QString &file, const QString &section, const QString &key, qint16 def)
{
    return VbNumber::tryCInt(readIni(file, section, key, QString::number(def))).value_or(def);
}

KV_PENDING void rebuildCRC() {}

namespace ProgramIni {
KV_PENDING QString path()
{
    return Paths::join(Paths::dataFolder(), QStringLiteral("ZeKV510.ini"));
}
} // namespace ProgramIni

namespace {
ExitHandler &pendingExitHandler()
{
    static ExitHandler h;
    return h;
}
} // namespace

KV_PENDING void setExitHandler(ExitHandler handler)
{
    pendingExitHandler() = std::move(handler);
}

KV_PENDING void exitApp()
{
    if (pendingExitHandler())
        pendingExitHandler()();
    std::_Exit(0);
}

KV_PENDING bool instanceLangRes(QString &)
{
    return true;
}

KV_PENDING bool instanceXMLRes(QString &)
{
    return true;
}

KV_PENDING void buildLanguageMenu() {}

KV_PENDING void changeLanguage(const QString &) {}

KV_PENDING void clearPrjModified()
{
    gPrjModified = false;
}
