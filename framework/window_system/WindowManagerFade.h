#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class Transform;
}

namespace VL::WindowSystem {

// The shared dimming backdrop of the pop-up windows, on a child of the WindowManager's object
// that carries its own Canvas and CanvasGroup (Create builds one). The manager moves it beneath
// the top window by sorting order and tells it whether to stay enabled (SetActivity) and whether
// to be seen (SetVisibilty); the fade then moves its alpha towards 1 or 0 at one full fade per
// FadeTime seconds, of real time by default, so it also fades while the game's time scale is 0.
// Its canvas is enabled while it should stay active or while any alpha is left.
//
// It takes every pointer event that reaches it (press, release, click, drag, scroll and the
// selection), so that nothing beneath it receives them; only a click does something: OnClick.
class WindowManagerFade : public Engine::Component,
                          public Engine::IPointerDownHandler,
                          public Engine::IPointerUpHandler,
                          public Engine::IPointerClickHandler,
                          public Engine::IInitializePotentialDragHandler,
                          public Engine::IBeginDragHandler,
                          public Engine::IDragHandler,
                          public Engine::IEndDragHandler,
                          public Engine::IScrollHandler,
                          public Engine::ISelectHandler,
                          public Engine::IDeselectHandler {
public:
    // A full-screen fade under `parent`: a stretched rect with a canvas, an alpha group, a
    // raycaster and an image of `color` that takes the hits. It starts hidden.
    static WindowManagerFade* Create(Engine::Transform* parent, Engine::Color color = Engine::Color(0, 0, 0, 0.6f));

    // Whether the fade stays enabled (and so catches taps) whatever its alpha; applied at once.
    void SetActivity(bool active);
    // The alpha to move towards: 1 when visible, else 0.
    void SetVisibilty(bool visible) { m_TargetAlpha = visible ? 1.0f : 0.0f; }
    // Raised when the fade is tapped.
    Engine::Event<>& OnClick() { return m_OnClick; }

    // Seconds of a full fade in or out (default 0.1, never negative); 0 jumps at once.
    float FadeTime() const { return m_FadeTime; }
    void SetFadeTime(float seconds) { m_FadeTime = seconds > 0.0f ? seconds : 0.0f; }
    // The fade advances on unscaled time (default true).
    bool UseUnscaledTime() const { return m_useUnscaledTime; }
    void SetUseUnscaledTime(bool unscaled) { m_useUnscaledTime = unscaled; }
    float TargetAlpha() const { return m_TargetAlpha; }
    bool TargetActivity() const { return m_TargetActivity; }
    Engine::Canvas* GetCanvas() const { return m_Canvas.Get(); }
    Engine::CanvasGroup* GetCanvasGroup() const { return m_CanvasGroup.Get(); }

    void Awake() override;
    void Update() override;

    void OnPointerDown(Engine::PointerEventData&) override {}
    void OnPointerUp(Engine::PointerEventData&) override {}
    void OnPointerClick(Engine::PointerEventData&) override { m_OnClick.Invoke(); }
    void OnInitializePotentialDrag(Engine::PointerEventData&) override {}
    void OnBeginDrag(Engine::PointerEventData&) override {}
    void OnDrag(Engine::PointerEventData&) override {}
    void OnEndDrag(Engine::PointerEventData&) override {}
    void OnScroll(Engine::PointerEventData&) override {}
    void OnSelect() override {}
    void OnDeselect() override {}

private:
    // Enables the canvas while the fade should stay active or any alpha is left.
    void ApplyActivity();

    float m_FadeTime = 0.1f;
    bool m_useUnscaledTime = true;
    Engine::Event<> m_OnClick;
    Engine::Handle<Engine::Canvas> m_Canvas;
    Engine::Handle<Engine::CanvasGroup> m_CanvasGroup;
    float m_TargetAlpha = 0.0f;
    bool m_TargetActivity = false;
};

}  // namespace VL::WindowSystem
