#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "framework/utils/IInputCancelHandler.h"

// The battle's pause button, which also answers the back key. Once the scene loader, the window
// manager and the match director are initialised it registers as a back-key handler and wires
// its button; in the tutorial scene, when told to, it deactivates its object instead.
class PauseToggleButton : public Engine::Component, public VL::Utils::IInputCancelHandler {
public:
    // The button whose click toggles the pause; when unset, the button on the same object.
    Engine::Handle<Engine::Button> m_target;
    bool m_disableInTutorial = false;

    // Ignored while the loading screen is up, without a match director or after the match has
    // ended. Closes the pause window when it is open (the director then resumes the match);
    // otherwise pauses completely with the pause window and the time scale, unless a battle
    // tutorial holds the time scale at 0.4 or below.
    void TogglePause();
    // Takes the back key only while this object is itself active.
    bool OnCancel() override;

    // The back-key handler is registered.
    bool IsRegistered() const { return m_registered; }

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine WaitAndRegister();

    bool m_registered = false;
};
