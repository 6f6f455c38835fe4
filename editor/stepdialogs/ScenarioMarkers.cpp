/*
 * Keeps the hider in a function-local static, so hide() does nothing until a hider has been
 * installed.
 */
#include "editor/stepdialogs/ScenarioMarkers.h"

namespace ScenarioMarkers {

namespace {
std::function<void()> &hider()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void setHider(std::function<void()> h)
{
    hider() = std::move(h);
}

void hide()
{
    if (hider())
        hider()();
}

} // namespace ScenarioMarkers
