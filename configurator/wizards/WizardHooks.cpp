/*
 * Keeps one process-wide Hooks value in a function-local static; setHooks replaces it whole and
 * hooks reads it.
 */
#include "configurator/wizards/WizardHooks.h"

namespace WizardHooks {
namespace {
Hooks &current()
{
    static Hooks h;
    return h;
}
} // namespace

void setHooks(Hooks hooks)
{
    current() = std::move(hooks);
}

const Hooks &hooks()
{
    return current();
}

} // namespace WizardHooks
