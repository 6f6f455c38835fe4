#include "configurator/wizards/frmDowConf.h"

#include "platform/ui/WindowSlot.h"

#include <memory>

frmDowConf &frmDowConf::instance()
{
    static WindowSlot<frmDowConf> window;
    return window.get();
}

frmDowConf::frmDowConf() : WizardShell(QStringLiteral("frmDowConf"), QStringLiteral("Download configuration"))
{
}

void frmDowConf::OpenProjectForDownload()
{
    // The wizard's pages are not built yet: its showing has already said so.
}
