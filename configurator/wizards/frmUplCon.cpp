#include "configurator/wizards/frmUplCon.h"

#include <memory>

frmUplCon &frmUplCon::instance()
{
    static std::unique_ptr<frmUplCon> window(new frmUplCon);
    return *window;
}

frmUplCon::frmUplCon() : WizardShell(QStringLiteral("frmUplCon"), QStringLiteral("Upload configuration")) {}
