#pragma once

#include "configurator/wizards/WizardShell.h"

// The configuration-upload wizard (device to PC). Loaded on first use.
class frmUplCon : public WizardShell
{
    Q_OBJECT
public:
    static frmUplCon &instance();

private:
    template <class> friend class WindowSlot;
    frmUplCon();
};
