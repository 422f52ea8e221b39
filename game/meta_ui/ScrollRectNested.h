#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/ScrollRect.h"

// A scroll view inside another that passes a drag on to the enclosing view when the drag runs
// along an axis it does not scroll itself (a horizontal carousel in a vertical list, or the
// reverse). The decision is made when the drag begins, from the first movement: mostly
// sideways with horizontal scrolling off, or mostly up or down with vertical scrolling off,
// reroutes; equal movement does not.
class ScrollRectNested : public Engine::ScrollRect {
public:
    bool rerouting() const { return m_Rerouting; }
    Engine::ScrollRect* parentScrollRect() const { return m_ParentScrollRect.Get(); }
    void SetParentScrollRect(Engine::ScrollRect* parent) { m_ParentScrollRect = parent; }
    // The parent while the current drag goes to it, else null.
    Engine::ScrollRect* parentScrollRectIfRerouting() const { return m_Rerouting ? parentScrollRect() : nullptr; }

    // Without a parent set, takes the nearest scroll view above this object.
    void Start() override;
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;

private:
    Engine::Handle<Engine::ScrollRect> m_ParentScrollRect;
    bool m_Rerouting = false;
};
