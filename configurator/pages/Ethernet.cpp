#include "configurator/pages/Ethernet.h"

#include "configurator/core/LanguageBinding.h"

Ethernet::Ethernet()
{
    registerNode(QStringLiteral("ethernet_node"), getText(320, QStringLiteral("Ethernet")),
                 QStringLiteral("ethernet"), QStringLiteral("PCI-card_network.ico"));
}
