#pragma once

#include "configurator/pages/TreePage.h"

// The Ethernet addresses of the controller. Its items are not drawn yet: the page shows its header alone.
class Ethernet : public TreePage
{
public:
    Ethernet();
};
