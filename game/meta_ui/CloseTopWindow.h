#pragma once
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

// A tap catcher: a tap on its interface element closes the topmost pop-up window, animated,
// with that window's cancel value. Nothing while no window is open.
class CloseTopWindow : public Engine::Component, public Engine::IPointerClickHandler {
public:
    void OnPointerClick(Engine::PointerEventData& eventData) override;
};
