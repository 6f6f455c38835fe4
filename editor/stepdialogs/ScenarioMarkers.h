#pragma once

#include <functional>

// The scenario window's two insertion markers (between conditions, between actions). A drag may
// leave them visible; every step dialog hides them when it loads. The scenario window installs
// the function that hides them.
namespace ScenarioMarkers {

void setHider(std::function<void()> hider);
void hide();

} // namespace ScenarioMarkers
