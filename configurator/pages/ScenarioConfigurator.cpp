#include "configurator/pages/ScenarioConfigurator.h"

#include "configurator/core/LanguageBinding.h"

ScenarioConfigurator::ScenarioConfigurator()
{
    registerNode(QStringLiteral("scenarioconf_node"), getText(1001, QStringLiteral("Configuratore scenari")),
                 QStringLiteral("scenarioconf"), QStringLiteral("worker.ico"));
}
