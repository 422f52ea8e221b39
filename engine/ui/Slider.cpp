/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle rect. The
 * setters and the pointer both end in Set, which clamps, stores, moves the rects and then
 * notifies. A pointer position takes the longer way: UpdateDrag turns it into a fraction of the
 * track, and SetNormalizedValue turns that into a value.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

int Slider::Axis() const {
    // The result indexes a Vector2: 0 is x, 1 is y.
    return (m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft) ? 0 : 1;
}

bool Slider::Reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }

float Slider::ClampValue(float value) const {
    float v = Mathf::Clamp(value, m_minValue, m_maxValue);
    if (m_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float value, bool notify) {
    float v = ClampValue(value);
    // An unchanged value ends here, so a listener that sets the same value again does not start a
    // loop.
    if (v == m_value) return;
    m_value = v;
    UpdateVisuals();
    // Comes last, so listeners find the new value stored and the rects already moved.
    if (notify) m_onValueChanged.Invoke(m_value);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float value) {
    m_minValue = value;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    m_maxValue = value;
    Set(m_value, true);
    // Set returns early when the value still fits, yet its place has moved: 5 in 0..10 stands at
    // 0.5, and at 0.25 once the maximum is 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    m_wholeNumbers = value;
    Set(m_value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (m_minValue == m_maxValue) return 0.0f;
    return Mathf::InverseLerp(m_minValue, m_maxValue, m_value);
}

void Slider::SetNormalizedValue(float value) { SetValue(Mathf::Lerp(m_minValue, m_maxValue, value)); }

void Slider::SetDirection(Direction direction) {
    m_direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    m_fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    m_handleRect = rect;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Stores directly instead of through Set, so enabling raises no event.
    m_value = ClampValue(m_value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int axis = Axis();
    float n = NormalizedValue();
    if (RectTransform* fill = m_fillRect.Get()) {
        // Both anchors are read first so that the other axis keeps its own. At 0.25 the fill spans
        // 0 to 0.25, or 0.75 to 1 when reversed.
        Vector2 min = fill->AnchorMin(), max = fill->AnchorMax();
        if (Reversed()) {
            min[axis] = 1.0f - n;
            max[axis] = 1.0f;
        } else {
            min[axis] = 0.0f;
            max[axis] = n;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = m_handleRect.Get()) {
        Vector2 min = handle->AnchorMin(), max = handle->AnchorMax();
        float at = Reversed() ? 1.0f - n : n;
        min[axis] = at;
        max[axis] = at;
        handle->SetAnchors(min, max);
    }
}

// Measures against the parent of the handle or fill, because those rects move with the value
// themselves. With r.x = -100, a width of 200 and local.x = -50, the fraction is 50 / 200 = 0.25,
// or 0.75 when reversed; a range of 0..10 then gives 2.5 or 7.5. A pointer beyond the track is
// clamped to its nearer end.
void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* area = nullptr;
    if (RectTransform* handle = m_handleRect.Get()) area = dynamic_cast<RectTransform*>(handle->Parent());
    if (!area)
        if (RectTransform* fill = m_fillRect.Get()) area = dynamic_cast<RectTransform*>(fill->Parent());
    if (!area) return;
    Canvas* canvas = Canvas::NearestOf(GetGameObject());
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position,
                                                                  canvas ? canvas->EventCamera() : nullptr, local))
        return;
    Rect r = area->GetRect();
    int axis = Axis();
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0.0f) return;
    float n = Mathf::Clamp01(((axis == 0 ? local.x - r.x : local.y - r.y)) / size);
    SetNormalizedValue(Reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    Selectable::OnPointerDown(eventData);
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked on each drag event, as the slider may be disabled or made non-interactable after the
    // press.
    if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

}  // namespace Engine
