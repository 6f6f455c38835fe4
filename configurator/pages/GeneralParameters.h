#pragma once

#include "configurator/pages/FolderPage.h"

// The general parameters: groups the clock page.
class GeneralParameters : public FolderPage
{
public:
    GeneralParameters();
};
