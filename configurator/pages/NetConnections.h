#pragma once

#include "configurator/pages/FolderPage.h"

// The network connections: groups the Ethernet page.
class NetConnections : public FolderPage
{
public:
    NetConnections();
};
