#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// A view onto a content rect larger than its viewport, moved by dragging and by the wheel: a
// wheel turned down or to the right moves on through the content, in a row as in a column.
// The normalised position per axis runs from 0 (content's left or bottom edge at the
// viewport's) to 1 (right or top edge at the viewport's); an axis whose content is not
// larger than the viewport reads 0 or 1 and cannot move. Movement past the ends is free
// (unrestricted), springs back (elastic, over roughly the elasticity in seconds) or is
// stopped (clamped). After a release the content glides on with inertia, its speed falling
// to the deceleration rate per second. OnValueChanged reports the normalised position in the
// late step of every frame in which the content or the view moved. The drag handlers are
// virtual so that a subclass can pass drags on. The viewport defaults to the scroll rect's
// own rect.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* Content() const { return m_content.Get(); }
    void SetContent(RectTransform* content) { m_content = content; }
    RectTransform* Viewport() const { return m_viewport.Get(); }
    void SetViewport(RectTransform* viewport) { m_viewport = viewport; }
    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool value) { m_horizontal = value; }
    bool Vertical() const { return m_vertical; }
    void SetVertical(bool value) { m_vertical = value; }
    MovementType GetMovementType() const { return m_movementType; }
    void SetMovementType(MovementType type) { m_movementType = type; }
    float Elasticity() const { return m_elasticity; }
    void SetElasticity(float value) { m_elasticity = value; }
    bool Inertia() const { return m_inertia; }
    void SetInertia(bool value) { m_inertia = value; }
    float DecelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float value) { m_decelerationRate = value; }
    // Canvas units one notch of a mouse wheel (a scroll delta of 1) moves the content: about a
    // row of cards, as desktop lists scroll. The default sensitivity.
    static constexpr float WheelNotchStep = 120.0f;
    float ScrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float value) { m_scrollSensitivity = value; }
    // Content speed in canvas units per second.
    Vector2 Velocity() const { return m_velocity; }
    void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
    void StopMovement() { m_velocity = Vector2(); }
    bool IsDragging() const { return m_dragging; }

    Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 value);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 0); }
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 1); }

    Event<Vector2>& OnValueChanged() { return m_onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    struct Box {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
        bool operator==(const Box& o) const { return min.x == o.min.x && min.y == o.min.y && max.x == o.max.x && max.y == o.max.y; }
    };
    RectTransform* ViewRect() const;
    // The viewport and the content (padded to at least the viewport) in the view's local space.
    void UpdateBounds(Box& view, Box& content) const;
    // How far the content must move to be back in bounds after moving by delta.
    Vector2 CalculateOffset(Vector2 delta, const Box& view, const Box& content) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPositionOnAxis(float value, int axis);

private:
    static float RubberDelta(float overStretching, float viewSize);
    float NormalizedOnAxis(int axis) const;

    Handle<RectTransform> m_content;
    Handle<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = WheelNotchStep;
    Vector2 m_velocity;
    bool m_dragging = false;
    bool m_scrolling = false;
    Vector2 m_pointerStartLocalCursor;
    Vector2 m_contentStartPosition;
    bool m_hasPrev = false;
    Vector2 m_prevPosition;
    Box m_prevView, m_prevContent;
    Event<Vector2> m_onValueChanged;
};

}  // namespace Engine
