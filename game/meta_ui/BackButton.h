#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"

namespace VL::ScreenSystem {
class Screen;
}

// The header bar's back button: steps back through the meta screens. It can be pressed only
// while there is somewhere to go back to, and acts only on a screen that is fully shown (a click
// during a switch is dropped, not queued). On the vehicle screen, whose back steps go through its
// own modes first, clicks closer than MIN_TIME_BETWEEN_BACK_CLICKS of game time to the last
// accepted one are ignored, so a double tap does not leave the screen by accident.
class BackButton : public Engine::Component {
public:
    static constexpr float MIN_TIME_BETWEEN_BACK_CLICKS = 0.5f;

    // Taken from the same object when not set.
    Engine::Handle<Engine::Button> m_button;

    // The click; public for the button's listener and for tests.
    void OnClick();

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine StartUp();
    void OnScreenSwitched(VL::ScreenSystem::Screen* from, VL::ScreenSystem::Screen* to);
    void RefreshInteractable();

    // Scaled game time of the last accepted click.
    float m_lastBackTime = 0.0f;
    bool m_subscribed = false;
};
