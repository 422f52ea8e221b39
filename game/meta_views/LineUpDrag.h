#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "framework/meta_system/MetaView.h"

class MetaCarSlotView;

// What the line-up's roster portraits and team slots share: a tap on the interact button or on
// the view itself acts once (both are reached by one tap when a template wires both, and never
// at the end of a drag); a drag lifts the view above its siblings, makes it follow the pointer
// and puts it back where it stood before the drop is worked out over what lies under the pointer.
class LineUpDragView : public VL::MetaSystem::MetaView,
                       public Engine::IBeginDragHandler,
                       public Engine::IDragHandler,
                       public Engine::IEndDragHandler,
                       public Engine::IPointerClickHandler {
public:
    Engine::Handle<Engine::Button> m_InteractButton;

    bool IsDragging() const { return m_isDragging; }

    // What a tap does.
    virtual void OnInteract() = 0;
    // The end of a drag over `hits`, every interface element under the pointer, topmost first.
    virtual void DropOn(const std::vector<Engine::RaycastResult>& hits) = 0;

    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    // A tap while the interact button is present and interactable.
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    // The interact button, which may outlive the view, stops calling it.
    void OnDestroy() override;

    // The slot view on the first hit carrying one, skipping `except`'s object; null when none does.
    static MetaCarSlotView* FirstSlotHit(const std::vector<Engine::RaycastResult>& hits, const Engine::Component* except);

protected:
    LineUpDragView() = default;
    LineUpDragView(const LineUpDragView&) = default;

    // The button's click goes to the tap.
    void OnInitialize() override;
    // Whether a drag may start now, and what a subclass does around it.
    virtual bool CanDrag() const = 0;
    virtual void OnLifted() {}
    virtual void OnPutBack() {}
    // False when the drop is not worked out after the view is put back.
    virtual bool DropsAfterPutBack() const { return true; }

private:
    void Tap();

    bool m_isDragging = false;
    Engine::Vector3 originalPosition;
    int32_t originalSiblingIndex = 0;
    int64_t m_lastTapFrame = -1;
    Engine::Event<>::Token m_clickToken = 0;
};
