/*
 * Animates a scroll view's normalized position and computes the positions that bring an element
 * into view. The Scroll overloads and their one-axis forms end in the one taking a position and a
 * duration, which records start and target, locks scrolling if asked, replaces a running routine
 * and starts DoMove. For elements, Place measures the layout, PositionFor turns pixel offsets into
 * normalized positions, and the Calculate methods build on both. Awake must run first, since it
 * finds the scroll view and stores the flags that unlocking writes back.
 */
#include "game/meta_ui/ScrollRectTweener.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

void ScrollRectTweener::Awake() {
    m_scrollRect = GetGameObject()->GetComponent<Engine::ScrollRect>();
    if (Engine::ScrollRect* scroll = m_scrollRect.Get()) {
        // Stored once here rather than at each lock, so a move started while another holds the
        // lock does not record the locked state as the one to restore. Code that changes the
        // scroll view's flags later has to update these as well.
        wasHorizontal = scroll->Horizontal();
        wasVertical = scroll->Vertical();
    }
}

Engine::Vector2 ScrollRectTweener::GetCurrentPos() const {
    Engine::ScrollRect* scroll = m_scrollRect.Get();
    return scroll ? scroll->NormalizedPosition() : Engine::Vector2();
}

Engine::Vector2 ScrollRectTweener::DeNormalize(Engine::Vector2 normalizedPos) const {
    Engine::ScrollRect* scroll = m_scrollRect.Get();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content) return Engine::Vector2();
    const Engine::Rect r = content->GetRect();
    return {normalizedPos.x * r.width, normalizedPos.y * r.height};
}

float ScrollRectTweener::GetScrollDuration(Engine::Vector2 normalizedPos, bool fast) const {
    // Both positions are scaled by the content size before measuring, so the time follows pixels:
    // on content 2000 wide, going from x 0 to 0.5 is 1000 pixels, which takes 1 s at speed 1000
    // and 0.2 s at 5000. The speeds must be above zero.
    const float distance = (DeNormalize(GetCurrentPos()) - DeNormalize(normalizedPos)).Magnitude();
    return distance / (fast ? moveSpeedFast : moveSpeed);
}

void ScrollRectTweener::Scroll(Engine::Vector2 normalizedPos, bool fast) {
    Scroll(normalizedPos, GetScrollDuration(normalizedPos, fast));
}

// The duration must be passed as a float: an int or double argument converts equally well to bool
// and to float, which makes the call ambiguous.
void ScrollRectTweener::Scroll(Engine::Vector2 normalizedPos, float duration) {
    startPos = GetCurrentPos();
    targetPos = normalizedPos;
    if (disableDragWhileTweening) LockScrollability();
    StopAllRoutines();
    // A stopped routine never reaches its own reset of this flag, so it is cleared here; DoMove
    // sets it again if the new move is long enough to animate.
    m_moving = false;
    StartRoutine(DoMove(duration));
}

void ScrollRectTweener::ScrollHorizontal(float normalizedX, bool fast) {
    Scroll(Engine::Vector2(normalizedX, GetCurrentPos().y), fast);
}

void ScrollRectTweener::ScrollHorizontal(float normalizedX, float duration) {
    Scroll(Engine::Vector2(normalizedX, GetCurrentPos().y), duration);
}

void ScrollRectTweener::ScrollVertical(float normalizedY, bool fast) {
    Scroll(Engine::Vector2(GetCurrentPos().x, normalizedY), fast);
}

void ScrollRectTweener::ScrollVertical(float normalizedY, float duration) {
    Scroll(Engine::Vector2(GetCurrentPos().x, normalizedY), duration);
}

void ScrollRectTweener::Scroll(Engine::RectTransform* target, bool fast) { Scroll(CalculatePosition(target, 0.0f, 1.0f), fast); }

void ScrollRectTweener::Scroll(Engine::RectTransform* target, float duration) {
    Scroll(CalculatePosition(target, 0.0f, 1.0f), duration);
}

void ScrollRectTweener::StopScroll() {
    StopAllRoutines();
    m_moving = false;
    // This also happens when no move is running, and then simply writes back the flags stored in
    // Awake.
    if (disableDragWhileTweening) RestoreScrollability();
}

void ScrollRectTweener::LockScrollability() {
    if (Engine::ScrollRect* scroll = m_scrollRect.Get()) {
        scroll->SetHorizontal(false);
        scroll->SetVertical(false);
    }
}

void ScrollRectTweener::RestoreScrollability() {
    if (Engine::ScrollRect* scroll = m_scrollRect.Get()) {
        scroll->SetHorizontal(wasHorizontal);
        scroll->SetVertical(wasVertical);
    }
}

Engine::Vector2 ScrollRectTweener::EaseVector(float currentTime, Engine::Vector2 startValue, Engine::Vector2 changeInValue,
                                              float duration) {
    // A quarter sine wave: halfway through the time sin(45 degrees) gives about 0.71 of the way,
    // so the move starts fast and slows down. The duration must not be zero, which DoMove ensures
    // with its minimum.
    const float eased = std::sin(currentTime / duration * (std::numbers::pi_v<float> / 2.0f));
    return startValue + changeInValue * eased;
}

Engine::Routine ScrollRectTweener::DoMove(float duration) {
    // The component can be destroyed while the routine waits for a frame, so the handle is tested
    // after each wait before a member is touched.
    Engine::Handle<ScrollRectTweener> self(this);
    // A move too short to animate lands on its target at once.
    if (duration < MinimumMoveDuration) {
        if (Engine::ScrollRect* scroll = m_scrollRect.Get()) scroll->SetNormalizedPosition(targetPos);
        // Scroll may have locked the view before starting this routine, so the short path has to
        // unlock it too.
        if (disableDragWhileTweening) RestoreScrollability();
        co_return;
    }
    m_moving = true;
    const Engine::Vector2 offset = targetPos - startPos;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += Engine::Time::DeltaTime();
        if (Engine::ScrollRect* scroll = m_scrollRect.Get()) scroll->SetNormalizedPosition(EaseVector(elapsed, startPos, offset, duration));
        co_await Engine::NextFrame();
        if (!self) co_return;
    }
    // The last frame can carry elapsed past duration, where the sine is no longer at its peak, so
    // the exact target is written at the end.
    if (Engine::ScrollRect* scroll = m_scrollRect.Get()) scroll->SetNormalizedPosition(targetPos);
    if (disableDragWhileTweening) RestoreScrollability();
    m_moving = false;
}

void ScrollRectTweener::OnDrag(Engine::PointerEventData& /*eventData*/) {
    // Without the lock, the player's drag and the move would both write the position, so the drag
    // wins and ends the move.
    if (!disableDragWhileTweening) StopScroll();
}

bool ScrollRectTweener::Place(Engine::RectTransform* target, Placement& placement) const {
    Engine::ScrollRect* scroll = m_scrollRect.Get();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!target || !content) return false;
    Engine::RectTransform* viewport = scroll->Viewport();
    if (!viewport) viewport = Engine::RectTransform::Of(scroll->GetGameObject());
    if (!viewport) return false;
    // World positions are brought into the scroll view's own space, so their difference is in the
    // same units as the rect sizes even when the canvas is scaled.
    const Engine::Transform* space = scroll->GetTransform();
    const Engine::Vector3 c = space->InverseTransformPoint(content->Position());
    const Engine::Vector3 p = space->InverseTransformPoint(target->Position());
    placement.content = {c.x, c.y};
    placement.target = {p.x, p.y};
    const Engine::Rect view = viewport->GetRect(), contentRect = content->GetRect(), targetRect = target->GetRect();
    placement.viewportSize = {view.width, view.height};
    placement.targetSize = {targetRect.width, targetRect.height};
    // Content smaller than the viewport counts as nothing hidden, which makes PositionFor leave
    // that axis alone.
    placement.hidden = {std::max(0.0f, contentRect.width - view.width), std::max(0.0f, contentRect.height - view.height)};
    placement.contentPivot = content->Pivot();
    return true;
}

// Call only after Place has succeeded, since the scroll view is used here without a null check. An
// axis that is off or has nothing hidden keeps its current position, which also avoids dividing by
// zero.
Engine::Vector2 ScrollRectTweener::PositionFor(const Placement& placement, Engine::Vector2 v) const {
    Engine::Vector2 position = GetCurrentPos();
    const Engine::ScrollRect* scroll = m_scrollRect.Get();
    if (placement.hidden.x > 0.0f && scroll->Horizontal())
        position.x = Engine::Mathf::Clamp01(placement.contentPivot.x - v.x / placement.hidden.x);
    if (placement.hidden.y > 0.0f && scroll->Vertical())
        position.y = Engine::Mathf::Clamp01(placement.contentPivot.y - v.y / placement.hidden.y);
    return position;
}

Engine::Vector2 ScrollRectTweener::CalculateMinPosition(Engine::RectTransform* target) const {
    Placement placement;
    if (!Place(target, placement)) return GetCurrentPos();
    const Engine::Vector2 margin(static_cast<float>(bounds.left), static_cast<float>(bounds.bottom));
    // On y, with both pivots at 1, a viewport of 500, content of 1500 and a 100 high target 600
    // below the content's top, v is 600 - 500 + 100 = 200, giving 1 - 200 / 1000 = 0.8 without
    // margins.
    return PositionFor(placement, placement.content - placement.target - placement.viewportSize + placement.targetSize + margin);
}

Engine::Vector2 ScrollRectTweener::CalculateMaxPosition(Engine::RectTransform* target) const {
    Placement placement;
    if (!Place(target, placement)) return GetCurrentPos();
    const Engine::Vector2 margin(static_cast<float>(bounds.right), static_cast<float>(bounds.top));
    // For the same layout v is 600, giving 0.4. For an element that fits with its margins, the max
    // position is thus never the larger number.
    return PositionFor(placement, placement.content - placement.target - margin);
}

Engine::Vector2 ScrollRectTweener::CalculatePosition(Engine::RectTransform* target, float xAnchor, float yAnchor) const {
    const Engine::Vector2 min = CalculateMinPosition(target), max = CalculateMaxPosition(target);
    // Anchor 0 gives the min position and 1 the max; 0.5 in the example above gives 0.6, with the
    // element in the middle of the viewport.
    return {Engine::Mathf::Lerp(min.x, max.x, Engine::Mathf::Clamp01(xAnchor)),
            Engine::Mathf::Lerp(min.y, max.y, Engine::Mathf::Clamp01(yAnchor))};
}

Engine::Vector2 ScrollRectTweener::CalculateDistanceToShow(Engine::RectTransform* target) const {
    Engine::Vector2 result;
    const Engine::ScrollRect* scroll = m_scrollRect.Get();
    if (!scroll || !target) return result;
    // If the layout cannot be measured, both calls return the current position and the result
    // stays zero.
    const Engine::Vector2 min = CalculateMinPosition(target), max = CalculateMaxPosition(target);
    const Engine::Vector2 position = GetCurrentPos();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? scroll->Horizontal() : scroll->Vertical())) continue;
        // With min 0.8 and max 0.4, position 1.0 gives 0.2, position 0.3 gives -0.1, and 0.6 gives
        // zero because the element is already in view.
        if (position[axis] > min[axis] + Threshold)
            result[axis] = position[axis] - min[axis];
        else if (position[axis] < max[axis] - Threshold)
            result[axis] = position[axis] - max[axis];
    }
    return result;
}
