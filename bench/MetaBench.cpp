#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/progression/MetaStage.h"
#include "game/shell/SceneLoader.h"
#include "harness/HeadlessGame.h"
#include "harness/MetaPlaythrough.h"
#include "harness/StageRunner.h"
#include "harness/TestPlayer.h"

// The meta scene headless over a new game, through the screens as a player uses them:
// the scene's load with every screen and the header bar built, one frame with nothing changed,
// the frames of a switch from the hub to the map and back, the frames that open a window (the
// player's card), and the frames that open the rewards screen after a won fight. Processor
// time of this thread; `longest_frame_us` is the longest single frame of the measured stretch.
namespace MetaBench {

using Role = CanvasScreenManager::ScreenRole;

// A booted new game on the hub, in a data folder of its own.
struct Session {
    std::filesystem::path data;
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<TestPlayer> player;
    std::unique_ptr<MetaPlaythrough> play;
    bool ready = false;

    Session() {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
        data = std::filesystem::temp_directory_path() / ("meta-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        game = std::make_unique<HeadlessGame>(data);
        player = std::make_unique<TestPlayer>(game->Runtime());
        play = std::make_unique<MetaPlaythrough>(*player);
        ready = game->Runner().Boot() && play->GoToHub();
    }
    ~Session() {
        play.reset();
        player.reset();
        game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
};

// The frames of one measured stretch: the longest in processor time of this thread and how many
// the last run stepped.
struct Stretch {
    double longest = 0.0;
    int64_t frames = 0;

    // Runs `act` (taps, key presses and frames, all through the player) and notes its frames.
    template <class Act>
    bool Run(TestPlayer& player, Act act) {
        player.longestFrameSeconds = 0.0;
        const int64_t start = player.framesStepped;
        const bool done = act();
        longest = std::max(longest, player.longestFrameSeconds);
        frames = player.framesStepped - start;
        return done;
    }
    // Runs `input` (a tap or a key press, with whatever frames it steps) and counts its whole
    // processor time as one frame: the game handles the input at the start of its next frame.
    template <class F>
    bool Input(F input) {
        const double before = StageRunner::ThreadSeconds();
        const bool done = input();
        longest = std::max(longest, StageRunner::ThreadSeconds() - before);
        return done;
    }
    void Report(benchmark::State& state, const char* framesName = "frames") const {
        state.counters["longest_frame_us"] = longest * 1e6;
        if (framesName) state.counters[framesName] = static_cast<double>(frames);
    }
};

void BM_MetaSceneLoad(benchmark::State& state) {
    Session session;
    if (!session.ready) return state.SkipWithError("the game did not boot to the hub");
    TestPlayer& player = *session.player;
    Stretch stretch;
    for (auto _ : state) {
        SceneLoader::EarlyInstance()->SwitchToMeta(SceneLoader::Priority::Default);
        if (!stretch.Run(player, [&] { return player.StepUntil([&] { return player.OnScreen(Role::Hub); }, 2000); }))
            return state.SkipWithError("the meta scene did not load");
    }
    stretch.Report(state);
}
BENCHMARK(BM_MetaSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MetaUnchangedFrame(benchmark::State& state) {
    Session session;
    if (!session.ready) return state.SkipWithError("the game did not boot to the hub");
    session.player->Step(60);
    for (auto _ : state) session.player->Step();
}
BENCHMARK(BM_MetaUnchangedFrame)->Unit(benchmark::kMicrosecond);

// The tap on the hub's Battle button until the map stands, and the back key until the hub
// stands again.
void BM_MetaScreenSwitch(benchmark::State& state) {
    Session session;
    if (!session.ready) return state.SkipWithError("the game did not boot to the hub");
    TestPlayer& player = *session.player;
    Stretch stretch;
    int64_t total = 0;
    const auto switchTo = [&](Role role, auto input) {
        const bool done = stretch.Run(player, [&] {
            return stretch.Input(input) && player.StepUntil([&] { return player.OnScreen(role); }, 600);
        });
        total += stretch.frames;
        return done;
    };
    for (auto _ : state) {
        if (!switchTo(Role::MetaMap, [&] { return player.Click("Battle"); }))
            return state.SkipWithError(("no map: " + player.lastError).c_str());
        // The back key, as a player goes home from the map.
        const bool home = switchTo(Role::Hub, [&] {
            player.PressBack();
            return true;
        });
        if (!home) return state.SkipWithError("no hub");
    }
    stretch.Report(state, nullptr);
    state.counters["frames_per_switch"] = static_cast<double>(total) / static_cast<double>(2 * state.iterations());
}
BENCHMARK(BM_MetaScreenSwitch)->Unit(benchmark::kMillisecond);

// The player's card: the frames from the tap on the header's player badge until the window
// stands, then its Close (not timed).
void BM_WindowOpen(benchmark::State& state) {
    Session session;
    if (!session.ready) return state.SkipWithError("the game did not boot to the hub");
    TestPlayer& player = *session.player;
    Stretch stretch;
    for (auto _ : state) {
        const bool opened = stretch.Run(player, [&] {
            return player.Click("Profile") &&
                   player.StepUntil([&] { return !player.TopWindow().empty() && player.Click("Close", 0); }, 600);
        });
        if (!opened) return state.SkipWithError(("the player's card did not open: " + player.lastError).c_str());
        state.PauseTiming();
        if (!player.StepUntil([&] { return player.TopWindow().empty(); }, 600)) return state.SkipWithError("it did not close");
        state.ResumeTiming();
    }
    stretch.Report(state);
}
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond);

// From the tap that closes a won fight's window until the rewards screen stands with its
// chests: the meta scene's load and the rewards screen's opening. The fight itself is not timed.
void BM_RewardsScreenOpen(benchmark::State& state) {
    Session session;
    if (!session.ready) return state.SkipWithError("the game did not boot to the hub");
    TestPlayer& player = *session.player;
    MetaPlaythrough& play = *session.play;
    player.frameSeconds = 1.0f / 30.0f;
    MetaStage* stage = StageRunner::Stages("Normal").front();
    Stretch stretch;
    for (auto _ : state) {
        state.PauseTiming();
        MetaPlaythrough::Fight fight;
        fight.error = play.StartFight(*stage);
        if (!fight.error.empty() || !play.FinishFight(fight) || !fight.win)
            return state.SkipWithError(("the fight was not won: " + fight.error).c_str());
        player.Step(60);
        state.ResumeTiming();
        if (!stretch.Run(player, [&] { return play.LeaveResult() && player.OnScreen(Role::Rewards); }))
            return state.SkipWithError("no rewards screen");
        state.PauseTiming();
        fight = {};
        if (!play.CollectRewards(fight)) return state.SkipWithError(player.lastError.c_str());
        state.ResumeTiming();
    }
    stretch.Report(state);
}
BENCHMARK(BM_RewardsScreenOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace MetaBench
