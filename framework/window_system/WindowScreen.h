#pragma once
#include <any>

#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "framework/screen_system/ContextCast.h"
#include "framework/window_system/Window.h"

// The animated base of the game's pop-up windows: it scales the window in from 0 to 1 when it
// opens (0.2 s, exponential ease-out) and out to 0 when it closes (0.1 s, exponential ease-in),
// both on unscaled time, so windows open and close while the game's time scale is 0. Each
// animation routine ends when its tween completes; an animation cut short (a window closed
// while still opening) stops its tween.
class WindowScreen : public VL::WindowSystem::Window {
public:
    static constexpr float DefaultOpeningAnimTime = 0.2f;
    static constexpr float DefaultClosingAnimTime = 0.1f;
    static constexpr Engine::Ease DefaultOpeningAnimEase = Engine::Ease::OutExpo;
    static constexpr Engine::Ease DefaultClosingAnimEase = Engine::Ease::InExpo;

    // The context the window was opened with.
    const std::any& GetContext() const { return context(); }
    // The context as a T (see VL::ScreenSystem::ContextAs): the context record or the expected
    // engine object, or null when the context is missing or of another type.
    template <class T>
    auto GetContext() const {
        return VL::ScreenSystem::ContextAs<T>(context());
    }

protected:
    WindowScreen() = default;
    WindowScreen(const WindowScreen&) = default;

    Engine::Routine WindowOpeningAnim() override;
    Engine::Routine WindowClosingAnim() override;
};
