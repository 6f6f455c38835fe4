#pragma once

#include <QString>

// The passwords and keys the configurator needs to speak its file formats and its peers.
// Each is a setting: the file "ZeKV510_keys.ini" in the data folder, section [KEYS], may
// override it; otherwise the value every installation shares applies. Nothing logs them.
namespace BuiltinSecrets {

enum class Secret {
    IniIntegrityKey,   // RC4 key of the program INI's integrity value
    IniUnsignedMarker, // the [GENERALE] CRC value that asks the first read to sign the file
    // Project archive, "conf.zip" and the inner archive of a service pack.
    ArchivePassword,
    // Outer archive of a service pack.
    ServicePackPassword,
    // The controller's FTP account.
    FtpUser,
    FtpPassword,
    // Key of the scrambler of values stored in old ".wws" projects.
    OldValueKey,
    // Web user login (name and password alike) that an old project without one defaults to.
    OldDefaultLogin,
};

QString value(Secret secret);

// Name of the key in [KEYS] for a secret.
QString keyName(Secret secret);

} // namespace BuiltinSecrets
