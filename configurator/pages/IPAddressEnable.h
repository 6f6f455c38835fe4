#pragma once

#include "configurator/pages/TreePage.h"

// The IP-address ranges the controller accepts. Its items are not drawn yet: the page shows its header alone.
class IPAddressEnable : public TreePage
{
public:
    IPAddressEnable();
};
