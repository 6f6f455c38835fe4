#pragma once

#include "configurator/pages/FolderPage.h"

// The security settings: groups authentication, IP-address enabling and the command block.
class Security : public FolderPage
{
public:
    Security();
};
