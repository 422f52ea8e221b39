#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

// A selectable that raises OnClick when it is clicked with the left button while active
// and interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<>& OnClick() { return m_onClick; }
    void OnPointerClick(PointerEventData& eventData) override;

private:
    Event<> m_onClick;
};

}  // namespace Engine
