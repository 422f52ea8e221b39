/*
 * Turns pointer events into taps and drags for subclasses. Button clicks and pointer clicks both
 * end in Tap, which lets one through per frame. A drag runs from OnBeginDrag to OnEndDrag under
 * m_isDragging, and the view is back in its place before DropOn gets the hits.
 */
#include "game/meta_views/LineUpDrag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/meta_views/MetaCarSlotView.h"

void LineUpDragView::OnInitialize() {
    MetaView::OnInitialize();
    if (Engine::Button* button = m_InteractButton.Get())
        m_clickToken = button->OnClick().Add([self = Engine::Handle<LineUpDragView>(this)] {
            if (LineUpDragView* view = self.Get()) view->Tap();
        });
}

void LineUpDragView::OnDestroy() {
    // The token from OnInitialize removes just this view's listener and leaves the button's others
    // in place.
    if (Engine::Button* button = m_InteractButton.Get()) button->OnClick().Remove(m_clickToken);
    m_clickToken = 0;
    MetaView::OnDestroy();
}

void LineUpDragView::Tap() {
    // A click that arrives before OnEndDrag clears the flag belongs to the drag and is dropped.
    if (m_isDragging) return;
    const int64_t frame = Engine::Time::FrameCount();
    // When the button and the view both report the same tap, the second call finds the same frame
    // number and stops.
    if (frame == m_lastTapFrame) return;
    m_lastTapFrame = frame;
    OnInteract();
}

void LineUpDragView::OnPointerClick(Engine::PointerEventData&) {
    const Engine::Button* button = m_InteractButton.Get();
    if (button && button->IsInteractable()) Tap();
}

void LineUpDragView::OnBeginDrag(Engine::PointerEventData&) {
    // A refused drag leaves the flag false, so the OnDrag and OnEndDrag calls that follow do
    // nothing.
    if (!CanDrag()) return;
    m_isDragging = true;
    // OnLifted runs before the position and sibling index are saved, so whatever it changes in
    // them becomes the place to return to.
    OnLifted();
    Engine::Transform* transform = GetTransform();
    originalPosition = transform->Position();
    originalSiblingIndex = transform->GetSiblingIndex();
    transform->SetAsLastSibling();
}

void LineUpDragView::OnDrag(Engine::PointerEventData& eventData) {
    // The interface's world x and y are screen pixels.
    if (m_isDragging) GetTransform()->SetPosition(Engine::Vector3(eventData.position.x, eventData.position.y, 0.0f));
}

void LineUpDragView::OnEndDrag(Engine::PointerEventData& eventData) {
    if (!m_isDragging) return;
    Engine::Transform* transform = GetTransform();
    transform->SetPosition(originalPosition);
    m_isDragging = false;
    transform->SetSiblingIndex(originalSiblingIndex);
    OnPutBack();
    if (!DropsAfterPutBack()) return;
    Engine::EventSystem* events = Engine::EventSystem::Current();
    // Without an event system the drop is still reported, with no hits.
    DropOn(events ? events->RaycastAll(eventData.position) : std::vector<Engine::RaycastResult>{});
}

MetaCarSlotView* LineUpDragView::FirstSlotHit(const std::vector<Engine::RaycastResult>& hits,
                                              const Engine::Component* except) {
    const Engine::GameObject* own = except ? except->GetGameObject() : nullptr;
    for (const Engine::RaycastResult& hit : hits) {
        Engine::GameObject* object = hit.gameObject.Get();
        // The dragged view can lie under the pointer itself, so its own object is passed over.
        if (!object || object == own) continue;
        if (auto* slot = object->GetComponent<MetaCarSlotView>()) return slot;
    }
    return nullptr;
}
