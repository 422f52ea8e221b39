/*
 * Moves a content rect against its viewport by drag, wheel, glide or a set normalised position.
 * The handlers and setters move the content at once; LateUpdate then applies spring and inertia,
 * takes the velocity from a running drag and reports changes. UpdateBounds measures both rects in
 * the viewport's local space, and CalculateOffset turns those boxes into the correction that drag,
 * wheel and LateUpdate share. OnDrag depends on the start positions stored by OnBeginDrag.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = m_viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(GetTransform());
}

// Without a view both boxes are zero; without content only the content box is.
void ScrollRect::UpdateBounds(Box& view, Box& content) const {
    RectTransform* viewRect = ViewRect();
    RectTransform* c = m_content.Get();
    view = {};
    content = {};
    if (!viewRect) return;
    Rect r = viewRect->GetRect();
    view = {r.Min(), r.Max()};
    if (!c) return;
    // Going through world space takes in the content's own scale and rotation; the box encloses
    // all four transformed corners.
    Matrix4x4 toView = viewRect->WorldToLocalMatrix();
    auto corners = c->GetWorldCorners();
    Vector3 first = toView.MultiplyPoint3x4(corners[0]);
    content.min = content.max = Vector2(first.x, first.y);
    for (const auto& corner : corners) {
        Vector3 p = toView.MultiplyPoint3x4(corner);
        content.min = Vector2::Min(content.min, Vector2(p.x, p.y));
        content.max = Vector2::Max(content.max, Vector2(p.x, p.y));
    }
    // Content smaller than the view counts as the view's size, placed by its pivot.
    Vector2 size = content.Size();
    Vector2 center = (content.min + content.max) * 0.5f;
    Vector2 excess = view.Size() - size;
    Vector2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // The padding leaves the edge at the pivot in place. With a view of 0..100, content at
        // 0..60 and pivot 0, the excess is 40, the centre moves from 30 to 50 and the box becomes
        // 0..100.
        if (excess[axis] > 0.0f) {
            center[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = view.Size()[axis];
        }
    }
    content.min = center - size * 0.5f;
    content.max = center + size * 0.5f;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta, const Box& view, const Box& content) const {
    Vector2 offset;
    if (m_movementType == MovementType::Unrestricted) return offset;
    Vector2 min = content.min + delta, max = content.max + delta;
    if (m_horizontal) {
        float maxOffset = view.max.x - max.x;
        float minOffset = view.min.x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (m_vertical) {
        float maxOffset = view.max.y - max.y;
        float minOffset = view.min.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = m_content.Get();
    if (!c) return;
    Vector2 current = c->AnchoredPosition();
    // An axis switched off keeps its present position, whatever the caller worked out for it.
    if (!m_horizontal) position.x = current.x;
    if (!m_vertical) position.y = current.y;
    if (position.x != current.x || position.y != current.y) c->SetAnchoredPosition(position);
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    Box view, content;
    UpdateBounds(view, content);
    float contentSize = content.Size()[axis], viewSize = view.Size()[axis];
    // Nothing is hidden here, so the division below would have no range to divide by.
    if (contentSize <= viewSize || !m_content) return view.min[axis] > content.min[axis] ? 1.0f : 0.0f;
    // With a view of 0..100 and content at -50..250 this is 50 / 200 = 0.25.
    return (view.min[axis] - content.min[axis]) / (contentSize - viewSize);
}

float ScrollRect::HorizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
float ScrollRect::VerticalNormalizedPosition() const { return NormalizedOnAxis(1); }

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPositionOnAxis(value.x, 0);
    SetNormalizedPositionOnAxis(value.y, 1);
}

// The inverse of NormalizedOnAxis: finds where the content's lower edge belongs and shifts the
// local position by the difference. For 0.25 with 200 hidden and a view from 0, that edge goes to
// -50. The value is not limited to 0..1.
void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
    RectTransform* c = m_content.Get();
    if (!c) return;
    Box view, content;
    UpdateBounds(view, content);
    float hidden = content.Size()[axis] - view.Size()[axis];
    float contentMin = view.min[axis] - value * hidden;
    Vector3 local = c->LocalPosition();
    float target = local[axis] + contentMin - content.min[axis];
    // Shifts of 0.01 or less are skipped. A real move also ends the glide on this axis, which
    // would otherwise carry the content away from the value just set.
    if (std::fabs(local[axis] - target) > 0.01f) {
        local[axis] = target;
        c->SetLocalPosition(local);
        m_velocity[axis] = 0.0f;
    }
}

// Damps a pull past the end: the result keeps the sign and nears viewSize without reaching it. A
// pull of 100 in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0.0f) return 0.0f;
    return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// Stops a glide as soon as a drag becomes possible, even if none follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    m_velocity = Vector2();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !m_content) return;
    Canvas* canvas = Canvas::NearestOf(GetGameObject());
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*ViewRect(), eventData.position,
                                                                  canvas ? canvas->EventCamera() : nullptr, local))
        return;
    // OnDrag measures from these two starting points, so no error builds up from event to event.
    m_pointerStartLocalCursor = local;
    m_contentStartPosition = m_content->AnchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!m_dragging || eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !m_content) return;
    Canvas* canvas = Canvas::NearestOf(GetGameObject());
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*ViewRect(), eventData.position,
                                                                  canvas ? canvas->EventCamera() : nullptr, local))
        return;
    Box view, content;
    UpdateBounds(view, content);
    // The position the pointer asks for, before any limit.
    Vector2 position = m_contentStartPosition + (local - m_pointerStartLocalCursor);
    Vector2 offset = CalculateOffset(position - m_content->AnchoredPosition(), view, content);
    // The offset brings the content exactly back to the edge, which is where Clamped stays.
    // Elastic then gives back the damped part: 100 past the left edge of a view 100 wide ends
    // about 35.5 past it.
    position += offset;
    if (m_movementType == MovementType::Elastic) {
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.Size().x);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.Size().y);
    }
    SetContentAnchoredPosition(position);
}

// The velocity stays, so LateUpdate can let the content glide on.
void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActiveAndEnabled() || !m_content) return;
    // How far on through the list, per axis: a wheel turned down (a negative y) or to the right
    // (a positive x) moves on. A list that scrolls one way only takes either turn of the wheel.
    Vector2 forward(eventData.scrollDelta.x, -eventData.scrollDelta.y);
    if (m_vertical && !m_horizontal) {
        if (std::fabs(forward.x) > std::fabs(forward.y)) forward.y = forward.x;
        forward.x = 0.0f;
    }
    // On a row, a wheel turned down by 1 gives forward (0, 1), which becomes (1, 0); at the
    // default sensitivity the content moves 120 to the left.
    if (m_horizontal && !m_vertical) {
        if (std::fabs(forward.y) > std::fabs(forward.x)) forward.x = forward.y;
        forward.y = 0.0f;
    }
    // On through a row is the content to the left; on down a column, the content up.
    const Vector2 delta(-forward.x, forward.y);
    // Holds until the end of the next LateUpdate, which springs back more slowly while it is set.
    m_scrolling = true;
    Vector2 position = m_content->AnchoredPosition() + delta * m_scrollSensitivity;
    // Only Clamped is stopped here; Elastic may pass the end and is brought back by LateUpdate.
    if (m_movementType == MovementType::Clamped) {
        Box view, content;
        UpdateBounds(view, content);
        position += CalculateOffset(position - m_content->AnchoredPosition(), view, content);
    }
    SetContentAnchoredPosition(position);
}

// The first LateUpdate after enabling only records the state: it reports no change and takes no
// velocity from an old position.
void ScrollRect::OnEnable() { m_hasPrev = false; }

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_scrolling = false;
    m_velocity = Vector2();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = m_content.Get();
    if (!c) return;
    Box view, content;
    UpdateBounds(view, content);
    // Unscaled time keeps the list moving when game time is slowed or paused.
    float dt = Time::UnscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2(), view, content);
    // A zero step cannot give a velocity, but changes are still reported below.
    if (dt > 0.0f) {
        // During a drag OnDrag alone places the content, so spring and glide wait for the release.
        if (!m_dragging && (offset.SqrMagnitude() > 0.0f || m_velocity.SqrMagnitude() > 0.0f)) {
            Vector2 position = c->AnchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                if (m_movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                    float speed = m_velocity[axis];
                    float smoothTime = m_scrolling ? m_elasticity * 3.0f : m_elasticity;
                    position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, smoothTime,
                                                       Mathf::Infinity, dt);
                    // A speed below 1 unit per second counts as rest, which lets the motion end.
                    if (std::fabs(speed) < 1.0f) speed = 0.0f;
                    m_velocity[axis] = speed;
                } else if (m_inertia) {
                    // The power makes the slowdown independent of frame rate: at 0.135 a speed of
                    // 1000 falls to 135 after one second, in however many steps.
                    m_velocity[axis] *= std::pow(m_decelerationRate, dt);
                    if (std::fabs(m_velocity[axis]) < 1.0f) m_velocity[axis] = 0.0f;
                    position[axis] += m_velocity[axis] * dt;
                } else {
                    m_velocity[axis] = 0.0f;
                }
            }
            if (m_movementType == MovementType::Clamped)
                position += CalculateOffset(position - c->AnchoredPosition(), view, content);
            SetContentAnchoredPosition(position);
            // The content has moved, so the comparison below needs fresh boxes.
            UpdateBounds(view, content);
        }
        if (m_dragging && m_inertia && m_hasPrev) {
            // Blends the drag's speed in, so that one jerky frame does not decide the glide: a
            // step of 0.02 s takes 20% of the new speed, 0.1 s or more takes all of it.
            Vector2 newVelocity = (c->AnchoredPosition() - m_prevPosition) / dt;
            m_velocity = Vector2::LerpUnclamped(m_velocity, newVelocity, Mathf::Clamp01(dt * 10.0f));
        }
    }
    Vector2 position = c->AnchoredPosition();
    // A resized view or content counts as a change even if the anchored position is the same.
    bool changed = !m_hasPrev || !(view == m_prevView) || !(content == m_prevContent) || position.x != m_prevPosition.x ||
                   position.y != m_prevPosition.y;
    if (changed) {
        if (m_hasPrev) m_onValueChanged.Invoke(NormalizedPosition());
        // These hold the state from before the listeners ran, so content moved by a listener shows
        // up as a change in the next LateUpdate.
        m_prevView = view;
        m_prevContent = content;
        m_prevPosition = position;
        m_hasPrev = true;
    }
    m_scrolling = false;
}

}  // namespace Engine
