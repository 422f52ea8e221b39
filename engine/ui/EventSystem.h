#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/input/Pointer.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

// Routes the pointer through the interface, in the input step, in the order reported:
// - press: the topmost hit object (see UiSystem::RaycastAll) and upwards, the first object
//   with a pointer-down handler gets OnPointerDown and becomes the press target (without one,
//   the first with a click handler does); the first object with a drag handler becomes the
//   drag target and gets OnInitializePotentialDrag. The selection moves to the first
//   selectable object upwards (or is cleared).
// - move while pressed: once the pointer is drag-threshold pixels from the press position
//   (or at once without the threshold), the drag target gets OnBeginDrag, then OnDrag on
//   every move. When the drag target is not the press target, the press target gets
//   OnPointerUp at that point and the press can no longer click.
// - release: the press target gets OnPointerUp, then OnPointerClick when it is also the
//   first click handler above the object under the pointer and the press may still click;
//   otherwise, after a drag, the first drop handler above the object under the pointer gets
//   OnDrop. Then the drag target gets OnEndDrag.
// - wheel: the first scroll handler above the topmost hit gets OnScroll.
// Only the topmost hit counts: a graphic that takes hits but has no handler absorbs them.
class EventSystem : public RuntimeService {
public:
    static constexpr int kDefaultDragThreshold = 10;

    EventSystem();
    ~EventSystem() override;

    // The current runtime's event system (created on first use), or null without a runtime.
    static EventSystem* Current();

    int PixelDragThreshold() const { return m_dragThreshold; }
    void SetPixelDragThreshold(int pixels) { m_dragThreshold = pixels < 0 ? 0 : pixels; }

    GameObject* CurrentSelectedGameObject() const { return m_selected.Get(); }
    // Deselects the previous object (OnDeselect) and selects the new one (OnSelect).
    void SetSelectedGameObject(GameObject* go);

    // Every interface element under the screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    // True when the pointer's last position is over an element that takes hits.
    bool IsPointerOverGameObject() const;
    // The pointer's event data as the handlers see it.
    const PointerEventData& PointerData() const { return m_data; }

    // Routes one pointer report now (the input step calls it for every report).
    void Process(const PointerInputEvent& event);

private:
    void ProcessPress(GameObject* current);
    void ProcessRelease(GameObject* current);
    void ProcessDrag();
    RaycastResult HitAt(Vector2 screen) const;

    int m_hook = 0;
    int m_dragThreshold = kDefaultDragThreshold;
    bool m_pressed = false;
    PointerEventData m_data;
    Handle<GameObject> m_selected;
};

}  // namespace Engine
