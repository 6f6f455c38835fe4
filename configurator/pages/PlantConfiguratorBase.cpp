#include "configurator/pages/PlantConfiguratorBase.h"

#include "configurator/core/LanguageBinding.h"

PlantConfiguratorBase::PlantConfiguratorBase()
{
    registerNode(QStringLiteral("plantconf_base_node"),
                 getText(1201, QStringLiteral("Configurazione impianto")),
                 QStringLiteral("plantconf_advanced"), QStringLiteral("text_tree_base.ico"));
}
