/*
 * Holds the two registered accessors in function-local statics and calls them on every query, so
 * each mainWindow or updateWizard call asks the window module again; an unset accessor yields a
 * record of null pointers.
 */
#include "configurator/core/CoreWindows.h"

namespace CoreWindows {

namespace {
MainWindowAccess &mainAccess()
{
    static MainWindowAccess a;
    return a;
}
UpdateWizardAccess &wizardAccess()
{
    static UpdateWizardAccess a;
    return a;
}
} // namespace

void setMainWindowAccess(MainWindowAccess access)
{
    mainAccess() = std::move(access);
}

void setUpdateWizardAccess(UpdateWizardAccess access)
{
    wizardAccess() = std::move(access);
}

MainWindowControls mainWindow()
{
    return mainAccess() ? mainAccess()() : MainWindowControls{};
}

UpdateWizardControls updateWizard()
{
    return wizardAccess() ? wizardAccess()() : UpdateWizardControls{};
}

} // namespace CoreWindows
