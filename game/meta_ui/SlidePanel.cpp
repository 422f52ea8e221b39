/*
 * Moves a panel between its shown and hidden positions, by a tween or by a jump. SetVisible
 * records the requested state first and then goes through ShowAnim or HideAnim to Slide, which
 * finishes the running tween before it starts the next. Awake has to run before the first slide,
 * since it takes the shown position from the layout.
 */
#include "game/meta_ui/SlidePanel.h"

#include "engine/core/GameObject.h"
#include "engine/tween/UiTweens.h"

void SlidePanel::Awake() {
    if (Engine::RectTransform* rect = layoutRect()) m_ShowPosition = rect->AnchoredPosition();
    m_CurrentVisible = true;
}

void SlidePanel::OnDestroy() { m_CurrentAnimation.Kill(); }

Engine::RectTransform* SlidePanel::layoutRect() {
    if (!m_LayoutRect) m_LayoutRect = Engine::RectTransform::Of(GetGameObject());
    return m_LayoutRect.Get();
}

bool SlidePanel::Animating() const { return m_CurrentAnimation.IsActive() && !m_CurrentAnimation.IsComplete(); }

void SlidePanel::SetVisible(bool value, bool animate) {
    if (value != m_CurrentVisible) {
        m_CurrentVisible = value;
        if (value)
            ShowAnim(animate);
        else
            HideAnim(animate);
    } else if (!animate) {
        StopAnim();
    }
}

void SlidePanel::StopAnim() {
    // Completing the tween can run a callback that starts another slide, so the handle is copied
    // and the field is cleared only if it still holds the same tween.
    Engine::TweenHandle running = m_CurrentAnimation;
    if (running.IsActive() && !running.IsComplete()) running.Complete();
    if (m_CurrentAnimation == running) m_CurrentAnimation = Engine::TweenHandle();
}

void SlidePanel::ShowAnim(bool animate) { Slide(true, animate); }

void SlidePanel::HideAnim(bool animate) { Slide(false, animate); }

void SlidePanel::Slide(bool show, bool animate) {
    const uint64_t request = ++m_SlideRequests;
    StopAnim();
    // A callback run by the completed slide asked for a slide of its own: that one stands.
    if (request != m_SlideRequests) return;
    const Engine::Vector2 target = show ? m_ShowPosition : m_HidePosition;
    const float time = show ? m_ShowTime : m_HideTime;
    Engine::RectTransform* rect = layoutRect();
    if (time > 0.0f && animate && rect) {
        // Set only after StopAnim, whose completion callback still needs the old slide's
        // direction.
        m_AnimationShows = show;
        Engine::Handle<SlidePanel> self(this);
        // The tween may outlast the panel, so its callback goes through a handle and not through
        // this.
        m_CurrentAnimation = Engine::UiTweens::AnchorPos(rect, target, time)
                                 .SetDelay(show ? m_ShowDelay : m_HideDelay)
                                 .SetEase(show ? m_ShowEase : m_HideEase)
                                 .SetUpdate(true)
                                 .OnComplete([self] {
                                     if (SlidePanel* panel = self.Get()) panel->OnAnimComplete();
                                 });
        return;
    }
    if (rect) rect->SetAnchoredPosition(target);
    InvokeCallback();
}

void SlidePanel::OnAnimComplete() {
    m_CurrentAnimation = Engine::TweenHandle();
    // A hide requested during a show has already set m_CurrentVisible to false while
    // m_AnimationShows is still true, so the cut-off show calls nothing.
    if (m_AnimationShows == m_CurrentVisible) InvokeCallback();
}

void SlidePanel::InvokeCallback() {
    // A copy: the callback may replace itself.
    std::function<void()> callback = m_CurrentVisible ? OnShow : OnHide;
    if (callback) callback();
}

Engine::Routine SlidePanel::WaitForAnimationComplete() {
    Engine::Handle<SlidePanel> self(this);
    // The handle is resolved again after every wait, so the routine also ends when the panel is
    // destroyed meanwhile.
    while (SlidePanel* panel = self.Get()) {
        if (!panel->Animating()) co_return;
        co_await Engine::NextFrame();
    }
}
