#pragma once

#include <QString>

// Ports and the FTP account of the Ethernet link. The controller listens for OPEN on 20000 and
// for FTP on the service's own port; tests and the simulator run their peers elsewhere, so each
// port may be overridden: the environment variable first (ZEKV510_OPEN_PORT, ZEKV510_FTP_PORT),
// then [LINK] OPEN_PORT / FTP_PORT of "ZeKV510_local.ini" in the data folder. A value that is not
// a port number 1..65535 is ignored. Read at every call.
namespace LinkSettings {

inline constexpr int kDefaultOpenPort = 20000;
inline constexpr int kDefaultFtpPort = 21;

int openPort();
int ftpPort();

// The controller's FTP account (a setting, see BuiltinSecrets). Never log them.
QString ftpUser();
QString ftpPassword();

} // namespace LinkSettings
