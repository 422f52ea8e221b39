#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

// Moves the scroll view on its object smoothly (sine ease-out, at a speed in content pixels per
// second, on scaled time) to a normalized position or to show a child element, optionally
// locking the player's scrolling while it moves, and works out how far the view must move for
// an element to be fully visible within pixel margins. Normalized positions follow the scroll
// view: x 0 (left end) to 1 (right end), y 0 (bottom) to 1 (top). At most one move runs.
class ScrollRectTweener : public Engine::Component, public Engine::IDragHandler {
public:
    // Normalized tolerance of the visibility test.
    static constexpr float Threshold = 0.001f;
    // A move shorter than this (seconds) is not animated.
    static constexpr float MinimumMoveDuration = 0.05f;

    Engine::Vector2 startPos{0.0f, 0.0f};
    Engine::Vector2 targetPos{0.0f, 0.0f};
    bool wasHorizontal = false;
    bool wasVertical = false;
    // Margins kept around a target element, in pixels.
    Engine::RectOffset bounds;
    float moveSpeed = 1000.0f;
    float moveSpeedFast = 5000.0f;
    bool disableDragWhileTweening = false;

    Engine::ScrollRect* scrollRect() const { return m_scrollRect.Get(); }

    void Scroll(Engine::Vector2 normalizedPos, bool fast);
    void Scroll(Engine::Vector2 normalizedPos, float duration);
    // Keeps the current vertical position.
    void ScrollHorizontal(float normalizedX, bool fast);
    void ScrollHorizontal(float normalizedX, float duration);
    // Keeps the current horizontal position.
    void ScrollVertical(float normalizedY, bool fast);
    void ScrollVertical(float normalizedY, float duration);
    // Moves to CalculatePosition(target, 0, 1).
    void Scroll(Engine::RectTransform* target, bool fast);
    void Scroll(Engine::RectTransform* target, float duration);

    // Content-pixel distance to the target over the normal or fast speed.
    float GetScrollDuration(Engine::Vector2 normalizedPos, bool fast) const;
    Engine::Vector2 GetCurrentPos() const;
    // (x times content width, y times content height).
    Engine::Vector2 DeNormalize(Engine::Vector2 normalizedPos) const;
    // Stops the running move where it is; restores the scroll flags when moves lock them.
    void StopScroll();
    void LockScrollability();
    void RestoreScrollability();

    // The position at which the element's bottom-left edges sit `bounds` inside the viewport's.
    Engine::Vector2 CalculateMinPosition(Engine::RectTransform* target) const;
    // The position at which the element's top-right edges sit `bounds` inside the viewport's.
    Engine::Vector2 CalculateMaxPosition(Engine::RectTransform* target) const;
    Engine::Vector2 CalculatePosition(Engine::RectTransform* target, float xAnchor, float yAnchor) const;
    // Zero while the element is shown within its margins; a positive component is the
    // normalized distance the view must move towards 0, a negative one towards 1.
    Engine::Vector2 CalculateDistanceToShow(Engine::RectTransform* target) const;

    static Engine::Vector2 EaseVector(float currentTime, Engine::Vector2 startValue, Engine::Vector2 changeInValue,
                                      float duration);
    Engine::Routine DoMove(float duration);

    bool IsMoving() const { return m_moving; }

    void OnDrag(Engine::PointerEventData& eventData) override;
    void Awake() override;

private:
    // The content's and target's positions in the scroll view's space, with the viewport's
    // size and the hidden lengths; false when something is missing.
    struct Placement {
        Engine::Vector2 content, target, viewportSize, targetSize, hidden, contentPivot;
    };
    bool Place(Engine::RectTransform* target, Placement& placement) const;
    Engine::Vector2 PositionFor(const Placement& placement, Engine::Vector2 v) const;

    Engine::Handle<Engine::ScrollRect> m_scrollRect;
    bool m_moving = false;
};
