#include "configurator/core/PendingLinks.h"

#include "configurator/core/Globals.h"

__attribute__((weak)) void clearPrjModified()
{
    gPrjModified = false;
}
