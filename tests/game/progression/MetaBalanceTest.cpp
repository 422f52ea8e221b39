/*
 * Tests how the balance tables are read, checked and looked up. The first group hands JSON
 * straight to LoadTables through LoadErrors and compares the collected messages, with no hub or
 * asset file; the broken cases each make one change to a copy of DefaultBalance. The second group
 * goes through the asset file and the hub, and shows that a broken or missing asset leads to a
 * quit request. A message starts with the asset path, followed by the field and the problem.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressionTestSupport.h"

namespace ProgressionTests {
namespace {

// The tables read from `json` alone, with the problems found.
std::vector<std::string> LoadErrors(const nlohmann::json& json, MetaBalance& balance) {
    // The path given here becomes the prefix of the messages, which is why they read
    // Balance/MetaBalance although no asset is opened.
    AssetFields fields(MetaBalance::AssetPath);
    balance.LoadTables(json, fields);
    return fields.Errors();
}

class MetaBalanceTest : public TestSupport::ManagerTest {
protected:
    MetaBalance& Balance() {
        // Created on first use and then kept, so look-ups after LoadErrors see the tables it
        // loaded.
        if (!balance) balance = Engine::GameObject::Create("Balance")->AddComponent<MetaBalance>();
        return *balance;
    }
    MetaBalance* balance = nullptr;
};

TEST_F(MetaBalanceTest, ValidTablesLoadSortedWithTheirLookUps) {
    nlohmann::json json = DefaultBalance();
    // Puts the rows for levels 1 and 4 in each other's place; the levels collected below must
    // still come out sorted.
    std::swap(json["playerLevelUpData"][0], json["playerLevelUpData"][3]);
    json["playerLevelUpData"].push_back({{"level", 6}, {"totalNeededXp", 900}});  // above the cap
    EXPECT_TRUE(LoadErrors(json, Balance()).empty());
    MetaBalance& b = Balance();
    std::vector<int32_t> levels;
    for (const auto& row : b.playerLevelUpData) levels.push_back(row.level);
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    ASSERT_NE(b.GetPlayerLevelUpData(4), nullptr);
    EXPECT_EQ(b.GetPlayerLevelUpData(4)->featureUnlockText, "Raids");
    EXPECT_EQ(b.GetPlayerLevelUpData(6), nullptr);
    EXPECT_EQ(b.GetCurrentCarLevelUpData(2)->xpToNextLvl, 20);
    EXPECT_EQ(b.GetCurrentCarLevelUpData(3), nullptr);
    // Starting at -1 proves that the zeros expected below were written by the calls.
    int32_t tokens = -1, gold = -1;
    b.GetCarUnlockCost(2, tokens);
    EXPECT_EQ(tokens, 30);
    b.GetCarUnlockCost(9, tokens);
    EXPECT_EQ(tokens, 0);
    b.GetNextStarLevelCost(1, tokens, gold);
    EXPECT_EQ(tokens, 20);
    EXPECT_EQ(gold, 1000);
    b.GetNextStarLevelCost(6, tokens, gold);
    EXPECT_EQ(tokens, 0);
    EXPECT_EQ(gold, 0);
    EXPECT_EQ(b.GetAbilityUpgradeCost(3), 250);
    // A missing row has two meanings: unlock and star costs come back as 0, but an ability level
    // without a row costs the largest int32_t, so it can't be bought.
    EXPECT_EQ(b.GetAbilityUpgradeCost(4), 2147483647);
    EXPECT_EQ(b.keyGenerationTime, 10);
    EXPECT_EQ(b.statGlobalMod, 50);
}

TEST_F(MetaBalanceTest, GeneralRowsSetGlobalsByNameInAnyCase) {
    nlohmann::json json = DefaultBalance();
    // Names match in any case, a name without a field is ignored, and a blank or non-numeric value
    // leaves the number as it was, here 10 and 3. None of these counts as an error.
    json["generalSettingsData"] = {{{"param", "STATglobalMOD"}, {"value", "60"}},
                                   {{"param", "noSuchField"}, {"value", "7"}},
                                   {{"param", "keyGenerationTime"}, {"value", " "}},
                                   {{"param", "abilityLevelMightWorth"}, {"value", "lots"}},
                                   {{"param", "playerLvlCap"}, {"value", "4"}}};
    EXPECT_TRUE(LoadErrors(json, Balance()).empty());
    EXPECT_EQ(Balance().statGlobalMod, 60);
    EXPECT_EQ(Balance().keyGenerationTime, 10);
    EXPECT_EQ(Balance().abilityLevelMightWorth, 3);
    EXPECT_EQ(Balance().playerLvlCap, 4);
    EXPECT_EQ(Balance().playerLevelUpData.size(), 4u) << "rows above the cap set by a General row are dropped";
}

struct BrokenCase {
    const char* name;
    void (*breakIt)(nlohmann::json&);
    std::vector<std::string> errors;
};

class BrokenBalanceTest : public MetaBalanceTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenBalanceTest, NamesTheAssetAndTheField) {
    nlohmann::json json = DefaultBalance();
    GetParam().breakIt(json);
    // Compares the whole list, so an extra message or a changed order fails too.
    EXPECT_EQ(LoadErrors(json, Balance()), GetParam().errors);
}

// Row indexes start at 0 and levels at 1, so erasing row 2 leaves the hole at level 3. One change
// can give two messages: setting the level of row 4 from 5 to 4 makes 4 a duplicate and leaves 5
// without a row, and a cap of 7 over five rows misses 6 and 7. A missing keyGenerationTime reads
// as 0 and fails the same check as a written 0. The smallest int32_t is spelled -2147483647 - 1
// because 2147483648 doesn't fit in an int.
const BrokenCase kBroken[] = {
    {"KeyGenerationTimeZero", [](nlohmann::json& j) { j["keyGenerationTime"] = 0; },
     {"Balance/MetaBalance: keyGenerationTime: must be greater than 0, is 0"}},
    {"KeyGenerationTimeMissing", [](nlohmann::json& j) { j.erase("keyGenerationTime"); },
     {"Balance/MetaBalance: keyGenerationTime: must be greater than 0, is 0"}},
    {"StatGlobalModNegative", [](nlohmann::json& j) { j["statGlobalMod"] = -5; },
     {"Balance/MetaBalance: statGlobalMod: must be greater than 0, is -5"}},
    {"PlayerTableHole", [](nlohmann::json& j) { j["playerLevelUpData"].erase(2); },
     {"Balance/MetaBalance: playerLevelUpData: no row for level 3"}},
    {"PlayerTableShortOfTheCap", [](nlohmann::json& j) { j["playerLvlCap"] = 7; },
     {"Balance/MetaBalance: playerLevelUpData: no row for level 6",
      "Balance/MetaBalance: playerLevelUpData: no row for level 7"}},
    {"PlayerTableDuplicate", [](nlohmann::json& j) { j["playerLevelUpData"][4]["level"] = 4; },
     {"Balance/MetaBalance: playerLevelUpData.level: duplicate level 4",
      "Balance/MetaBalance: playerLevelUpData: no row for level 5"}},
    {"PlayerTotalsNotGrowing", [](nlohmann::json& j) { j["playerLevelUpData"][2]["totalNeededXp"] = 100; },
     {"Balance/MetaBalance: playerLevelUpData.totalNeededXp: must grow from level to level, level 3 has 100"}},
    {"KeyLimitNegative", [](nlohmann::json& j) { j["playerLevelUpData"][1]["maxKeyLimit"] = -3; },
     {"Balance/MetaBalance: playerLevelUpData.maxKeyLimit: must not be negative, level 2 has -3"}},
    {"KeyLimitFarBelowZero", [](nlohmann::json& j) { j["playerLevelUpData"][0]["maxKeyLimit"] = -2147483647 - 1; },
     {"Balance/MetaBalance: playerLevelUpData.maxKeyLimit: must not be negative, level 1 has -2147483648"}},
    {"KeyRewardNegative", [](nlohmann::json& j) { j["playerLevelUpData"][3]["keyReward"] = -5; },
     {"Balance/MetaBalance: playerLevelUpData.keyReward: must not be negative, level 4 has -5"}},
    {"CarLevelDuplicate", [](nlohmann::json& j) { j["carLevelUpData"][1]["level"] = 1; },
     {"Balance/MetaBalance: carLevelUpData.level: duplicate level 1"}},
    {"StarLevelDuplicate", [](nlohmann::json& j) { j["carStarData"][0]["StarLevel"] = 2; },
     {"Balance/MetaBalance: carStarData.StarLevel: duplicate StarLevel 2"}},
    {"AbilityCostDuplicate", [](nlohmann::json& j) { j["abilityUpgradeCostsData"][0]["level"] = 3; },
     {"Balance/MetaBalance: abilityUpgradeCostsData.level: duplicate level 3"}},
    {"MissingTable", [](nlohmann::json& j) { j.erase("carStarData"); },
     {"Balance/MetaBalance: carStarData: is missing"}},
    {"MissingLevelField", [](nlohmann::json& j) { j["carLevelUpData"][0].erase("level"); },
     {"Balance/MetaBalance: carLevelUpData[0].level: is missing"}},
};

INSTANTIATE_TEST_SUITE_P(Table, BrokenBalanceTest, ::testing::ValuesIn(kBroken),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MetaBalanceTest, AValueOfTheWrongKindNamesItsField) {
    nlohmann::json json = DefaultBalance();
    json["carStarData"][1]["PromoteCost"] = "a lot";
    const std::vector<std::string> errors = LoadErrors(json, Balance());
    ASSERT_EQ(errors.size(), 1u);
    // Only the start is compared, up to the field name; the wording after it is left open.
    EXPECT_EQ(errors[0].rfind("Balance/MetaBalance: carStarData[1].PromoteCost: ", 0), 0u) << errors[0];
}

class BalanceAssetTest : public ProgressionTest {};

TEST_F(BalanceAssetTest, ItemTiersNameCarsAndPartsOrderedByCarThenTier) {
    LoadHub();
    ASSERT_EQ(balance->carItemTiers.size(), 2u);
    const MetaBalance::CarItemTiers& first = balance->carItemTiers[0];
    EXPECT_EQ(first.tier, 1);
    EXPECT_EQ(first.car.Get(), Object<MetaObject>("Car_Test"));
    const auto items = first.ToItemArray();
    EXPECT_EQ(items[0].Get(), Object<MetaPartItem>("Part_Bolt"));
    // The empty second slot stays in the array as a null entry, so an index still tells the slot.
    EXPECT_FALSE(items[1]);
    EXPECT_EQ(items[2].Get(), Object<MetaPartItem>("Part_Engine"));
    EXPECT_EQ(balance->carItemTiers[1].tier, 2);
    EXPECT_FALSE(runtime.QuitRequested());
}

TEST_F(BalanceAssetTest, ABrokenAssetStopsTheGameWithItsErrors) {
    nlohmann::json json = DefaultBalance();
    // Two unrelated problems, a number out of range and a slot naming an unknown item, show that
    // the first doesn't hide the second.
    json["keyGenerationTime"] = 0;
    json["carItemTiers"][0]["slot2"] = "Part_Nowhere";
    WriteAsset("Balance/MetaBalance", json);
    LoadHub();
    // The quit is only requested, so the test carries on and can look at the log and step more
    // frames.
    EXPECT_TRUE(runtime.QuitRequested());
    const std::vector<std::string> errors = log.Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Balance/MetaBalance: keyGenerationTime: must be greater than 0, is 0"),
              errors.end());
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
        return e.rfind("Balance/MetaBalance: carItemTiers[0].slot2: ", 0) == 0;
    }));
    // Nothing divides by the refused interval: keys below the limit do not regenerate.
    MetaResource::keys()->SetCount(10);
    now = At(23, 0);
    StepFrames(3);
    EXPECT_EQ(MetaResource::keys()->count(), 10);
}

TEST_F(BalanceAssetTest, AMissingAssetStopsTheGame) {
    // Has to happen before LoadHub, since the asset is read while the hub loads.
    std::filesystem::remove(dir.Path() / "assets" / "Resources" / "Balance" / "MetaBalance.json");
    LoadHub();
    EXPECT_TRUE(runtime.QuitRequested());
    // Calling at(0) throws when nothing was logged, which fails the test instead of reading past
    // the end.
    EXPECT_EQ(log.Errors().at(0), "Balance/MetaBalance: (asset): is missing or damaged");
}

}  // namespace
}  // namespace ProgressionTests
