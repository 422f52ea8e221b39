/*
 * Turns each frame's pointer reports into handler calls. Process updates position and hit first,
 * then hands over to the press, drag and release steps, which share m_data and m_pressed. A press
 * picks the click and drag targets, later steps act on those stored targets rather than on what is
 * now under the pointer, and a release clears them. Handlers receive m_data by reference and can
 * change it, so targets are read again from their handles after callbacks.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

EventSystem::EventSystem() {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    PointerState& pointer = rt->GetService<PointerState>();  // its hook runs first
    m_hook = rt->AddFrameHook(FrameStage::Input, [this, &pointer] {
        // The loop runs over a local copy, so handlers cannot disturb it by causing new reports.
        std::vector<PointerInputEvent> events = pointer.FrameEvents();
        for (const auto& e : events) Process(e);
    });
}

EventSystem::~EventSystem() {
    if (Runtime* rt = Runtime::Current()) rt->RemoveFrameHook(m_hook);
}

EventSystem* EventSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetService<EventSystem>() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = m_selected.Get();
    if (old == go) return;
    // Stored before the callbacks, so OnDeselect already sees the new selection. If that handler
    // selects something else, the check below skips OnSelect for the outdated object.
    m_selected = go;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go && m_selected.Get() == go)
        ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    UiSystem* ui = UiSystem::Current();
    return ui ? ui->RaycastAll(screen) : std::vector<RaycastResult>{};
}

RaycastResult EventSystem::HitAt(Vector2 screen) const {
    auto hits = RaycastAll(screen);
    if (hits.empty()) {
        RaycastResult none;
        none.screenPosition = screen;
        return none;
    }
    return hits.front();
}

bool EventSystem::IsPointerOverGameObject() const { return HitAt(m_data.position).IsValid(); }

void EventSystem::Process(const PointerInputEvent& event) {
    // Must precede the position update, or the delta would be zero.
    m_data.delta = event.position - m_data.position;
    m_data.position = event.position;
    m_data.pointerCurrentRaycast = HitAt(event.position);
    GameObject* current = m_data.pointerCurrentRaycast.gameObject.Get();
    switch (event.kind) {
    case PointerInputEvent::Kind::Down:
        // A second press first ends the running one, while m_data.button still names the old
        // button.
        if (m_pressed) ProcessRelease(current);
        m_data.button = event.button;
        ProcessPress(current);
        break;
    case PointerInputEvent::Kind::Move:
        ProcessDrag();
        break;
    case PointerInputEvent::Kind::Up:
        // Only the button that began the press can end it.
        if (!m_pressed || event.button != m_data.button) break;
        // The release report may carry movement of its own, so the drag gets that last step first.
        ProcessDrag();
        ProcessRelease(current);
        break;
    case PointerInputEvent::Kind::Scroll:
        m_data.scrollDelta = event.scrollDelta;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(current, [this](IScrollHandler& h) { h.OnScroll(m_data); });
        m_data.scrollDelta = Vector2();
        break;
    }
}

void EventSystem::ProcessPress(GameObject* current) {
    m_pressed = true;
    m_data.eligibleForClick = true;
    m_data.delta = Vector2();
    m_data.dragging = false;
    m_data.useDragThreshold = true;
    m_data.pressPosition = m_data.position;
    m_data.pointerPressRaycast = m_data.pointerCurrentRaycast;

    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
    // A differing old selection is cleared before any OnPointerDown runs; the new one is set after
    // it, and only if it is also the press target.
    if (selectable != m_selected.Get()) SetSelectedGameObject(nullptr);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [this](IPointerDownHandler& h) { h.OnPointerDown(m_data); });
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (selectable && selectable == pressed) SetSelectedGameObject(selectable);

    float now = Time::UnscaledTime();
    // The gap is measured from the previous press, so clickTime is overwritten only afterwards.
    // Presses on one target at 1.0, 1.2 and 1.6 seconds count 1, 2, 1.
    if (pressed && pressed == m_data.lastPress.Get() && now - m_data.clickTime < 0.3f)
        ++m_data.clickCount;
    else
        m_data.clickCount = 1;
    m_data.clickTime = now;
    m_data.pointerPress = pressed;
    m_data.rawPointerPress = current;
    m_data.lastPress = pressed;

    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    m_data.pointerDrag = drag;
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [this](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(m_data); });
}

void EventSystem::ProcessDrag() {
    if (!m_pressed || !m_data.IsPointerMoving()) return;
    GameObject* drag = m_data.pointerDrag.Get();
    if (!drag) return;
    if (!m_data.dragging) {
        float threshold = static_cast<float>(m_dragThreshold);
        // Squared lengths avoid a square root: with threshold 10, a move of (6, 8) gives 100 >=
        // 100 and starts the drag.
        bool far = (m_data.position - m_data.pressPosition).SqrMagnitude() >= threshold * threshold;
        if (m_data.useDragThreshold && !far) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [this](IBeginDragHandler& h) { h.OnBeginDrag(m_data); });
        m_data.dragging = true;
    }
    // A drag on another object ends the press here; clearing the press target keeps the release
    // from sending OnPointerUp twice.
    if (GameObject* press = m_data.pointerPress.Get(); press != m_data.pointerDrag.Get()) {
        if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [this](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
        m_data.eligibleForClick = false;
        m_data.pointerPress = nullptr;
        m_data.rawPointerPress = nullptr;
    }
    if (GameObject* target = m_data.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(target, [this](IDragHandler& h) { h.OnDrag(m_data); });
}

void EventSystem::ProcessRelease(GameObject* current) {
    m_pressed = false;
    GameObject* press = m_data.pointerPress.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [this](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // Read again because OnPointerUp may have changed the target.
    press = m_data.pointerPress.Get();
    // Click and drop exclude each other. When one object is both press and drag target, a release
    // over it still clicks after a drag, unless a handler cleared eligibleForClick.
    if (press && press == clickHandler && m_data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [this](IPointerClickHandler& h) { h.OnPointerClick(m_data); });
    else if (m_data.pointerDrag && m_data.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [this](IDropHandler& h) { h.OnDrop(m_data); });
    m_data.eligibleForClick = false;
    m_data.pointerPress = nullptr;
    m_data.rawPointerPress = nullptr;
    if (GameObject* drag = m_data.pointerDrag.Get(); drag && m_data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [this](IEndDragHandler& h) { h.OnEndDrag(m_data); });
    // Reset only after OnEndDrag, so the drop and end handlers still see dragging as true.
    m_data.dragging = false;
    m_data.pointerDrag = nullptr;
}

}  // namespace Engine
