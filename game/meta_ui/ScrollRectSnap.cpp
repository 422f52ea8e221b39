/*
 * Moves a scroll view onto snap points. Awake, CalculateAxis or the Add methods fill a list for an
 * axis; a drag stops both glides and notes the nearest points, a release lets Release choose a
 * target, and Update then eases the position towards it until it lands. A drag that goes to an
 * enclosing view is forwarded to that view's snap component until the release. The index searches
 * rely on ascending lists, so points are sorted or inserted in order.
 */
#include "game/meta_ui/ScrollRectSnap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/ListExtensions.h"
#include "game/meta_ui/ScrollRectNested.h"

namespace {
// A glide ends this close to its target.
constexpr float kSnapTolerance = 0.0001f;
// The most steps an automatic list takes, so that children a hair apart cannot ask for an
// endless list (or a count no integer holds).
constexpr double kMaxAutomaticSteps = 100000.0;

// The list must not be empty: std::clamp with an upper bound of -1 under a lower bound of 0 is
// undefined. The callers rule that out first.
int32_t ClampIndex(int32_t index, const std::vector<float>& list) {
    return std::clamp(index, 0, static_cast<int32_t>(list.size()) - 1);
}
}  // namespace

Engine::ScrollRect* ScrollRectSnap::ScrollRect() {
    // A failed lookup is not remembered, so a scroll view added to the object later is found on
    // the next call.
    if (!m_ScrollRect && GetGameObject()) m_ScrollRect = GetGameObject()->GetComponent<Engine::ScrollRect>();
    return m_ScrollRect.Get();
}

Engine::ScrollRect* ScrollRectSnap::RequireScrollRect(const char* operation) {
    Engine::ScrollRect* scroll = ScrollRect();
    if (!scroll)
        Engine::Log::Error(std::string("ScrollRectSnap: ") + operation + " needs a scroll view on the same object",
                           GetGameObject());
    return scroll;
}

bool ScrollRectSnap::verticalAllowed() {
    Engine::ScrollRect* scroll = ScrollRect();
    return m_Vertical != SnapType::Disabled && !m_VerSnaps.empty() && scroll && scroll->Vertical();
}

bool ScrollRectSnap::horizontalAllowed() {
    Engine::ScrollRect* scroll = ScrollRect();
    return m_Horizontal != SnapType::Disabled && !m_HorSnaps.empty() && scroll && scroll->Horizontal();
}

void ScrollRectSnap::Awake() {
    // Points stored under a mode other than Manual are dropped here, so FromScript points must be
    // added after Awake.
    if (m_Vertical == SnapType::Manual)
        std::sort(m_VerSnaps.begin(), m_VerSnaps.end());
    else
        m_VerSnaps.clear();
    if (m_Horizontal == SnapType::Manual)
        std::sort(m_HorSnaps.begin(), m_HorSnaps.end());
    else
        m_HorSnaps.clear();
}

void ScrollRectSnap::Start() { CalculateAutomatic(); }

void ScrollRectSnap::LateUpdate() {
    if (!m_dirty) return;
    // Cleared before the recomputation, so a listener that calls SetDirty gets another pass in the
    // next late step instead of losing its request.
    m_dirty = false;
    CalculateAutomatic();
}

void ScrollRectSnap::Update() {
    if (!m_InVerSnap && !m_InHorSnap) return;
    Engine::ScrollRect* scroll = ScrollRect();
    if (!scroll) {
        BreakSnaping();
        return;
    }
    // At speed 10 a frame of 0.02 s covers 0.2 of the remaining way, so a glide from 0 to 1 passes
    // 0.2, 0.36 and 0.488. From 0.1 s upwards the factor is 1 and the view lands at once; without
    // the cap it would overshoot.
    const float factor = std::min(1.0f, m_SnapSpeed * Engine::Time::DeltaTime());
    auto glide = [&](bool& gliding, float target, int axis) {
        if (!gliding) return;
        const float current = axis == 0 ? scroll->HorizontalNormalizedPosition() : scroll->VerticalNormalizedPosition();
        float next = current + (target - current) * factor;
        // The remaining way shrinks by a fraction per frame and may never reach zero, so a close
        // position is set to the exact target and ends the glide.
        if (std::fabs(next - target) < kSnapTolerance) {
            next = target;
            gliding = false;
        }
        if (axis == 0)
            scroll->SetHorizontalNormalizedPosition(next);
        else
            scroll->SetVerticalNormalizedPosition(next);
    };
    glide(m_InVerSnap, m_VerTarget, 1);
    glide(m_InHorSnap, m_HorTarget, 0);
}

void ScrollRectSnap::CalculateAutomatic() {
    bool complete = true;
    if (m_Vertical == SnapType::Automatic) complete = CalculateAxis(1, m_VerSnaps);
    if (complete && m_Horizontal == SnapType::Automatic) complete = CalculateAxis(0, m_HorSnaps);
    // A failed axis leaves the listeners in place for the next complete recomputation. A vertical
    // failure also skips the horizontal axis.
    if (!complete) return;
    // The listeners are moved out before they run, so one that adds another writes to the fresh
    // event and not to the one being raised.
    Engine::Event<> listeners = std::move(OnAutomaticRecalculate);
    OnAutomaticRecalculate = Engine::Event<>();
    listeners.Invoke();
}

bool ScrollRectSnap::CalculateAxis(int axis, std::vector<float>& list) {
    // The list starts as {0} and gains 1 once something is hidden, so the early returns below
    // still leave at least one point to snap to.
    list.assign(1, 0.0f);
    Engine::ScrollRect* scroll = RequireScrollRect("an automatic snap list");
    if (!scroll) return true;
    Engine::RectTransform* content = scroll->Content();
    Engine::RectTransform* viewport = scroll->Viewport();
    if (!viewport) viewport = Engine::RectTransform::Of(GetGameObject());
    if (!content || !viewport) return true;
    const auto length = [axis](const Engine::RectTransform& rect) {
        const Engine::Rect r = rect.GetRect();
        return axis == 0 ? r.width : r.height;
    };
    const float hidden = length(*content) - length(*viewport);
    // This also keeps zero out of the division by hidden below.
    if (hidden <= 0.0f) return true;
    list.push_back(1.0f);
    Engine::Transform* contentTransform = content;
    if (contentTransform->ChildCount() < 2) return true;
    const Engine::RectTransform* first = Engine::RectTransform::Of(contentTransform->GetChild(0)->GetGameObject());
    const Engine::RectTransform* second = Engine::RectTransform::Of(contentTransform->GetChild(1)->GetGameObject());
    if (!first || !second) {
        Engine::Log::Error("ScrollRectSnap: the first two children of the content need layout rects", GetGameObject());
        return false;
    }
    // The distance between the first two children serves as the step for the whole list; later
    // children are not measured, so they are expected to be evenly spaced.
    const float step = std::fabs(first->AnchoredPosition()[axis] - second->AnchoredPosition()[axis]);
    // Children at the same place give no steps (rather than an endless count).
    if (!(step > 0.0f)) return true;
    // With 500 hidden and children 200 apart, floor(2.5) gives 2 steps, at 0.4 and 0.8, and the
    // sorted list is 0, 0.4, 0.8, 1. The cap comes before the cast because converting a double too
    // large for int32_t is undefined.
    const double steps = std::min(std::floor(static_cast<double>(hidden) / static_cast<double>(step)), kMaxAutomaticSteps);
    const int32_t count = static_cast<int32_t>(steps);
    for (int32_t i = 1; i <= count; ++i) list.push_back(step * static_cast<float>(i) / hidden);
    std::sort(list.begin(), list.end());
    return true;
}

void ScrollRectSnap::BreakSnaping() {
    m_InVerSnap = false;
    m_InHorSnap = false;
}

void ScrollRectSnap::AddVerticalSnap(float normalizedPosition) {
    VL::Utils::ListExtensions::SortedUniqueAdd(m_VerSnaps, normalizedPosition);
}

void ScrollRectSnap::AddHorizontalSnap(float normalizedPosition) {
    VL::Utils::ListExtensions::SortedUniqueAdd(m_HorSnaps, normalizedPosition);
}

float ScrollRectSnap::CalculateVerticalSnapIndex() {
    Engine::ScrollRect* scroll = RequireScrollRect("the vertical snap index");
    return scroll ? CalculateAccurateIndex(m_VerSnaps, scroll->VerticalNormalizedPosition()) : 0.0f;
}

float ScrollRectSnap::CalculateHorizontalSnapIndex() {
    Engine::ScrollRect* scroll = RequireScrollRect("the horizontal snap index");
    return scroll ? CalculateAccurateIndex(m_HorSnaps, scroll->HorizontalNormalizedPosition()) : 0.0f;
}

void ScrollRectSnap::SnapToIndexHorizontal(int32_t index) {
    if (m_HorSnaps.empty()) return;
    // This only sets the target; Update does the moving, and a drag before it lands cancels it.
    m_HorTarget = m_HorSnaps[static_cast<std::size_t>(ClampIndex(index, m_HorSnaps))];
    m_InHorSnap = true;
}

void ScrollRectSnap::SnapToIndexVertical(int32_t index) {
    if (m_VerSnaps.empty()) return;
    Engine::ScrollRect* scroll = RequireScrollRect("a vertical snap");
    if (!scroll) return;
    m_VerTarget = m_VerSnaps[static_cast<std::size_t>(ClampIndex(index, m_VerSnaps))];
    scroll->SetVerticalNormalizedPosition(m_VerTarget);
    // The view is already at the target; the flag stays set until Update reads that position back
    // and ends the glide.
    m_InVerSnap = true;
}

int32_t ScrollRectSnap::FindNearestIndex(const std::vector<float>& list, float value) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const float distance = std::fabs(list[i] - value);
        // In an ascending list the distances fall and then rise, so the first one that is not
        // smaller ends the search. For 0, 0.4, 0.8, 1 and value 0.5 they are 0.5, 0.1, 0.3, which
        // gives index 1.
        if (i > 0 && !(distance < best)) return static_cast<int32_t>(i) - 1;
        best = distance;
    }
    return static_cast<int32_t>(list.size()) - 1;
}

float ScrollRectSnap::CalculateAccurateIndex(const std::vector<float>& list, float value) {
    if (list.size() < 2 || value <= list.front()) return 0.0f;
    // Finds the last point not above value, then adds the share of the gap covered. For 0, 0.4,
    // 0.8, 1 and value 0.5 that is point 1 plus 0.1 / 0.4, so 1.25.
    std::size_t i = 0;
    while (i + 1 < list.size() && value >= list[i + 1]) ++i;
    if (i == list.size() - 1) return static_cast<float>(list.size() - 1);
    const float span = list[i + 1] - list[i];
    const float fraction = span == 0.0f ? 0.0f : std::clamp((value - list[i]) / span, 0.0f, 1.0f);
    return static_cast<float>(i) + fraction;
}

ScrollRectSnap* ScrollRectSnap::FindRerouteTarget() {
    auto* nested = dynamic_cast<ScrollRectNested*>(ScrollRect());
    if (!nested || !nested->rerouting()) return nullptr;
    Engine::ScrollRect* parent = nested->parentScrollRect();
    // A parent without a snap component also gives null, and this component then handles the drag
    // itself.
    return parent ? parent->GetGameObject()->GetComponent<ScrollRectSnap>() : nullptr;
}

void ScrollRectSnap::OnDrag(Engine::PointerEventData& eventData) {
    BreakSnaping();
    if (ScrollRectSnap* target = m_RerouteTarget.Get()) {
        target->OnDrag(eventData);
        return;
    }
    // Past this point only the first event of a drag counts: the reroute choice and the start
    // indices must hold until the release, where Release compares against them.
    if (m_InDrag) return;
    m_InDrag = true;
    m_RerouteTarget = FindRerouteTarget();
    if (ScrollRectSnap* target = m_RerouteTarget.Get()) {
        // The target runs the same steps, so it can forward the drag again to its own enclosing
        // view.
        target->OnDrag(eventData);
        return;
    }
    Engine::ScrollRect* scroll = RequireScrollRect("a drag");
    if (!scroll) return;
    m_VerDragStartIndex = FindNearestIndex(m_VerSnaps, scroll->VerticalNormalizedPosition());
    m_HorDragStartIndex = FindNearestIndex(m_HorSnaps, scroll->HorizontalNormalizedPosition());
}

void ScrollRectSnap::OnEndDrag(Engine::PointerEventData& eventData) {
    // Cleared on the forwarded path too, so the next drag chooses its route and start points
    // afresh.
    m_InDrag = false;
    if (ScrollRectSnap* target = m_RerouteTarget.Get()) {
        target->OnEndDrag(eventData);
        m_RerouteTarget = nullptr;
        return;
    }
    m_RerouteTarget = nullptr;
    Engine::ScrollRect* scroll = RequireScrollRect("a release");
    if (!scroll) return;
    // A frame of no scaled time (the game's clock stopped) measures no speed.
    const float dt = Engine::Time::DeltaTime();
    const Engine::Vector2 velocity = dt > 0.0f ? eventData.delta / dt : Engine::Vector2();
    if (verticalAllowed()) Release(1, scroll->VerticalNormalizedPosition(), velocity.y);
    if (horizontalAllowed()) Release(0, scroll->HorizontalNormalizedPosition(), velocity.x);
}

void ScrollRectSnap::Release(int axis, float position, float velocity) {
    // At or beyond either end no glide starts.
    if (!(position > 0.0f && position < 1.0f)) return;
    const std::vector<float>& list = axis == 0 ? m_HorSnaps : m_VerSnaps;
    int32_t index = FindNearestIndex(list, position);
    if (index < 0) return;
    // Still nearest to the starting point, so speed decides. Dragging right or up lowers the
    // normalized position, hence a positive velocity takes the lower index: 6 pixels in a 0.02 s
    // frame is 300 per second, above the default 200, and point 2 becomes point 1. The clamp keeps
    // the first and last points in range.
    if (index == (axis == 0 ? m_HorDragStartIndex : m_VerDragStartIndex)) {
        if (velocity > m_SwipeTriggerSpeed)
            index = ClampIndex(index - 1, list);
        else if (velocity < -m_SwipeTriggerSpeed)
            index = ClampIndex(index + 1, list);
    }
    const float target = list[static_cast<std::size_t>(index)];
    if (axis == 0) {
        m_HorTarget = target;
        m_InHorSnap = true;
    } else {
        m_VerTarget = target;
        m_InVerSnap = true;
    }
}
