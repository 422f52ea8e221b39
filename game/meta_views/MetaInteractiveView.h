#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "framework/meta_system/MetaView.h"

// A clickable companion of any view: its button's clicks raise OnClick. Lists that reuse views
// register their handlers after each binding, because every handler is dropped when the
// context is cleared (a MetaContainer clears the views it takes back), so a reused view never
// carries the handler of its previous use. Binding another object keeps the handlers.
// Without a button the view is inert except for Click(), which callers may invoke directly.
class MetaInteractiveView : public VL::MetaSystem::MetaView {
public:
    MetaInteractiveView() = default;
    MetaInteractiveView(const MetaInteractiveView&) = default;

    // Set on the template: whether the button accepts clicks.
    bool m_Interactable = true;
    Engine::Handle<Engine::Button> m_InteractButton;

    bool Interactable() const { return m_Interactable; }
    // Stores the flag and gives it to the button, when there is one.
    void SetInteractable(bool value);
    // The handlers of a click, without arguments.
    Engine::Event<>& OnClick() { return m_OnClick; }
    // Raises OnClick.
    void Click();

protected:
    // Makes Click the button's click listener (once: the context initialises its views once)
    // and gives the button the stored interactable flag.
    void OnInitialize() override;
    // Drops every OnClick handler.
    void OnObjectReset() override;

private:
    Engine::Event<> m_OnClick;
};
