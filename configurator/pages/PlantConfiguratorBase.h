#pragma once

#include "configurator/pages/TreePage.h"

// The plant in base mode: expansion interfaces and actuators. Its items are not drawn yet: the page shows its
// header alone.
class PlantConfiguratorBase : public TreePage
{
public:
    PlantConfiguratorBase();
};
