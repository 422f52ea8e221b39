#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaObject.h"

class MetaItem;
class MetaResource;

// What an ordinary chest slot holds when its special reward does not come up: with
// `itemChance`, one random item of the loot groups; otherwise a fixed amount of a resource.
// Static data; the item list is built once at awake.
class MetaLoot : public VL::MetaSystem::MetaObject {
public:
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaLoot>& c);

    // With items: one uniform draw in [0, 1) against itemChance and, when it passes, one draw of
    // the item: a link to it with "count" 1. Otherwise the resource with "count" resourceCount
    // when set and above 0, else none. Draws nothing without items. The draws are part of the
    // reproducible chest drawing, so the item order is the hub's load order.
    std::optional<VL::MetaSystem::MetaLink> PickReward() const;

    const std::vector<Engine::Handle<MetaItem>>& Contents() const { return m_Contents; }

    Engine::Handle<MetaResource> resource;
    int32_t resourceCount = 0;
    float itemChance = 0.0f;
    std::vector<std::string> lootGroups;

protected:
    // Every item of the model, in load order, whose loot group is one of lootGroups.
    void MetaAwake();

private:
    std::vector<Engine::Handle<MetaItem>> m_Contents;
};
