#include "configurator/wizards/frmDowConf.h"

#include <memory>

frmDowConf &frmDowConf::instance()
{
    static std::unique_ptr<frmDowConf> window(new frmDowConf);
    return *window;
}

frmDowConf::frmDowConf() : WizardShell(QStringLiteral("frmDowConf"), QStringLiteral("Download configuration"))
{
}

void frmDowConf::OpenProjectForDownload()
{
    // The wizard's pages are not built yet: its showing has already said so.
}
