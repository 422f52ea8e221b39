/*
 * Supplies the developer cheats as lists of labels with actions; building a list changes nothing,
 * and the work happens when an action runs. Most actions walk the loaded objects of one type
 * through ForEach, or the stages in campaign order, and change them with their own setters.
 * Currency changes go through SetCurrencyCount, which bounds the amount and preserves the spent
 * total. ResetSave stands apart: it wipes the stored state and asks the program to quit.
 */
#include "game/dev_tools/Cheats.h"

#include <algorithm>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/io/Preferences.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/NumberFormat.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"

namespace Cheats {
namespace {

using VL::MetaSystem::Meta;

// Gives an empty list until Meta is initialised, so a bulk cheat run too early does nothing.
template <class T>
std::vector<T*> Loaded() {
    return Meta::Initialized() ? Meta::Instance()->FindObjects<T>() : std::vector<T*>{};
}

// The list is collected before the first change, so a change cannot alter which objects are
// visited.
template <class T>
void ForEach(const std::function<void(T&)>& change) {
    for (T* each : Loaded<T>()) change(*each);
}

// Stage difficulties below this one count as "hard" for the bulk cheats: normal and hard.
constexpr int32_t BelowHardLimit = 2;

// Every stage in campaign order: the normal chain, the hard chain, then any stage outside them.
// A locked stage works its lock out again whenever the stage before it changes, so stages are
// opened from the front of each chain: opening one never closes one opened before it.
std::vector<MetaStage*> StagesInCampaignOrder() {
    std::vector<MetaStage*> ordered;
    for (StageDifficulty difficulty : {StageDifficulty::Normal, StageDifficulty::Hard})
        for (const Engine::Handle<MetaStage>& handle : MetaStage::globalStages(difficulty))
            if (MetaStage* stage = handle.Get()) ordered.push_back(stage);
    // Adds the stages that neither chain contains; the search keeps one already listed from
    // appearing twice.
    for (MetaStage* stage : Loaded<MetaStage>())
        if (std::find(ordered.begin(), ordered.end(), stage) == ordered.end()) ordered.push_back(stage);
    return ordered;
}

// Walks every stage in campaign order and skips those that the filter refuses. With `complete`
// set, a stage is opened first and then given full stars, before the walk reaches the next one.
void UnlockStages(const std::function<bool(const MetaStage&)>& which, bool complete) {
    for (MetaStage* stage : StagesInCampaignOrder()) {
        if (!which(*stage)) continue;
        stage->SetUnlocked(true);
        if (complete) stage->SetStars(MetaStage::MaxStars);
    }
}

// Completes a single stage per call: the first in the chain that is open and has no stars. When
// there is none, nothing changes.
void CompleteFirstOpenStage(StageDifficulty difficulty) {
    for (const Engine::Handle<MetaStage>& handle : MetaStage::globalStages(difficulty)) {
        MetaStage* stage = handle.Get();
        // One star is enough to count as completed, so such a stage is passed over and its stars
        // are not raised.
        if (!stage || !stage->unlocked() || stage->stars() > 0) continue;
        stage->SetStars(MetaStage::MaxStars);
        return;
    }
}

void AddToItems(bool craftable, int32_t amount) {
    ForEach<MetaPartItem>([&](MetaPartItem& item) {
        if (item.craftable == craftable) item.SetCount(item.count() + amount);
    });
}

bool AnyStage(const MetaStage&) { return true; }
bool NormalStage(const MetaStage& stage) { return stage.difficulty == StageDifficulty::Normal; }
bool BelowHardStage(const MetaStage& stage) { return static_cast<int32_t>(stage.difficulty) < BelowHardLimit; }

// A currency that does not exist is skipped. The initial count takes the same route as other cheat
// amounts, so it is bounded too and the spent total stays.
void ResetToInitial(MetaResource* resource) {
    if (resource) SetCurrencyCount(*resource, resource->initialCount);
}

}  // namespace

void SetCurrencyCount(MetaResource& resource, int64_t count) {
    // Read before SetCount and written back after it, so that taking currency away with a cheat
    // never shows up as spending.
    const int32_t spent = resource.spent();
    // The bounds are applied in 64 bits, before the value is narrowed: a count of 50 less 100
    // arrives as -50 and becomes 0.
    const int64_t bounded = std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max());
    resource.SetCount(static_cast<int32_t>(bounded));
    resource._spent = spent;
}

// Makes one cheat for each pair of currency and amount, grouped by currency: two currencies and
// three amounts give six entries. Null currencies are left out.
std::vector<Cheat> ResourceCheats(const std::vector<MetaResource*>& resources, const std::vector<int32_t>& counts) {
    std::vector<Cheat> cheats;
    for (MetaResource* resource : resources) {
        if (!resource) continue;
        for (int32_t amount : counts) {
            Engine::Handle<MetaResource> handle(resource);
            cheats.push_back({VL::Utils::NumberFormat::Signed(amount) + resource->IconText(), [handle, amount] {
                                  // The count is widened before the addition, which could overflow
                                  // 32 bits: 2147483600 + 100 gives 2147483700, which
                                  // SetCurrencyCount then cuts to 2147483647.
                                  if (MetaResource* live = handle.Get())
                                      SetCurrencyCount(*live, static_cast<int64_t>(live->count()) + amount);
                              }});
        }
    }
    return cheats;
}

// The steps up in level, star and tier ask the car first and skip it when it refuses. The steps
// down in level and star stop at 1, so a level 1 car stays at level 1. Only collectible cars are
// unlocked.
std::vector<Cheat> CarCheats() {
    return {
        {"Unlock all cars",
         [] { ForEach<MetaCar>([](MetaCar& car) { if (car.collectible) car.SetUnlocked(true); }); }},
        {"+1 level/car",
         [] { ForEach<MetaCar>([](MetaCar& car) { if (car.LevelUpAllowed()) car.SetCarLevel(car.carLevel() + 1); }); }},
        {"-1 level/car", [] { ForEach<MetaCar>([](MetaCar& car) { car.SetCarLevel(std::max(1, car.carLevel() - 1)); }); }},
        {"+1 star/car",
         [] { ForEach<MetaCar>([](MetaCar& car) { if (car.PromoteAllowed()) car.SetStarLevel(car.starLevel() + 1); }); }},
        {"-1 star/car", [] { ForEach<MetaCar>([](MetaCar& car) { car.SetStarLevel(std::max(1, car.starLevel() - 1)); }); }},
        {"+1 tier/car", [] { ForEach<MetaCar>([](MetaCar& car) { if (car.TierUpAllowed()) car.SetTier(car.tier() + 1); }); }},
        {"+5 tokens/car", [] { ForEach<MetaCar>([](MetaCar& car) { car.SetTokens(car.tokens() + 5); }); }},
        {"+100 tokens/car", [] { ForEach<MetaCar>([](MetaCar& car) { car.SetTokens(car.tokens() + 100); }); }},
    };
}

// The first two entries complete one stage per press, so repeated presses can work along a chain.
// The others treat their whole group at once, and the flag decides whether stages are only opened
// or also given full stars.
std::vector<Cheat> ProgressionCheats() {
    return {
        {"Complete normal Stage", [] { CompleteFirstOpenStage(StageDifficulty::Normal); }},
        {"Complete hard Stage", [] { CompleteFirstOpenStage(StageDifficulty::Hard); }},
        {"Unlock all Stages", [] { UnlockStages(AnyStage, false); }},
        {"Complete all Stages", [] { UnlockStages(AnyStage, true); }},
        {"Unlock all normal Stages", [] { UnlockStages(NormalStage, false); }},
        {"Complete all normal Stages", [] { UnlockStages(NormalStage, true); }},
        {"Unlock all hard stages", [] { UnlockStages(BelowHardStage, false); }},
        {"Complete all hard Stages", [] { UnlockStages(BelowHardStage, true); }},
    };
}

// Part items are split by their craftable flag for the additions, while the reset takes both
// kinds.
std::vector<Cheat> ItemsCheats() {
    return {
        {"+1 PartItem non-craftable", [] { AddToItems(false, 1); }},
        {"+100 PartItem non-craftable", [] { AddToItems(false, 100); }},
        {"+1 PartItem craftable", [] { AddToItems(true, 1); }},
        {"+100 PartItem craftable", [] { AddToItems(true, 100); }},
        {"Reset PartItem count", [] { ForEach<MetaPartItem>([](MetaPartItem& item) { item.SetCount(0); }); }},
        {"+1 XpItem", [] { ForEach<MetaXpItem>([](MetaXpItem& item) { item.SetCount(item.count() + 1); }); }},
        {"+100 XpItem", [] { ForEach<MetaXpItem>([](MetaXpItem& item) { item.SetCount(item.count() + 100); }); }},
    };
}

std::vector<Cheat> ResetCheats() {
    return {
        {"Reset resources",
         [] {
             // Currencies return to their initial counts, which need not be zero, unlike the items
             // below.
             ResetToInitial(MetaResource::gold());
             ResetToInitial(MetaResource::gems());
             ResetToInitial(MetaResource::keys());
             ResetToInitial(MetaResource::boost());
         }},
        {"Reset Exp", [] { ResetToInitial(MetaResource::exp()); }},
        {"Reset PartItems", [] { ForEach<MetaPartItem>([](MetaPartItem& item) { item.SetCount(0); }); }},
        {"Reset XpItems", [] { ForEach<MetaXpItem>([](MetaXpItem& item) { item.SetCount(0); }); }},
        {"Reset save", [] { ResetSave(); }},
    };
}

// Both writers are stopped before the save is removed, since a later write of the state still in
// memory would bring the old progress back. For the same reason the quit request comes last.
// Without a current runtime the stored data is still deleted, but nothing is asked to quit.
void ResetSave() {
    Engine::Preferences::DeleteAllAndStopWriting();
    if (Meta::Instantiated()) Meta::EarlyInstance()->StopSaving();
    Meta::RemoveSave();
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RequestQuit();
}

}  // namespace Cheats
