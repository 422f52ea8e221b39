#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaObject.h"
#include "game/progression/AnalyticsNames.h"
#include "game/progression/MetaCarStats.h"
#include "game/progression/MetaCarStatsValue.h"
#include "game/progression/MetaStat.h"

class MetaResource;

enum class ItemRarity : int32_t { Normal = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4 };
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(ItemRarity);

// A countable inventory item of the meta game: a part item or an experience item.
class MetaItem : public VL::MetaSystem::MetaObject {
public:
    static constexpr const char* countProperty = "count";

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaItem>& c);

    int32_t count() const { return _count; }
    void SetCount(int32_t value) { PropertySetter(_count, value, countProperty); }
    bool HasInInventory() const { return _count > 0; }
    // "Part", "XP" or "Unknown" (MetaConsts::ItemTypeText).
    std::string TypeText() const;
    // The colour and name of the rarity table entry `rarity`; white and "UNDEFINED" when the
    // display constants or their entry are missing.
    Engine::Color RarityColor() const;
    std::string RarityText() const;
    // The picture shown for the item, also as a reward: the sprite named `displayIcon`.
    const std::string& RewardIcon() const { return displayIcon; }

    virtual std::string analyticsID() const { return VL::Analytics::AnalyticsManager::ResolveID(metaID()); }
    virtual std::string analyticsType() const { return VL::Analytics::AnalyticsManager::ResolveType(metaID()); }

    // Asset data.
    std::string displayName;
    ItemRarity rarity = ItemRarity::Normal;
    int32_t goldValue = 0;
    std::string displayIcon;  // sprite name
    std::string lootGroup;

    // Saved.
    int32_t _count = 0;

protected:
    MetaItem() = default;
};

// A car part: installed in one of a car's six slots, it adds fixed stat values; it can be
// crafted from gold and other items.
class MetaPartItem : public MetaItem {
public:
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaPartItem>& c);

    bool CraftAllowed() const { return craftable; }
    // The currency a craft is paid in: the gold resource; null when the game has none.
    MetaResource* CraftCostResource() const;
    // craftable, at least craftCost gold held, and of every ingredient at least the sum of the
    // craftCounts[i] of the entries craftItems[i] that name it (a missing count counts 0), so
    // that an ingredient listed twice is never taken below zero.
    bool CraftPossible() const;
    // When possible: pays the gold and the ingredients and adds one part; false otherwise, and
    // nothing changes.
    bool Craft();
    // The part's stat vector: statValues[i] (0 when missing) added in the component of
    // stats[i]; built once and cached.
    MetaCarStatsValue ToMetaStatsObject();
    std::string ToString() const { return "MetaItemTier: " + metaID(); }
    // Sets the field of `obj` named `paramName` (ASCII case ignored) to `value`. The fields
    // are the snapshot's numbers, "Level" and "Mod"; a Level takes only a whole value within
    // its range. False, and nothing changes, for no snapshot, a blank name, a name of no such
    // field (BaseStats, a vector, takes no single number) or a value the field cannot hold.
    static bool SetStatParam(const std::string& paramName, float value, MetaCarStats* obj);

    // The stages whose chest slots can give this part, in order.
    const std::vector<Engine::Handle<VL::MetaSystem::MetaObject>>& StagesToFind() const { return stagesToFind; }
    // Sets stagesToFind of every part in `parts` from (stage, part) pairs in the order they were
    // produced: the distinct stages of the pairs naming it; empty when none does.
    static void BuildStagesToFind(const std::vector<MetaPartItem*>& parts,
                                  const std::vector<std::pair<VL::MetaSystem::MetaObject*, MetaPartItem*>>& pairs);

    // Asset data.
    int32_t requiredLevel = 0;
    bool craftable = false;
    int32_t craftCost = 0;
    std::vector<Engine::Handle<MetaStat>> stats;
    std::vector<float> statValues;
    std::vector<Engine::Handle<MetaItem>> craftItems;
    std::vector<int32_t> craftCounts;

    std::vector<Engine::Handle<VL::MetaSystem::MetaObject>> stagesToFind;
    MetaCarStatsValue metaStatsObject;
    bool initializedMetaStatsObject = false;

protected:
    // New game: the cached vector is built again.
    void MetaAwake();
    // Once for the type, before any awake step: every part learns the stages whose chest slots
    // give it (the loaded stages in load order).
    static void MetaStaticAwake();
};

// A consumable that gives a car `Gain` experience.
class MetaXpItem : public MetaItem {
public:
    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaXpItem>& c);

    int32_t Gain = 0;
};
