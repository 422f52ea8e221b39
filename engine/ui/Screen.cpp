#include "engine/ui/Screen.h"

#include <algorithm>

namespace Engine {
namespace {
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

void Screen::SetSize(int width, int height) {
    if (auto* s = State()) {
        s->width = std::max(1, width);
        s->height = std::max(1, height);
    }
}

void Screen::SetDpi(float dpi) {
    if (auto* s = State()) s->dpi = dpi > 0.0f ? dpi : kDefaultDpi;
}

}  // namespace Engine
