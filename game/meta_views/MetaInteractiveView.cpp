/*
 * Passes a button's clicks on to OnClick and keeps the button's state equal to the stored flag.
 * Unbinding drops the OnClick handlers but not the button's own listener, so a reused view needs
 * only new handlers.
 */
#include "game/meta_views/MetaInteractiveView.h"

#include "framework/utils/Helpers.h"

void MetaInteractiveView::SetInteractable(bool value) {
    m_Interactable = value;
    if (Engine::Button* button = m_InteractButton.Get()) button->SetInteractable(value);
}

// The interactable flag is not consulted here.
void MetaInteractiveView::Click() { m_OnClick(); }

void MetaInteractiveView::OnInitialize() {
    MetaView::OnInitialize();
    if (Engine::Button* button = m_InteractButton.Get()) {
        // Held by handle: the button may outlive the view.
        Utils::Helpers::AddListenerOnClick(m_InteractButton, [self = Engine::Handle<MetaInteractiveView>(this)] {
            if (MetaInteractiveView* view = self.Get()) view->Click();
        });
        button->SetInteractable(m_Interactable);
    }
}

void MetaInteractiveView::OnObjectReset() {
    MetaView::OnObjectReset();
    m_OnClick.RemoveAll();
}
