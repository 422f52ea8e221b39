/*
 * Checks how experience becomes a level, how the rewards of new levels are paid, and the rules for
 * the player's id, the single local player and avatar unlocks. Experience is set on its resource,
 * and the player's level follows within that call, with no frame run. The rewards wait apart:
 * levels gained stay pending until ApplyRewards pays them in one go.
 */
#include <gtest/gtest.h>

#include "ProgressionTestSupport.h"

namespace ProgressionTests {
namespace {

class MetaPlayerTest : public ProgressionTest {
protected:
    MetaPlayer* Player() { return MetaPlayer::local(); }
    void GainExp(int32_t amount) { MetaResource::exp()->SetCount(MetaResource::exp()->count() + amount); }
};

TEST_F(MetaPlayerTest, NewGameStartsAtLevelOneWithTheInitialName) {
    LoadHub();
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->level(), 1);
    EXPECT_EQ(Player()->playerName(), "Driver");
    EXPECT_EQ(Player()->levelExp(), 0);
    EXPECT_EQ(Player()->levelExpLimit(), 100);
    EXPECT_FALSE(Player()->RewardsPending());
    EXPECT_EQ(MetaPlayer::MaxLevel(), 5);
    EXPECT_EQ(MetaPlayer::server(), "Europe#11");
}

TEST_F(MetaPlayerTest, ExperienceCrossingThreeLevelsRaisesTheLevelOnceWithOneEvent) {
    LoadHub();
    hooks.calls.clear();
    // The levels start at 100, 250, 450 and 700 experience, so 460 is level 4 with 10 of its 250
    // points. The event carries the level reached and is sent once, not per level passed.
    GainExp(460);
    EXPECT_EQ(Player()->level(), 4);
    EXPECT_EQ(Player()->levelExp(), 10);
    EXPECT_EQ(Player()->levelExpLimit(), 250);
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"levelup 4"});
    EXPECT_TRUE(Player()->RewardsPending());
}

TEST_F(MetaPlayerTest, LostExperienceKeepsTheLevel) {
    LoadHub();
    GainExp(300);
    // 200 experience lies 50 below the 250 at which level 3 starts, so the progress turns
    // negative; callers must expect that.
    GainExp(-100);
    EXPECT_EQ(Player()->level(), 3);
    EXPECT_EQ(Player()->levelExp(), -50);
}

TEST_F(MetaPlayerTest, TopLevelHasNoSpan) {
    LoadHub();
    GainExp(5000);
    EXPECT_EQ(Player()->level(), 5);
    EXPECT_EQ(Player()->levelExp(), 0);
    EXPECT_EQ(Player()->levelExpLimit(), 0);
}

TEST_F(MetaPlayerTest, ApplyRewardsGrantsEveryPendingLevelTogether) {
    LoadHub();
    MetaKey* keys = MetaResource::keys();
    keys->SetCount(12);
    GainExp(460);  // levels 2, 3 and 4
    hooks.calls.clear();
    // Levels 2, 3 and 4 give 2, 3 and 5 keys, so 12 becomes 22, reported as one event of 10. The
    // window gets the state from before and after the whole step.
    Player()->ApplyRewards(true);
    EXPECT_EQ(keys->limit(), 25);
    EXPECT_EQ(keys->count(), 12 + 2 + 3 + 5);
    EXPECT_EQ(Player()->rewardedLevel(), 4);
    EXPECT_FALSE(Player()->RewardsPending());
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"source Keys 10 Player LevelUp"});
    ASSERT_EQ(hooks.levelUpWindows.size(), 1u);
    const PlayerLevelUpContext& shown = hooks.levelUpWindows[0];
    EXPECT_EQ(shown.PrevLevel, 1);
    EXPECT_EQ(shown.CurrLevel, 4);
    EXPECT_EQ(shown.PrevKeyLimit, 20);
    EXPECT_EQ(shown.CurrKeyLimit, 25);
    EXPECT_EQ(shown.PrevKeyCount, 12);
    EXPECT_EQ(shown.CurrKeyCount, 22);
    EXPECT_EQ(shown.Unlocked, (std::vector<std::string>{"Shop", "Raids"}));
    EXPECT_TRUE(hub->SaveNeeded());

    // Nothing pending: no change, no window, no event.
    hooks.calls.clear();
    // rewardedLevel is now 4, the player's level, so a second call finds nothing to pay.
    Player()->ApplyRewards(true);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(hooks.levelUpWindows.size(), 1u);
    EXPECT_EQ(keys->count(), 22);
}

TEST_F(MetaPlayerTest, ApplyRewardsNeverLowersTheKeyLimitAndMayExceedIt) {
    LoadHub();
    MetaKey* keys = MetaResource::keys();
    // 24 lies above the limits of both levels, so it stays. Their 2 and 3 keys are added to the
    // full 20 and end one above the limit, at 25.
    keys->SetLimit(24);
    GainExp(300);  // levels 2 (limit 22) and 3 (limit 21)
    Player()->ApplyRewards(false);
    EXPECT_EQ(keys->limit(), 24);
    EXPECT_EQ(keys->count(), 25);
    EXPECT_TRUE(hooks.levelUpWindows.empty());
}

TEST_F(MetaPlayerTest, FractionalLevelUsesTheSpanOfTheCurrentLevel) {
    LoadHub();
    struct Case {
        int32_t exp;
        float level;
    } cases[] = {{-5, 0.0f}, {0, 1.0f}, {50, 1.5f}, {100, 2.0f}, {175, 2.5f}, {400, 3.75f}, {699, 4.0f + 249.0f / 250.0f},
                 {700, 5.0f}, {9999, 5.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(MetaPlayer::CalculateLevelFromExp(c.exp), c.level) << c.exp;
}

TEST_F(MetaPlayerTest, FractionalLevelAgreesWithTheLevelProgress) {
    LoadHub();
    // The loop must climb: the level is kept when experience falls, so a falling loop would
    // compare against levels already reached.
    for (int32_t exp = 0; exp <= 720; exp += 9) {
        MetaResource::exp()->SetCount(exp);
        const MetaPlayer* player = Player();
        // The top level has a span of 0, which must not be divided by.
        const float expected = player->levelExpLimit() > 0
                                   ? static_cast<float>(player->level()) +
                                         static_cast<float>(player->levelExp()) / static_cast<float>(player->levelExpLimit())
                                   : static_cast<float>(player->level());
        EXPECT_FLOAT_EQ(MetaPlayer::CalculateLevelFromExp(exp), expected) << exp;
    }
}

TEST_F(MetaPlayerTest, IdIsTheInstallIdCutTo24Characters) {
    LoadHub();
    const std::string id = MetaPlayer::id();
    EXPECT_EQ(id.size(), 24u);
    EXPECT_EQ(id, Engine::GetInstallId().substr(0, 24));
}

TEST_F(MetaPlayerTest, TwoPlayersAreRefused) {
    LoadHub();
    try {
        MetaPlayer::BindLocal({Player(), Player()});
        FAIL() << "no error";
    } catch (const MetaError& e) {
        EXPECT_STREQ(e.what(), "Found 2 MetaPlayers!");
    }
}

TEST_F(MetaPlayerTest, AvatarUnlocksWhenItsCarReachesTheTier) {
    LoadHub();
    auto* basic = Object<MetaAvatar>("Avatar_Basic");
    auto* tank = Object<MetaAvatar>("Avatar_Tank");
    auto* car = Object<MetaCar>("Car_Test");
    EXPECT_TRUE(basic->basic());
    EXPECT_TRUE(basic->unlocked());
    EXPECT_FALSE(tank->basic());
    EXPECT_FALSE(tank->unlocked());
    car->SetTier(3);
    EXPECT_FALSE(tank->unlocked());
    car->SetTier(4);
    EXPECT_TRUE(tank->unlocked());
}

}  // namespace
}  // namespace ProgressionTests
