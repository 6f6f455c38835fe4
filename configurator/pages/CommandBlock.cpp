#include "configurator/pages/CommandBlock.h"

#include "configurator/core/LanguageBinding.h"

CommandBlock::CommandBlock()
{
    registerNode(QStringLiteral("commandblock_node"),
                 getText(901, QStringLiteral("Blocco comandi da remoto")), QStringLiteral("commandblock"),
                 QStringLiteral("earth_lock.ico"));
}
