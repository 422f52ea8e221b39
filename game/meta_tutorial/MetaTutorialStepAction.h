#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/core/Handle.h"
#include "game/meta_tutorial/MetaTutorialDialogue.h"
#include "game/meta_tutorial/MetaTutorialStep.h"
#include "game/meta_ui/CanvasScreenManager.h"

class MetaCar;

// The general step of the meta tutorial: one action chosen by its kind. The instant kinds switch
// the runner's toolbox (fade, input blocking, lifted elements, speech box); the waiting kinds
// hold the sequence until a screen or window shows or closes, a car is unlocked, the fade is
// tapped, the speech box reaches a state, the loading screen goes or a time passes. A fresh step
// waits one second of real time.
class MetaTutorialStepAction : public MetaTutorialStep {
public:
    enum class ActionType : int32_t {
        DISABLE_INPUT = 10,
        ENABLE_INPUT = 20,
        SHOW_FADE = 30,
        HIDE_FADE = 40,
        SET_FADE_SORTING_ORDER = 45,
        SHOW_DIALOGUE = 50,
        SHOW_DIALOGUE_ON_NEXT_TAP = 55,
        HIDE_DIALOGUE = 60,
        MOVE_OBJECT_TO_OVERLAY = 70,
        RELEASE_OVERLAY_OBJECTS = 80,
        WAIT_FOR_SCREEN = 90,
        WAIT_TIME = 100,
        WAIT_FOR_CAR_UNLOCK = 110,
        WAIT_FOR_TAP = 120,
        WAIT_FOR_DIALOUGE_STATE = 130,
        WAIT_FOR_LOADING_SCREEN = 140,
        WAIT_FOR_WINDOW = 150,
        WAIT_FOR_WINDOW_TO_CLOSE = 160,
        WAIT_FOR_ALL_WINDOWS_TO_CLOSE = 170,
    };

    static constexpr const char* NotImplementedError = "The method or operation is not implemented.";
    // Seconds of real time between looks for a named object, and between tests of the screen.
    static constexpr float NamedObjectRetryTime = 0.5f;
    static constexpr float ScreenRetryTime = 0.25f;

    ActionType m_type = ActionType::WAIT_TIME;
    MetaTutorialDialogue::Dialogue m_dialogue;
    MetaTutorialDialogue::DialogueState m_state = MetaTutorialDialogue::DialogueState::CLOSED;
    bool m_instant = false;
    Engine::Handle<MetaCar> m_car;
    // The screen to wait for, by its part in the meta game: the screen registered for the role
    // (its exact class) must be current.
    std::optional<CanvasScreenManager::ScreenRole> m_screen;
    std::string m_name;
    float m_floatValue = 1.0f;
    int32_t m_intValue = 1;
    // The exact class of the window to wait for.
    const std::type_info* m_windowType = nullptr;
    bool m_waitToFullyLoad = true;

    MetaTutorialStepAction() = default;
    MetaTutorialStepAction(const MetaTutorialStepAction&) = default;

protected:
    Engine::Routine OnInitialize() override;
    Engine::Routine OnRun() override;

private:
    Engine::Routine Run();
    Engine::Routine MoveObjectToOverlay();
    Engine::Routine WaitForScreen();
    Engine::Routine WaitForWindow(bool untilClosed);
};
