/*
 * Checks the loot tables at startup, builds each table's pool of items and draws a reward from it.
 * The static check gathers the problems of all tables before it refuses, so one start reports them
 * together. MetaAwake has to fill m_Contents before PickReward is called, because an empty pool
 * sends the pick straight to the resource.
 */
#include "game/progression/MetaLoot.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/meta_system/Meta.h"
#include "framework/utils/Rand.h"
#include "game/progression/AssetFields.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaResource.h"

using namespace VL::MetaSystem;
using VL::Utils::Rand;

namespace {

// Refuses the start on loot tables that give a negative amount or hold a chance outside 0 to 1.
void RefuseDamagedLoots() {
    if (!Meta::Instantiated()) return;
    std::vector<std::string> problems;
    for (const MetaLoot* loot : Meta::EarlyInstance()->FindObjects<MetaLoot>()) {
        if (loot->resourceCount < 0)
            problems.push_back(loot->metaID() + ": resourceCount: must not be negative, is " +
                               std::to_string(loot->resourceCount));
        // Written as a negated range so that NaN is refused too: each comparison with NaN is
        // false, while testing for below 0 or above 1 would let it through.
        if (!(loot->itemChance >= 0.0f && loot->itemChance <= 1.0f))
            problems.push_back(fmt::format("{}: itemChance: must be 0 to 1, is {}", loot->metaID(), loot->itemChance));
    }
    if (!problems.empty()) RefuseToStart(problems);
}

}  // namespace

void MetaLoot::Describe(MetaClassBuilder<MetaLoot>& c) {
    c.PublicField("resource", &MetaLoot::resource)
        .PublicField("resourceCount", &MetaLoot::resourceCount)
        .PublicField("itemChance", &MetaLoot::itemChance)
        .PublicField("lootGroups", &MetaLoot::lootGroups)
        .StaticMessage(MetaMessage::StaticAwake, &RefuseDamagedLoots)
        .Message(MetaMessage::Awake, &MetaLoot::MetaAwake);
}

void MetaLoot::MetaAwake() {
    // Clearing first keeps a repeated awake from listing items twice. The loop runs over items,
    // not groups, so a group named twice in lootGroups still adds its items once.
    m_Contents.clear();
    if (!Meta::Instantiated()) return;
    for (MetaItem* item : Meta::EarlyInstance()->FindObjects<MetaItem>())
        if (std::find(lootGroups.begin(), lootGroups.end(), item->lootGroup) != lootGroups.end())
            m_Contents.emplace_back(item);
}

std::optional<MetaLink> MetaLoot::PickReward() const {
    if (!m_Contents.empty()) {
        const float u = Rand::uniformExclusive();
        // The comparison is strict and u stays below 1, so a chance of 0 never passes and a chance
        // of 1 always does.
        if (itemChance > u) {
            const int32_t k = Rand::UniformRangeInt(0, static_cast<int32_t>(m_Contents.size()));
            return MetaLink(m_Contents[static_cast<std::size_t>(k)].Get(), MetaItem::countProperty, MetaValue(1));
        }
    }
    if (MetaResource* given = resource.Get(); given && resourceCount > 0)
        return MetaLink(given, MetaResource::countProperty, MetaValue(resourceCount));
    return std::nullopt;
}
