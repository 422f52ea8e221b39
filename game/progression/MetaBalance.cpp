/*
 * Loads, checks and answers questions about the balance tables in two stages. OnInitialize parses
 * the asset and LoadTables fills everything that is plain data; MetaAwake later reads the item
 * tiers, which refer to meta objects, reusing the parsed JSON where it can. Problems gather in an
 * AssetFields object instead of stopping at the first one, and RefuseToStart then receives the
 * whole list. The loading order matters: the global numbers decide which player rows stay, and the
 * sorting must precede the checks. The lookups at the end only read the finished tables.
 */
#include "game/progression/MetaBalance.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/io/Resources.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Extensions.h"
#include "game/progression/MetaItem.h"
#include "game/progression/TextKeys.h"

using namespace VL::MetaSystem;

namespace {

// Names a row by its zero-based position in the asset, as in "carStarData[2]" for the third row,
// so that an error points at the right entry.
std::string Row(const char* table, std::size_t index) { return std::string(table) + "[" + std::to_string(index) + "]"; }

// Compares neighbours only, so the rows must already be sorted by the key. A key held by three
// rows is reported twice; an empty or single-row table reports nothing.
template <class Rows, class Key>
void CheckUnique(const Rows& rows, Key key, const char* table, const char* field, AssetFields& fields) {
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (key(rows[i]) == key(rows[i - 1]))
            fields.Error(std::string(table) + "." + field, "duplicate " + std::string(field) + " " + std::to_string(key(rows[i])));
}

// Serves both the player and the car table, which share one row layout. Only the level is
// required; the other fields keep their defaults of 0 or empty text when absent.
void ReadLevelRows(const nlohmann::json& json, const char* table, std::vector<MetaBalance::LevelUpData>& out,
                   AssetFields& fields) {
    const nlohmann::json& rows = fields.Array(json, table);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        MetaBalance::LevelUpData row;
        const std::string path = Row(table, i);
        fields.Read(rows[i], "level", row.level, path);
        fields.Read(rows[i], "totalNeededXp", row.totalNeededXp, path, false);
        fields.Read(rows[i], "xpToNextLvl", row.xpToNextLvl, path, false);
        fields.Read(rows[i], "maxKeyLimit", row.maxKeyLimit, path, false);
        fields.Read(rows[i], "keyReward", row.keyReward, path, false);
        fields.Read(rows[i], "featureUnlockText", row.featureUnlockText, path, false);
        out.push_back(std::move(row));
    }
}

}  // namespace

// The Awake binding is what gets MetaAwake called, and with it the item tiers loaded.
void MetaBalance::Describe(MetaClassBuilder<MetaBalance>& c) {
    c.PublicField("playerLvlCap", &MetaBalance::playerLvlCap)
        .PublicField("keyGenerationTime", &MetaBalance::keyGenerationTime)
        .PublicField("abilityLevelMightWorth", &MetaBalance::abilityLevelMightWorth)
        .PublicField("statGlobalMod", &MetaBalance::statGlobalMod)
        .Message(MetaMessage::Awake, &MetaBalance::MetaAwake);
}

VL::MetaSystem::MetaIntRange MetaBalance::SavedLevelRange(const VL::MetaSystem::IMetaTarget&) {
    VL::MetaSystem::MetaIntRange range{1, std::numeric_limits<int32_t>::max()};
    // A cap below 1 is ignored, as it would put the upper bound under the lower one. A cap of 60
    // gives 1 to 60, a cap of 0 leaves the upper bound at the largest int.
    if (Initialized() && Instance()->playerLvlCap >= 1) range.max = Instance()->playerLvlCap;
    return range;
}

Engine::Routine MetaBalance::OnInitialize() {
    nlohmann::json json;
    AssetFields fields(AssetPath);
    // Drops the JSON of an earlier initialisation, so that a failed load now cannot leave old data
    // for MetaAwake.
    m_parsedAsset.reset();
    if (Engine::Resources::TryLoadJson(AssetPath, json) != Engine::ResourceStatus::Loaded) {
        fields.Error("(asset)", "is missing or damaged");
    } else {
        LoadTables(json, fields);
        // Moved only after LoadTables has finished reading from it. The data root is stored
        // alongside, so MetaAwake can tell whether the parsed copy still applies.
        m_parsedAsset = std::move(json);
        m_parsedFrom = Engine::Resources::Root();
    }
    // Decided by the collected errors, which cover a failed load as well as bad fields;
    // LoadTables' own result is not needed here.
    if (!fields.Ok()) RefuseToStart(fields.Errors());
    return {};
}

void MetaBalance::MetaAwake() {
    std::optional<nlohmann::json> json = std::move(m_parsedAsset);
    // Moving out of an optional leaves it holding a moved-from value, so the reset is needed to
    // make it empty. A second Awake then reads the asset again instead of using a hollow document.
    m_parsedAsset.reset();
    // A changed data root means the parsed copy belongs to other game data, so it is discarded and
    // the asset is read from the current root.
    if (json && m_parsedFrom != Engine::Resources::Root()) json.reset();
    if (!json) {
        json.emplace();
        // When this second read fails, the method returns without an error and carItemTiers stays
        // as it was.
        if (Engine::Resources::TryLoadJson(AssetPath, *json) != Engine::ResourceStatus::Loaded) return;
    }
    // This AssetFields is also given the hub, which the one in OnInitialize is not, since the tier
    // rows name cars and part items.
    AssetFields fields(AssetPath, Meta::Instantiated() ? Meta::EarlyInstance() : nullptr);
    if (!LoadItemTiers(*json, fields)) RefuseToStart(fields.Errors());
}

void MetaBalance::ApplyGeneralSettings() {
    struct Global {
        const char* name;
        int32_t MetaBalance::*member;
    };
    // Pairs each setting name with a member pointer, so one loop can assign any of the four. A new
    // global number needs an entry here to be settable from the rows.
    static constexpr Global kGlobals[] = {{"playerLvlCap", &MetaBalance::playerLvlCap},
                                          {"keyGenerationTime", &MetaBalance::keyGenerationTime},
                                          {"abilityLevelMightWorth", &MetaBalance::abilityLevelMightWorth},
                                          {"statGlobalMod", &MetaBalance::statGlobalMod}};
    for (const GeneralSettingsData& row : generalSettingsData) {
        if (VL::Utils::Extensions::IsEmptyOrWhitespace(row.param) || VL::Utils::Extensions::IsEmptyOrWhitespace(row.value)) continue;
        const auto global = std::find_if(std::begin(kGlobals), std::end(kGlobals),
                                         [&](const Global& g) { return VL::Utils::Extensions::EqualsIgnoreCase(g.name, row.param); });
        if (global == std::end(kGlobals)) continue;
        const std::string text = TrimmedText(row.value);
        int32_t parsed = 0;
        // The whole text must be one int32_t. "12" is stored, while "12.5" stops at the point and
        // "99999999999" is out of range, and both leave the number as it was. When two rows name
        // the same number, the later valid one wins.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (error == std::errc() && end == text.data() + text.size()) this->*(global->member) = parsed;
    }
}

bool MetaBalance::LoadTables(const nlohmann::json& json, AssetFields& fields) {
    // Resetting first keeps values of an earlier load from surviving when the new asset lacks a
    // field.
    playerLvlCap = keyGenerationTime = abilityLevelMightWorth = statGlobalMod = 0;
    fields.Read(json, "playerLvlCap", playerLvlCap, "", false);
    fields.Read(json, "keyGenerationTime", keyGenerationTime, "", false);
    fields.Read(json, "abilityLevelMightWorth", abilityLevelMightWorth, "", false);
    fields.Read(json, "statGlobalMod", statGlobalMod, "", false);
    generalSettingsData.clear();
    if (json.contains("generalSettingsData")) {
        const nlohmann::json& rows = fields.Array(json, "generalSettingsData");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            GeneralSettingsData row;
            fields.Read(rows[i], "param", row.param, Row("generalSettingsData", i));
            fields.Read(rows[i], "value", row.value, Row("generalSettingsData", i));
            generalSettingsData.push_back(std::move(row));
        }
    }
    // Runs after the direct fields, so a General row overrides them, and before the player rows
    // are filtered, so the filter sees the final cap. With playerLvlCap 50 in the asset and a row
    // setting it to 60, the levels 51 to 60 are kept.
    ApplyGeneralSettings();

    playerLevelUpData.clear();
    carLevelUpData.clear();
    ReadLevelRows(json, "playerLevelUpData", playerLevelUpData, fields);
    ReadLevelRows(json, "carLevelUpData", carLevelUpData, fields);
    std::erase_if(playerLevelUpData, [this](const LevelUpData& row) { return row.level > playerLvlCap; });
    // Check compares neighbouring rows and depends on this order. Stable sorting keeps rows of
    // equal level in asset order, so the lookups find the one the asset lists first.
    std::stable_sort(playerLevelUpData.begin(), playerLevelUpData.end());
    std::stable_sort(carLevelUpData.begin(), carLevelUpData.end());

    carStarData.clear();
    const nlohmann::json& stars = fields.Array(json, "carStarData");
    for (std::size_t i = 0; i < stars.size(); ++i) {
        CarStarData row;
        const std::string path = Row("carStarData", i);
        fields.Read(stars[i], "StarLevel", row.StarLevel, path);
        fields.Read(stars[i], "UnlockTokens", row.UnlockTokens, path, false);
        fields.Read(stars[i], "PromoteTokens", row.PromoteTokens, path, false);
        fields.Read(stars[i], "PromoteCost", row.PromoteCost, path, false);
        carStarData.push_back(row);
    }
    std::stable_sort(carStarData.begin(), carStarData.end(),
                     [](const CarStarData& a, const CarStarData& b) { return a.StarLevel < b.StarLevel; });

    abilityUpgradeCostsData.clear();
    const nlohmann::json& costs = fields.Array(json, "abilityUpgradeCostsData");
    for (std::size_t i = 0; i < costs.size(); ++i) {
        AbilityUpgradeCost row;
        fields.Read(costs[i], "level", row.level, Row("abilityUpgradeCostsData", i));
        fields.Read(costs[i], "upgradeCost", row.upgradeCost, Row("abilityUpgradeCostsData", i));
        abilityUpgradeCostsData.push_back(row);
    }

    // Errors found here do not stop the cost map from being built; they show in the return value.
    // For a repeated level, emplace keeps the first cost and ignores later ones.
    Check(fields);
    abilityUpgradeCosts.clear();
    for (const AbilityUpgradeCost& row : abilityUpgradeCostsData) abilityUpgradeCosts.emplace(row.level, row.upgradeCost);
    return fields.Ok();
}

void MetaBalance::Check(AssetFields& fields) const {
    if (keyGenerationTime <= 0)
        fields.Error("keyGenerationTime", "must be greater than 0, is " + std::to_string(keyGenerationTime));
    if (statGlobalMod <= 0) fields.Error("statGlobalMod", "must be greater than 0, is " + std::to_string(statGlobalMod));
    if (playerLvlCap < 1) fields.Error("playerLvlCap", "must be at least 1, is " + std::to_string(playerLvlCap));

    // The player table holds every level from 1 to the cap once, with growing experience totals.
    const auto level = [](const LevelUpData& row) { return row.level; };
    CheckUnique(playerLevelUpData, level, "playerLevelUpData", "level", fields);
    // The lowest level not yet accounted for. With a cap of 5 and rows for 1, 2 and 4, the row for
    // 4 reports level 3 and moves this to 5, and the loop after the rows reports level 5.
    int32_t expected = 1;
    for (std::size_t i = 0; i < playerLevelUpData.size(); ++i) {
        const LevelUpData& row = playerLevelUpData[i];
        // CheckUnique has already reported the repeated level. Going on would add a second error
        // if its experience total equals that of the row before.
        if (i > 0 && row.level == playerLevelUpData[i - 1].level) continue;
        for (; expected < row.level; ++expected)
            fields.Error("playerLevelUpData", "no row for level " + std::to_string(expected));
        // A row with a level below 1 fails this test and leaves the expected level alone, so the
        // count still starts from 1.
        if (row.level >= expected) expected = row.level + 1;
        // The keys a level holds and grants: a negative limit or reward would take keys away.
        if (row.maxKeyLimit < 0)
            fields.Error("playerLevelUpData.maxKeyLimit", "must not be negative, level " + std::to_string(row.level) +
                                                              " has " + std::to_string(row.maxKeyLimit));
        if (row.keyReward < 0)
            fields.Error("playerLevelUpData.keyReward", "must not be negative, level " + std::to_string(row.level) +
                                                            " has " + std::to_string(row.keyReward));
        // Equal totals are refused too: 100 followed by 100 is an error, 100 followed by 101 is
        // not. After a gap, the comparison is with the nearest lower row present.
        if (i > 0 && row.totalNeededXp <= playerLevelUpData[i - 1].totalNeededXp)
            fields.Error("playerLevelUpData.totalNeededXp",
                         "must grow from level to level, level " + std::to_string(row.level) + " has " +
                             std::to_string(row.totalNeededXp));
    }
    for (; expected <= playerLvlCap; ++expected)
        fields.Error("playerLevelUpData", "no row for level " + std::to_string(expected));

    // Car levels and stars need only be unique. Gaps are accepted, and the lookups answer a
    // missing level with null or zero costs.
    CheckUnique(carLevelUpData, level, "carLevelUpData", "level", fields);
    CheckUnique(carStarData, [](const CarStarData& row) { return row.StarLevel; }, "carStarData", "StarLevel", fields);
    // Sorts a copy, because this method is const and LoadTables leaves the ability rows in asset
    // order.
    std::vector<AbilityUpgradeCost> costs = abilityUpgradeCostsData;
    std::stable_sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
    CheckUnique(costs, [](const AbilityUpgradeCost& row) { return row.level; }, "abilityUpgradeCostsData", "level",
                fields);
}

bool MetaBalance::LoadItemTiers(const nlohmann::json& json, AssetFields& fields) {
    carItemTiers.clear();
    // An asset without this table is valid and leaves the list empty.
    if (!json.contains("carItemTiers")) return true;
    const nlohmann::json& rows = fields.Array(json, "carItemTiers");
    static constexpr const char* kSlots[] = {"slot1", "slot2", "slot3", "slot4", "slot5", "slot6"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CarItemTiers row;
        const std::string path = Row("carItemTiers", i);
        // The null test runs only after a successful read, so a reference that was read but leads
        // to no car gets its own error.
        if (fields.Read(rows[i], "car", row.car, path) && !row.car) fields.Error(path + ".car", "names no car");
        fields.Read(rows[i], "tier", row.tier, path);
        for (std::size_t s = 0; s < row.slots.size(); ++s) fields.Read(rows[i], kSlots[s], row.slots[s], path, false);
        carItemTiers.push_back(row);
    }
    // A row without a car sorts under the empty name, which keeps the comparison from following a
    // null handle. Rows of one car end up together, with tiers ascending.
    std::stable_sort(carItemTiers.begin(), carItemTiers.end(), [](const CarItemTiers& a, const CarItemTiers& b) {
        const std::string nameA = a.car ? a.car->metaID() : std::string();
        const std::string nameB = b.car ? b.car->metaID() : std::string();
        if (const int order = MetaObject::CompareNames(nameA, nameB); order != 0) return order < 0;
        return a.tier < b.tier;
    });
    return fields.Ok();
}

const MetaBalance::LevelUpData* MetaBalance::GetPlayerLevelUpData(int32_t currentLevel) const {
    const auto row = std::find_if(playerLevelUpData.begin(), playerLevelUpData.end(),
                                  [&](const LevelUpData& r) { return r.level == currentLevel; });
    // The pointer leads into the vector, so it must not be kept across another LoadTables, which
    // clears and refills the rows. The car lookup below works the same way.
    return row == playerLevelUpData.end() ? nullptr : &*row;
}

const MetaBalance::LevelUpData* MetaBalance::GetCurrentCarLevelUpData(int32_t currentLevel) const {
    const auto row = std::find_if(carLevelUpData.begin(), carLevelUpData.end(),
                                  [&](const LevelUpData& r) { return r.level == currentLevel; });
    return row == carLevelUpData.end() ? nullptr : &*row;
}

void MetaBalance::GetCarUnlockCost(int32_t firstStarLevel, int32_t& tokenCost) const {
    // Set before the search, so the caller's variable is defined even without a matching row. A
    // result of 0 can therefore mean either no row or a row whose cost is 0.
    tokenCost = 0;
    for (const CarStarData& row : carStarData)
        if (row.StarLevel == firstStarLevel) {
            tokenCost = row.UnlockTokens;
            return;
        }
}

void MetaBalance::GetNextStarLevelCost(int32_t starLevel, int32_t& tokensToNextStarLevel,
                                       int32_t& goldToNextStarLevel) const {
    // Both outputs are cleared first, so they come from one row or are both 0, never a mix with
    // what the caller held before.
    tokensToNextStarLevel = 0;
    goldToNextStarLevel = 0;
    for (const CarStarData& row : carStarData)
        if (row.StarLevel == starLevel) {
            tokensToNextStarLevel = row.PromoteTokens;
            goldToNextStarLevel = row.PromoteCost;
            return;
        }
}

int32_t MetaBalance::GetAbilityUpgradeCost(int32_t abilityLevel) const {
    const auto found = abilityUpgradeCosts.find(abilityLevel);
    // A missing row gives 2147483647 instead of the 0 used by the star lookups, so an ability
    // level without a price does not look free.
    return found == abilityUpgradeCosts.end() ? std::numeric_limits<int32_t>::max() : found->second;
}
