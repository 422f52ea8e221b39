/*
 * Keeps the output's size, density and refresh rate in a service of the current runtime. Without a
 * runtime the getters return the defaults and the setters store nothing.
 */
#include "engine/ui/Screen.h"

#include <algorithm>
#include "engine/core/SceneChanges.h"

namespace Engine {
namespace {
// Null when no runtime is current, so each caller checks it.
ScreenState* State() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetService<ScreenState>() : nullptr;
}
}  // namespace

int Screen::Width() {
    auto* s = State();
    return s ? s->width : kDefaultWidth;
}

int Screen::Height() {
    auto* s = State();
    return s ? s->height : kDefaultHeight;
}

float Screen::Dpi() {
    auto* s = State();
    return s ? s->dpi : kDefaultDpi;
}

int Screen::RefreshRate() {
    auto* s = State();
    return s ? s->refreshRate : kDefaultRefreshRate;
}

void Screen::SetSize(int width, int height) {
    SceneChanges::Mark();
    if (auto* s = State()) {
        s->width = std::max(1, width);
        s->height = std::max(1, height);
    }
}

void Screen::SetDpi(float dpi) {
    SceneChanges::Mark();
    // Zero, negative and NaN densities fail the comparison and become the default.
    if (auto* s = State()) s->dpi = dpi > 0.0f ? dpi : kDefaultDpi;
}

// Unlike size and density, the rate is stored without marking a scene change.
void Screen::SetRefreshRate(int hertz) {
    if (auto* s = State()) s->refreshRate = hertz > 0 ? hertz : kDefaultRefreshRate;
}

Resolution Resolution::Current() { return Resolution{Screen::Width(), Screen::Height(), Screen::RefreshRate()}; }

}  // namespace Engine
