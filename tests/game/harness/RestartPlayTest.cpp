#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "framework/meta_system/Meta.h"
#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/scenes/GameScenes.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaStage.h"
#include "harness/HeadlessGame.h"
#include "harness/MetaPlaythrough.h"
#include "harness/TestPlayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tests/game/tutorial/TutorialPlayer.h"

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

// How a run seeds the random sources: when each fight's arena stands, by its stage and attempt
// (so a fight plays the same whether it began from the map or resumed after a restart), or
// once, when the first game has started (so everything after draws from one stream).
enum class Seeding { EachFight, OnceAtStart };

struct Run {
    Seeding seeding = Seeding::EachFight;
    // A new game begins in the battle tutorial (tapped through as a player does), and the meta
    // tutorial's sequences are followed; otherwise both are left out.
    bool tutorials = false;
};

struct Outcome {
    std::string progress;
    // The progress with every item held and the keys.
    std::string holdings;
    // What the chests showed each time a stage's rewards screen came up.
    std::map<std::string, std::vector<std::vector<std::string>>> chests;
    std::vector<std::string> errors;
    int stopsTaken = 0;
    int chestShowings = 0;
};

// What the player holds: the progress (stages, currencies, cars with their tokens, the player's
// level), the count of every item, the parts each car has installed, the keys, and which
// tutorial sequences are completed.
std::string Holdings() {
    VL::MetaSystem::Meta* meta = VL::MetaSystem::Meta::Instance();
    std::string text = MetaPlaythrough::Progress();
    for (MetaItem* item : meta->FindObjects<MetaItem>())
        text += item->metaID() + " held " + std::to_string(item->count()) + "\n";
    for (MetaCar* car : meta->FindObjects<MetaCar>()) {
        text += car->metaID() + " parts";
        for (const auto& part : car->installedItems()) {
            text += ' ';
            text += part ? part->metaID() : std::string("-");
        }
        text += "\n";
    }
    if (const MetaResource* keys = MetaResource::keys()) text += "keys " + std::to_string(keys->count()) + "\n";
    for (MetaTutorialSequence* sequence : meta->FindObjects<MetaTutorialSequence>())
        text += sequence->metaID() + (sequence->completed() ? " completed" : " not completed") + "\n";
    return text;
}

// Follows the meta tutorial while one of its sequences leads, the part window of its vehicle
// step included: that window stands over the fade, and the step waits for its Install.
void FollowTheMetaTutorial(MetaPlaythrough& play, TestPlayer& player) {
    for (int round = 0; round < 4; ++round) {
        if (play.AwaitTutorial()) play.FollowTutorial();
        const Engine::Selectable* install = player.Find("Install");
        if (!install || !TestPlayer::Reachable(install->GetGameObject()) || !player.Click("Install", 0)) return;
        player.Step(30);
    }
}

// The first three stages won and their chests opened, through the screens only.
Outcome PlayRun(const std::vector<Stop>& stops, Run run = {}) {
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    Outcome outcome;
    std::size_t nextStop = 0;
    for (int game = 0; game <= static_cast<int>(stops.size()); ++game) {
        HeadlessGame headless(data.Path());
        TestPlayer player(headless.Runtime());
        player.frameSeconds = 1.0f / 30.0f;
        MetaPlaythrough play(player);
        if (run.seeding == Seeding::EachFight)
            play.onArenaStands = [] {
                const MetaStage* stage = MetaFight::Instance()->Stage();
                StageRunner::SeedRandomSources(
                    static_cast<uint32_t>(std::hash<std::string>{}(stage->metaID()) % 100000u) * 10u +
                    static_cast<uint32_t>(stage->Attempts()));
            };
        play.onChestsShown = [&](const std::vector<std::string>& shown) {
            outcome.chests[MetaFight::Instance()->Stage()->metaID()].push_back(shown);
            ++outcome.chestShowings;
        };
        if (nextStop < stops.size()) {
            const Stop& stop = stops[nextStop];
            player.stopWhen = [&player, &stop, &outcome] { return stop.when(player, outcome.chestShowings); };
        }
        // Every game starts from the same random state, so the battle tutorial, played again
        // from its start after a stop in it, plays as it did.
        StageRunner::SeedRandomSources(1);
        headless.Runner().Start(!run.tutorials);
        try {
            if (run.tutorials) {
                // The battle tutorial plays until it is completed; a stop in it plays it again.
                player.frameSeconds = 1.0f / 60.0f;
                TutorialTests::TutorialPlayer taps([&] { player.Step(); });
                for (int i = 0; i < 20000 && !player.InMetaAndIdle() && !player.InArena(); ++i) taps.Play();
                player.frameSeconds = 1.0f / 30.0f;
            }
            if (!player.StepUntil([&] { return player.InMetaAndIdle() || player.InArena(); }, 3000)) {
                outcome.errors.push_back("the game never started");
                return outcome;
            }
            if (run.seeding == Seeding::OnceAtStart && game == 0) StageRunner::SeedRandomSources(7);
            // A meta tutorial sequence that leads from here (the first one leads into a fight).
            if (run.tutorials) FollowTheMetaTutorial(play, player);
            const std::vector<MetaStage*> stages = StageRunner::Stages("Normal");
            if (stages.size() < static_cast<std::size_t>(kStages)) {
                outcome.errors.push_back("too few stages");
                return outcome;
            }
            for (int i = 0; i < kStages; ++i) {
                const MetaPlaythrough::Fight fight = play.WinStage(*stages[static_cast<std::size_t>(i)]);
                if (!fight.error.empty()) outcome.errors.push_back(stages[static_cast<std::size_t>(i)]->metaID() + ": " + fight.error);
                if (!fight.win) break;
                if (run.tutorials) FollowTheMetaTutorial(play, player);
            }
            if (!play.GoToHub()) outcome.errors.push_back("no way home: " + player.lastError);
            outcome.progress = MetaPlaythrough::Progress();
            outcome.holdings = Holdings();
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

// Frames into the battle tutorial's scene.
Stop InTheBattleTutorial(int64_t frames) {
    auto counted = std::make_shared<int64_t>(0);
    return {"in the battle tutorial", [frames, counted](const TestPlayer&, int) {
                const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
                return scene && scene->Name() == GameScenes::TutorialScene && ++*counted >= frames;
            }};
}

// The meta tutorial plays its sequence `id`.
bool SequencePlays(const char* id) {
    const MetaTutorial* runner = MetaTutorial::Instantiated() ? MetaTutorial::EarlyInstance() : nullptr;
    const MetaTutorialSequence* current = runner ? runner->CurrentSequence() : nullptr;
    return current && current->metaID() == id;
}

// Frames into the meta tutorial's sequence `id` while it leads.
Stop InTheSequence(const char* id, int64_t frames) {
    auto counted = std::make_shared<int64_t>(0);
    return {id, [id, frames, counted](const TestPlayer&, int) {
                return SequencePlays(id) && TestPlayer::MetaTutorialLeads() && ++*counted >= frames;
            }};
}

// The vehicle's sequence plays and has given the first car's part: its window offers Install,
// or the part is already fitted while the sequence's closing line still shows.
Stop InTheVehicleSequenceOnceThePartIs(bool fitted) {
    return {"the part given", [fitted](const TestPlayer& player, int) {
                if (!SequencePlays("Tutorial_Meta3_Vehicle")) return false;
                if (!fitted) {
                    const Engine::Selectable* install = player.Find("Install");
                    return install && TestPlayer::Reachable(install->GetGameObject());
                }
                const auto* car = dynamic_cast<const MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject("Car_Ironstride"));
                for (const auto& part : car ? car->installedItems() : MetaCar::Items{})
                    if (part) return true;
                return false;
            }};
}

// `count` stops, one per game, each at a frame from 1 to `lastFrame` drawn from `seed` (a
// generator of the test's own, so the game's sources are left alone and the stops repeat).
std::vector<Stop> AtRandomFrames(uint32_t seed, int count, int64_t lastFrame) {
    std::vector<Stop> stops;
    uint64_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        stops.push_back(AtFrame(1 + static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(lastFrame))));
    }
    return stops;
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

class RestartPlayTest : public testing::Test {
protected:
    static const Outcome& Unbroken() {
        static const Outcome outcome = PlayRun({});
        return outcome;
    }
    static const Outcome& UnbrokenWithTheTutorials() {
        static const Outcome outcome = PlayRun({}, {Seeding::EachFight, true});
        return outcome;
    }
};

TEST_F(RestartPlayTest, FromTheBattleTutorialAnUnbrokenRunCompletesEveryTutorialAndWinsTheFirstStages) {
    const Outcome& whole = UnbrokenWithTheTutorials();
    EXPECT_EQ(whole.errors, std::vector<std::string>{});
    EXPECT_NE(whole.progress.find("Stage_Outskirts3 open"), std::string::npos) << whole.progress;
    EXPECT_EQ(whole.holdings.find("not completed"), std::string::npos) << whole.holdings;
    EXPECT_EQ(whole.chests.size(), static_cast<std::size_t>(kStages));
}

TEST_F(RestartPlayTest, AnUnbrokenRunWinsTheFirstStagesAndShowsTheirChestsOnce) {
    const Outcome& whole = Unbroken();
    EXPECT_EQ(whole.errors, std::vector<std::string>{});
    EXPECT_NE(whole.progress.find("Stage_Outskirts3 open"), std::string::npos) << whole.progress;
    EXPECT_EQ(whole.chests.size(), static_cast<std::size_t>(kStages));
    for (const auto& [stage, shown] : whole.chests) EXPECT_EQ(shown.size(), 1u) << stage;
}

// Seeded once when the game has started, two runs of the same new game draw the same chests
// and end holding the same: nothing on the way (the screens, the fights, their specials)
// draws from a source the seeding leaves alone.
TEST_F(RestartPlayTest, TwoRunsSeededAlikeDrawTheSameChestsAndEndHoldingTheSame) {
    const Outcome first = PlayRun({}, {Seeding::OnceAtStart});
    const Outcome second = PlayRun({}, {Seeding::OnceAtStart});
    ASSERT_EQ(first.errors, std::vector<std::string>{});
    ASSERT_EQ(second.errors, std::vector<std::string>{});
    EXPECT_EQ(first.chests.size(), static_cast<std::size_t>(kStages));
    EXPECT_EQ(second.chests, first.chests);
    EXPECT_EQ(second.holdings, first.holdings);
}

struct StopCase {
    const char* name;
    std::vector<Stop> stops;
    // A stop falls on a rewards screen, which shows its chests again after the restart.
    bool chestsShowAgain = false;
    // Every stop falls within the run (stops at drawn frames may come after its end).
    bool everyStopReached = true;
    // The run begins in the battle tutorial and follows the meta tutorial.
    bool tutorials = false;
};

void PrintTo(const StopCase& stopCase, std::ostream* os) { *os << stopCase.name; }

class RestartAtTest : public RestartPlayTest, public testing::WithParamInterface<StopCase> {};

// Stopped anywhere (mid-fight, on the rewards screen before or while its chests open, or at
// any frame at all) and started again over the same folder, the run ends holding what the
// unbroken run holds (stages and stars, currencies and keys, items, cars with their tokens,
// the player's level), and every showing of a won fight's chests holds what the unbroken run's
// chests held: a fight cut short resumes from its beginning and, seeded alike, plays the same;
// a fight won before the stop draws its chests again from its saved seed.
//
// With the tutorials, a stop in the battle tutorial plays it again from its start, and a stop in
// a meta tutorial sequence leaves it not completed: the next game plays it from its beginning
// after its abort steps have put back what it had changed (a chest opened, a part given or
// fitted), so it ends as the unbroken run's sequence did.
TEST_P(RestartAtTest, EndsHoldingWhatTheUnbrokenRunHolds) {
    const Outcome& whole = GetParam().tutorials ? UnbrokenWithTheTutorials() : Unbroken();
    ASSERT_EQ(whole.errors, std::vector<std::string>{});
    const Outcome broken = PlayRun(GetParam().stops, {Seeding::EachFight, GetParam().tutorials});
    EXPECT_EQ(broken.errors, std::vector<std::string>{});
    if (GetParam().everyStopReached) {
        EXPECT_EQ(broken.stopsTaken, static_cast<int>(GetParam().stops.size())) << "every stop was reached";
    } else {
        EXPECT_GT(broken.stopsTaken, 0) << "the run was stopped at least once";
    }
    EXPECT_EQ(broken.holdings, whole.holdings);
    EXPECT_EQ(broken.chests.size(), whole.chests.size());
    bool shownAgain = false;
    for (const auto& [stage, shown] : broken.chests) {
        shownAgain = shownAgain || shown.size() > 1;
        const auto unbroken = whole.chests.find(stage);
        ASSERT_NE(unbroken, whole.chests.end()) << stage;
        for (const std::vector<std::string>& again : shown)
            EXPECT_EQ(again, unbroken->second.front()) << stage << "'s chests";
    }
    if (GetParam().everyStopReached) {
        EXPECT_EQ(shownAgain, GetParam().chestsShowAgain);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RestartAtTest,
    testing::Values(StopCase{"MidFight", {InTheArena(90)}},
                    StopCase{"BeforeTheChestsOpen", {OnTheRewardsScreen(1)}, true},
                    StopCase{"WhileAChestOpens", {OnTheRewardsScreen(40)}, true},
                    StopCase{"SeveralTimes", {InTheArena(30), OnTheRewardsScreen(20), InTheArena(200), AtFrame(137)}, true},
                    StopCase{"AtChosenFrames", {AtFrame(311), AtFrame(880), AtFrame(1543)}, true},
                    StopCase{"AtRandomFramesA", AtRandomFrames(1, 3, 1800), false, false},
                    StopCase{"AtRandomFramesB", AtRandomFrames(2, 4, 1200), false, false},
                    StopCase{"AtRandomFramesC", AtRandomFrames(3, 5, 900), false, false}),
    [](const testing::TestParamInfo<StopCase>& stop) { return std::string(stop.param.name); });

StopCase WithTheTutorials(const char* name, std::vector<Stop> stops, bool everyStopReached = true) {
    return {name, std::move(stops), false, everyStopReached, true};
}

INSTANTIATE_TEST_SUITE_P(
    TutorialStops, RestartAtTest,
    testing::Values(WithTheTutorials("InTheBattleTutorial", {InTheBattleTutorial(300)}),
                    WithTheTutorials("InTheFirstScreensSequence", {InTheSequence("Tutorial_Meta1_FirstStage", 60)}),
                    WithTheTutorials("InTheRewardsSequence", {InTheSequence("Tutorial_Meta2_Rewards", 40)}),
                    WithTheTutorials("InTheVehicleSequence", {InTheSequence("Tutorial_Meta3_Vehicle", 40)}),
                    WithTheTutorials("WhenTheVehicleSequenceOffersItsPart", {InTheVehicleSequenceOnceThePartIs(false)}),
                    WithTheTutorials("WhenTheVehicleSequenceHasFittedItsPart", {InTheVehicleSequenceOnceThePartIs(true)}),
                    WithTheTutorials("InEverySequence",
                                     {InTheBattleTutorial(900), InTheSequence("Tutorial_Meta1_FirstStage", 100),
                                      InTheSequence("Tutorial_Meta2_Rewards", 20), InTheSequence("Tutorial_Meta3_Vehicle", 80)}),
                    WithTheTutorials("AtRandomFramesA", AtRandomFrames(11, 4, 8000), false),
                    WithTheTutorials("AtRandomFramesB", AtRandomFrames(12, 5, 9000), false),
                    WithTheTutorials("AtRandomFramesC", AtRandomFrames(13, 6, 7000), false)),
    [](const testing::TestParamInfo<StopCase>& stop) { return std::string(stop.param.name); });

}  // namespace
