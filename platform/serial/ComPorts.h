#pragma once

#include <QString>

// COM port numbers of the configurator mapped to Linux serial devices. COMn is, in this order:
// the environment variable ZEKV510_COM<n>; the key COM<n> of [PORTS] in "ZeKV510_local.ini" in
// the data folder; the n-th serial port the machine lists, USB adapters first.
namespace ComPorts {

constexpr int kMaxPort = 16;

// The device path of a port number, "" when none is known.
QString devicePath(int port);

// The name of the local settings file in the data folder.
QString localSettingsPath();

} // namespace ComPorts
