#pragma once
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "framework/utils/OwnedSequence.h"
#include "framework/window_system/WindowScreen.h"

// The common part of the celebration windows: their own opening animation, one tween sequence
// on unscaled time in place of the base's scale-in, which a first tap on the fade completes at
// once (its callbacks run) while it plays; after it, a tap on the fade closes as usual.
class CelebrationWindow : public WindowScreen {
public:
    using Window::CloseWindow;

    // The opening animation while it plays, else an empty handle.
    const Engine::Sequence& OpeningAnimation() const { return m_WindowOpeningAnim.sequence; }
    void OnFadeClicked() override;
    void OnDestroy() override;

protected:
    CelebrationWindow() = default;
    CelebrationWindow(const CelebrationWindow&) = default;

    // Plays `sequence` on unscaled time as the opening and waits until it completes.
    Engine::Routine PlayOpening(Engine::Sequence sequence);

private:
    VL::Utils::OwnedSequence m_WindowOpeningAnim;
};
