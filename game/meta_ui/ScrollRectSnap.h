#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"

// Makes the scroll view on its object settle on snap points: per axis a sorted list of
// normalized scroll positions (0 to 1). When the player lets go the view glides to the nearest
// point, or one point further on a fast swipe that did not reach another point; a drag that
// the view's ScrollRectNested passes to its enclosing view is handed to that view's snap
// component instead. Lists come from the content's children (Automatic, recomputed when the
// component starts and after SetDirty), from the template (Manual, sorted on creation) or
// from code (FromScript).
class ScrollRectSnap : public Engine::Component, public Engine::IDragHandler, public Engine::IEndDragHandler {
public:
    enum class SnapType { Disabled = 0, Automatic = 1, Manual = 2, FromScript = 3 };

    SnapType m_Vertical = SnapType::Disabled;
    SnapType m_Horizontal = SnapType::Disabled;
    // Glide factor per second: each frame moves this times the frame time of the remaining way.
    float m_SnapSpeed = 10.0f;
    // Pointer pixels per second above which a release moves one snap point.
    float m_SwipeTriggerSpeed = 200.0f;
    std::vector<float> m_VerSnaps;
    std::vector<float> m_HorSnaps;
    // Raised after every recomputation of the automatic lists and then emptied, so a listener
    // added before one runs exactly once. A listener added while it is raised waits for the next.
    Engine::Event<> OnAutomaticRecalculate;

    // The scroll view on this object, looked up when not set.
    Engine::ScrollRect* ScrollRect();
    void SetScrollRect(Engine::ScrollRect* scrollRect) { m_ScrollRect = scrollRect; }

    // The axis has a mode, a point, and its scroll view scrolls along it.
    bool verticalAllowed();
    bool horizontalAllowed();
    const std::vector<float>& VerticalSnaps() const { return m_VerSnaps; }
    const std::vector<float>& HorizontalSnaps() const { return m_HorSnaps; }

    // Recomputes the Automatic axes (vertical first), then raises OnAutomaticRecalculate (also
    // when no axis is Automatic) and removes its listeners.
    void CalculateAutomatic();
    // Recomputes the automatic lists in the next late step.
    void SetDirty() { m_dirty = true; }
    // Stops both glides where they are.
    void BreakSnaping();
    void ClearVerticalSnaps() { m_VerSnaps.clear(); }
    void ClearHorizontalSnaps() { m_HorSnaps.clear(); }
    // Inserts the point in order unless an equal one is present.
    void AddVerticalSnap(float normalizedPosition);
    void AddHorizontalSnap(float normalizedPosition);
    // The fractional snap index of the current scroll position.
    float CalculateVerticalSnapIndex();
    float CalculateHorizontalSnapIndex();
    // Glides horizontally to the point at the index (clamped to the list).
    void SnapToIndexHorizontal(int32_t index);
    // Jumps vertically to the point at the index (clamped to the list).
    void SnapToIndexVertical(int32_t index);

    // The index of the point nearest to value in an ascending list (the lower on a tie); -1
    // for an empty list.
    static int32_t FindNearestIndex(const std::vector<float>& list, float value);
    // The position of value between the points as a fractional index, 0 to count - 1.
    static float CalculateAccurateIndex(const std::vector<float>& list, float value);
    // The enclosing view's snap component while this view's ScrollRectNested passes the
    // drag on; else null.
    ScrollRectSnap* FindRerouteTarget();

    bool InDrag() const { return m_InDrag; }
    bool InVerticalSnap() const { return m_InVerSnap; }
    bool InHorizontalSnap() const { return m_InHorSnap; }
    float VerticalTarget() const { return m_VerTarget; }
    float HorizontalTarget() const { return m_HorTarget; }

    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    // The automatic list of one axis (0 horizontal, 1 vertical); false for a broken content.
    bool CalculateAxis(int axis, std::vector<float>& list);
    // The scroll view, or null after logging the broken set-up for `operation`.
    Engine::ScrollRect* RequireScrollRect(const char* operation);
    // Step 3 of a release on one axis.
    void Release(int axis, float position, float velocity);

    Engine::Handle<Engine::ScrollRect> m_ScrollRect;
    int32_t m_VerDragStartIndex = -1;
    int32_t m_HorDragStartIndex = -1;
    bool m_InDrag = false;
    bool m_InVerSnap = false;
    bool m_InHorSnap = false;
    float m_VerTarget = 0.0f;
    float m_HorTarget = 0.0f;
    Engine::Handle<ScrollRectSnap> m_RerouteTarget;
    bool m_dirty = false;
};
