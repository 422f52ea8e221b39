#pragma once
#include <any>

#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "framework/utils/OwnedSequence.h"
#include "framework/window_system/WindowScreen.h"
#include "game/battle_ui/BattleUiWidgets.h"

// The common part of the win and loss windows: an opening animation held as one tween sequence
// on unscaled time, which a tap on the backdrop completes at once (firing its pending calls) while
// it runs; otherwise the tap closes the window as the base does, returning MetaFight::Action::None.
class GameplayResultWindow : public WindowScreen {
public:
    using Window::CloseWindow;

    // MetaFight::Action::None.
    std::any GetCancelContext() override;
    void OnFadeClicked() override;

    // The running opening animation; empty once it has completed or been completed by a tap.
    const Engine::Sequence& OpeningAnimation() const { return m_WindowOpeningAnim.sequence; }
    bool IsOpeningAnimationRunning() const;

    void OnDestroy() override;

protected:
    GameplayResultWindow() = default;
    GameplayResultWindow(const GameplayResultWindow&) = default;

    // Starts `sequence` on unscaled time as the opening animation and waits until it completes,
    // then forgets it.
    Engine::Routine PlayOpening(Engine::Sequence sequence);
    // When the panel is set: hides it at once, then appends a call that slides it in and a wait
    // as long as its show animation.
    static void AppendSlideIn(Engine::Sequence& sequence, const Engine::Handle<ISlidePanel>& panel);

private:
    VL::Utils::OwnedSequence m_WindowOpeningAnim;
};
