#pragma once
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/tutorial/DialogueWindow.h"
#include "game/tutorial/TutorialStepHighlightSkill.h"

namespace TutorialTests {

// Plays the tutorial as a player would, through pointer taps: it taps the dialogue window
// whenever a line has shown, and the lifted skill portrait whenever a highlight waits for it.
class TutorialPlayer {
public:
    explicit TutorialPlayer(std::function<void()> step) : m_step(std::move(step)) {}

    // A press and release at the screen point, one frame apart.
    void Tap(Engine::Vector2 at) {
        Engine::Pointer::Down(at);
        m_step();
        Engine::Pointer::Up(at);
        m_step();
    }
    void TapCentre() { Tap({Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.6f}); }
    void TapObject(const Engine::Component* component) {
        auto* rect = dynamic_cast<Engine::RectTransform*>(component->GetTransform());
        const auto corners = rect->GetWorldCorners();
        const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        Tap({centre.x, centre.y});
    }

    // The open dialogue window showing a line, or null.
    static DialogueWindow* ReadyDialogue() {
        auto* manager = VL::WindowSystem::WindowManager::Initialized() ? VL::WindowSystem::WindowManager::Instance() : nullptr;
        auto* window = manager ? manager->GetOpenWindow<DialogueWindow>() : nullptr;
        if (!window || window->state() != VL::WindowSystem::Window::State::Opened) return nullptr;
        return window->CurrentState() == DialogueWindow::DialogueWindowState::OPEN ? window : nullptr;
    }
    // The portrait a highlight step has lifted above the fade, or null.
    static CarHUDPortrait* LiftedPortrait() {
        Engine::Runtime* runtime = Engine::Runtime::Current();
        if (!runtime) return nullptr;
        for (TutorialStepHighlightSkill* step : runtime->FindObjectsOfType<TutorialStepHighlightSkill>())
            if (CarHUDPortrait* portrait = step->Highlight();
                portrait && step->IsActive() && portrait->GetGameObject()->GetComponent<Engine::Canvas>())
                return portrait;
        return nullptr;
    }

    // One frame of play: a tap where one is awaited, else a plain frame.
    void Play() {
        if (ReadyDialogue()) {
            TapCentre();
            ++dialogueTaps;
        } else if (CarHUDPortrait* portrait = LiftedPortrait(); portrait && m_portraitTapped != portrait) {
            TapObject(portrait);
            m_portraitTapped = portrait;
            ++portraitTaps;
        } else {
            m_step();
        }
    }

    int dialogueTaps = 0;
    int portraitTaps = 0;

private:
    std::function<void()> m_step;
    const CarHUDPortrait* m_portraitTapped = nullptr;
};

}  // namespace TutorialTests
