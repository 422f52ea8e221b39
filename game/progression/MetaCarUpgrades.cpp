/*
 * Carries out the steps that advance a car (unlock, level, star, tier, parts) and keeps the shared
 * list of selected cars. Each step first checks its condition and returns false with nothing
 * changed if it fails; otherwise it pays and advances through the property setters. All steps but
 * the installing of a part also report to the progression hooks. The selection list is kept in
 * CompareTo order, is rebuilt from the cars' selected flags at start, and may hold handles to
 * destroyed cars until the next insert or removal sweeps them out.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaResource.h"
#include "game/progression/ProgressionHooks.h"

using namespace VL::MetaSystem;

namespace {

// A requirement of 0 or less counts as met, which also avoids dividing by zero. 30 of 120 gives
// 0.25, and 150 of 120 is held at 1.
float Progress(int32_t value, int32_t required) {
    if (required <= 0) return 1.0f;
    return std::clamp(static_cast<float>(value) / static_cast<float>(required), 0.0f, 1.0f);
}

// A handle without a car never comes before anything, so the list must be free of such handles
// before it is searched with this.
bool ComesBefore(const Engine::Handle<MetaCar>& listed, const MetaCar* car) {
    const MetaCar* other = listed.Get();
    return other && other->CompareTo(*car) < 0;
}

}  // namespace

bool MetaCar::Unlock() {
    // Tokens beyond the price stay on the car: 50 held with 30 needed leaves 20.
    if (_unlocked || _tokens < tokensToUnlock) return false;
    SetTokens(_tokens - tokensToUnlock);
    SetUnlocked(true);
    IProgressionHooks::Current().Design({analyticsType(), "Unlocked", analyticsID()}, CarEventFigures());
    return true;
}

int32_t MetaCar::MaxLevel() {
    const MetaPlayer* player = MetaPlayer::local();
    const bool hasCap = MetaBalance::Initialized();
    // Without a player or the balance data the cap is 0, so LevelUp refuses instead of levelling
    // without a limit.
    if (!player || !hasCap) return 0;
    // A player at level 12 with a cap of 10 lets cars reach level 10.
    return std::min(player->level(), MetaBalance::Instance()->playerLvlCap);
}

float MetaCar::experienceProgress() const { return Progress(_experience, xpToNextLevel); }

bool MetaCar::LevelUp() {
    if (_carLevel >= MaxLevel()) return false;
    // Copied before the level changes, so the amount charged is the amount checked even if
    // xpToNextLevel then moves on to the next level.
    const int32_t need = xpToNextLevel;
    if (_experience < need) return false;
    SetCarLevel(_carLevel + 1);
    // One call gains one level and the surplus carries over: 130 experience with 100 needed leaves
    // 30, which a further call may spend.
    SetExperience(_experience - need);
    // The level is read after the setter, so the event names the level just reached.
    IProgressionHooks::Current().Design({analyticsType(), "LevelUp", analyticsID(), StepEventPart("Level", _carLevel)},
                                        ShortEventFigures());
    return true;
}

bool MetaCar::PromotePossible() const {
    const MetaResource* gold = PromoteCostResource();
    return PromotePossibleWithoutCost() && gold && gold->count() >= goldToNextStarLevel;
}

MetaResource* MetaCar::PromoteCostResource() { return MetaResource::gold(); }

std::string MetaCar::PromoteCostText() const {
    const MetaResource* gold = PromoteCostResource();
    return gold ? gold->PriceText(goldToNextStarLevel, true) : std::string();
}

bool MetaCar::Promote() {
    if (!PromotePossible()) return false;
    MetaResource* gold = PromoteCostResource();
    // Both prices are fixed before any setter runs, since the next-star fields may change with the
    // star level. The gold pointer needs no null check here because PromotePossible has already
    // made one.
    const int32_t tokensCost = tokensToNextStarLevel;
    const int32_t goldCost = goldToNextStarLevel;
    IProgressionHooks::Current().ResourceSink(gold->analyticsID(), static_cast<float>(goldCost), analyticsType(),
                                              "Promote");
    SetTokens(_tokens - tokensCost);
    gold->SetCount(gold->count() - goldCost);
    SetStarLevel(_starLevel + 1);
    IProgressionHooks::Current().Design({analyticsType(), "Promote", analyticsID(), StepEventPart("Star", _starLevel)},
                                        CarEventFigures());
    return true;
}

float MetaCar::tokensProgress() const { return Progress(_tokens, TokensRequired()); }

bool MetaCar::TierUpPossible() const {
    // A damaged save may hold a shorter array: all six slots must be filled, not just those held.
    if (_tier >= MaxTier() || _installedItems.size() < SlotCount) return false;
    // all_of is true for an empty array, so the size check above has to come first.
    return std::all_of(_installedItems.begin(), _installedItems.end(),
                       [](const Engine::Handle<MetaPartItem>& slot) { return static_cast<bool>(slot); });
}

// A slot stays Empty when the car has no required items, when that slot names no item, or when the
// installed array is too short to reach it.
std::array<MetaCar::ItemState, MetaCar::SlotCount> MetaCar::tierItemsState() const {
    std::array<ItemState, SlotCount> states;
    states.fill(ItemState::Empty);
    if (!requiredItems) return states;
    const std::size_t count = std::min(SlotCount, _installedItems.size());
    for (std::size_t i = 0; i < count; ++i) {
        const MetaPartItem* required = (*requiredItems)[i].Get();
        if (!required) continue;
        // The order of the tests decides the answer. A filled slot is Installed whatever the
        // stock, and a missing item is reported before a missing level. With 2 in stock, required
        // level 10 and car level 8 the slot reads NeedLevel; at car level 10 it reads CanInstall.
        if (_installedItems[i])
            states[i] = ItemState::Installed;
        else if (required->count() <= 0)
            states[i] = ItemState::NeedItem;
        else if (required->requiredLevel > _carLevel)
            states[i] = ItemState::NeedLevel;
        else
            states[i] = ItemState::CanInstall;
    }
    return states;
}

bool MetaCar::TierUp() {
    if (!TierUpPossible()) return false;
    // The installed parts are used up: the slots are emptied and nothing is added back to the item
    // counts. This happens before the tier changes, so the new tier starts with empty slots.
    SetInstalledItems(Items(SlotCount));
    SetTier(_tier + 1);
    IProgressionHooks::Current().Design({analyticsType(), "TierUp", analyticsID(), StepEventPart("Tier", _tier)},
                                        CarEventFigures());
    return true;
}

bool MetaCar::InstallItem(std::size_t slot) {
    // The bound must be tested before the state array is indexed. CanInstall also guarantees what
    // the lines below rely on: a required item exists, the installed array reaches this slot, and
    // at least one part is in stock.
    if (slot >= SlotCount || tierItemsState()[slot] != ItemState::CanInstall) return false;
    MetaPartItem* part = (*requiredItems)[slot].Get();
    // The change is made on a copy and handed to the setter, so it passes through the property as
    // one write.
    Items installed = _installedItems;
    installed[slot] = Engine::Handle<MetaPartItem>(part);
    SetInstalledItems(std::move(installed));
    part->SetCount(part->count() - 1);
    return true;
}

// Returns false only for setting the selected property to true while MaxSelectedCars present cars
// are already listed. Unselecting is always let through, which RebuildSelection needs when it
// trims the list.
bool MetaCar::OnPropertyWillChange(const std::string& propertyName, const MetaValue&, const MetaValue& after) {
    if (propertyName != selectedProperty) return true;
    const bool* value = after.Bool();
    return !(value && *value) || SelectedCarsCount() < MaxSelectedCars;
}

int32_t MetaCar::SelectedCarsCount() {
    // Cars of an unloaded hub are gone; only present ones count.
    return static_cast<int32_t>(std::count_if(s_SelectedCars.begin(), s_SelectedCars.end(),
                                              [](const Engine::Handle<MetaCar>& car) { return static_cast<bool>(car); }));
}

void MetaCar::InsertSelected() {
    // Empty handles would break the ordering that the search below depends on.
    std::erase_if(s_SelectedCars, [](const Engine::Handle<MetaCar>& car) { return !car; });
    if (std::find(s_SelectedCars.begin(), s_SelectedCars.end(), Engine::Handle<MetaCar>(this)) != s_SelectedCars.end())
        return;
    // Finds the first listed car that does not come before this one, so a car that compares equal
    // is placed ahead of those already there.
    const auto at = std::partition_point(s_SelectedCars.begin(), s_SelectedCars.end(),
                                         [this](const Engine::Handle<MetaCar>& listed) { return ComesBefore(listed, this); });
    s_SelectedCars.insert(at, Engine::Handle<MetaCar>(this));
}

void MetaCar::RemoveSelected() {
    std::erase_if(s_SelectedCars, [this](const Engine::Handle<MetaCar>& car) { return !car || car.Get() == this; });
}

// The cars must not be null. Inserting one by one sorts them, so the cars kept are the first
// MaxSelectedCars in CompareTo order, whatever order the input has.
void MetaCar::RebuildSelection(const std::vector<MetaCar*>& cars) {
    s_SelectedCars.clear();
    for (MetaCar* car : cars)
        if (car->_selected) car->InsertSelected();
    if (SelectedCarsCount() <= MaxSelectedCars) return;
    // The surplus is split off before any car is unselected, so changes to s_SelectedCars made
    // through SetSelected cannot disturb the loop over it.
    std::vector<Engine::Handle<MetaCar>> dropped(s_SelectedCars.begin() + MaxSelectedCars, s_SelectedCars.end());
    s_SelectedCars.resize(MaxSelectedCars);
    std::string kept, unselected;
    for (const Engine::Handle<MetaCar>& car : s_SelectedCars) kept += (kept.empty() ? "" : ", ") + car->metaID();
    for (const Engine::Handle<MetaCar>& car : dropped) {
        unselected += (unselected.empty() ? "" : ", ") + car->metaID();
        car->SetSelected(false);
    }
    Engine::Log::Warning("The saved game selects " + std::to_string(MaxSelectedCars + dropped.size()) +
                         " cars, more than " + std::to_string(MaxSelectedCars) + ": kept " + kept + "; unselected " +
                         unselected + ".");
}

void MetaCar::MetaStaticStart() {
    if (Meta::Instantiated()) RebuildSelection(Meta::EarlyInstance()->FindObjects<MetaCar>());
}
