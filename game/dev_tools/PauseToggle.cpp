/*
 * Steps the match through its pause cycle with two flags: neither set is running, m_isPaused alone
 * is the soft pause, and both set is the complete pause. A click and the closing of the pause
 * window both go through TogglePause, so flags, time scale, pausables and label change together.
 */
#include "game/dev_tools/PauseToggle.h"

#include <any>

#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/IPausable.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/dev_tools/DebugToggleButtons.h"
#include "game/dev_tools/SceneQuery.h"

void PauseToggle::TogglePause() {
    const bool completePause = m_isPaused && m_severe;
    // Saved on the clicks into the soft and the complete pause, but not on the one that leaves the
    // latter, when the scale is already 0. From a scale of 2, both clicks store 2 and the third
    // restores it.
    if (!completePause) m_timeScaleBefore = Engine::Time::TimeScale();
    if (!m_isPaused) {
        m_isPaused = true;
    } else if (!m_severe) {
        m_severe = true;
        StartRoutine(OpenPauseWindow());
        Engine::Time::SetTimeScale(0.0f);
    } else {
        m_isPaused = false;
        m_severe = false;
        Engine::Time::SetTimeScale(m_timeScaleBefore);
    }
    for (IPausable* pausable : DevTools::ComponentsOnActiveObjects<IPausable>()) {
        if (m_isPaused)
            pausable->Pause(m_severe);
        else
            pausable->Unpause();
    }
    DevTools::SetLabelText(*this, !m_isPaused ? RunningLabel : m_severe ? CompletePauseLabel : SoftPauseLabel);
}

Engine::Routine PauseToggle::OpenPauseWindow() {
    using VL::WindowSystem::WindowManager;
    Engine::WaitUntil windows([] { return WindowManager::Initialized(); });
    co_await windows;
    if (!m_isPaused || !m_severe) co_return;
    // The close callback holds a handle, not a raw pointer, because this component may be gone
    // before the window closes.
    Engine::Handle<PauseToggle> self(this);
    WindowManager::Instance()->OpenWindow<PauseGameplayWindow>(
        std::any(),
        [self](VL::WindowSystem::Window*, const std::any&) {
            if (PauseToggle* toggle = self.Get()) toggle->OnPauseWindowClosed();
        },
        {}, true);
}

void PauseToggle::OnPauseWindowClosed() {
    if (m_isPaused && m_severe) TogglePause();
}
