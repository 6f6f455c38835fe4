#pragma once

#include "configurator/pages/TreePage.h"

// The scenarios, edited in the scenario editor. Its items are not drawn yet: the page shows its header alone.
class ScenarioConfigurator : public TreePage
{
public:
    ScenarioConfigurator();
};
