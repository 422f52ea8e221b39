#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/RectTransform.h"
#include "game/battle_ui/BattleUiWidgets.h"

// Shows and hides an interface element by sliding its anchored position between where it was
// laid out (the shown position, taken when the component is created) and m_HidePosition, with
// a time, delay and ease for each direction and a callback when a slide ends. A new panel is
// shown; an owner that wants it hidden from the start calls SetVisible(false, false).
//
// Slides run on unscaled time, as the interface's animations do, so a panel still moves while
// the game's clock is stopped. A slide interrupted by the opposite request is completed at once
// (the panel jumps to that slide's end) without calling anything: only the slide that reaches
// the requested state calls that state's callback, once. A callback may request a state again
// (the header bar's adjust step does); the panel then follows the last request and never holds
// two slides.
class SlidePanel : public Engine::Component, public ISlidePanel {
public:
    Engine::Vector2 m_HidePosition{0.0f, 0.0f};
    float m_ShowTime = 0.2f;
    float m_ShowDelay = 0.0f;
    Engine::Ease m_ShowEase = Engine::Ease::OutExpo;
    float m_HideTime = 0.2f;
    float m_HideDelay = 0.0f;
    Engine::Ease m_HideEase = Engine::Ease::InExpo;
    // Called when the panel has become hidden, or shown; either may be empty.
    std::function<void()> OnHide;
    std::function<void()> OnShow;

    // A request for a state. A different state slides there (animate) or jumps there; the
    // same state without animate finishes a running slide at once; the same state with
    // animate does nothing.
    void SetVisible(bool value, bool animate) override;
    // The requested state.
    bool Visible() const { return m_CurrentVisible; }
    // A slide exists and is not complete.
    bool Animating() const;
    // Seconds a show or a hide takes, its delay included.
    float ShowAnimationTime() const override { return m_ShowTime + m_ShowDelay; }
    float HideAnimationTime() const { return m_HideTime + m_HideDelay; }

    // Completes a running slide at once and forgets it.
    void StopAnim();
    void ShowAnim(bool animate);
    void HideAnim(bool animate);
    // OnShow when the requested state is shown, else OnHide (when set).
    void InvokeCallback();
    // The end of a slide: forgets it and, when it reached the requested state, calls that
    // state's callback.
    void OnAnimComplete();
    // Ends once no slide is running (checked at once, then once per frame).
    Engine::Routine WaitForAnimationComplete();

    // The panel's own layout rect, looked up on first use.
    Engine::RectTransform* layoutRect();
    Engine::Vector2 ShowPosition() const { return m_ShowPosition; }

    void Awake() override;
    void OnDestroy() override;

private:
    void Slide(bool show, bool animate);

    Engine::Handle<Engine::RectTransform> m_LayoutRect;
    Engine::Vector2 m_ShowPosition{0.0f, 0.0f};
    bool m_CurrentVisible = true;
    Engine::TweenHandle m_CurrentAnimation;
    // The state the running slide leads to.
    bool m_AnimationShows = true;
    // Counts the slides begun, so that a slide started from a callback inside StopAnim wins
    // over the one whose start was interrupted.
    uint64_t m_SlideRequests = 0;
};
