/*
 * Boots the game over a copy of the shipped data in which one JSON asset has been damaged, and
 * compares what the start logs with the messages listed for that case. The suite makes the copy
 * once; a test then points the data folder at it, edits one file and steps the game, and teardown
 * writes the old bytes back so that the next case meets undamaged data. Both tables feed the same
 * test body, which picks its expectations by whether the case lists errors: either a quit with
 * status 1, or arrival in the meta scene with exactly the listed warnings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/DataFolder.h"
#include "game/progression/MetaResource.h"
#include "ShellTestSupport.h"
#include "support/SourceTree.h"

namespace ShellTests {
namespace {

// One asset of the shipped data changed (or deleted, when the change leaves null; replaced by
// text that is no JSON when the change is empty and `text` is set), and what the start says
// about it.
struct DataCase {
    const char* name;
    const char* file;  // under Resources, without ".json"
    // Edits the parsed asset in place. Setting the whole document to null deletes the file, while
    // a null inside it, as in StageOfNullWaves, is written out like other content.
    std::function<void(nlohmann::json&)> change;
    // Every error the start logs, in order; none for data the game plays as they are.
    std::vector<std::string> errors;
    // Every warning the start logs when it plays the data.
    std::vector<std::string> warnings = {};
    // Read when `change` is empty, and must then point to a string. The parse error expected for
    // it names the column just past its end: `{"entries": [` has 13 characters and is reported at
    // column 14, `{"name": ` has 9 and is reported at column 10. A row that sets it has to spell
    // out the empty warnings before it.
    const char* text = nullptr;
};

// The game started over one shared copy of the shipped data, one asset of it changed per case
// and put back afterwards.
class DamagedDataStartTest : public ShellTest, public ::testing::WithParamInterface<DataCase> {
protected:
    // GoogleTest counts each instantiation as a suite of its own, so this runs once for Refused
    // and once for Played, and each gets a fresh copy.
    static void SetUpTestSuite() {
        s_copy = std::make_unique<TestSupport::TempDir>();
        // The copy keeps the "Resources" level because the assets path set in SetUp is its parent,
        // and Change adds the folder name again. It must be recursive, as the assets lie in nested
        // folders.
        std::filesystem::copy(TestSupport::SourceTree() / "assets" / "Resources", s_copy->Path() / "Resources",
                              std::filesystem::copy_options::recursive);
    }
    static void TearDownTestSuite() { s_copy.reset(); }

    void SetUp() override {
        ShellTest::SetUp();
        // Has to be set for each test, since TearDown puts the path back to empty.
        Engine::DataFolder::SetAssetsPath(s_copy->Path());
    }
    void TearDown() override {
        ShellTest::TearDown();
        MetaResource::ClearWellKnown();
        Engine::DataFolder::SetAssetsPath({});
        // Stays out of the way when the test ended before Change named a file. Otherwise it
        // overwrites the damaged file, or creates it again where the case deleted it; without this
        // the damage would leak into the following cases, which share the copy.
        if (!m_changed.empty()) std::ofstream(m_changed, std::ios::binary | std::ios::trunc) << m_original;
    }

    // Saves the file's text first, then either replaces it with `replacement`, deletes it, or
    // writes the edited JSON. The original has to be in m_original before anything is written,
    // because TearDown has no other source for it.
    void Change(const std::string& file, const std::function<void(nlohmann::json&)>& change, const char* replacement) {
        m_changed = s_copy->Path() / "Resources" / (file + ".json");
        std::ostringstream text;
        // Reads the file whole and in binary, matching the binary write in TearDown, so the
        // restored file has the same bytes.
        text << std::ifstream(m_changed, std::ios::binary).rdbuf();
        m_original = text.str();
        if (!change) {
            // The stream is a temporary, closed at the end of the statement, so the text is on
            // disk before the game starts reading.
            std::ofstream(m_changed, std::ios::trunc) << replacement;
            return;
        }
        // Parsing and dumping loses the file's own layout and key order, which is why the saved
        // text and not this document is used to restore it. A file that is missing or empty throws
        // here and fails the test.
        nlohmann::json json = nlohmann::json::parse(m_original);
        change(json);
        if (json.is_null()) std::filesystem::remove(m_changed);
        else std::ofstream(m_changed, std::ios::trunc) << json.dump(2);
    }

    // Starts the game as a player does and steps until it asks to quit or has settled.
    void Start() {
        RegisterScenes();
        Engine::SceneManager::LoadSceneAsync(GameScenes::StartSceneIndex);
        // A refused start leaves the loop as soon as it asks to quit; one that plays runs through
        // all 120 steps. The bound also ends the test when the start hangs.
        for (int i = 0; i < 120 && !runtime.QuitRequested(); ++i) Step();
    }

private:
    // Static because the suite's setup fills it before a test object exists; the tests take turns
    // with it, so two of them must not run at once in one process.
    static inline std::unique_ptr<TestSupport::TempDir> s_copy;
    // Empty until Change runs, which is how TearDown knows whether there is a file to restore.
    std::filesystem::path m_changed;
    std::string m_original;
};

TEST_P(DamagedDataStartTest, TheStartIsRefusedNamingAssetAndFieldOrPlaysAsTheTableSays) {
    const DataCase& c = GetParam();
    Change(c.file, c.change, c.text);
    // Drops what setup logged, so that the comparison below covers the start alone.
    log.Clear();
    Start();
    // Compares whole lists, so an extra message, a missing one or a different order fails as well
    // as a wrong text.
    EXPECT_EQ(log.Errors(), c.errors);
    if (c.errors.empty()) {
        EXPECT_FALSE(runtime.QuitRequested());
        EXPECT_EQ(ActiveScene(), GameScenes::MetaScene);
        EXPECT_EQ(log.Warnings(), c.warnings);
    } else {
        // Warnings are not compared on this branch, so listing them in a row that also has errors
        // checks nothing.
        EXPECT_TRUE(runtime.QuitRequested());
        EXPECT_EQ(runtime.ExitStatus(), 1);
    }
}

// The numbers in the messages follow from the edit and the shipped file. Erasing index 13 of a
// 14-value stat vector leaves 13, and renumbering stage 4 to 11 raises the highest number to 11
// while opening the gap at 4. A change to the shipped values behind a row therefore needs a new
// expected text.
const DataCase kRefused[] = {
    {"StatVectorShort", "Meta/Cars/Car_Ballista", [](nlohmann::json& j) { j["fields"]["statsStart"].erase(13); },
     {"MetaJsonReader: asset 'Car_Ballista', field 'statsStart': a stat vector holds 14 values, not 13",
      "Meta: 1 asset of 'Meta' cannot be read; the game does not start"}},
    {"LootCountNegative", "Meta/Campaign/Loots/Loot_Outskirts", [](nlohmann::json& j) { j["fields"]["resourceCount"] = -100; },
     {"Loot_Outskirts: resourceCount: must not be negative, is -100"}},
    {"LootChanceAboveOne", "Meta/Campaign/Loots/Loot_Quarry", [](nlohmann::json& j) { j["fields"]["itemChance"] = 1.5; },
     {"Loot_Quarry: itemChance: must be 0 to 1, is 1.5"}},
    {"OfferCostNegative", "Meta/Shop/Shop_Keys", [](nlohmann::json& j) { j["fields"]["cost"] = -20; },
     {"Shop_Keys: cost: must not be negative, is -20"}},
    {"OfferValueNegative", "Meta/Shop/Shop_Keys", [](nlohmann::json& j) { j["fields"]["value"] = -5; },
     {"Shop_Keys: value: must not be negative, is -5"}},
    {"StoreProductValueNegative", "Meta/Shop/Shop_Gems1", [](nlohmann::json& j) { j["fields"]["value"] = -80; },
     {"Shop_Gems1: value: must not be negative, is -80"}},
    {"EnemyLevelZero", "Meta/Campaign/Waves/Wave_Outskirts1_1", [](nlohmann::json& j) { j["fields"]["enemyLevels"][1] = 0; },
     {"Wave_Outskirts1_1: enemyLevels[1]: must be at least 1, is 0"}},
    {"EnemyStarsBeyondSix", "Meta/Campaign/Waves/Wave_Quarry1_1", [](nlohmann::json& j) { j["fields"]["enemyStars"][0] = 7; },
     {"Wave_Quarry1_1: enemyStars[0]: must be 1 to 6, is 7"}},
    {"EnemyTierZero", "Meta/Campaign/Waves/Wave_Wastes1_1", [](nlohmann::json& j) { j["fields"]["enemyTiers"][2] = 0; },
     {"Wave_Wastes1_1: enemyTiers[2]: must be at least 1, is 0"}},
    {"ChestChanceAboveOne", "Meta/Campaign/Stages/Stage_Outskirts1", [](nlohmann::json& j) { j["fields"]["slotChances"][1] = 1.5; },
     {"Stage_Outskirts1: slotChances[1]: must be 0 to 1, is 1.5"}},
    {"StageWithoutWaves", "Meta/Campaign/Stages/Stage_Quarry3", [](nlohmann::json& j) { j["fields"]["waves"] = nlohmann::json::array(); },
     {"Stage_Quarry3: waves: holds no wave; a fight ends only with its last wave"}},
    {"StageOfNullWaves", "Meta/Campaign/Stages/Stage_Quarry3", [](nlohmann::json& j) { j["fields"]["waves"] = nlohmann::json::array({nullptr}); },
     {"Stage_Quarry3: waves: holds no wave; a fight ends only with its last wave"}},
    {"StageWithoutRoad", "Meta/Campaign/Stages/Stage_Quarry3", [](nlohmann::json& j) { j["fields"]["chunks"] = nlohmann::json::array(); },
     {"Stage_Quarry3: chunks: holds no chunk; the arena would have no road"}},
    {"LastStageOfAChapterDeleted", "Meta/Campaign/Stages/Stage_Quarry10", [](nlohmann::json& j) { j = nullptr; },
     {"Chapter_Quarry: stages: no Normal stage 10; every number up to 10 needs one"}},
    {"StageNumberGap", "Meta/Campaign/Stages/Stage_Quarry4", [](nlohmann::json& j) { j["fields"]["stageNumber"] = 11; },
     {"Chapter_Quarry: stages: no Normal stage 4; every number up to 11 needs one"}},
    {"StageInTheMiddleDeleted", "Meta/Campaign/Stages/Stage_WastesHard4", [](nlohmann::json& j) { j = nullptr; },
     {"Chapter_Wastes: stages: no Hard stage 4; every number up to 10 needs one"}},
    {"WaveLargerThanASide", "Meta/Campaign/Waves/Wave_Outskirts6_1",
     [](nlohmann::json& j) {
         // The shipped wave has 5 enemies, so two more make the 7 of the message. One more would
         // give 6, which the lane grid still holds.
         for (int i = 0; i < 2; ++i) j["fields"]["enemies"].push_back("Car_Tanking");
     },
     {"Wave_Outskirts6_1: enemies: 7 enemies, one side of the lane grid holds at most 6"}},
    {"HealthMultiplierNegative", "Meta/Campaign/Waves/Wave_Quarry1_1", [](nlohmann::json& j) { j["fields"]["healthMultiplier"] = -1.0; },
     {"Wave_Quarry1_1: healthMultiplier: must be above 0, is -1"}},
    {"BattleSettingsDeleted", "Game/RB_Game_Settings", [](nlohmann::json& j) { j = nullptr; },
     {"The battle settings asset \"Game/RB_Game_Settings\" is missing; the game does not start"}},
    {"VelocityNegative", "Game/RB_Game_Settings", [](nlohmann::json& j) { j["fields"]["globalMovementVelocity"] = -10; },
     {"The battle settings asset \"Game/RB_Game_Settings\" cannot be used: field globalMovementVelocity must be above 0, "
      "is -10; the game does not start"}},
    {"EnglishTextsDeleted", "Locales/en", [](nlohmann::json& j) { j = nullptr; },
     {"The English locale table \"Locales/en\" is missing; the game does not start"}},
    {"EnglishTextsNotJson", "Locales/en", nullptr,
     {"Resources: damaged JSON in \"Locales/en.json\": [json.exception.parse_error.101] parse error at line 1, column 14: "
      "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal",
      "The English locale table \"Locales/en\" cannot be read; the game does not start"},
     {}, "{\"entries\": ["},
    {"EnglishTextsNotATable", "Locales/en", [](nlohmann::json& j) { j = nlohmann::json::array(); },
     {"The English locale table \"Locales/en\" cannot be used: the table is not a JSON object; the game does not start"}},
    {"CatalogDamaged", "PurchaseSystem/ProductCatalog", [](nlohmann::json& j) { j["products"][0].erase("price"); },
     {"The product catalog \"PurchaseSystem/ProductCatalog\" cannot be used: product 0 needs a \"price\" written as a decimal "
      "text such as \"0.99\"; the game does not start"}},
    {"CarModelDamaged", "Game/Cars/Tanking", [](nlohmann::json& j) { j["parameters"] = 5; },
     {"Animator controller \"Game/Cars/Tanking\": parameters: \"parameters\" must be an array",
      "The car model asset \"Game/Cars/Tanking\" cannot be used: it is no animator controller; the game does not start"}},
    {"CarModelNotJson", "Game/Cars/Necrotos", nullptr,
     {"Resources: damaged JSON in \"Game/Cars/Necrotos.json\": [json.exception.parse_error.101] parse error at line 1, column "
      "10: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal",
      "The car model asset \"Game/Cars/Necrotos\" cannot be read; the game does not start"},
     {}, "{\"name\": "},
};

// The row's name becomes the end of the test's name, so it must be unique within the table and
// hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Refused, DamagedDataStartTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<DataCase>& param) { return std::string(param.param.name); });

// What the game reads in a set way, and so plays, with a warning naming stage and field: per-enemy
// arrays and chest chances shorter than the lists they go with (level, stars and tier 1, energy
// 0, chance 0 beyond their ends).
const DataCase kPlayed[] = {
    {"EnemyLevelsShort", "Meta/Campaign/Waves/Wave_Outskirts2_1", [](nlohmann::json& j) { j["fields"]["enemyLevels"].erase(1); },
     {},
     {"Stage_Outskirts2: Wave_Outskirts2_1.enemyLevels: 2 entries for 3 enemies; the enemies beyond them fight at level 1"}},
    {"ChestChancesShort", "Meta/Campaign/Stages/Stage_Outskirts2", [](nlohmann::json& j) { j["fields"]["slotChances"].erase(2); },
     {},
     {"Stage_Outskirts2: slotChances: 2 entries for 3 rewards; the rewards beyond them never come"}},
};

// These rows leave the errors empty, which sends the test down its playing branch. Erasing one of
// three entries shifts the later ones forward: levels a, b, c become a, c, so it is the third
// enemy that falls back to level 1, not the second.
INSTANTIATE_TEST_SUITE_P(Played, DamagedDataStartTest, ::testing::ValuesIn(kPlayed),
                         [](const ::testing::TestParamInfo<DataCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ShellTests
