/*
 * Boots the real game in a headless test and holds its shipped data against fixed expectations and
 * against the rules of GameDataCheck::Check. Tests that use the shipped data call StartGame first,
 * because the hub it returns is also the one their object lookups and global lists read. The fault
 * tests put a copy of the Resources folder in place, edit it, and only then start the game, since
 * the data is read during the start. Their expected messages are full strings, some with totals
 * worked out from the shipped numbers, so a balance change can require new text here. The last
 * test needs no game and feeds the placeholder search a small table of its own.
 */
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
#include "game/progression/MetaLocation.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaProduct.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/progression/MetaWave.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/ShellTestSupport.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"

namespace {

using VL::MetaSystem::Meta;

// Puts each problem on an indented line of its own after a line break, so the list reads well
// behind a failure message. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// The game started as a player starts it, from the start scene through the sync scene (which
// builds the meta hub and reads the data) to the meta scene.
class GameDataTest : public ShellTests::ShellTest {
protected:
    // Any change to the data folder must come before this call, and any Object lookup after it, as
    // both work on the hub built here. The two expectations do not stop the test: after a failed
    // start they are recorded and the code still goes on to dereference the hub.
    Meta& StartGame() {
        RegisterScenes();
        Boot();
        EXPECT_EQ(ActiveScene(), GameScenes::MetaScene);
        EXPECT_TRUE(Meta::Initialized()) << "the hub has read the data";
        return *Meta::Instance();
    }

    // The cast gives null for an object of another class just as it does for a null lookup, so one
    // ASSERT_NE against nullptr in a test covers both a missing asset and one of the wrong type.
    template <class T>
    T* Object(const std::string& name) {
        return dynamic_cast<T*>(Meta::Instance()->FindObject(name));
    }
};

// The log is compared before the check runs, so what it holds comes from starting the game and not
// from Check. Comparing with an empty list instead of asking for emptiness makes a failure print
// the messages themselves.
TEST_F(GameDataTest, TheShippedDataLoadsWithoutAProblem) {
    Meta& hub = StartGame();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{});

    const std::vector<std::string> problems = GameDataCheck::Check(hub, GameDataCheck::EnglishTable());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    // These totals are fixed on purpose: a new car or ability fails here until the number is
    // raised along with the data.
    EXPECT_EQ(hub.FindObjects<MetaCar>().size(), 10u);
    EXPECT_EQ(hub.FindObjects<MetaAbility>().size(), 18u) << "ten basics and the eight kits' specials";
}

// A new game: the three starting cars are owned and form the last team, the currencies hold
// their first amounts, and the texts read in English.
TEST_F(GameDataTest, ANewGameStartsWithAFirstTeamAndItsCurrencies) {
    // The lists below fill in the order FindObjects returns the cars and are compared as they
    // stand, so the order of the three starters matters as well as their names.
    StartGame();
    std::vector<std::string> owned, lastTeam;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>()) {
        if (car->unlocked()) owned.push_back(car->metaID());
        if (car->inLastTeam()) lastTeam.push_back(car->metaID());
        // The first star level belongs to the car and is not 1 for each of them: a fault case
        // below gives Car_Bomblin a range of 2 to 6. That is why this compares with the car's own
        // field while the level is compared with a plain 1.
        EXPECT_EQ(car->starLevel(), car->firstStarLevel) << car->metaID();
        EXPECT_EQ(car->carLevel(), 1) << car->metaID();
        EXPECT_GT(car->might(), 0) << car->metaID();
    }
    const std::vector<std::string> starters{"Car_Ironstride", "Car_Tanking", "Car_VoduZired"};
    EXPECT_EQ(owned, starters);
    EXPECT_EQ(lastTeam, starters);

    // Without this stop a missing gold resource would crash the next line instead of failing with
    // a message.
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
    // RequiredItems is an optional, so its presence is asserted before the loop dereferences it.
    // Each slot is asserted in turn because a part may be unset inside a list that exists.
    ASSERT_TRUE(tanking->RequiredItems().has_value());
    for (const auto& part : *tanking->RequiredItems()) {
        ASSERT_TRUE(part);
        EXPECT_EQ(part->requiredLevel, 1) << part->metaID();
    }
    EXPECT_EQ(tanking->MaxTier(), 5);
    EXPECT_EQ(tanking->tokensToUnlock, 4);
    EXPECT_EQ(tanking->goldToNextStarLevel, 1000);

    using VL::LocaleSystem::LocaleSystem;
    ASSERT_TRUE(LocaleSystem::Initialized());
    LocaleSystem& texts = *LocaleSystem::Instance();
    // The expected texts are English, so the locale is chosen here by its code and the test does
    // not depend on the one the start picked. The result of the search is dereferenced at once,
    // which requires that a locale with the code "en" is loaded.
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
    // The level is set before the text is read because the figures in the description are those of
    // the ability's current level. The expected 260% and 2.5% belong to level 11 and change if the
    // ability's growth per level does.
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
    // Each call changes one argument of the call before it: the level goes from 1 to 10, then the
    // star from 1 to 3, then the tier from 1 to 3. A comparison of neighbours therefore shows the
    // effect of a single kind of upgrade.
    const MetaCarStatsValue start = car->CalculateStatsValue(1, 1, 1, false);
    const MetaCarStatsValue level10 = car->CalculateStatsValue(10, 1, 1, false);
    const MetaCarStatsValue star3 = car->CalculateStatsValue(10, 3, 1, false);
    const MetaCarStatsValue tier3 = car->CalculateStatsValue(10, 3, 3, false);
    for (CarStat stat : {CarStat::Health, CarStat::PhysDmg, CarStat::Armor}) {
        // Nine levels must add more than half of the starting value, while a star or tier step
        // only has to add something. The stat is printed as its number in the enum.
        EXPECT_GT(level10[stat], start[stat] * 1.5f) << static_cast<int>(stat);
        EXPECT_GT(star3[stat], level10[stat]) << static_cast<int>(stat);
        EXPECT_GT(tier3[stat], star3[stat]) << static_cast<int>(stat);
    }
    // A defender's armour reads about a third against a car of its own level, at any level.
    MetaCar* tanking = Object<MetaCar>("Car_Tanking");
    ASSERT_NE(tanking, nullptr);
    for (int level : {1, 10, 30}) {
        const MetaCarStats stats = tanking->CalculateStats(level, 1, 1, false);
        // The same level goes into the stats and into the reading, which stands for an opponent of
        // equal level. The armour points and the scale they are read against must grow together,
        // or the result would drift away from 0.375 between levels 1, 10 and 30.
        EXPECT_NEAR(stats.Item(CarStat::Armor, level), 0.375f, 0.001f) << level;
    }
}

// The campaign: three chapters of ten stages in each difficulty, a first stage the starting
// team can take, and every car the player does not own found in some stage's chests.
TEST_F(GameDataTest, TheCampaignHasThreeChaptersOfTenStagesInEachDifficulty) {
    StartGame();
    // Chapters are compared in the order of the global list, which the later indexes into the
    // stage lists rely on too.
    std::vector<std::string> chapters;
    for (const auto& chapter : MetaLocation::globalLocations()) chapters.push_back(chapter->metaID());
    EXPECT_EQ(chapters, (std::vector<std::string>{"Chapter_Outskirts", "Chapter_Quarry", "Chapter_Wastes"}));
    for (const auto& chapter : MetaLocation::globalLocations())
        for (StageDifficulty difficulty : AllStageDifficulties)
            EXPECT_EQ(chapter->StagesOf(difficulty).size(), 10u) << chapter->metaID();
    // Each list runs through the chapters one after another, ten stages at a time. Index 9 is thus
    // the last stage of the first chapter, 10 the first of the second, and 29 the last of the
    // third.
    const auto& normal = MetaStage::globalStages(StageDifficulty::Normal);
    const auto& hard = MetaStage::globalStages(StageDifficulty::Hard);
    ASSERT_EQ(normal.size(), 30u);
    ASSERT_EQ(hard.size(), 30u);
    EXPECT_EQ(normal[9]->metaID(), "Stage_Outskirts10");
    EXPECT_EQ(normal[10]->metaID(), "Stage_Quarry1");
    EXPECT_EQ(hard[29]->metaID(), "Stage_WastesHard10");
    // Index 10 of the hard list is the first hard stage of the Quarry chapter, and the stage it
    // looks back to is the last normal one of that same chapter, not the hard stage before it.
    EXPECT_EQ(hard[10]->PrevDifficultyLastStage()->metaID(), "Stage_Quarry10");

    // A new game opens the first normal stage only.
    int unlocked = 0;
    // The count runs over the stages of both difficulties, so a hard stage that was open too early
    // would raise it above 1. The line after it then shows that the single open stage is the first
    // normal one.
    for (MetaStage* stage : Meta::Instance()->FindObjects<MetaStage>()) unlocked += stage->unlocked() ? 1 : 0;
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(normal.front()->unlocked());
    EXPECT_EQ(MetaLocation::globalLocations()[0]->unlockedDifficulty(), StageDifficulty::Normal);
    // An empty optional means that the chapter is open in no difficulty at all, as opposed to the
    // first chapter, which is open in Normal.
    EXPECT_EQ(MetaLocation::globalLocations()[1]->unlockedDifficulty(), std::nullopt);

    // The first stage: one wave of the two weakest cars at their first level, no stronger than the team.
    MetaStage* first = normal.front().Get();
    ASSERT_EQ(first->waves.size(), 1u);
    const MetaWave& wave = *first->waves[0];
    std::vector<std::string> enemies;
    for (const auto& car : wave.Enemies()) enemies.push_back(car->metaID());
    EXPECT_EQ(enemies, (std::vector<std::string>{"Car_Catapult", "Car_Ballista"}));
    EXPECT_EQ(wave.GetEnemyLevel(0), 1);
    EXPECT_EQ(wave.GetEnemyLevel(1), 1);
    EXPECT_EQ(wave.GetEnemyStartEnergy(0), 0.0f);
    // The starting team is summed at each car's own first star level, the enemies at star 1, and
    // both at level 1 and tier 1.
    int32_t team = 0, foes = 0;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
        if (car->availableAtStart) team += car->CalculateMight(1, car->firstStarLevel, 1, false, false);
    for (const auto& link : first->Enemies()) {
        // A link hands out a general meta object, so the cast also proves that each enemy is a car
        // before its might is added.
        const auto* car = dynamic_cast<const MetaCar*>(link.GetMetaObject());
        ASSERT_NE(car, nullptr);
        foes += car->CalculateMight(1, 1, 1, false, false);
    }
    // The enemies must stay below two thirds of the team's might, written with products so that no
    // integer division rounds. The fault cases below quote 619 for this wave and 992 for the
    // starting team: 619 * 3 = 1857 is less than 992 * 2 = 1984.
    EXPECT_LT(foes * 3, team * 2) << "the first stage's enemies have " << foes << " might, the team " << team;

    // The road of the first chapter, and the last hard stage: three full waves, the last from the front.
    std::vector<std::string> road;
    // Scene name and chunk index are joined into one string, so a single comparison covers both
    // along with the order of the road.
    for (const auto& chunk : first->chunks) road.push_back(chunk->sceneName + "#" + std::to_string(chunk->chunkIndex));
    EXPECT_EQ(road, (std::vector<std::string>{"RoadChunks_Country#0", "RoadChunks_Country#1"}));
    MetaStage* last = hard.back().Get();
    // The count must be asserted before the waves are indexed up to 2.
    ASSERT_EQ(last->waves.size(), 3u);
    EXPECT_EQ(last->waves[2]->approach, ApproachDirection::Front);
    for (const auto& wave : last->waves) EXPECT_EQ(wave->Enemies().size(), 5u);
    EXPECT_EQ(last->waves[0]->GetEnemyLevel(0), 13);
    EXPECT_EQ(last->waves[0]->GetEnemyTier(0), 3);

    // Where a car's tokens are found, in load order.
    std::vector<std::string> catapult;
    // The test that takes Car_Catapult out of every chest edits these same six stages by number.
    // If the car is placed in another stage, the stage numbers in that test have to follow.
    for (const auto& stage : Object<MetaCar>("Car_Catapult")->StagesToFind()) catapult.push_back(stage->metaID());
    EXPECT_EQ(catapult, (std::vector<std::string>{"Stage_Outskirts1", "Stage_Outskirts5", "Stage_Outskirts9",
                                                  "Stage_OutskirtsHard1", "Stage_OutskirtsHard5", "Stage_OutskirtsHard9"}));
    std::vector<std::string> ironstride;
    for (const auto& stage : Object<MetaCar>("Car_Ironstride")->StagesToFind()) ironstride.push_back(stage->metaID());
    EXPECT_EQ(ironstride, (std::vector<std::string>{"Stage_Outskirts2", "Stage_Outskirts5", "Stage_Outskirts8"}))
        << "a starting car's tokens for its promotions";
    // Where a part that cannot be crafted is found: the first chapter's chests.
    std::vector<std::string> engine;
    for (const auto& stage : Object<MetaPartItem>("Part_EngineNormal")->StagesToFind()) engine.push_back(stage->metaID());
    EXPECT_EQ(engine, (std::vector<std::string>{"Stage_Outskirts1", "Stage_Outskirts9"}));
}

// Winning every stage in chain order through the game's own unlock rules opens each next stage
// and chapter in turn, normal first, then hard, until every chapter is completed in both.
TEST_F(GameDataTest, WinningEveryStageInTurnOpensTheWholeCampaign) {
    StartGame();
    const auto& chapters = MetaLocation::globalLocations();
    // The difficulties must run with Normal first, because a chapter opens in Hard only once its
    // normal stages are won.
    for (StageDifficulty difficulty : AllStageDifficulties) {
        for (const auto& handle : MetaStage::globalStages(difficulty)) {
            MetaStage* stage = handle.Get();
            ASSERT_TRUE(stage->unlocked()) << stage->metaID();
            // The value is tested for presence before it is compared. The comparison is "at
            // least", so a chapter already open in Hard still counts as open for a normal stage.
            const auto open = stage->chapter->unlockedDifficulty();
            ASSERT_TRUE(open.has_value() && *open >= difficulty) << stage->metaID();
            // The next stage has to be looked at before the stars are set, since winning this
            // stage is what unlocks it. NextStage may give null, in which case there is nothing to
            // compare.
            if (MetaStage* next = stage->NextStage()) {
                EXPECT_FALSE(next->unlocked()) << next->metaID();
            }
            // Three stars stand for a won stage. No battle is run, so this exercises the unlock
            // rules alone.
            stage->SetStars(3);
        }
    }
    for (const auto& chapter : chapters) EXPECT_EQ(chapter->completedDifficulty(), StageDifficulty::Hard) << chapter->metaID();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

// The shop: the store's gem packs carry its prices, and a new player can buy keys with the gems
// a new game gives.
TEST_F(GameDataTest, TheShopSellsGemsForMoneyAndSuppliesForGems) {
    StartGame();
    // The products are only looked at after four more steps of the running game; by then each one
    // is expected to be registered with the store and active.
    for (int i = 0; i < 4; ++i) Step();
    std::vector<std::string> prices;
    for (MetaIAPProduct* product : Meta::Instance()->FindObjects<MetaIAPProduct>()) {
        EXPECT_TRUE(product->Registered()) << product->metaID();
        EXPECT_TRUE(product->active()) << product->metaID();
        // Product id, store price and amount go into one string, so a price that ends up on the
        // wrong pack shows as a mismatch. The order is that of FindObjects.
        prices.push_back(product->productID + " " + product->priceText() + " " + std::to_string(product->value));
    }
    EXPECT_EQ(prices, (std::vector<std::string>{"gems_pack_1 $0.99 80", "gems_pack_2 $4.99 450", "gems_pack_3 $9.99 1000",
                                                "gems_pack_4 $19.99 2200", "gems_pack_5 $49.99 6000"}));
    MetaLootProduct* keys = Object<MetaLootProduct>("Shop_Keys");
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->active());
    keys->Purchase();
    // A new game holds 50 gems and 20 keys, so a single purchase costs 30 gems and adds 10 keys.
    // The 10 agrees with the name expected for the offer below.
    EXPECT_EQ(MetaResource::gems()->count(), 20);
    EXPECT_EQ(MetaResource::keys()->count(), 30);
    using VL::LocaleSystem::LocaleSystem;
    EXPECT_EQ(LocaleSystem::Instance()->Resolve(keys->displayName), "10 Keys");
    EXPECT_EQ(LocaleSystem::Instance()->Resolve(Object<MetaStage>("Stage_Quarry4")->displayName), "Quarry 4");
}

// The check itself: each fault written into a copy of the shipped data is reported with its
// asset and field.
struct FaultCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* file;  // under assets/Resources, without ".json"
    // Receives the parsed file, or a null value when the file does not exist. A result of null
    // removes the file, so one function type serves to edit, to add and to delete an asset.
    std::function<void(nlohmann::json&)> change;
    // The whole line that Check must return, compared character by character, including the
    // numbers in it.
    const char* problem;
};

// Runs the game on a copy of the Resources folder, so the faults never touch the files in the
// source tree. It inherits the game start and lookups of GameDataTest and is also used without a
// parameter by the TEST_F cases below.
class GameDataFaultTest : public GameDataTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        std::filesystem::copy(TestSupport::SourceTree() / "assets" / "Resources", copy.Path() / "Resources",
                              std::filesystem::copy_options::recursive);
        // The redirect has to be in place before StartGame, which reads the data. The given path
        // is the folder that holds Resources, not Resources itself.
        Engine::DataFolder::SetAssetsPath(copy.Path());
    }
    void TearDown() override {
        GameDataTest::TearDown();
        // The empty path takes back the redirect, so that a later test in the same process does
        // not read from this test's folder. It comes after the base TearDown, while the copy still
        // exists as a member of the fixture.
        Engine::DataFolder::SetAssetsPath({});
    }
    // Call it before StartGame, as often as needed; each call reads the file again and so builds
    // on the change before it. It writes a new file but creates no folder, so an added asset must
    // go into a folder the shipped data already has.
    void Change(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
        const std::filesystem::path path = copy.Path() / "Resources" / (file + ".json");
        nlohmann::json json;
        if (std::filesystem::exists(path)) json = nlohmann::json::parse(std::ifstream(path));
        change(json);
        // A function that deletes an asset sets the document to null, and a missing file that the
        // function leaves alone ends up here too; removing a file that does not exist is no error.
        if (json.is_null()) std::filesystem::remove(path);
        else std::ofstream(path) << json.dump(2);
    }

    TestSupport::TempDir copy;
};

// Returns a reference into the document, so assigning to the result's "value" edits the locale
// that Change writes back.
nlohmann::json& Entry(nlohmann::json& locale, const std::string& key) {
    for (nlohmann::json& entry : locale["entries"])
        if (entry["key"] == key) return entry;
    // An unknown key ends the test with an error. Adding an entry silently would hide that a text
    // had been renamed and that the case no longer changes what it means to.
    throw std::runtime_error("no entry " + key);
}

// Rows are chosen by their value and not by position, so the cases hold when the table is
// reordered. The field must be present in each row, as reading a missing key from a const JSON
// value is undefined. If no row matches, nothing is removed and the case fails because its problem
// is not reported.
void EraseRow(nlohmann::json& rows, const char* field, int value) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const nlohmann::json& row) { return row[field] == value; }),
               rows.end());
}

const FaultCase kFaults[] = {
    {"KeyWithoutText", "Locales/en",
     [](nlohmann::json& j) {
         // The entry is removed altogether and not just emptied, because the case is about a key
         // that the table does not hold.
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
         // The uncommon engine is already crafted from the normal one, so making the normal one
         // from the uncommon closes the circle. The report reads from right to left and is filed
         // under the uncommon engine, not under the part changed here. A single value in braces
         // becomes a JSON array of one element, which keeps items and counts the same length.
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
    {"ChaptersSharingAnOrder", "Meta/Campaign/Chapters/Chapter_Quarry", [](nlohmann::json& j) { j["fields"]["order"] = 1; },
     
     "Meta/Campaign/Stages/Stage_Outskirts2: stageNumber: the Normal stage cannot be reached from the first stage through the unlock chain"},
    {"HardStageMissing", "Meta/Campaign/Stages/Stage_QuarryHard10", [](nlohmann::json& j) { j = nullptr; },
     "Meta/Campaign/Chapters/Chapter_Quarry: stages: the Hard stages [1,2,3,4,5,6,7,8,9] are not the Normal stages "
     "[1,2,3,4,5,6,7,8,9,10]"},
    {"FourWaves", "Meta/Campaign/Stages/Stage_Wastes10",
     [](nlohmann::json& j) { j["fields"]["waves"].push_back("Wave_Wastes9_1"); }, 
     "Meta/Campaign/Stages/Stage_Wastes10: waves: 4 waves, a stage has 1 to 3"},
    {"ChestRewardOfNoKind", "Meta/Campaign/Stages/Stage_Outskirts2",
     [](nlohmann::json& j) { j["fields"]["slotRewards"][0] = "Ability_TankingBasic"; }, 
     "Meta/Campaign/Stages/Stage_Outskirts2: slotRewards[0]: 'Ability_TankingBasic' is neither a car nor an item, so its chest gives nothing"},
    {"ChestChancesShort", "Meta/Campaign/Stages/Stage_Outskirts2",
     [](nlohmann::json& j) { j["fields"]["slotChances"].erase(2); }, 
     "Meta/Campaign/Stages/Stage_Outskirts2: slotChances: 2 entries for 3 chests"},
    {"EnemyLevelsShort", "Meta/Campaign/Waves/Wave_Outskirts1_1",
     [](nlohmann::json& j) { j["fields"]["enemyLevels"].erase(1); }, 
     "Meta/Campaign/Waves/Wave_Outskirts1_1: enemyLevels: 1 entries for 2 enemies"},
    {"EnemyStarsBelowTheCarsFirst", "Meta/Campaign/Waves/Wave_Quarry1_1",
     [](nlohmann::json& j) { j["fields"]["enemyStars"][2] = 1; }, 
     "Meta/Campaign/Waves/Wave_Quarry1_1: enemyStars[2]: must be 2 to 6 for Car_Bomblin, is 1"},
    {"EnemyTierBeyondTheLast", "Meta/Campaign/Waves/Wave_Outskirts3_1",
     [](nlohmann::json& j) { j["fields"]["enemyTiers"][0] = 6; }, 
     "Meta/Campaign/Waves/Wave_Outskirts3_1: enemyTiers[0]: must be 1 to 5 for Car_Catapult, is 6"},
    {"EnemyEnergyAboveFull", "Meta/Campaign/Waves/Wave_Wastes1_1",
     [](nlohmann::json& j) { j["fields"]["enemyEnergies"][1] = 150.0; }, 
     "Meta/Campaign/Waves/Wave_Wastes1_1: enemyEnergies[1]: must be 0 to 100, is 150"},
    {"WaveLargerThanATeam", "Meta/Campaign/Waves/Wave_Outskirts6_1",
     [](nlohmann::json& j) {
         // The first enemy is repeated in all five lists, which are matched by position. They stay
         // equally long, so the wave of five breaks only the rule on its size and not the one on
         // list lengths.
         for (const char* field : {"enemies", "enemyLevels", "enemyStars", "enemyTiers", "enemyEnergies"})
             j["fields"][field].push_back(j["fields"][field][0]);
     },
     
     "Meta/Campaign/Waves/Wave_Outskirts6_1: enemies: 6 enemies, a wave has 1 to 5"},
    {"StageWeakerThanTheOneBefore", "Meta/Campaign/Waves/Wave_Quarry5_1",
     [](nlohmann::json& j) { j["fields"]["enemyLevels"] = std::vector<int>(5, 1); }, 
     "Meta/Campaign/Stages/Stage_Quarry5: waves: the enemies' might 6365 is below the 7415 of Stage_Quarry4 before it"},
    {"StageSendingTheFightBeforeIt", "Meta/Campaign/Stages/Stage_Quarry6",
     [](nlohmann::json& j) { j["fields"]["waves"] = {"Wave_Quarry5_1", "Wave_Quarry5_2"}; },
     "Meta/Campaign/Stages/Stage_Quarry6: waves: sends the same enemies as Stage_Quarry5 before it"},
    {"HardWeakerThanNormal", "Meta/Campaign/Stages/Stage_OutskirtsHard3",
     [](nlohmann::json& j) { j["fields"]["waves"] = {"Wave_Outskirts1_1"}; }, 
     "Meta/Campaign/Stages/Stage_OutskirtsHard3: waves: the enemies' might 619 is below the 1271 of the Normal Stage_Outskirts3"},
    {"FirstStageTooStrong", "Meta/Campaign/Waves/Wave_Outskirts1_1",
     [](nlohmann::json& j) { j["fields"]["enemyLevels"] = {10, 10}; }, 
     "Meta/Campaign/Stages/Stage_Outskirts1: waves: the enemies' might 1603 is not below the starting team's 992"},
    {"EnemiesAboveWhatTheCampaignGives", "Meta/Campaign/Waves/Wave_Quarry1_1",
     [](nlohmann::json& j) { j["fields"]["enemyLevels"] = std::vector<int>(4, 25); },
     "Meta/Campaign/Stages/Stage_Quarry1: waves: enemies of level 25, above the player level 9 that winning the stages "
     "before it twice gives"},
    {"LootGroupWithoutItems", "Meta/Campaign/Loots/Loot_Quarry",
     [](nlohmann::json& j) { j["fields"]["lootGroups"][1] = "XpTiny"; }, 
     "Meta/Campaign/Loots/Loot_Quarry: lootGroups[1]: no item is of the group 'XpTiny'"},
    {"WaveNoStageSends", "Meta/Campaign/Waves/Wave_Spare",
     [](nlohmann::json& j) {
         // No such file is shipped, so the function starts from null and builds the whole asset.
         // The wave is complete in itself, with one entry in each of its five lists, which leaves
         // the missing stage as the point of the case. Braces made only of pairs that begin with a
         // string become a JSON object, other braces an array.
         j = {{"class", "MetaWave"}, {"fields", {{"enemies", {"Car_Tanking"}}, {"enemyLevels", {1}}, {"enemyStars", {1}},
                                                 {"enemyTiers", {1}}, {"enemyEnergies", {0.0}}}}};
     },
     
     "Meta/Campaign/Waves/Wave_Spare: (asset): no stage sends this wave"},
    {"ChunkOfNoScene", "Meta/Campaign/Chunks/Chunk_Forest2",
     [](nlohmann::json& j) { j["fields"]["sceneName"] = "RoadChunks_Moon"; },
     "Meta/Campaign/Chunks/Chunk_Forest2: sceneName: 'RoadChunks_Moon' is no scene of the game"},
    {"ChunkOfASceneWithoutRoad", "Meta/Campaign/Chunks/Chunk_Forest2",
     [](nlohmann::json& j) { j["fields"]["sceneName"] = "Meta"; },
     "Meta/Campaign/Chunks/Chunk_Forest2: sceneName: 'Meta' is not a scene of road chunks"},
    {"ChunkBeyondItsScene", "Meta/Campaign/Chunks/Chunk_Country2",
     [](nlohmann::json& j) { j["fields"]["chunkIndex"] = 2; },
     "Meta/Campaign/Chunks/Chunk_Country2: chunkIndex: 2 is outside the chunks 0 to 1 of RoadChunks_Country"},
    {"AvatarWithoutAPicture", "Meta/Avatars/Avatar_Mechanic",
     [](nlohmann::json& j) { j["fields"]["sprite"] = "Avatars/Nobody"; },
     "Meta/Avatars/Avatar_Mechanic: sprite: 'Avatars/Nobody' names no picture"},
    {"AvatarOfAnUnknownCarModel", "Meta/Avatars/Avatar_Verove",
     [](nlohmann::json& j) { j["fields"]["sprite"] = "CarPortrait_Nobody"; },
     "Meta/Avatars/Avatar_Verove: sprite: 'CarPortrait_Nobody' names no picture"},
    {"StoreProductOutsideTheCatalog", "Meta/Shop/Shop_Gems5",
     [](nlohmann::json& j) { j["fields"]["productID"] = "gems_pack_9"; }, 
     "Meta/Shop/Shop_Gems5: productID: 'gems_pack_9' is not a product of PurchaseSystem/ProductCatalog"},
    {"StoreProductSoldTwice", "Meta/Shop/Shop_Gems4",
     [](nlohmann::json& j) { j["fields"]["productID"] = "gems_pack_1"; }, 
     "Meta/Shop/Shop_Gems4: productID: 'gems_pack_1' is sold by Shop_Gems1 too"},
    {"OfferGivingNothingItCanGive", "Meta/Shop/Shop_Keys",
     [](nlohmann::json& j) { j["fields"]["valueObject"] = "Stat_Armor"; }, 
     "Meta/Shop/Shop_Keys: valueObject: must be a currency, an item or a car, is Stat_Armor"},
    {"CurrencyBoughtForItself", "Meta/Shop/Shop_GemsForGold",
     [](nlohmann::json& j) {
         // The shipped Shop_GoldSmall gives gold for gems; this added offer gives gems for gold,
         // so each currency leads back to itself. The report is filed under Shop_GoldSmall and not
         // under the new asset. The texts borrow the keys of another offer so that they resolve.
         j = {{"class", "MetaLootProduct"},
              {"fields", {{"displayName", "$(Shop.Keys.Name)"}, {"description", "$(Shop.Keys.Desc)"},
                          {"costResource", "Resource_Gold"}, {"cost", 10000}, {"valueObject", "Resource_Gems"}, {"value", 100}}}};
     },
     
     "Meta/Shop/Shop_GoldSmall: valueObject: Resource_Gems can be had for itself: Resource_Gems <- Resource_Gold <- Resource_Gems"},
};

// The faults in the table must be ones the reader accepts, as StartGame expects the game to reach
// its meta scene before Check looks at the hub. References that the reader refuses have their own
// test further down.
TEST_P(GameDataFaultTest, TheCheckNamesTheAssetAndTheField) {
    const FaultCase& c = GetParam();
    Change(c.file, c.change);
    Meta& hub = StartGame();
    const std::vector<std::string> problems = GameDataCheck::Check(hub, GameDataCheck::EnglishTable());
    // Only the presence of the expected line is required, because one fault may break several
    // rules and bring further problems with it.
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
        << "expected: " << c.problem << "\nfound:" << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Faults, GameDataFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

// A car the player does not own at the start must be had somewhere: a car taken out of every
// chest is reported, unless the shop sells its tokens.
TEST_F(GameDataFaultTest, ACarThatNoChestAndNoOfferGivesIsReported) {
    // Two chapters, two difficulties and three numbers make twelve stages, such as
    // Stage_Outskirts5 and Stage_WastesHard9. The Outskirts ones hold Car_Catapult, as the
    // campaign test lists them.
    for (const char* chapter : {"Outskirts", "Wastes"})
        for (const char* hard : {"", "Hard"})
            for (int number : {1, 5, 9})
                Change(std::string("Meta/Campaign/Stages/Stage_") + chapter + hard + std::to_string(number),
                       [](nlohmann::json& j) {
                           auto& rewards = j["fields"]["slotRewards"];
                           // Any car in these chests goes, not just the two under test.
                           // Stage_Outskirts5 also held tokens of Car_Ironstride, which is not
                           // reported because it is owned from the start.
                           for (std::size_t slot = 0; slot < rewards.size(); ++slot)
                               if (rewards[slot].is_string() && rewards[slot].get<std::string>().rfind("Car_", 0) == 0) {
                                   // The slot is emptied in place and its chance set to zero.
                                   // Erasing it from one list would leave rewards and chances of
                                   // different lengths, which Check reports as a problem of its
                                   // own.
                                   rewards[slot] = nullptr;
                                   j["fields"]["slotChances"][slot] = 0.0;
                               }
                       });
    Meta& hub = StartGame();
    // These two lines prove that the edits reached every chest of both cars. Only then does the
    // absence of Car_Necrotos from the report show that a shop offer counts as a source.
    EXPECT_TRUE(Object<MetaCar>("Car_Catapult")->StagesToFind().empty());
    EXPECT_TRUE(Object<MetaCar>("Car_Necrotos")->StagesToFind().empty());
    // Only problems filed under the cars are kept, so side effects of the emptied chests on the
    // stages do not matter here.
    std::vector<std::string> found;
    for (const std::string& problem : GameDataCheck::Check(hub, GameDataCheck::EnglishTable()))
        if (problem.rfind("Meta/Cars/", 0) == 0) found.push_back(problem);
    EXPECT_EQ(found, std::vector<std::string>{"Meta/Cars/Car_Catapult: availableAtStart: no stage's chest and no offer gives "
                                              "the car, so it can never be had"})
        << "Necrotos's tokens are sold in the shop";
}

// A reference the reader cannot follow is refused as the data is read, naming the asset and field.
TEST_F(GameDataFaultTest, AReferenceToAnObjectOfTheWrongClassIsReportedAsTheDataIsRead) {
    // Two files are broken at once to show that reading goes on after the first bad reference and
    // reports both. The element number in the message counts from zero, so it matches the index 1
    // used here.
    Change("Meta/Items/Parts/Part_PlatingRare", [](nlohmann::json& j) { j["fields"]["stats"][1] = "Car_Tanking"; });
    Change("Meta/Avatars/Avatar_Verove", [](nlohmann::json& j) { j["fields"]["unlockCar"] = "Car_Nobody"; });
    // The expectations inside StartGame apply here as well; the refusal itself is seen in the log
    // and in the exit status.
    StartGame();
    // In the hub's load order: parts before avatars.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "MetaJsonReader: asset 'Part_PlatingRare', field 'stats': element 1: 'Car_Tanking' is "
                                "a MetaCar, not a MetaStat",
                                "MetaJsonReader: asset 'Avatar_Verove', field 'unlockCar': no meta object is named "
                                "'Car_Nobody'",
                                "Meta: 2 assets of 'Meta' cannot be read; the game does not start",
                            }));
    // A process that ends with status 1 lets whoever launched the game see the failure without
    // reading the log.
    EXPECT_EQ(runtime.ExitStatus(), 1);
}

TEST(GameDataTextTest, PlaceholdersResolveThroughTheObjectThenTheTable) {
    // A leads on to B, so it needs two lookups, while Loop stands for itself and would never come
    // to an end without the depth limit.
    const GameDataCheck::Table table{{"A", "a $(B)"}, {"B", "b"}, {"Loop", "$(Loop)"}};
    // Answers a single key and gives none for the others, which sends A and B on to the table.
    const GameDataCheck::KeyResolver param = [](const std::string& key) -> std::optional<std::string> {
        if (key == "Param1") return "5";
        return std::nullopt;
    };
    EXPECT_EQ(GameDataCheck::UnresolvedKeys("$(A) $(Param1)", table, param), std::vector<std::string>{});
    // Without a resolver Param1 has no answer either. The keys come back in the order in which the
    // text names them.
    EXPECT_EQ(GameDataCheck::UnresolvedKeys("$(A) $(Param1) $(C)", table), (std::vector<std::string>{"Param1", "C"}));
    // The search gives up after 16 levels and returns the key with a note, so a text that contains
    // itself is reported instead of hanging the check.
    EXPECT_EQ(GameDataCheck::UnresolvedKeys("$(Loop)", table), std::vector<std::string>{"Loop (nested deeper than 16)"});
    // An opening without its closing bracket counts as plain text and yields no key.
    EXPECT_EQ(GameDataCheck::UnresolvedKeys("plain $( unfinished", table), std::vector<std::string>{});
}

}  // namespace
