#pragma once

#include "configurator/pages/TreePage.h"

// The OPEN password of the controller. Its items are not drawn yet: the page shows its header alone.
class Authentication : public TreePage
{
public:
    Authentication();
};
