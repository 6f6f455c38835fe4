#include "configurator/core/PendingLinks.h"

__attribute__((weak)) QString coreText(int, const QString &defaultText)
{
    return defaultText;
}
