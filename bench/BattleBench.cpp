#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaCar.h"
#include "harness/HeadlessGame.h"

// A three-wave stage of five allies against five enemies a wave, fast-forwarded headless through
// the game's own scenes: processor microseconds per battle frame (the frames of the loaded arena
// alone, its load timed apart), the longest of them, and how many times faster than real time
// the battle runs; the arena's load, and the longest frame of the process's first load. The
// stage is the campaign's Quarry 7 with its waves made of five cars of level 1, like the team,
// in a copy of the game data; the one-on-one case has one car a side.
namespace BattleBench {

namespace fs = std::filesystem;

const char* const kStage = "Stage_Quarry7";
const char* const kWaves[] = {"Wave_Quarry7_1", "Wave_Quarry7_2", "Wave_Quarry7_3"};
const char* const kTeam[] = {"Car_Ironstride", "Car_Tanking", "Car_VoduZired", "Car_Bomblin", "Car_Ballista"};
const char* const kEnemies[][5] = {
    {"Car_Catapult", "Car_Ballista", "Car_Bomblin", "Car_Reradaduvuv", "Car_Knightress"},
    {"Car_Verove", "Car_Tanking", "Car_Ironstride", "Car_Necrotos", "Car_VoduZired"},
    {"Car_Knightress", "Car_Reradaduvuv", "Car_Verove", "Car_Catapult", "Car_Necrotos"},
};

struct Workspace {
    fs::path root;
    fs::path assets;
    // Every wave made of its first `enemiesPerWave` cars.
    explicit Workspace(std::size_t enemiesPerWave) {
        root = fs::temp_directory_path() / ("battle-bench-" + std::to_string(std::random_device{}()));
        assets = root / "assets";
        fs::create_directories(root);
        fs::copy(Engine::DataFolder::AssetsPath(), assets, fs::copy_options::recursive);
        const fs::path waves = assets / "Resources" / "Meta" / "Campaign" / "Waves";
        for (int w = 0; w < 3; ++w) {
            const std::vector<std::string> enemies(kEnemies[w], kEnemies[w] + enemiesPerWave);
            const std::vector<int> ones(enemiesPerWave, 1);
            nlohmann::json fields = {{"approach", w == 1 ? "Front" : "Back"},
                                     {"enemies", enemies},
                                     {"enemyLevels", ones},
                                     {"enemyStars", ones},
                                     {"enemyTiers", ones}};
            std::ofstream(waves / (std::string(kWaves[w]) + ".json")) << nlohmann::json{{"class", "MetaWave"}, {"fields", fields}}.dump(2);
        }
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// The stage fought by the first `cars` cars of the team against waves of as many enemies.
void PlayBattles(benchmark::State& state, std::size_t cars) {
    Engine::Log::SetConsoleEnabled(false);
    Workspace workspace(cars);
    int64_t frames = 0;
    double battleSeconds = 0.0;
    double fightSeconds = 0.0;
    double loadSeconds = 0.0;
    double longestFrame = 0.0;
    double firstLoadLongestFrame = -1.0;
    int unfinished = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path data = workspace.root / ("data-" + std::to_string(seed));
        fs::create_directories(data);
        {
            HeadlessGame game(data, workspace.assets);
            if (!game.Runner().Boot()) {
                state.SkipWithError("the game did not reach the meta scene");
                break;
            }
            std::vector<MetaCar*> team;
            for (std::size_t i = 0; i < cars; ++i)
                if (auto* car = dynamic_cast<MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject(kTeam[i]))) team.push_back(car);
            state.ResumeTiming();
            const StageRunner::Result result = game.Runner().Play(kStage, seed++, team);
            state.PauseTiming();
            frames += result.fightFrames;
            fightSeconds += result.fightSeconds;
            battleSeconds += result.battleSeconds;
            loadSeconds += result.loadSeconds;
            longestFrame = std::max(longestFrame, result.longestFightFrame);
            if (firstLoadLongestFrame < 0.0) firstLoadLongestFrame = result.longestLoadFrame;
            if (!result.finished) ++unfinished;
        }
        fs::remove_all(data);
        state.ResumeTiming();
    }
    Engine::Log::SetConsoleEnabled(true);
    if (frames > 0) {
        state.counters["us_per_frame"] = fightSeconds * 1e6 / static_cast<double>(frames);
        state.counters["longest_frame_ms"] = longestFrame * 1e3;
        state.counters["load_ms"] = loadSeconds * 1e3 / static_cast<double>(state.iterations());
        state.counters["first_load_longest_frame_ms"] = firstLoadLongestFrame * 1e3;
        state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
        state.counters["battle_s"] = battleSeconds / static_cast<double>(state.iterations());
        state.counters["x_real_time"] = battleSeconds / fightSeconds;
        state.counters["unfinished"] = unfinished;
    }
}
void BM_ThreeWaveBattle(benchmark::State& state) { PlayBattles(state, 5); }
BENCHMARK(BM_ThreeWaveBattle)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same arena one car against one a wave: the cost of a frame whatever the cars.
void BM_OneOnOneBattle(benchmark::State& state) { PlayBattles(state, 1); }
BENCHMARK(BM_OneOnOneBattle)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace BattleBench
