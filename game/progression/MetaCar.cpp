/*
 * Computes a car's stats and might from its asset data, level, stars, tiers and parts, and keeps
 * the derived values in step with the saved ones. MetaAwake sets the starting values and collects
 * the car's abilities; MetaStart then derives costs, required parts and might, and drops parts
 * that do not fit. From there a setter goes through PropertySetter to OnPropertyChanged, which
 * refreshes what depends on the changed value. Balance tables are looked up at each use, and
 * without them costs and table-based bonuses fall back to zero.
 */
#include "game/progression/MetaCar.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaSaveDocument.h"
#include "game/progression/AssetFields.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaConsts.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaStat.h"

using namespace VL::MetaSystem;

namespace {

// Null while the tables are not initialised, so callers have to test the result before using it.
const MetaBalance* Balance() { return MetaBalance::Initialized() ? MetaBalance::Instance() : nullptr; }

// Tests Instantiated and takes EarlyInstance because the awake handlers below call it. Without a
// hub the list is empty and loops over it do nothing.
template <class T>
std::vector<T*> ModelObjects() {
    return Meta::Instantiated() ? Meta::EarlyInstance()->FindObjects<T>() : std::vector<T*>{};
}

// A template so that the installed Items and the slots of a balance row share one sum. Empty
// handles add nothing, and a part present in two slots counts twice.
template <class Sequence>
MetaCarStatsValue SumParts(const Sequence& parts) {
    MetaCarStatsValue sum = MetaCarStatsValue::Zero;
    for (const Engine::Handle<MetaPartItem>& part : parts)
        if (MetaPartItem* item = part.Get()) sum = sum + item->ToMetaStatsObject();
    return sum;
}

// A saved car's stars run from its first star level to the most; its tier from 1 to its last.
MetaIntRange SavedStarRange(const IMetaTarget& target) {
    const auto* car = dynamic_cast<const MetaCar*>(&target);
    // The clamp keeps the lower bound inside the range: a firstStarLevel of 0 gives 1 to 6, and
    // one of 9 gives 6 to 6 instead of an inverted range.
    return {car ? std::clamp(car->firstStarLevel, 1, MetaCar::MaxStars) : 1, MetaCar::MaxStars};
}

MetaIntRange SavedTierRange(const IMetaTarget& target) {
    const auto* car = dynamic_cast<const MetaCar*>(&target);
    // Depends on the balance tables through MaxTier; without them the range is 1 to 1.
    return {1, car ? std::max(1, car->MaxTier()) : 1};
}

}  // namespace

// The names given to Property repeat the header's constants, such as carLevelProperty, which
// OnPropertyChanged compares, so a rename has to change both. The properties might, TokensRequired
// and abillities have no setter here because they are computed or collected, not written from
// outside.
void MetaCar::Describe(MetaClassBuilder<MetaCar>& c) {
    c.PublicField("displayName", &MetaCar::displayName)
        .PublicField("bio", &MetaCar::bio)
        .PublicField("collectible", &MetaCar::collectible)
        .PublicField("availableAtStart", &MetaCar::availableAtStart)
        .PublicField("tags", &MetaCar::tags)
        .PublicField("carType", &MetaCar::carType)
        .PublicField("carLane", &MetaCar::carLane)
        .PublicField("priority", &MetaCar::priority)
        .PublicField("template", &MetaCar::templateName)
        .PublicField("icon", &MetaCar::icon)
        .PublicField("token", &MetaCar::token)
        .PublicField("driverArt", &MetaCar::driverArt)
        .PublicField("driverPortrait", &MetaCar::driverPortrait)
        .PublicField("range", &MetaCar::range)
        .PublicField("size", &MetaCar::size)
        .PublicField("firstStarLevel", &MetaCar::firstStarLevel)
        .PublicField("statsStart", &MetaCar::statsStart)
        .PublicField("statsBase", &MetaCar::statsBase)
        .PublicField("statsMul", &MetaCar::statsMul)
        .Field("_starLevel", &MetaCar::_starLevel, MetaDataAttribute().Range(SavedStarRange))
        .Field("_carLevel", &MetaCar::_carLevel, MetaDataAttribute(1).Range(MetaBalance::SavedLevelRange))
        .Field("_experience", &MetaCar::_experience, MetaDataAttribute(0).Range(kNotNegative))
        .Field("_unlocked", &MetaCar::_unlocked, MetaDataAttribute())
        .Field("_tokens", &MetaCar::_tokens, MetaDataAttribute().Range(kNotNegative))
        .Field("_installedItems", &MetaCar::_installedItems, MetaDataAttribute({}, 6))
        .Field("_tier", &MetaCar::_tier, MetaDataAttribute(1).Range(SavedTierRange))
        .Field("_inLastTeam", &MetaCar::_inLastTeam, MetaDataAttribute())
        .Field("_selected", &MetaCar::_selected, MetaDataAttribute())
        .Property("starLevel", &MetaCar::starLevel, &MetaCar::SetStarLevel)
        .Property("carLevel", &MetaCar::carLevel, &MetaCar::SetCarLevel)
        .Property("tier", &MetaCar::tier, &MetaCar::SetTier)
        .Property("experience", &MetaCar::experience, &MetaCar::SetExperience)
        .Property("unlocked", &MetaCar::unlocked, &MetaCar::SetUnlocked)
        .Property("tokens", &MetaCar::tokens, &MetaCar::SetTokens)
        .Property("installedItems", &MetaCar::installedItems, &MetaCar::SetInstalledItems)
        .Property("inLastTeam", &MetaCar::inLastTeam, &MetaCar::SetInLastTeam)
        .Property("selected", &MetaCar::selected, &MetaCar::SetSelected)
        .Property("might", &MetaCar::might)
        .Property("TokensRequired", &MetaCar::TokensRequired)
        .Property("abillities", &MetaCar::AbilityList)
        .Message(MetaMessage::Awake, &MetaCar::MetaAwake)
        .Message(MetaMessage::Start, &MetaCar::MetaStart)
        .StaticMessage(MetaMessage::StaticAwake, &MetaCar::MetaStaticAwake)
        .StaticMessage(MetaMessage::StaticStart, &MetaCar::MetaStaticStart)
        .WorkbookLoad("Cars")
        .WorkbookAssetPath("Cars")
        .WorkbookAlias("firstStarLevel", "First_Star_Lvl")
        .WorkbookFlat("statsStart", "", "_Start")
        .WorkbookFlat("statsBase", "", "_Base")
        .WorkbookFlat("statsMul", "", "_Mul");
}

void MetaCar::SetInstalledItems(Items value) {
    // Value equality: writing an array with the same parts in the same slots is no change.
    if (value == _installedItems) return;
    PropertySetter(_installedItems, value, installedItemsProperty);
}

MetaCarStats MetaCar::CalculateStats(std::optional<int32_t> carLevel, std::optional<int32_t> starLevel,
                                     std::optional<int32_t> tier, bool withCurrentItems, const Items* items) const {
    MetaCarStats stats;
    stats.SetLevel(carLevel.value_or(_carLevel));
    const MetaBalance* balance = Balance();
    // Without the tables Mod is 0, while the base stats below are still computed.
    stats.SetMod(balance ? static_cast<float>(balance->statGlobalMod) : 0.0f);
    // The optionals are passed on unresolved. CalculateStatsValue fills an absent level from the
    // same _carLevel, so Level and BaseStats describe the same car.
    stats.SetBaseStats(CalculateStatsValue(carLevel, starLevel, tier, withCurrentItems, items));
    return stats;
}

MetaCarStatsValue MetaCar::CalculateStatsGrowthFromLevel(int32_t starLevel) const {
    // Here ^ is a power, but it keeps the low C++ precedence of xor, so the inner parentheses are
    // required. With statsBase 10, statsMul 1.5 and 3 stars the growth is 10 x 1.5^2 = 22.5 per
    // level.
    MetaCarStatsValue growth = statsBase * (statsMul ^ static_cast<float>(starLevel - 1));
    // The product is tested, not the power alone, so an overflow and a base of 0 times infinity
    // are caught too. Only the affected component is zeroed.
    for (int32_t i = 0; i < MetaCarStatsValue::StatsCount; ++i)
        if (!std::isfinite(growth[i])) growth.Set(i, 0.0f);
    return growth;
}

MetaCarStatsValue MetaCar::CalculateStatsValue(std::optional<int32_t> carLevel, std::optional<int32_t> starLevel,
                                               std::optional<int32_t> tier, bool withCurrentItems,
                                               const Items* items) const {
    const int32_t level = carLevel.value_or(_carLevel);
    const int32_t stars = starLevel.value_or(_starLevel);
    // Level 1 is the starting point and gains nothing. With a growth of 22.5, level 5 adds 4 x
    // 22.5 = 90 to statsStart.
    const MetaCarStatsValue levelPart = CalculateStatsGrowthFromLevel(stars) * static_cast<float>(level - 1);
    MetaCarStatsValue itemPart = MetaCarStatsValue::Zero;
    // An explicit list takes over completely: tier and withCurrentItems are then ignored.
    if (items) {
        itemPart = SumParts(*items);
    } else {
        const int32_t t = tier.value_or(_tier);
        // Tier-up empties the slots, so the parts of finished tiers are counted from the tables
        // instead. At tier 3 the rows of tiers 1 and 2 count in full, and the row of tier 3 does
        // not.
        if (const MetaBalance* balance = Balance())
            for (const MetaBalance::CarItemTiers& row : balance->carItemTiers)
                if (row.car.Get() == this && row.tier < t) itemPart = itemPart + SumParts(row.slots);
        // The installed parts belong to the car's own tier, so a preview of another tier must
        // leave them out.
        if (withCurrentItems && t == _tier) itemPart = itemPart + SumParts(_installedItems);
    }
    return (statsStart + levelPart) + itemPart;
}

int32_t MetaCar::CalculateMight(std::optional<int32_t> carLevel, std::optional<int32_t> starLevel,
                                std::optional<int32_t> tier, bool withAbilities, bool withCurrentItems,
                                const Items* items) const {
    const MetaCarStatsValue v = CalculateStatsValue(carLevel, starLevel, tier, withCurrentItems, items);
    float sum = 0.0f;
    // A stat worth 0 or less is skipped and so can never lower might.
    for (const MetaStat* stat : ModelObjects<MetaStat>())
        if (stat->mightWorth > 0.0f) sum += stat->mightWorth * v[stat->carStat];
    const MetaBalance* balance = Balance();
    // Abilities count with their present level, even when the caller asks for another car level,
    // star count or tier.
    if (withAbilities && !abillities.empty() && balance && balance->abilityLevelMightWorth > 0)
        for (const Engine::Handle<MetaAbility>& ability : abillities)
            if (const MetaAbility* a = ability.Get())
                sum += static_cast<float>(balance->abilityLevelMightWorth * a->level());
    // Rounding down happens once, at the end, so fractions of several stats add up first: 50.0 +
    // 20.6 from stats and 12 from abilities make 82.6, which gives 82.
    return static_cast<int32_t>(std::floor(sum));
}

std::vector<Engine::Handle<MetaAbility>> MetaCar::AbilityList() const { return abillities; }

int32_t MetaCar::rarity() const { return MetaConsts::CarRarityFromTier(_tier); }

Engine::Color MetaCar::TierColor() const {
    // White is the neutral tint while the constants are not initialised.
    return MetaConsts::Initialized() ? MetaConsts::Instance()->CarTierColor(_tier) : Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

Engine::Color MetaCar::NextTierColor() const {
    return MetaConsts::Initialized() ? MetaConsts::Instance()->CarTierColor(_tier + 1)
                                     : Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

std::string MetaCar::CarTypeText() const { return MetaConsts::CarTypeText(carType); }

std::string MetaCar::TagText() const {
    std::string text;
    for (std::size_t i = 0; i < tags.size(); ++i) text += (i ? ", " : "") + tags[i];
    return text;
}

std::string MetaCar::FullTagText() const { return CarTypeText() + ", " + TagText(); }

bool MetaCar::HasInstalledItem(const MetaPartItem* item) const {
    // An empty slot yields null, so without the test on item a null argument would match it.
    return item && std::any_of(_installedItems.begin(), _installedItems.end(),
                       [item](const Engine::Handle<MetaPartItem>& slot) { return slot.Get() == item; });
}

// Each matching row overwrites the result, so the last one in table order decides, not the
// highest. The rows of a car therefore have to stand in ascending tier order.
int32_t MetaCar::MaxTier() const {
    int32_t maxTier = 1;
    if (const MetaBalance* balance = Balance())
        for (const MetaBalance::CarItemTiers& row : balance->carItemTiers)
            if (row.car.Get() == this) maxTier = row.tier;
    return maxTier;
}

void MetaCar::DeriveLevelValues() {
    const MetaBalance* balance = Balance();
    const MetaBalance::LevelUpData* row = balance ? balance->GetCurrentCarLevelUpData(_carLevel) : nullptr;
    // A level without a row costs 0. This is a plain write that notifies nobody, as are those of
    // the two methods below.
    xpToNextLevel = row ? row->xpToNextLvl : 0;
}

void MetaCar::DeriveStarValues() {
    // Cleared first so that the costs of the previous star count do not linger when there are no
    // tables.
    tokensToNextStarLevel = goldToNextStarLevel = 0;
    if (const MetaBalance* balance = Balance())
        balance->GetNextStarLevelCost(_starLevel, tokensToNextStarLevel, goldToNextStarLevel);
}

void MetaCar::DeriveTierValues() {
    // No value means that the tier has no row, which differs from a row with empty slots;
    // ReadSavedItems relies on this. The first matching row is taken.
    requiredItems.reset();
    const MetaBalance* balance = Balance();
    if (!balance) return;
    for (const MetaBalance::CarItemTiers& row : balance->carItemTiers)
        if (row.car.Get() == this && row.tier == _tier) {
            requiredItems = row.ToItemArray();
            return;
        }
}

void MetaCar::UpdateMight() {
    // The write reports mightProperty, for which OnPropertyChanged has no branch, so recomputing
    // might does not set off another round.
    PropertySetter(_might, CalculateMight(std::nullopt, std::nullopt, std::nullopt, true, true), mightProperty);
}

std::vector<std::string> MetaCar::CheckData(const std::vector<MetaCar*>& cars) {
    // Problems are gathered over all the cars before returning, so one start reports the whole
    // list and not just the first entry.
    std::vector<std::string> problems;
    for (const MetaCar* car : cars) {
        if (car->firstStarLevel < 1)
            problems.push_back(car->metaID() + ": firstStarLevel: must be at least 1, is " +
                               std::to_string(car->firstStarLevel));
        // A negative start, gain or growth factor gives a car negative hit points or damage
        // (a negative factor raised to a fractional power is not even a number).
        const std::pair<const char*, const MetaCarStatsValue*> vectors[] = {
            {"statsStart", &car->statsStart}, {"statsBase", &car->statsBase}, {"statsMul", &car->statsMul}};
        for (const auto& [name, stats] : vectors)
            for (int32_t i = 0; i < MetaCarStatsValue::StatsCount; ++i)
                if ((*stats)[i] < 0.0f)
                    problems.push_back(car->metaID() + ": " + name + "." +
                                       DescribeEnum(CarStat{}).NameOf(i).value_or(std::to_string(i)) +
                                       ": must not be negative, is " + fmt::format("{}", (*stats)[i]));
    }
    return problems;
}

// Static, so the check covers the whole set of cars in one pass. It refuses bad data because the
// stat formulas do not test for negative input themselves.
void MetaCar::MetaStaticAwake() {
    const std::vector<std::string> problems = CheckData(ModelObjects<MetaCar>());
    if (!problems.empty()) RefuseToStart(problems);
}

void MetaCar::MetaAwake() {
    // The fields are written directly, not through the setters, so no change handler runs before
    // the derived values exist. MetaStart computes those later.
    _starLevel = firstStarLevel;
    _tier = 1;
    _installedItems = Items(SlotCount);
    _unlocked = availableAtStart;
    _inLastTeam = availableAtStart;
    // The link is stored on the ability's side, so the car finds its own by scanning for itself as
    // owner. Clearing first keeps a repeated awake from listing them twice.
    abillities.clear();
    for (MetaAbility* ability : ModelObjects<MetaAbility>())
        if (ability->owner.Get() == this) abillities.emplace_back(ability);
    // Depends only on firstStarLevel, which does not change at run time, so no change handler
    // refreshes it.
    tokensToUnlock = 0;
    if (const MetaBalance* balance = Balance()) balance->GetCarUnlockCost(firstStarLevel, tokensToUnlock);
}

// The order matters: DeriveTierValues supplies the requiredItems that ReadSavedItems compares
// with, and UpdateMight must come after it so that refused parts do not count.
void MetaCar::MetaStart() {
    DeriveLevelValues();
    DeriveStarValues();
    DeriveTierValues();
    ReadSavedItems();
    UpdateMight();
    // Subscribes to the abilities, whose changes then arrive in OnDependencyChanged; might
    // includes their levels.
    for (const Engine::Handle<MetaAbility>& ability : abillities)
        if (MetaAbility* a = ability.Get()) DependsOn(*a);
}

void MetaCar::ReadSavedItems() {
    // Without the tables, or a row for the car's tier in them, there is no rule to read the slots by.
    if (!Balance() || !requiredItems) return;
    std::vector<std::string> refused;
    for (std::size_t i = 0; i < _installedItems.size(); ++i) {
        const MetaPartItem* part = _installedItems[i].Get();
        // Empty slots are fine as they are. The index test comes before the lookup because
        // requiredItems holds exactly SlotCount entries while the saved vector may be longer; a
        // part beyond them is refused.
        if (!part || (i < SlotCount && (*requiredItems)[i].Get() == part)) continue;
        // Slots are counted from 1 in the message, so index 2 reads as slot 3.
        refused.push_back(part->metaID() + " in slot " + std::to_string(i + 1));
        // Cleared in place without a change notice; MetaStart updates might right afterwards.
        _installedItems[i] = {};
    }
    if (refused.empty()) return;
    std::string listed;
    for (const std::string& entry : refused) listed += (listed.empty() ? "" : ", ") + entry;
    VL::MetaSystem::MetaSaveDocument::WarnSavedField(
        *this, "_installedItems",
        "holds " + std::to_string(refused.size()) + (refused.size() == 1 ? " part" : " parts") + " that tier " +
            std::to_string(_tier) + " does not fit there (" + listed + "); " +
            (refused.size() == 1 ? "that slot is" : "those slots are") + " read empty");
    // Asks for a save so that the emptied slots replace the refused parts in the stored data.
    if (Meta::Instantiated()) Meta::EarlyInstance()->RequestSave();
}

// Runs after the field has its new value, so the derive steps and UpdateMight read the members
// directly. Properties without a branch, such as tokens, have nothing derived from them here.
void MetaCar::OnPropertyChanged(const std::string& propertyName, const MetaValue&, const MetaValue& after) {
    if (propertyName == carLevelProperty) {
        DeriveLevelValues();
        UpdateMight();
    } else if (propertyName == starLevelProperty) {
        DeriveStarValues();
        UpdateMight();
    } else if (propertyName == tierProperty) {
        DeriveTierValues();
        UpdateMight();
    } else if (propertyName == installedItemsProperty) {
        UpdateMight();
    } else if (propertyName == experienceProperty) {
        // When no level-up happens, experience is cut to one bar: 130 with 100 needed becomes 100.
        // That write comes back here and writes 100 over 100, which has to count as no change for
        // the recursion to end. An amount below the bar, such as 40, stays as it is.
        if (!LevelUp()) SetExperience(std::min(_experience, xpToNextLevel));
    } else if (propertyName == selectedProperty) {
        // Keeps the shared s_SelectedCars list in step with this car's flag. A value that is not a
        // bool gives null and is treated as deselected.
        const bool* value = after.Bool();
        if (value && *value)
            InsertSelected();
        else
            RemoveSelected();
    }
}

void MetaCar::OnDependencyChanged(MetaObject& metaObject, const std::string&, const MetaValue&, const MetaValue&) {
    // Any change of an ability recomputes might, whichever property it was; other kinds of objects
    // are ignored.
    if (dynamic_cast<MetaAbility*>(&metaObject)) UpdateMight();
}

// The saved field and the property are two names for one value: _selectedCar is the stored handle,
// while selectedCar writes through SetSelectedCar and so reports the change.
void MetaCarSlot::Describe(MetaClassBuilder<MetaCarSlot>& c) {
    c.PublicField("displayName", &MetaCarSlot::displayName)
        .PublicField("position", &MetaCarSlot::position)
        .Field("_selectedCar", &MetaCarSlot::_selectedCar, MetaDataAttribute())
        .Property("selectedCar", &MetaCarSlot::selectedCar, &MetaCarSlot::SetSelectedCar);
}
