#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "game/progression/AssetFields.h"

class MetaPartItem;

// The balance tables: a few global numbers, the player-level and car-level tables, the star
// table with unlock and promotion costs, the six part items each car needs at each tier, and
// the gold cost of every ability level. A meta component without saved fields; its data is
// the asset `AssetPath`, read and checked when the component initialises (the item tiers,
// which name meta objects, when the hub sends Awake). A broken asset is logged field by field
// and the game does not start.
class MetaBalance : public VL::MetaSystem::MetaComponent<MetaBalance> {
public:
    static constexpr const char* AssetPath = "Balance/MetaBalance";

    struct GeneralSettingsData {
        std::string param;
        std::string value;
    };
    // One row per level, ordered by level.
    struct LevelUpData {
        int32_t level = 0;
        int32_t totalNeededXp = 0;
        int32_t xpToNextLvl = 0;
        int32_t maxKeyLimit = 0;
        int32_t keyReward = 0;
        std::string featureUnlockText;
        friend bool operator<(const LevelUpData& a, const LevelUpData& b) { return a.level < b.level; }
    };
    struct CarStarData {
        int32_t StarLevel = 0;
        int32_t UnlockTokens = 0;
        int32_t PromoteTokens = 0;
        int32_t PromoteCost = 0;
    };
    // The parts one car needs at one tier; a slot may be empty.
    struct CarItemTiers {
        Engine::Handle<VL::MetaSystem::MetaObject> car;
        int32_t tier = 0;
        std::array<Engine::Handle<MetaPartItem>, 6> slots;
        // slot1 to slot6 in order.
        std::array<Engine::Handle<MetaPartItem>, 6> ToItemArray() const { return slots; }
    };
    struct AbilityUpgradeCost {
        int32_t level = 0;
        int32_t upgradeCost = 0;
    };

    static void Describe(VL::MetaSystem::MetaClassBuilder<MetaBalance>& c);

    // The levels a saved player, car or ability level may hold: 1 to the level cap (any level
    // from 1 while the tables are not loaded).
    static VL::MetaSystem::MetaIntRange SavedLevelRange(const VL::MetaSystem::IMetaTarget&);

    int32_t playerLvlCap = 0;
    int32_t keyGenerationTime = 0;
    int32_t abilityLevelMightWorth = 0;
    int32_t statGlobalMod = 0;

    std::vector<GeneralSettingsData> generalSettingsData;
    std::vector<LevelUpData> playerLevelUpData;
    std::vector<LevelUpData> carLevelUpData;
    std::vector<CarStarData> carStarData;
    std::vector<CarItemTiers> carItemTiers;
    std::vector<AbilityUpgradeCost> abilityUpgradeCostsData;
    // Ability level to gold cost, built at initialisation.
    std::map<int32_t, int32_t> abilityUpgradeCosts;

    // The first row of that level, or null.
    const LevelUpData* GetPlayerLevelUpData(int32_t currentLevel) const;
    const LevelUpData* GetCurrentCarLevelUpData(int32_t currentLevel) const;
    // UnlockTokens of the star row of `firstStarLevel`, else 0.
    void GetCarUnlockCost(int32_t firstStarLevel, int32_t& tokenCost) const;
    // PromoteTokens and PromoteCost of the star row of `starLevel`, else 0 and 0.
    void GetNextStarLevelCost(int32_t starLevel, int32_t& tokensToNextStarLevel, int32_t& goldToNextStarLevel) const;
    // The gold that raises an ability to `abilityLevel`; the largest int when there is no row.
    int32_t GetAbilityUpgradeCost(int32_t abilityLevel) const;

    // The import of the "General" rows: each row whose param names a global number (case
    // ignored) and whose value parses as an int sets it; other rows change nothing.
    void ApplyGeneralSettings();
    // Reads everything but the item tiers from `json`, runs the import (General rows, player
    // rows above the cap dropped, stable sorts), checks the tables and builds the ability
    // costs. The global numbers start from 0; a missing one stays 0 (and is refused when it must
    // be above 0). False with the problems in `fields` when the data is unusable.
    bool LoadTables(const nlohmann::json& json, AssetFields& fields);
    // Reads the item tiers, naming cars and parts by asset name, ordered by car name then tier.
    bool LoadItemTiers(const nlohmann::json& json, AssetFields& fields);

protected:
    // Reads the tables of the asset; keeps what it parsed for MetaAwake.
    Engine::Routine OnInitialize() override;
    // Reads the item tiers, which name meta objects, once the hub has them: from the asset
    // OnInitialize parsed when the game data are still the ones it read, else afresh.
    void MetaAwake();

private:
    void Check(AssetFields& fields) const;

    // The asset as OnInitialize parsed it, and the game data folder it came from, until
    // MetaAwake takes it.
    std::optional<nlohmann::json> m_parsedAsset;
    std::filesystem::path m_parsedFrom;
};
