#pragma once
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

// Takes the drags that start on its element and does nothing with them, so that they do not
// reach an enclosing scroll view.
class DragInputBlocker : public Engine::Component,
                         public Engine::IBeginDragHandler,
                         public Engine::IDragHandler,
                         public Engine::IEndDragHandler {
public:
    void OnBeginDrag(Engine::PointerEventData&) override {}
    void OnDrag(Engine::PointerEventData&) override {}
    void OnEndDrag(Engine::PointerEventData&) override {}
};
