/*
 * Turns a COM port number into a device path: an environment variable, then the COM<n> key of the
 * local settings file, then the n-th port the machine lists; the first non-empty answer wins.
 */
#include "platform/serial/ComPorts.h"

#include "platform/base/Paths.h"
#include "platform/ini/IniFile.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace {

int kindRank(const QString &name)
{
    if (name.startsWith(QLatin1String("ttyUSB")))
        return 0;
    if (name.startsWith(QLatin1String("ttyACM")))
        return 1;
    return 2;
}

// Ranks USB adapters first (ttyUSB, then ttyACM, then others), then shorter names, then by name,
// so ttyS2 precedes ttyS10.
QString listedPort(int port)
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::stable_sort(ports.begin(), ports.end(), [](const QSerialPortInfo &a, const QSerialPortInfo &b) {
        const int ra = kindRank(a.portName());
        const int rb = kindRank(b.portName());
        if (ra != rb)
            return ra < rb;
        // ttyS2 before ttyS10
        if (a.portName().size() != b.portName().size())
            return a.portName().size() < b.portName().size();
        return a.portName() < b.portName();
    });
    // Port numbers are 1-based: with two ports listed, port 2 picks the second and port 3 returns
    // "".
    if (port < 1 || port > ports.size())
        return QString();
    return ports.at(port - 1).systemLocation();
}

} // namespace

namespace ComPorts {

QString localSettingsPath()
{
    return Paths::join(Paths::dataFolder(), QStringLiteral("ZeKV510_local.ini"));
}

QString devicePath(int port)
{
    if (port < 1 || port > kMaxPort)
        return QString();
    // Port 3 reads ZEKV510_COM3.
    const QString fromEnv = qEnvironmentVariable(qPrintable(QStringLiteral("ZEKV510_COM%1").arg(port)));
    if (!fromEnv.isEmpty())
        return fromEnv;
    const auto fromIni = IniFile::value(localSettingsPath(), QStringLiteral("PORTS"),
                                        QStringLiteral("COM%1").arg(port), IniFile::Encoding::Utf8);
    // A key present but empty falls through to the listed ports.
    if (fromIni && !fromIni->isEmpty())
        return *fromIni;
    return listedPort(port);
}

} // namespace ComPorts
