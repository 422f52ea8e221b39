#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/progression/MetaStage.h"
#include "game/shell/SceneLoader.h"
#include "harness/HeadlessGame.h"
#include "harness/MetaPlaythrough.h"
#include "harness/TestPlayer.h"

// The meta scene headless over a new game, through the screens as a player uses them:
// the scene's load with every screen and the header bar built, one frame with nothing changed,
// the frames of a switch from the hub to the map and back, the frames that open a window (the
// player's card), and the frames that open the rewards screen after a won fight. Processor
// time of this thread; `longest_frame_us` is the longest single frame of the measured stretch.
namespace MetaBench {

using Role = CanvasScreenManager::ScreenRole;

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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

// Steps frames until `done`, timing each; returns the longest frame's seconds.
template <class Done>
double TimedFrames(TestPlayer& player, Done done, int maxFrames, int& frames) {
    double longest = 0.0;
    frames = 0;
    while (!done() && frames < maxFrames) {
        const double before = ThreadSeconds();
        player.Step();
        longest = std::max(longest, ThreadSeconds() - before);
        ++frames;
    }
    return longest;
}

void BM_MetaSceneLoad(benchmark::State& state) {
    Session session;
    if (!session.ready) return state.SkipWithError("the game did not boot to the hub");
    TestPlayer& player = *session.player;
    double longest = 0.0;
    int frames = 0;
    for (auto _ : state) {
        SceneLoader::EarlyInstance()->SwitchToMeta(SceneLoader::Priority::Default);
        longest = std::max(longest, TimedFrames(player, [&] { return player.OnScreen(Role::Hub); }, 2000, frames));
    }
    state.counters["longest_frame_us"] = longest * 1e6;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_MetaSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MetaUnchangedFrame(benchmark::State& state) {
    Session session;
    if (!session.ready) return state.SkipWithError("the game did not boot to the hub");
    session.player->Step(60);
    for (auto _ : state) session.player->Step();
}
BENCHMARK(BM_MetaUnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_MetaScreenSwitch(benchmark::State& state) {
    Session session;
    if (!session.ready) return state.SkipWithError("the game did not boot to the hub");
    TestPlayer& player = *session.player;
    double longest = 0.0;
    int frames = 0;
    int total = 0;
    for (auto _ : state) {
        const double before = ThreadSeconds();
        if (!player.Click("Battle")) return state.SkipWithError(player.lastError.c_str());
        longest = std::max(longest, ThreadSeconds() - before);
        longest = std::max(longest, TimedFrames(player, [&] { return player.OnScreen(Role::MetaMap); }, 600, frames));
        total += frames + 2;
        const double back = ThreadSeconds();
        // The back key, as a player goes home from the map.
        player.PressBack();
        longest = std::max(longest, ThreadSeconds() - back);
        longest = std::max(longest, TimedFrames(player, [&] { return player.OnScreen(Role::Hub); }, 600, frames));
        total += frames + 2;
    }
    state.counters["longest_frame_us"] = longest * 1e6;
    state.counters["frames_per_switch"] = static_cast<double>(total) / static_cast<double>(2 * state.iterations());
}
BENCHMARK(BM_MetaScreenSwitch)->Unit(benchmark::kMillisecond);

// The player's card: the frames from the tap on the header's player badge until the window
// stands, then its Close (not timed).
void BM_WindowOpen(benchmark::State& state) {
    Session session;
    if (!session.ready) return state.SkipWithError("the game did not boot to the hub");
    TestPlayer& player = *session.player;
    double longest = 0.0;
    int frames = 0;
    for (auto _ : state) {
        player.longestFrameSeconds = 0.0;
        const int64_t start = player.framesStepped;
        if (!player.Click("Profile")) return state.SkipWithError(player.lastError.c_str());
        if (!player.StepUntil([&] { return !player.TopWindow().empty() && player.Click("Close", 0); }, 600))
            return state.SkipWithError("the player's card did not open");
        longest = std::max(longest, player.longestFrameSeconds);
        frames = static_cast<int>(player.framesStepped - start);
        state.PauseTiming();
        if (!player.StepUntil([&] { return player.TopWindow().empty(); }, 600)) return state.SkipWithError("it did not close");
        state.ResumeTiming();
    }
    state.counters["longest_frame_us"] = longest * 1e6;
    state.counters["frames"] = frames;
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
    double longest = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MetaPlaythrough::Fight fight;
        fight.error = play.StartFight(*stage);
        if (!fight.error.empty() || !play.FinishFight(fight) || !fight.win)
            return state.SkipWithError(("the fight was not won: " + fight.error).c_str());
        player.Step(60);
        state.ResumeTiming();
        player.longestFrameSeconds = 0.0;
        const int64_t start = player.framesStepped;
        if (!play.LeaveResult() || !player.OnScreen(Role::Rewards)) return state.SkipWithError("no rewards screen");
        longest = std::max(longest, player.longestFrameSeconds);
        frames = static_cast<int>(player.framesStepped - start);
        state.PauseTiming();
        fight = {};
        if (!play.CollectRewards(fight)) return state.SkipWithError(player.lastError.c_str());
        state.ResumeTiming();
    }
    state.counters["longest_frame_us"] = longest * 1e6;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_RewardsScreenOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace MetaBench
