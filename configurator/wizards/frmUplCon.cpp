#include "configurator/wizards/frmUplCon.h"

#include "platform/ui/WindowSlot.h"

#include <memory>

frmUplCon &frmUplCon::instance()
{
    static WindowSlot<frmUplCon> window;
    return window.get();
}

frmUplCon::frmUplCon() : WizardShell(QStringLiteral("frmUplCon"), QStringLiteral("Upload configuration")) {}
