/*
 * Works out the Ethernet link's two port numbers and hands back the FTP account. portSetting takes
 * the first text that portFrom accepts, in this order: the environment variable, then the [LINK]
 * key of the local ini file in the data folder, then the default. The account comes from
 * BuiltinSecrets unchanged.
 */
#include "configurator/devicelink/LinkSettings.h"

#include "configurator/core/BuiltinSecrets.h"
#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"

#include <optional>

namespace {
std::optional<int> portFrom(const QString &text)
{
    // Surrounding blanks are dropped before parsing. " 80 " gives 80, while "", "abc", "0" or
    // "70000" give nothing, so the next source is tried.
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

int portSetting(const char *envName, const QString &key, int defaultPort)
{
    if (const auto port = portFrom(qEnvironmentVariable(envName)))
        return *port;
    const QString file = Paths::join(Paths::dataFolder(), QStringLiteral("ZeKV510_local.ini"));
    if (const auto text = IniFile::value(file, QStringLiteral("LINK"), key, IniFile::Encoding::Utf8))
        if (const auto port = portFrom(*text))
            return *port;
    return defaultPort;
}
} // namespace

namespace LinkSettings {

int openPort()
{
    return portSetting("ZEKV510_OPEN_PORT", QStringLiteral("OPEN_PORT"), kDefaultOpenPort);
}

int ftpPort()
{
    return portSetting("ZEKV510_FTP_PORT", QStringLiteral("FTP_PORT"), kDefaultFtpPort);
}

QString ftpUser()
{
    return BuiltinSecrets::value(BuiltinSecrets::Secret::FtpUser);
}

QString ftpPassword()
{
    return BuiltinSecrets::value(BuiltinSecrets::Secret::FtpPassword);
}

} // namespace LinkSettings
