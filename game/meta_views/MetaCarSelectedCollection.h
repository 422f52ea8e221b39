#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_views/MetaTypedViews.h"

// The battle line-up: the selected cars in three rows (front, middle, back) by their line-up
// positions, the count of selected cars out of five and their total might, and the best-pick
// button that chooses a line-up. Listens to every car's selection while enabled and redraws at
// once on each change.
class MetaCarSelectedCollection : public Engine::Component {
public:
    Engine::Handle<Engine::Button> m_BestPickButton;
    Engine::Handle<Engine::RichTextLabel> m_SelectedCountText;
    Engine::Handle<Engine::RichTextLabel> m_MightText;
    Engine::Handle<MetaCarView> m_UnitTemplate;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_FrontContainer;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_MiddleContainer;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_BackContainer;

    // "n/5": n in the increase colour at five, in the required colour at none; the might sum.
    void RefreshUI();
    // Rebuilds the three rows (nothing unless all three containers and the template are set).
    void RefreshContainers();
    // Deselects every car, then selects the strongest unlocked car of each type (attacker,
    // support, defender) and the strongest others up to five.
    void OnBestPickClick();
    void OnCarChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& metaProperty);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};
