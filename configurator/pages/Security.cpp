/*
 * A folder node for security, with its name, label text 601, image key and icon.
 */
#include "configurator/pages/Security.h"

Security::Security()
    : FolderPage(QStringLiteral("security_node"), 601, QStringLiteral("Sicurezza"),
                 QStringLiteral("security"), QStringLiteral("shield_preferences.ico"))
{
}
