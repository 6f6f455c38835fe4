#pragma once

#include "configurator/pages/TreePage.h"

// Remote access and the blocked OPEN commands. Its items are not drawn yet: the page shows its header alone.
class CommandBlock : public TreePage
{
public:
    CommandBlock();
};
