#pragma once
#include "engine/core/Component.h"

namespace VL::ScreenSystem {

class Screen;

// The base of the header bar that the screen manager creates once beside its screens and keeps
// in step with the current screen.
class ScreenHUD : public Engine::Component {
public:
    // Told the current screen (null when there is none) in the late step after every switch and
    // every ScreenManager RefreshHUD request; several requests in one frame give one call.
    virtual void OnScreenChanged(Screen* /*screen*/) {}

protected:
    ScreenHUD() = default;
    ScreenHUD(const ScreenHUD&) = default;
};

}  // namespace VL::ScreenSystem
