#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Rand.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaStage.h"
#include "harness/HeadlessGame.h"
#include "harness/MetaPlaythrough.h"
#include "harness/TestPlayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Role = CanvasScreenManager::ScreenRole;
constexpr int kStages = 3;

// Where a run is stopped: the condition, checked before every frame of one game, that ends it
// there (the game torn down, a new one started over the same data folder).
struct Stop {
    const char* what;
    // Given the player and how many times a rewards screen has shown its chests so far.
    std::function<bool(const TestPlayer&, int)> when;
};

struct Outcome {
    std::string progress;
    // What the chests showed each time a stage's rewards screen came up.
    std::map<std::string, std::vector<std::vector<std::string>>> chests;
    std::vector<std::string> errors;
    int stopsTaken = 0;
    int chestShowings = 0;
};

// The first three stages won and their chests opened, through the screens only, with every
// battle seeded by its stage and attempt when its arena stands, so a fight plays the same
// whether it began from the map or resumed after a restart.
Outcome PlayRun(const std::vector<Stop>& stops) {
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    Outcome outcome;
    std::size_t nextStop = 0;
    for (int game = 0; game <= static_cast<int>(stops.size()); ++game) {
        HeadlessGame headless(data.Path());
        TestPlayer player(headless.Runtime());
        player.frameSeconds = 1.0f / 30.0f;
        MetaPlaythrough play(player);
        play.onArenaStands = [] {
            const MetaStage* stage = MetaFight::Instance()->Stage();
            const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>{}(stage->metaID()) % 100000u) * 10u +
                                  static_cast<uint32_t>(stage->Attempts());
            Engine::Random::InitState(seed);
            VL::Utils::Rand::SetSeed(static_cast<int32_t>(seed % 2147483646u) + 1);
            VL::Utils::Extensions::SeedShuffle(seed);
        };
        play.onChestsShown = [&](const std::vector<std::string>& shown) {
            outcome.chests[MetaFight::Instance()->Stage()->metaID()].push_back(shown);
            ++outcome.chestShowings;
        };
        if (nextStop < stops.size()) {
            const Stop& stop = stops[nextStop];
            player.stopWhen = [&player, &stop, &outcome] { return stop.when(player, outcome.chestShowings); };
        }
        headless.Runner().Start();
        try {
            if (!player.StepUntil([&] { return player.InMetaAndIdle() || player.InArena(); }, 3000)) {
                outcome.errors.push_back("the game never started");
                return outcome;
            }
            const std::vector<MetaStage*> stages = StageRunner::Stages("Normal");
            if (stages.size() < static_cast<std::size_t>(kStages)) {
                outcome.errors.push_back("too few stages");
                return outcome;
            }
            for (int i = 0; i < kStages; ++i) {
                const MetaPlaythrough::Fight fight = play.WinStage(*stages[static_cast<std::size_t>(i)]);
                if (!fight.error.empty()) outcome.errors.push_back(stages[static_cast<std::size_t>(i)]->metaID() + ": " + fight.error);
                if (!fight.win) break;
            }
            if (!play.GoToHub()) outcome.errors.push_back("no way home: " + player.lastError);
            outcome.progress = MetaPlaythrough::Progress();
            return outcome;
        } catch (const TestPlayer::Stopped&) {
            ++outcome.stopsTaken;
            ++nextStop;
        }
    }
    outcome.errors.push_back("the run never ended");
    return outcome;
}

// Frames of one game counted from its start.
Stop AtFrame(int64_t frame) {
    return {"a frame", [frame](const TestPlayer& player, int) { return player.framesStepped >= frame; }};
}

Stop InTheArena(int64_t battleFrames) {
    auto counted = std::make_shared<int64_t>(0);
    return {"mid-fight", [battleFrames, counted](const TestPlayer& player, int) {
                return player.InArena() && ++*counted >= battleFrames;
            }};
}

// Frames after a rewards screen has shown its chests.
Stop OnTheRewardsScreen(int64_t frames) {
    auto counted = std::make_shared<int64_t>(0);
    return {"on the rewards screen", [frames, counted](const TestPlayer& player, int chestShowings) {
                return chestShowings > 0 && player.OnScreen(Role::Rewards) && ++*counted >= frames;
            }};
}

// The lines of the stages and of the player's level.
std::string StagesAndLevel(const std::string& progress) {
    std::string kept;
    std::size_t start = 0;
    while (start < progress.size()) {
        const std::size_t end = progress.find('\n', start);
        const std::string line = progress.substr(start, end - start);
        if (line.rfind("Stage_", 0) == 0 || line.rfind("player ", 0) == 0) kept += line + "\n";
        start = end == std::string::npos ? progress.size() : end + 1;
    }
    return kept;
}

class RestartPlayTest : public testing::Test {
protected:
    static const Outcome& Unbroken() {
        static const Outcome outcome = PlayRun({});
        return outcome;
    }
};

TEST_F(RestartPlayTest, AnUnbrokenRunWinsTheFirstStagesAndShowsTheirChestsOnce) {
    const Outcome& whole = Unbroken();
    EXPECT_EQ(whole.errors, std::vector<std::string>{});
    EXPECT_NE(whole.progress.find("Stage_Outskirts3 open"), std::string::npos) << whole.progress;
    EXPECT_EQ(whole.chests.size(), static_cast<std::size_t>(kStages));
    for (const auto& [stage, shown] : whole.chests) EXPECT_EQ(shown.size(), 1u) << stage;
}

struct StopCase {
    const char* name;
    std::vector<Stop> stops;
    // A stop falls on a rewards screen, which shows its chests again after the restart.
    bool chestsShowAgain = false;
};

class RestartAtTest : public RestartPlayTest, public testing::WithParamInterface<StopCase> {};

// Stopped anywhere (mid-fight, on the rewards screen before or while its chests open, or at
// any frame at all) and started again over the same folder, the run ends with the stages of
// the unbroken run won with the same stars and the player at the same level, and a won
// fight's chests show the same contents each time they show. (A fight cut short starts again
// from its beginning, so what its chests draw may differ from the unbroken run's.)
TEST_P(RestartAtTest, EndsWithTheProgressOfTheUnbrokenRun) {
    const Outcome& whole = Unbroken();
    ASSERT_EQ(whole.errors, std::vector<std::string>{});
    const Outcome broken = PlayRun(GetParam().stops);
    EXPECT_EQ(broken.errors, std::vector<std::string>{});
    EXPECT_EQ(broken.stopsTaken, static_cast<int>(GetParam().stops.size())) << "every stop was reached";
    EXPECT_EQ(StagesAndLevel(broken.progress), StagesAndLevel(whole.progress));
    EXPECT_EQ(broken.chests.size(), whole.chests.size());
    bool shownAgain = false;
    for (const auto& [stage, shown] : broken.chests) {
        shownAgain = shownAgain || shown.size() > 1;
        for (const std::vector<std::string>& again : shown)
            EXPECT_EQ(again, shown.front()) << stage << "'s chests drawn again";
    }
    EXPECT_EQ(shownAgain, GetParam().chestsShowAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RestartAtTest,
    testing::Values(StopCase{"MidFight", {InTheArena(90)}},
                    StopCase{"BeforeTheChestsOpen", {OnTheRewardsScreen(1)}, true},
                    StopCase{"WhileAChestOpens", {OnTheRewardsScreen(40)}, true},
                    StopCase{"SeveralTimes", {InTheArena(30), OnTheRewardsScreen(20), InTheArena(200), AtFrame(137)}, true},
                    StopCase{"AtChosenFrames", {AtFrame(311), AtFrame(977), AtFrame(1543)}, true}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
