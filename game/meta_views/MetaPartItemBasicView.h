#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_views/MetaTypedViews.h"
#include "game/meta_views/MetaStatValueView.h"

// A part's stat list (one row per stat with its value, 0 where the part gives none) and whether
// it is crafted or found.
class MetaPartItemBasicView : public MetaPartItemView {
public:
    Engine::Handle<VL::MetaSystem::MetaContainer> m_StatsContainer;
    Engine::Handle<MetaStatValueView> m_StatsTemplate;
    std::vector<Engine::Handle<Engine::GameObject>> m_CraftableGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_FindableGroup;

protected:
    void OnObjectChanged() override;
};
