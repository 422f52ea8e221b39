/*
 * Checks the numbers a car derives from its progress: costs, required parts, stats and might,
 * together with the refusal of bad car data at load. The tests write any extra records before
 * LoadHub, then change Alpha through its setters and read the derived fields or calculations back.
 * Stats feed might, so one change of level, parts or tier travels through both and ends at the
 * might listeners. Tests of bad data read the error log and the runtime's exit status instead.
 */
#include <cmath>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CarTestSupport.h"

namespace ProgressionTests {
namespace {

using ::testing::ElementsAre;
using Items = MetaCar::Items;

class MetaCarTest : public CarTest {};

TEST_F(MetaCarTest, NewGameValuesAndDerivedValues) {
    LoadHub();
    MetaCar* car = Alpha();
    EXPECT_EQ(car->starLevel(), 1);
    EXPECT_EQ(car->carLevel(), 1);
    EXPECT_EQ(car->tier(), 1);
    EXPECT_TRUE(car->unlocked());
    EXPECT_TRUE(car->inLastTeam());
    EXPECT_FALSE(car->selected());
    // There are six slots from the start, all empty; slot indices 0 to 5 match the entries of
    // RequiredItems().
    EXPECT_EQ(car->installedItems().size(), 6u);
    EXPECT_EQ(car->tokensToUnlock, 10);
    EXPECT_EQ(car->xpToNextLevel, 10);
    EXPECT_EQ(car->tokensToNextStarLevel, 20);
    EXPECT_EQ(car->goldToNextStarLevel, 100);
    ASSERT_TRUE(car->RequiredItems());
    EXPECT_EQ((*car->RequiredItems())[5].Get(), Part("Part_Engine"));
    EXPECT_EQ(car->MaxTier(), 3);
    EXPECT_EQ(car->carLane, CarLane::Back);
    EXPECT_EQ(car->priority, 2);
    EXPECT_EQ(car->range, 3);
    EXPECT_EQ(car->size, 1);
    EXPECT_EQ(car->templateName, "Tanking");
    ASSERT_EQ(car->abillities.size(), 2u);
    EXPECT_EQ(car->abillities[0].Get(), Ability("Ability_AlphaBasic"));
    EXPECT_EQ(car->FullTagText(), "Defender, Tank, Slow");

    // A car without rows: no costs, no required items, MaxTier 1.
    MetaCar* test = Object<MetaCar>("Car_Test");
    EXPECT_EQ(test->MaxTier(), 1);
    EXPECT_FALSE(test->RequiredItems());
    EXPECT_EQ(test->TagText(), "");
    EXPECT_EQ(test->analyticsType(), "Car");
    // The analytics name is the object's id without its "Car_" prefix.
    EXPECT_EQ(test->analyticsID(), "Test");
}

TEST_F(MetaCarTest, DerivedValuesFollowTheirProgress) {
    LoadHub();
    MetaCar* car = Alpha();
    // The setter has to refresh the costs with the value: at 3 stars they are 3 x 20 tokens and 3
    // x 100 gold.
    car->SetStarLevel(3);
    EXPECT_EQ(car->tokensToNextStarLevel, 60);
    EXPECT_EQ(car->goldToNextStarLevel, 300);
    car->SetTier(2);
    ASSERT_TRUE(car->RequiredItems());
    EXPECT_EQ((*car->RequiredItems())[0].Get(), Part("Part_Engine"));
    // A tier may need fewer than six parts. The unused slots hold empty handles, so a caller must
    // test the entry before using it.
    EXPECT_FALSE((*car->RequiredItems())[2]);
    // Tier 4 lies above MaxTier 3 and has no row, so there is no list at all, which differs from a
    // list of empty entries.
    car->SetTier(4);
    EXPECT_FALSE(car->RequiredItems());
    // Writing the field directly skips the setter, so nothing is derived from 9. The following
    // write must look up the row of the new level, 4.
    car->_carLevel = 9;  // beyond the table, as a save could hold it
    car->SetCarLevel(4);
    EXPECT_EQ(car->xpToNextLevel, 40);
}

// statsStart health 100, statsBase 10, statsMul 1.1; tier 1 parts: health 450, armour 10;
// tier 2 parts: health 250, armour 10.
struct StatCase {
    const char* name;
    // An empty optional means that the car's own current value is used.
    std::optional<int32_t> level, stars, tier;
    float health, armor;
};

// The cases follow start + base x (level - 1) x mul^(stars - 1), plus the complete part sets of
// the tiers below the given one. The first case is 100 + 10 x 4 x 1.1^2 = 148.4. Tier 3 adds 450
// and 250 to the 100 at level 1, which makes 800.
TEST_F(MetaCarTest, StatFormula) {
    LoadHub();
    const StatCase cases[] = {
        {"worked example", 5, 3, 1, 148.4f, 0.0f},
        {"level 1 has no level part", 1, 5, 1, 100.0f, 0.0f},
        {"one star grows by statsBase", 3, 1, 1, 120.0f, 0.0f},
        {"zero stars divide by statsMul", 2, 0, 1, 100.0f + 10.0f / 1.1f, 0.0f},
        {"tier 2 counts the full tier-1 set", 1, 1, 2, 550.0f, 10.0f},
        {"tier 3 counts tiers 1 and 2", 1, 1, 3, 800.0f, 20.0f},
        {"absent values are the car's own", std::nullopt, std::nullopt, std::nullopt, 100.0f, 0.0f},
    };
    for (const StatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MetaCarStatsValue v = Alpha()->CalculateStatsValue(c.level, c.stars, c.tier, true);
        EXPECT_FLOAT_EQ(v.Health, c.health);
        EXPECT_FLOAT_EQ(v.Armor, c.armor);
    }
    const MetaCarStats snapshot = Alpha()->CalculateStats(5, 3, 1, false);
    // The snapshot carries the level it was calculated for, not the level the car has.
    EXPECT_EQ(snapshot.Level(), 5);
    EXPECT_FLOAT_EQ(snapshot.Mod(), 50.0f);
    EXPECT_FLOAT_EQ(snapshot.BaseStats().Health, 148.4f);
    EXPECT_EQ(Alpha()->CalculateStats(std::nullopt, std::nullopt, std::nullopt, false).Level(), 1);
}

TEST_F(MetaCarTest, InstalledPartsCountOnlyForTheOwnTierWithCurrentItems) {
    LoadHub();
    MetaCar* car = Alpha();
    Items installed = car->installedItems();
    // A plate gives 50 health and an engine 200, so the car's own tier 1 with its installed parts
    // comes to 100 + 50 + 200 = 350.
    installed[0] = Engine::Handle<MetaPartItem>(Part("Part_Plate"));
    installed[5] = Engine::Handle<MetaPartItem>(Part("Part_Engine"));
    car->SetInstalledItems(installed);
    EXPECT_FLOAT_EQ(car->CalculateStatsValue(std::nullopt, std::nullopt, std::nullopt, true).Health, 350.0f);
    EXPECT_FLOAT_EQ(car->CalculateStatsValue(std::nullopt, std::nullopt, std::nullopt, false).Health, 100.0f);
    // For a tier other than the car's own, the installed parts stay out: 550 is 100 plus the full
    // tier-1 set of 450.
    EXPECT_FLOAT_EQ(car->CalculateStatsValue(std::nullopt, std::nullopt, 2, true).Health, 550.0f);
    // A given list replaces the tier rule; its empty entries are skipped.
    const Items list = {Engine::Handle<MetaPartItem>(Part("Part_Engine")), Engine::Handle<MetaPartItem>()};
    // Without the list, tier 3 would bring in the sets of tiers 1 and 2. With it the engine alone
    // counts, 100 + 200.
    const MetaCarStatsValue listed = car->CalculateStatsValue(std::nullopt, std::nullopt, 3, true, &list);
    EXPECT_FLOAT_EQ(listed.Health, 300.0f);
    EXPECT_FLOAT_EQ(listed.Armor, 10.0f);
    EXPECT_TRUE(car->HasInstalledItem(Part("Part_Engine")));
    EXPECT_FALSE(car->HasInstalledItem(Part("Part_Bolt")));
    EXPECT_FALSE(car->HasInstalledItem(nullptr));  // though slots are empty
}

TEST_F(MetaCarTest, AZeroStatsMulBelowOneStarGivesNoInfinityOrNaN) {
    LoadHub();
    MetaCar* car = Alpha();
    car->statsMul = MetaCarStatsValue(CarStat::Health, 0.0f);  // every other component 0 too
    car->statsBase.Set(CarStat::Armor, 0.0f);                   // 0 x 0^-1 would be NaN
    // Below one star the exponent stars - 1 is negative, so a zero statsMul would mean a division
    // by zero. The growth has to drop out instead, leaving the start value of 100.
    for (int32_t stars : {0, -1}) {
        const MetaCarStatsValue v = car->CalculateStatsValue(4, stars, 1, false);
        for (int32_t i = 0; i < MetaCarStatsValue::StatsCount; ++i) EXPECT_TRUE(std::isfinite(v[i])) << "stat " << i;
        EXPECT_FLOAT_EQ(v.Health, 100.0f);
    }
    EXPECT_TRUE(std::isfinite(static_cast<float>(car->CalculateMight(4, 0, 1, true, true))));
    // At one star the growth is statsBase whatever statsMul holds.
    EXPECT_FLOAT_EQ(car->CalculateStatsValue(4, 1, 1, false).Health, 130.0f);
}

TEST_F(MetaCarTest, TheDataCheckRefusesAFirstStarLevelBelowOne) {
    WriteMeta("Car_Broken", "MetaCar", {{"firstStarLevel", 0}});
    LoadHub();
    EXPECT_THAT(log.Errors(), ElementsAre("Car_Broken: firstStarLevel: must be at least 1, is 0"));
    // The check can also be called directly with a list of cars. An empty result means no
    // complaint, so the error above belongs to the broken car alone.
    EXPECT_TRUE(MetaCar::CheckData({Alpha()}).empty());
}

// A lost column would leave the last stats at 0, a shifted one every stat in the wrong place.
class MetaCarStatVectorTest : public CarTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MetaCarStatVectorTest, AStatVectorOfOtherThanFourteenValuesIsRefused) {
    const std::size_t length = GetParam();
    WriteMeta("Car_Odd", "MetaCar", {{"firstStarLevel", 1}, {"statsStart", std::vector<float>(length, 1.0f)}});
    LoadHub();
    // The reader names the asset and field, then the load as a whole is refused. Both messages are
    // expected, in this order.
    EXPECT_THAT(log.Errors(),
                ElementsAre("MetaJsonReader: asset 'Car_Odd', field 'statsStart': a stat vector holds 14 values, not " +
                                std::to_string(length),
                            "Meta: 1 asset of 'Meta' cannot be read; the game does not start"));
    // The refused vector is not taken over in part: the asset held ones, yet Health keeps its
    // default of 0.
    EXPECT_FLOAT_EQ(Object<MetaCar>("Car_Odd")->statsStart.Health, 0.0f);
    EXPECT_EQ(runtime.ExitStatus(), 1);
}

// One value too few and one too many, the nearest lengths on either side of 14.
INSTANTIATE_TEST_SUITE_P(Lengths, MetaCarStatVectorTest, ::testing::Values(std::size_t{13}, std::size_t{15}));

// A field the reader refuses would leave the car playing with what it could not read (no hit
// points at all): the start is refused with the asset and the field named.
TEST_F(MetaCarTest, AFieldTheReaderRefusesRefusesTheStartNamingAssetAndField) {
    // 1e39 is a valid double but lies beyond the largest float, about 3.4e38, so it cannot be
    // stored in a stat.
    WriteMeta("Car_Huge", "MetaCar", {{"firstStarLevel", 1}, {"statsStart", ProgressionTests::StatVector({1e39})}});
    LoadHub();
    EXPECT_THAT(log.Errors(),
                ElementsAre(::testing::AllOf(::testing::StartsWith("MetaJsonReader: asset 'Car_Huge', field 'statsStart': "),
                                             ::testing::HasSubstr("1e+39")),
                            "Meta: 1 asset of 'Meta' cannot be read; the game does not start"));
    EXPECT_TRUE(runtime.QuitRequested());
    EXPECT_EQ(runtime.ExitStatus(), 1);
}

TEST_F(MetaCarTest, TheDataCheckRefusesNegativeStats) {
    WriteMeta("Car_Negative", "MetaCar",
              {{"firstStarLevel", 1}, {"statsStart", ProgressionTests::StatVector({100.0, -5.0})}, {"statsBase", ProgressionTests::StatVector({10.0})}, {"statsMul", ProgressionTests::StatVector({1.0, 1.0, 1.0, 1.0, -1.1})}});
    LoadHub();
    // The check goes through the single components and reports each negative one with its field
    // and stat name. The valid statsBase between the two bad vectors stays unmentioned.
    EXPECT_THAT(log.Errors(), ElementsAre("Car_Negative: statsStart.PhysDmg: must not be negative, is -5",
                                          "Car_Negative: statsMul.Armor: must not be negative, is -1.1"));
    EXPECT_EQ(runtime.ExitStatus(), 1);
}

TEST_F(MetaCarTest, Might) {
    LoadHub();
    MetaCar* car = Alpha();
    // Health 100 x (2 + 0.5); armour's negative worth ignored; two abilities at level 1 x 3.
    EXPECT_EQ(car->might(), 256);
    // The fourth argument switches the abilities' share. Without it the 2 x 1 x 3 = 6 points are
    // missing from 256.
    EXPECT_EQ(car->CalculateMight(std::nullopt, std::nullopt, std::nullopt, false, true), 250);
    // Health 148.4 x 2.5 = 371 exactly in float terms or just below: floor either way.
    EXPECT_EQ(car->CalculateMight(5, 3, 1, false, false), static_cast<int32_t>(std::floor(148.4f * 2.0f + 148.4f * 0.5f)));
    // The worth is read from the balance at calculation time, so the change takes effect without
    // touching the car.
    balance->abilityLevelMightWorth = 0;
    EXPECT_EQ(car->CalculateMight(std::nullopt, std::nullopt, std::nullopt, true, true), 250);
}

TEST_F(MetaCarTest, MightFollowsLevelsStarsTiersPartsAndAbilities) {
    LoadHub();
    MetaCar* car = Alpha();
    std::vector<int32_t> seen;
    // The listener reads might() while it is being notified, so the new value must already be in
    // place when the notice goes out. The list then proves one notice per change.
    Meta::AddObjectPropertyListener(*car, MetaCar::mightProperty,
                                    MetaAction([&](MetaObject&, const std::string&) { seen.push_back(car->might()); }));
    car->SetCarLevel(2);                          // health 110
    // Health 110 x 2.5 = 275, plus 6 for the abilities.
    EXPECT_EQ(car->might(), 281);
    Ability("Ability_AlphaSpecial")->SetLevel(3);  // +6
    EXPECT_EQ(car->might(), 287);
    Items installed = car->installedItems();
    installed[0] = Engine::Handle<MetaPartItem>(Part("Part_Plate"));
    car->SetInstalledItems(installed);  // health +50
    EXPECT_EQ(car->might(), 412);
    car->SetTier(2);  // the full tier-1 set counts, the installed plate too (still installed)
    // Health is 110 + 450 + 50 = 610, times 2.5 gives 1525. The abilities at levels 1 and 3 add 4
    // x 3 = 12. SetTier alone leaves the slots filled; emptying them is the work of TierUp.
    EXPECT_EQ(car->might(), 1537);
    EXPECT_THAT(seen, ElementsAre(281, 287, 412, 1537));
}

TEST_F(MetaCarTest, InstalledArraysCompareByValue) {
    LoadHub();
    MetaCar* car = Alpha();
    int notified = 0;
    Meta::AddObjectPropertyListener(*car, MetaCar::installedItemsProperty,
                                    MetaAction([&](MetaObject&, const std::string&) { ++notified; }));
    // Saving first clears the pending state, so a SaveNeeded() afterwards could come only from the
    // writes below.
    hub->ForceSave();
    car->SetInstalledItems(car->installedItems());  // a copy with the same entries
    car->SetInstalledItems(Items(6));
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(hub->SaveNeeded());
    Items installed(6);
    installed[2] = Engine::Handle<MetaPartItem>(Part("Part_Plate"));
    car->SetInstalledItems(installed);
    // The second write repeats the first and must not notify again.
    car->SetInstalledItems(installed);
    EXPECT_EQ(notified, 1);
}

TEST_F(MetaCarTest, ItemTiersAndAvatarsUseTheCar) {
    LoadHub();
    EXPECT_EQ(balance->carItemTiers.front().car.Get(), Alpha());
    auto* tank = Object<MetaAvatar>("Avatar_Tank");
    EXPECT_EQ(tank->unlockCar.Get(), Object<MetaCar>("Car_Test"));
}

TEST_F(MetaCarTest, SavedProgressIsWritten) {
    LoadHub();
    MetaCar* car = Alpha();
    car->SetTokens(7);
    car->SetStarLevel(4);
    Items installed(6);
    installed[1] = Engine::Handle<MetaPartItem>(Part("Part_Plate"));
    car->SetInstalledItems(installed);
    const std::string document = hub->SaveDocument();
    // The saved text groups the fields under the id of their object and refers to an installed
    // part by its id.
    EXPECT_THAT(document, ::testing::HasSubstr("<object id=\"Car_Alpha\">"));
    EXPECT_THAT(document, ::testing::HasSubstr("Part_Plate"));
}

}  // namespace
}  // namespace ProgressionTests
