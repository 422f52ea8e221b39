/*
 * Describes inventory items and works out what a part costs, gives and where it is found. Crafting
 * runs in two phases: CraftPossible checks gold and summed ingredients without changing anything,
 * then Craft pays and adds one part. The stat vector is summed once into a cache that the awake
 * message rebuilds. The static awake message pairs loaded stages with the parts among their slot
 * rewards, and BuildStagesToFind turns those pairs into each part's stage list.
 */
#include "game/progression/MetaItem.h"

#include <algorithm>
#include <cmath>

#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/utils/Extensions.h"
#include "game/progression/MetaConsts.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/progression/ProgressionHooks.h"

using namespace VL::MetaSystem;

namespace {

// Lets craftCounts be shorter than craftItems: an entry past its end costs 0 instead of reading
// out of bounds.
int32_t CountAt(const std::vector<int32_t>& counts, std::size_t i) { return i < counts.size() ? counts[i] : 0; }

}  // namespace

// The unnamed argument only selects the overload; the table is built on the first call and shared
// afterwards.
const MetaEnumInfo& DescribeEnum(ItemRarity) {
    static const MetaEnumInfo info{
        "ItemRarity", {{"Normal", 0}, {"Uncommon", 1}, {"Rare", 2}, {"Epic", 3}, {"Legendary", 4}}};
    return info;
}

void MetaItem::Describe(MetaClassBuilder<MetaItem>& c) {
    c.PublicField("displayName", &MetaItem::displayName)
        .PublicField("rarity", &MetaItem::rarity)
        .PublicField("goldValue", &MetaItem::goldValue)
        .PublicField("displayIcon", &MetaItem::displayIcon)
        .PublicField("lootGroup", &MetaItem::lootGroup)
        .Field("_count", &MetaItem::_count, MetaDataAttribute().Range(kNotNegative))
        .Property("count", &MetaItem::count, &MetaItem::SetCount)
        .Property("RewardIcon", &MetaItem::RewardIcon);
}

std::string MetaItem::TypeText() const { return MetaConsts::ItemTypeText(*this); }

Engine::Color MetaItem::RarityColor() const {
    const MetaConsts::RarityColorAndName* entry = MetaConsts::RarityEntry(static_cast<int32_t>(rarity));
    return entry ? entry->color : Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

std::string MetaItem::RarityText() const {
    const MetaConsts::RarityColorAndName* entry = MetaConsts::RarityEntry(static_cast<int32_t>(rarity));
    return entry ? entry->displayName : std::string("UNDEFINED");
}

void MetaPartItem::Describe(MetaClassBuilder<MetaPartItem>& c) {
    // Registering the two messages here connects MetaAwake and MetaStaticAwake to the framework;
    // nothing in this class calls them directly.
    c.Base<MetaItem>()
        .PublicField("requiredLevel", &MetaPartItem::requiredLevel)
        .PublicField("craftable", &MetaPartItem::craftable)
        .PublicField("craftCost", &MetaPartItem::craftCost)
        .PublicField("stats", &MetaPartItem::stats)
        .PublicField("statValues", &MetaPartItem::statValues)
        .PublicField("craftItems", &MetaPartItem::craftItems)
        .PublicField("craftCounts", &MetaPartItem::craftCounts)
        .Message(MetaMessage::Awake, &MetaPartItem::MetaAwake)
        .StaticMessage(MetaMessage::StaticAwake, &MetaPartItem::MetaStaticAwake);
}

MetaResource* MetaPartItem::CraftCostResource() const { return MetaResource::gold(); }

bool MetaPartItem::SetStatParam(const std::string& paramName, float value, MetaCarStats* obj) {
    using VL::Utils::Extensions;
    // These checks come before any setter, so a refused call leaves the snapshot as it was.
    if (!obj || Extensions::IsEmptyOrWhitespace(paramName)) return false;
    if (Extensions::EqualsIgnoreCase(paramName, "Mod")) {
        obj->SetMod(value);
        return true;
    }
    if (Extensions::EqualsIgnoreCase(paramName, "Level")) {
        // A fraction or a number beyond an int would be a different level than the one asked for.
        if (!std::isfinite(value) || std::trunc(value) != value || value < -2147483648.0f || value >= 2147483648.0f)
            return false;
        obj->SetLevel(static_cast<int32_t>(value));
        return true;
    }
    return false;
}

// With craftItems {A, A} and craftCounts {2, 3}, the summed need is 5 A. Holding 4 would satisfy
// each entry alone but fails here, which lets Craft subtract entry by entry without going below
// zero.
bool MetaPartItem::CraftPossible() const {
    const MetaResource* gold = CraftCostResource();
    if (!craftable || !gold || gold->count() < craftCost) return false;
    // Summed per item: the entries of one ingredient are paid from one count.
    std::vector<std::pair<const MetaItem*, int64_t>> needed;
    for (std::size_t i = 0; i < craftItems.size(); ++i) {
        const MetaItem* item = craftItems[i].Get();
        auto entry = std::find_if(needed.begin(), needed.end(), [item](const auto& e) { return e.first == item; });
        // The insert may reallocate the vector, so entry is taken again from its return value
        // before being used.
        if (entry == needed.end()) entry = needed.insert(needed.end(), {item, 0});
        // The sum is kept in 64 bits, so several large counts of one ingredient cannot overflow
        // it.
        entry->second += CountAt(craftCounts, i);
    }
    // An ingredient handle that resolves to null counts as 0 held: it blocks the craft when its
    // count is positive and is ignored when that is 0.
    return std::all_of(needed.begin(), needed.end(),
                       [](const auto& e) { return (e.first ? e.first->count() : 0) >= e.second; });
}

bool MetaPartItem::Craft() {
    if (!CraftPossible()) return false;
    // Not null here, because CraftPossible refuses a craft without the gold resource.
    MetaResource* gold = CraftCostResource();
    // The spending is reported before the first count changes, so the hook runs while the gold and
    // ingredients are still unpaid.
    IProgressionHooks::Current().ResourceSink(gold->analyticsID(), static_cast<float>(craftCost), analyticsType(),
                                              "Craft");
    gold->SetCount(gold->count() - craftCost);
    for (std::size_t i = 0; i < craftItems.size(); ++i)
        if (MetaItem* item = craftItems[i].Get()) item->SetCount(Saturate(int64_t{item->count()} - CountAt(craftCounts, i)));
    // Reads count() only after the ingredients are paid, so a recipe that consumes this same part
    // keeps that deduction.
    SetCount(SaturatingAdd(count(), 1));
    return true;
}

// Later edits to stats or statValues do not show in the result until MetaAwake clears the flag.
MetaCarStatsValue MetaPartItem::ToMetaStatsObject() {
    if (initializedMetaStatsObject) return metaStatsObject;
    MetaCarStatsValue sum = MetaCarStatsValue::Zero;
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const MetaStat* stat = stats[i].Get();
        // Only this entry is skipped; i still advances, so the following stats keep their own
        // values.
        if (!stat) continue;
        sum = sum + MetaCarStatsValue(stat->carStat, i < statValues.size() ? statValues[i] : 0.0f);
    }
    metaStatsObject = sum;
    initializedMetaStatsObject = true;
    return metaStatsObject;
}

void MetaPartItem::MetaAwake() {
    // The flag must drop first, or ToMetaStatsObject would return the old sum at once.
    initializedMetaStatsObject = false;
    ToMetaStatsObject();
}

void MetaPartItem::MetaStaticAwake() {
    if (!Meta::Instantiated()) return;
    Meta* hub = Meta::EarlyInstance();
    std::vector<std::pair<MetaObject*, MetaPartItem*>> pairs;
    // Rewards that are null or not parts fail the cast and are left out. A stage giving one part
    // in several slots adds the same pair repeatedly; BuildStagesToFind removes the repeats.
    for (MetaStage* stage : hub->FindObjects<MetaStage>())
        for (const auto& reward : stage->slotRewards)
            if (auto* part = dynamic_cast<MetaPartItem*>(reward.Get())) pairs.emplace_back(stage, part);
    BuildStagesToFind(hub->FindObjects<MetaPartItem>(), pairs);
}

void MetaPartItem::BuildStagesToFind(const std::vector<MetaPartItem*>& parts,
                                     const std::vector<std::pair<MetaObject*, MetaPartItem*>>& pairs) {
    for (MetaPartItem* part : parts) {
        // Clearing first makes a second run replace the list rather than extend it.
        part->stagesToFind.clear();
        for (const auto& [stage, found] : pairs) {
            if (found != part || !stage) continue;
            const Engine::Handle<MetaObject> handle(stage);
            // Keeps the first occurrence, so pairs (S1, P), (S1, P), (S2, P) give P the list S1,
            // S2.
            if (std::find(part->stagesToFind.begin(), part->stagesToFind.end(), handle) == part->stagesToFind.end())
                part->stagesToFind.push_back(handle);
        }
    }
}

void MetaXpItem::Describe(MetaClassBuilder<MetaXpItem>& c) { c.Base<MetaItem>().PublicField("Gain", &MetaXpItem::Gain); }
