#pragma once
#include "engine/core/Handle.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_views/MetaTypedViews.h"

// The stage's enemies: one car view per distinct enemy car, strongest first, each link carrying
// "carLevel", "starLevel" and "tier". Needs both the container and the template.
class MetaStageEnemiesView : public MetaStageView {
public:
    MetaStageEnemiesView() = default;
    MetaStageEnemiesView(const MetaStageEnemiesView&) = default;

    Engine::Handle<VL::MetaSystem::MetaContainer> m_Container;
    Engine::Handle<MetaCarView> m_Template;

protected:
    void OnObjectChanged() override;
    void OnObjectReset() override;
};

// What the stage can give, in order: a currency with the resource template, a car with the car
// template, an item (part and experience items included) with the item template; a link to
// anything else is left out. Does nothing unless the container and all three templates are set.
class MetaStageRewardsView : public MetaStageView {
public:
    MetaStageRewardsView() = default;
    MetaStageRewardsView(const MetaStageRewardsView&) = default;

    Engine::Handle<VL::MetaSystem::MetaContainer> m_Container;
    Engine::Handle<MetaResourceView> m_ResourceTemplate;
    Engine::Handle<MetaCarView> m_CarTemplate;
    Engine::Handle<MetaItemView> m_ItemTemplate;

protected:
    void OnObjectChanged() override;
    void OnObjectReset() override;
};
