#pragma once

#include "configurator/pages/TreePage.h"

// The controller's clock. Its items are not drawn yet: the page shows its header alone.
class Clock : public TreePage
{
public:
    Clock();
};
