#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameDataCheck.h"
#include "engine/io/DataFolder.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaResource.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/ShellTestSupport.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"

namespace {

using VL::MetaSystem::Meta;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// The game started as a player starts it, from the start scene through the sync scene (which
// builds the meta hub and reads the data) to the meta scene.
class GameDataTest : public ShellTests::ShellTest {
protected:
    Meta& StartGame() {
        RegisterScenes();
        Boot();
        EXPECT_EQ(ActiveScene(), GameScenes::MetaScene);
        EXPECT_TRUE(Meta::Initialized()) << "the hub has read the data";
        return *Meta::Instance();
    }

    template <class T>
    T* Object(const std::string& name) {
        return dynamic_cast<T*>(Meta::Instance()->FindObject(name));
    }
};

TEST_F(GameDataTest, TheShippedDataLoadsWithoutAProblem) {
    Meta& hub = StartGame();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{});

    const std::vector<std::string> problems = GameDataCheck::Check(hub, GameDataCheck::EnglishTable());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    EXPECT_EQ(hub.FindObjects<MetaCar>().size(), 10u);
    EXPECT_EQ(hub.FindObjects<MetaAbility>().size(), 18u) << "ten basics and the eight kits' specials";
}

// A new game: the three starting cars are owned and form the last team, the currencies hold
// their first amounts, and the texts read in English.
TEST_F(GameDataTest, ANewGameStartsWithAFirstTeamAndItsCurrencies) {
    StartGame();
    std::vector<std::string> owned, lastTeam;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>()) {
        if (car->unlocked()) owned.push_back(car->metaID());
        if (car->inLastTeam()) lastTeam.push_back(car->metaID());
        EXPECT_EQ(car->starLevel(), car->firstStarLevel) << car->metaID();
        EXPECT_EQ(car->carLevel(), 1) << car->metaID();
        EXPECT_GT(car->might(), 0) << car->metaID();
    }
    const std::vector<std::string> starters{"Car_Ironstride", "Car_Tanking", "Car_VoduZired"};
    EXPECT_EQ(owned, starters);
    EXPECT_EQ(lastTeam, starters);

    ASSERT_NE(MetaResource::gold(), nullptr);
    EXPECT_EQ(MetaResource::gold()->count(), 1500);
    EXPECT_EQ(MetaResource::gems()->count(), 50);
    EXPECT_EQ(MetaResource::keys()->count(), 20);
    EXPECT_EQ(MetaResource::exp()->count(), 0);
    EXPECT_EQ(MetaResource::boost()->count(), 5);
    EXPECT_EQ(MetaPlayer::local()->level(), 1);

    // A car's first tier needs six parts, each installable at level 1.
    MetaCar* tanking = Object<MetaCar>("Car_Tanking");
    ASSERT_NE(tanking, nullptr);
    ASSERT_TRUE(tanking->RequiredItems().has_value());
    for (const auto& part : *tanking->RequiredItems()) {
        ASSERT_TRUE(part);
        EXPECT_EQ(part->requiredLevel, 1) << part->metaID();
    }
    EXPECT_EQ(tanking->MaxTier(), 5);
    EXPECT_EQ(tanking->tokensToUnlock, 10);
    EXPECT_EQ(tanking->goldToNextStarLevel, 2500);

    using VL::LocaleSystem::LocaleSystem;
    ASSERT_TRUE(LocaleSystem::Initialized());
    LocaleSystem& texts = *LocaleSystem::Instance();
    texts.SwitchLocale(*std::find_if(texts.Locales().begin(), texts.Locales().end(),
                                     [](const auto& l) { return l->LocaleCode() == "en"; }),
                       false);
    EXPECT_EQ(texts.Resolve(tanking->displayName), "Tanking");
    EXPECT_EQ(texts.Resolve(tanking->FullTagText()), "Defender, Tank, Stun");
    EXPECT_EQ(texts.Resolve(MetaPlayer::local()->playerName()), "Driver");
    MetaAbility* cannon = Object<MetaAbility>("Ability_TankingBasic");
    ASSERT_NE(cannon, nullptr);
    EXPECT_EQ(cannon->DescText(), "Fires its heavy cannon at the target for 80% of physical damage.");
    MetaAbility* drain = Object<MetaAbility>("Ability_NecrotosSpecial");
    ASSERT_NE(drain, nullptr);
    drain->SetLevel(11);
    EXPECT_EQ(drain->DescText(),
              "Drains every opponent 6 times, for 260% of special damage in all. Each ghost that returns heals "
              "Necrotos by 2.5% of its health.");
}

// Each upgrade a player pays for shows in the car's stats: a level, a star and a tier.
TEST_F(GameDataTest, UpgradesRaiseTheStatsTheBattleReads) {
    StartGame();
    MetaCar* car = Object<MetaCar>("Car_Ironstride");
    ASSERT_NE(car, nullptr);
    const MetaCarStatsValue start = car->CalculateStatsValue(1, 1, 1, false);
    const MetaCarStatsValue level10 = car->CalculateStatsValue(10, 1, 1, false);
    const MetaCarStatsValue star3 = car->CalculateStatsValue(10, 3, 1, false);
    const MetaCarStatsValue tier3 = car->CalculateStatsValue(10, 3, 3, false);
    for (CarStat stat : {CarStat::Health, CarStat::PhysDmg, CarStat::Armor}) {
        EXPECT_GT(level10[stat], start[stat] * 1.5f) << static_cast<int>(stat);
        EXPECT_GT(star3[stat], level10[stat]) << static_cast<int>(stat);
        EXPECT_GT(tier3[stat], star3[stat]) << static_cast<int>(stat);
    }
    // A defender's armour reads about a third against a car of its own level, at any level.
    MetaCar* tanking = Object<MetaCar>("Car_Tanking");
    ASSERT_NE(tanking, nullptr);
    for (int level : {1, 10, 30}) {
        const MetaCarStats stats = tanking->CalculateStats(level, 1, 1, false);
        EXPECT_NEAR(stats.Item(CarStat::Armor, level), 0.375f, 0.001f) << level;
    }
}

// The check itself: each fault written into a copy of the shipped data is reported with its
// asset and field.
struct FaultCase {
    const char* name;
    const char* file;  // under assets/Resources, without ".json"
    std::function<void(nlohmann::json&)> change;
    const char* problem;
};

class GameDataFaultTest : public GameDataTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        std::filesystem::copy(TestSupport::SourceTree() / "assets" / "Resources", copy.Path() / "Resources",
                              std::filesystem::copy_options::recursive);
        Engine::DataFolder::SetAssetsPath(copy.Path());
    }
    void TearDown() override {
        GameDataTest::TearDown();
        Engine::DataFolder::SetAssetsPath({});
    }
    void Change(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
        const std::filesystem::path path = copy.Path() / "Resources" / (file + ".json");
        nlohmann::json json;
        if (std::filesystem::exists(path)) json = nlohmann::json::parse(std::ifstream(path));
        change(json);
        if (json.is_null()) std::filesystem::remove(path);
        else std::ofstream(path) << json.dump(2);
    }

    TestSupport::TempDir copy;
};

nlohmann::json& Entry(nlohmann::json& locale, const std::string& key) {
    for (nlohmann::json& entry : locale["entries"])
        if (entry["key"] == key) return entry;
    throw std::runtime_error("no entry " + key);
}

void EraseRow(nlohmann::json& rows, const char* field, int value) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const nlohmann::json& row) { return row[field] == value; }),
               rows.end());
}

const FaultCase kFaults[] = {
    {"KeyWithoutText", "Locales/en",
     [](nlohmann::json& j) {
         auto& entries = j["entries"];
         entries.erase(std::remove_if(entries.begin(), entries.end(),
                                      [](const auto& e) { return e["key"] == "Ability.TankingBasic.Desc"; }),
                       entries.end());
     },
     "Meta/Abilities/Ability_TankingBasic: description: the key 'Ability.TankingBasic.Desc' has no English text"},
    {"UnknownPlaceholder", "Locales/en",
     [](nlohmann::json& j) { Entry(j, "Ability.TankingBasic.Desc")["value"] = "Hits for $(Param5) damage."; },
     "Meta/Abilities/Ability_TankingBasic: description: the text of 'Ability.TankingBasic.Desc' holds the "
     "placeholder $(Param5), which nothing resolves"},
    {"NestedUnknownPlaceholder", "Locales/en",
     [](nlohmann::json& j) { Entry(j, "Car.Tanking.Bio")["value"] = "Ask $(Car.Tanking.Name) about $(Nobody)."; },
     "Meta/Cars/Car_Tanking: bio: the text of 'Car.Tanking.Bio' holds the placeholder $(Nobody), which nothing "
     "resolves"},
    {"TextWrittenInTheData", "Meta/Cars/Car_Tanking",
     [](nlohmann::json& j) { j["fields"]["displayName"] = "Tanking"; },
     "Meta/Cars/Car_Tanking: displayName: 'Tanking' is not a locale key written as $(key)"},
    {"TierRowNamingNoCar", "Balance/MetaBalance",
     [](nlohmann::json& j) { j["carItemTiers"][3]["car"] = "Ability_TankingBasic"; },
     "Balance/MetaBalance: carItemTiers[3].car: 'Ability_TankingBasic' is not a MetaCar"},
    {"TierRowWithAnEmptySlot", "Balance/MetaBalance",
     [](nlohmann::json& j) { j["carItemTiers"][0].erase("slot4"); },
     "Balance/MetaBalance: carItemTiers[0].slot4: is empty; every tier has six parts"},
    {"CraftLoop", "Meta/Items/Parts/Part_EngineNormal",
     [](nlohmann::json& j) {
         j["fields"]["craftable"] = true;
         j["fields"]["craftCost"] = 100;
         j["fields"]["craftItems"] = {"Part_EngineUncommon"};
         j["fields"]["craftCounts"] = {1};
     },
     "Meta/Items/Parts/Part_EngineUncommon: craftItems: Part_EngineUncommon can be had for itself: "
     "Part_EngineUncommon <- Part_EngineNormal <- Part_EngineUncommon"},
    {"CarLevelHole", "Balance/MetaBalance", [](nlohmann::json& j) { EraseRow(j["carLevelUpData"], "level", 7); },
     "Balance/MetaBalance: carLevelUpData: no row for level 7"},
    {"StarRowMissing", "Balance/MetaBalance", [](nlohmann::json& j) { EraseRow(j["carStarData"], "StarLevel", 4); },
     "Balance/MetaBalance: carStarData: no row for star level 4"},
    {"AbilityCostMissing", "Balance/MetaBalance",
     [](nlohmann::json& j) { EraseRow(j["abilityUpgradeCostsData"], "level", 30); },
     "Balance/MetaBalance: abilityUpgradeCostsData: no cost for level 30"},
    {"StatMissing", "Meta/Stats/Stat_Armor", [](nlohmann::json& j) { j = nullptr; },
     "Meta/Stats: carStat: no stat asset for Armor"},
    {"CurrencyMissing", "Meta/Resources/Resource_Boost", [](nlohmann::json& j) { j = nullptr; },
     "Meta/Resources: type: 0 currencies of type Boost, one is needed"},
    {"BombCountBelowOne", "Meta/Abilities/Ability_BomblinSpecial",
     [](nlohmann::json& j) { j["fields"]["param2"] = 0.5; },
     "Meta/Abilities/Ability_BomblinSpecial: param2: the bomb count is 0.5 at level 1, outside 1..100"},
    {"ChanceAboveOneAtHighLevels", "Meta/Abilities/Ability_ReradaduvuvBasic",
     [](nlohmann::json& j) { j["fields"]["param2LevelUpAdd"] = 0.03; },
     "Meta/Abilities/Ability_ReradaduvuvBasic: param2: the bounce chance is 1.02 at level 15, outside 0..1"},
    {"SpecialWithoutItsKit", "Meta/Abilities/Ability_IronstrideSpecial",
     [](nlohmann::json& j) { j["fields"]["template"] = "AbilityTankingSpecial"; },
     "Meta/Abilities/Ability_IronstrideSpecial: template: 'AbilityTankingSpecial', the kit's is "
     "'AbilityIronstrideSpecial'"},
    {"CarWithoutBasic", "Meta/Abilities/Ability_CatapultBasic", [](nlohmann::json& j) { j = nullptr; },
     "Meta/Cars/Car_Catapult: abillities: 0 basic abilities, one is needed"},
    {"ShortStatVector", "Meta/Cars/Car_Ballista",
     [](nlohmann::json& j) { j["fields"]["statsStart"].erase(13); },
     "Meta/Cars/Car_Ballista: statsStart: holds 13 values, not 14"},
    {"LevelWithoutGain", "Meta/Cars/Car_Catapult",
     [](nlohmann::json& j) { j["fields"]["statsBase"] = std::vector<float>(14, 0.0f); },
     "Meta/Cars/Car_Catapult: statsBase: level 2 adds no might"},
    {"TierColourMissing", "Balance/MetaConsts", [](nlohmann::json& j) { j["m_tierColors"].erase(5); },
     "Balance/MetaConsts: m_tierColors[5]: no colour (or an invisible one)"},
    {"TooFewSlots", "Meta/Slots/Slot_5", [](nlohmann::json& j) { j = nullptr; },
     "Meta/Slots: (asset): 4 line-up slots for teams of 5"},
};

TEST_P(GameDataFaultTest, TheCheckNamesTheAssetAndTheField) {
    const FaultCase& c = GetParam();
    Change(c.file, c.change);
    Meta& hub = StartGame();
    const std::vector<std::string> problems = GameDataCheck::Check(hub, GameDataCheck::EnglishTable());
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
        << "expected: " << c.problem << "\nfound:" << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Faults, GameDataFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

// A reference the reader cannot follow is refused as the data is read, naming the asset and field.
TEST_F(GameDataFaultTest, AReferenceToAnObjectOfTheWrongClassIsReportedAsTheDataIsRead) {
    Change("Meta/Items/Parts/Part_PlatingRare", [](nlohmann::json& j) { j["fields"]["stats"][1] = "Car_Tanking"; });
    Change("Meta/Avatars/Avatar_Verove", [](nlohmann::json& j) { j["fields"]["unlockCar"] = "Car_Nobody"; });
    StartGame();
    // In the hub's load order: parts before avatars.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "MetaJsonReader: asset 'Part_PlatingRare', field 'stats': element 1: 'Car_Tanking' is "
                                "a MetaCar, not a MetaStat",
                                "MetaJsonReader: asset 'Avatar_Verove', field 'unlockCar': no meta object is named "
                                "'Car_Nobody'",
                            }));
}

TEST(GameDataTextTest, PlaceholdersResolveThroughTheObjectThenTheTable) {
    const GameDataCheck::Table table{{"A", "a $(B)"}, {"B", "b"}, {"Loop", "$(Loop)"}};
    const GameDataCheck::KeyResolver param = [](const std::string& key) -> std::optional<std::string> {
        if (key == "Param1") return "5";
        return std::nullopt;
    };
    EXPECT_EQ(GameDataCheck::UnresolvedKeys("$(A) $(Param1)", table, param), std::vector<std::string>{});
    EXPECT_EQ(GameDataCheck::UnresolvedKeys("$(A) $(Param1) $(C)", table), (std::vector<std::string>{"Param1", "C"}));
    EXPECT_EQ(GameDataCheck::UnresolvedKeys("$(Loop)", table), std::vector<std::string>{"Loop (nested deeper than 16)"});
    EXPECT_EQ(GameDataCheck::UnresolvedKeys("plain $( unfinished", table), std::vector<std::string>{});
}

}  // namespace
