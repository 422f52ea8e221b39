/*
 * Lets a scroll rect inside another one hand over drags that run along an axis it does not scroll.
 * OnBeginDrag picks the receiver and keeps the choice in m_Rerouting; OnDrag and OnEndDrag follow
 * it, so one gesture stays with one rect to its end.
 */
#include "game/meta_ui/ScrollRectNested.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void ScrollRectNested::Start() {
    if (m_ParentScrollRect) return;
    // The search starts at the parent, since this object is itself a scroll rect and would be
    // found first.
    if (Engine::Transform* parent = GetTransform()->Parent())
        m_ParentScrollRect = parent->GetGameObject()->GetComponentInParent<Engine::ScrollRect>();
}

void ScrollRectNested::OnInitializePotentialDrag(Engine::PointerEventData& eventData) {
    // The drag's direction is not known yet, so both rects are prepared.
    if (Engine::ScrollRect* parent = parentScrollRect()) parent->OnInitializePotentialDrag(eventData);
    Engine::ScrollRect::OnInitializePotentialDrag(eventData);
}

void ScrollRectNested::OnBeginDrag(Engine::PointerEventData& eventData) {
    const float x = std::fabs(eventData.delta.x), y = std::fabs(eventData.delta.y);
    // With vertical scrolling off, a delta of (3, -8) goes to the parent; a tie such as (5, 5)
    // stays here.
    if ((!Horizontal() && x > y) || (!Vertical() && x < y)) {
        m_Rerouting = true;
        if (Engine::ScrollRect* parent = parentScrollRect()) parent->OnBeginDrag(eventData);
        return;
    }
    m_Rerouting = false;
    Engine::ScrollRect::OnBeginDrag(eventData);
}

void ScrollRectNested::OnDrag(Engine::PointerEventData& eventData) {
    if (m_Rerouting) {
        if (Engine::ScrollRect* parent = parentScrollRect()) parent->OnDrag(eventData);
        return;
    }
    Engine::ScrollRect::OnDrag(eventData);
}

void ScrollRectNested::OnEndDrag(Engine::PointerEventData& eventData) {
    if (m_Rerouting) {
        if (Engine::ScrollRect* parent = parentScrollRect()) parent->OnEndDrag(eventData);
    } else {
        Engine::ScrollRect::OnEndDrag(eventData);
    }
    m_Rerouting = false;
}
