#include "configurator/pages/IPAddressEnable.h"

#include "configurator/core/LanguageBinding.h"

IPAddressEnable::IPAddressEnable()
{
    registerNode(QStringLiteral("ipenable_node"), getText(801, QStringLiteral("Abilitazione indirizzi IP")),
                 QStringLiteral("ipenable"), QStringLiteral("trafficlight_green.ico"));
}
