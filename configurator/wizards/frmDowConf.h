#pragma once

#include "configurator/wizards/WizardShell.h"

// The configuration-download wizard (PC to device). Loaded on first use.
class frmDowConf : public WizardShell
{
    Q_OBJECT
public:
    static frmDowConf &instance();

    // True: a project is open in the main window. False: the wizard first asks for a project
    // file (OpenProjectForDownload).
    bool projectAlreadyOpen = false;

    // Called by the start menu after showing the wizard.
    void OpenProjectForDownload();

private:
    template <class> friend class WindowSlot;
    frmDowConf();
};
