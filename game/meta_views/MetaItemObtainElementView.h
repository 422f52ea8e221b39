#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "game/meta_views/MetaTypedViews.h"

// One step of a part's obtain path (a breadcrumb element): its select button raises OnSelect,
// and it shows one of two looks for the current step and the others. Its handlers are dropped
// when the view is unbound, so a reused element never carries those of its previous use.
class MetaItemObtainElementView : public MetaItemView {
public:
    Engine::Handle<Engine::Button> m_SelectButton;
    Engine::Handle<Engine::GameObject> m_CurrentElement;
    Engine::Handle<Engine::GameObject> m_NotCurrentElement;
    bool m_IsCurrent = false;

    bool IsCurrent() const { return m_IsCurrent; }
    void SetIsCurrent(bool value);
    Engine::Event<>& OnSelect() { return m_OnSelect; }

protected:
    void OnInitialize() override;
    void OnObjectReset() override;

private:
    Engine::Event<> m_OnSelect;
};
