#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/Pointer.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Graphic;

// One interface element under a screen point, as the event system's hit test reports it.
struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<Graphic> graphic;
    Vector2 screenPosition;
    int32_t depth = 0;  // position in drawing order; larger is on top

    bool IsValid() const { return static_cast<bool>(gameObject); }
};

// The state of the pointer handed to every pointer handler. Positions are screen pixels.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;          // movement since the previous pointer report
    Vector2 pressPosition;  // where the current press began
    Vector2 scrollDelta;
    PointerButton button = PointerButton::Left;
    bool dragging = false;
    bool eligibleForClick = false;
    // A potential-drag handler may clear it to start the drag with the first movement.
    bool useDragThreshold = true;
    int32_t clickCount = 0;
    float clickTime = 0.0f;  // unscaled time of the last press
    Handle<GameObject> pointerPress;     // receives up and click for the current press
    Handle<GameObject> rawPointerPress;  // the object hit when the press began
    Handle<GameObject> lastPress;
    Handle<GameObject> pointerDrag;      // receives the drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
};

// Handlers are interfaces a component implements; the event system calls every active,
// enabled component implementing one on the target object.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Called on the drag target when a press begins, before any movement.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// Called on the object under the pointer when a drag ends over it.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
// Selection: the event system's selected object changes on a press.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace Engine
