#include "game/progression/MetaLoot.h"

#include <algorithm>

#include "framework/meta_system/Meta.h"
#include "framework/utils/Rand.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaResource.h"

using namespace VL::MetaSystem;
using VL::Utils::Rand;

void MetaLoot::Describe(MetaClassBuilder<MetaLoot>& c) {
    c.PublicField("resource", &MetaLoot::resource)
        .PublicField("resourceCount", &MetaLoot::resourceCount)
        .PublicField("itemChance", &MetaLoot::itemChance)
        .PublicField("lootGroups", &MetaLoot::lootGroups)
        .Message(MetaMessage::Awake, &MetaLoot::MetaAwake);
}

void MetaLoot::MetaAwake() {
    m_Contents.clear();
    if (!Meta::Instantiated()) return;
    for (MetaItem* item : Meta::EarlyInstance()->FindObjects<MetaItem>())
        if (std::find(lootGroups.begin(), lootGroups.end(), item->lootGroup) != lootGroups.end())
            m_Contents.emplace_back(item);
}

std::optional<MetaLink> MetaLoot::PickReward() const {
    if (!m_Contents.empty()) {
        const float u = Rand::uniformExclusive();
        if (itemChance > u) {
            const int32_t k = Rand::UniformRangeInt(0, static_cast<int32_t>(m_Contents.size()));
            return MetaLink(m_Contents[static_cast<std::size_t>(k)].Get(), MetaItem::countProperty, MetaValue(1));
        }
    }
    if (MetaResource* given = resource.Get(); given && resourceCount > 0)
        return MetaLink(given, MetaResource::countProperty, MetaValue(resourceCount));
    return std::nullopt;
}
