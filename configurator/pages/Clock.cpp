#include "configurator/pages/Clock.h"

#include "configurator/core/LanguageBinding.h"

Clock::Clock()
{
    registerNode(QStringLiteral("clock_node"), getText(501, QStringLiteral("Orologio")),
                 QStringLiteral("clock"), QStringLiteral("clock_refresh.ico"));
}
