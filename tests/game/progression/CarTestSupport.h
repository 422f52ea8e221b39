#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaStat.h"
#include "ProgressionTestSupport.h"

namespace ProgressionTests {

// Cars, abilities and parts over balance tables with five car levels (10, 20, 30, 40, 50
// experience), five star rows and three tiers of Car_Alpha:
// - Part_Plate: health 50, needs car level 3; Part_Engine: armour 10, health 200; Part_Bolt: nothing.
// - Car_Alpha tier 1: five plates and an engine (health 450, armour 10 in all); tier 2: an
//   engine and a plate; tier 3: a bolt. Health 100 at start, +10 per level, x1.1 per star.
// - Might: 2 per health point and 0.5 per health point again (a second stat for one stat);
//   armour's worth is negative and ignored; 3 per ability level.
class CarTest : public ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        nlohmann::json tables = DefaultBalance();
        tables["carLevelUpData"] = nlohmann::json::array();
        for (int level = 1; level <= 5; ++level)
            tables["carLevelUpData"].push_back({{"level", level}, {"xpToNextLvl", 10 * level}});
        tables["carStarData"] = nlohmann::json::array();
        for (int star = 1; star <= 5; ++star)
            tables["carStarData"].push_back(
                {{"StarLevel", star}, {"UnlockTokens", 10 * star}, {"PromoteTokens", 20 * star}, {"PromoteCost", 100 * star}});
        tables["carItemTiers"] = {
            {{"car", "Car_Alpha"},
             {"tier", 1},
             {"slot1", "Part_Plate"},
             {"slot2", "Part_Plate"},
             {"slot3", "Part_Plate"},
             {"slot4", "Part_Plate"},
             {"slot5", "Part_Plate"},
             {"slot6", "Part_Engine"}},
            {{"car", "Car_Alpha"}, {"tier", 2}, {"slot1", "Part_Engine"}, {"slot2", "Part_Plate"}},
            {{"car", "Car_Alpha"}, {"tier", 3}, {"slot1", "Part_Bolt"}},
        };
        WriteAsset("Balance/MetaBalance", tables);
        WriteMeta("Resource_Gold", "MetaResource", {{"type", "Gold"}, {"initialCount", 1000}});
        WriteMeta("Part_Plate", "MetaPartItem", {{"requiredLevel", 3}, {"stats", {"Stat_Health"}}, {"statValues", {50.0}}});
        WriteMeta("Stat_Health", "MetaStat", {{"carStat", "Health"}, {"mightWorth", 2.0}});
        WriteMeta("Stat_HealthAgain", "MetaStat", {{"carStat", "Health"}, {"mightWorth", 0.5}});
        WriteMeta("Stat_Armor", "MetaStat", {{"carStat", "Armor"}, {"mightWorth", -1.0}});
        WriteMeta("Car_Alpha", "MetaCar",
                  {{"firstStarLevel", 1},
                   {"availableAtStart", true},
                   {"carType", "Defender"},
                   {"carLane", "Back"},
                   {"priority", 2},
                   {"range", 3},
                   {"template", "Tanking"},
                   {"tags", {"Tank", "Slow"}},
                   {"statsStart", ProgressionTests::StatVector({100.0})},
                   {"statsBase", ProgressionTests::StatVector({10.0})},
                   {"statsMul", ProgressionTests::StatVector({1.1})}});
        WriteMeta("Ability_AlphaBasic", "MetaAbility", {{"owner", "Car_Alpha"}, {"param1", 1.2}, {"param1LevelUpAdd", 0.05}});
        WriteMeta("Ability_AlphaSpecial", "MetaAbility",
                  {{"owner", "Car_Alpha"},
                   {"abilityType", "Special"},
                   {"abilityDamageType", "Special"},
                   {"unavoidable", true},
                   {"unlocksAtTier", 2},
                   {"energyOnHit", 4.5},
                   {"template", "TankingSpecial"},
                   {"description", "Deals $(Param1:Percent) damage, $(param1inc:percent) per level."},
                   {"param1", 1.5},
                   {"param1LevelUpAdd", 0.05},
                   {"param2", 3.0},
                   {"param2LevelUpAdd", 0.5}});
    }

    MetaCar* Alpha() const { return Object<MetaCar>("Car_Alpha"); }
    MetaAbility* Ability(const std::string& name) const { return Object<MetaAbility>(name); }
    MetaPartItem* Part(const std::string& name) const { return Object<MetaPartItem>(name); }
    // The player at `level` (the car's MaxLevel follows it, up to the cap of 5).
    static void SetPlayerLevel(int32_t level) { MetaPlayer::local()->_level = level; }

    std::vector<std::string> DesignCalls() const {
        std::vector<std::string> designs;
        for (const std::string& call : hooks.calls)
            if (call.rfind("design", 0) == 0) designs.push_back(call);
        return designs;
    }
};

}  // namespace ProgressionTests
