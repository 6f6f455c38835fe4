#pragma once

#include <functional>

// What the wizards need of the modules above them (the device model, the start menu). The
// program fills the hooks at start-up; an empty hook does nothing (no device model: the project
// counts as valid).
namespace WizardHooks {

struct Hooks
{
    // Creates the device model when it does not exist yet.
    std::function<void()> initConfigurator;
    // The open project's validity as last recalculated; empty when there is no device model.
    std::function<bool(bool &valid)> projectValidity;
    // Hides, closes and releases the start menu (the main window takes over).
    std::function<void()> unloadStartMenu;
};

void setHooks(Hooks hooks);
const Hooks &hooks();

} // namespace WizardHooks
