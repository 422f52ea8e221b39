#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// The debug panel's pause button, a cycle of three clicks beside the match's own pause levels:
// running -> soft pause (time runs on; the pausable components pause softly) -> complete pause
// (time scale 0, the battle's pause window opens, pausables pause completely) -> running (the
// time scale from before the complete pause comes back). Tweens are not paused.
class PauseToggle : public Engine::Component {
public:
    static constexpr const char* RunningLabel = "Pause";
    static constexpr const char* SoftPauseLabel = "Pause completely";
    static constexpr const char* CompletePauseLabel = "Unpause";

    bool m_isPaused = false;
    bool m_severe = false;
    float m_timeScaleBefore = 1.0f;

    // The next step of the cycle; tells every IPausable on an active object the new state and
    // writes the label.
    void TogglePause();

private:
    // Waits for the window manager, then opens the pause window, unless the complete pause has
    // ended meanwhile.
    Engine::Routine OpenPauseWindow();
    // Closing the window ends the complete pause it was opened for; once a click has ended that
    // pause already, a later close changes nothing.
    void OnPauseWindowClosed();
};
