// Plays battles of the shipped campaign headless one after another in one game, as a long
// evening of play would, and prints, every `--every` battles, the process's resident memory, the
// memory its allocator holds handed out, the engine objects and the render assets (meshes,
// materials, textures) alive: all stay flat when nothing an arena builds outlives it. The stages come round in a fixed order over both difficulties,
// fought by the saved line-up, each battle with its own seed.
//   BattleSoakRun [--battles N] [--every N] [--seed N]
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/AssetStore.h"
#include "game/progression/MetaStage.h"
#include "harness/HeadlessGame.h"

namespace fs = std::filesystem;

namespace {

// The bytes the allocator has handed out and not had back, in kilobytes: unlike the resident
// set, not moved by how freed memory happens to be kept.
long HeapKilobytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// The resident set of this process in kilobytes (VmRSS), or -1 where the system does not say.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    int battles = 1000;
    int every = 100;
    uint32_t seed = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (flag == "--battles") battles = static_cast<int>(value);
        else if (flag == "--every") every = static_cast<int>(value);
        else if (flag == "--seed") seed = static_cast<uint32_t>(value);
    }
    if (every < 1) every = 1;
    Engine::Log::SetConsoleEnabled(false);
    const fs::path data = fs::temp_directory_path() / ("battle-soak-" + std::to_string(std::random_device{}()));
    fs::create_directories(data);
    int status = 0;
    {
        HeadlessGame game(data);
        std::vector<MetaStage*> stages;
        if (game.Runner().Boot()) {
            stages = StageRunner::Stages("Normal");
            for (MetaStage* hard : StageRunner::Stages("Hard")) stages.push_back(hard);
        }
        if (stages.empty()) {
            std::fprintf(stderr, "BattleSoakRun: the game did not reach the meta scene with a campaign to play\n");
            status = 1;
        } else {
            game.Runner().frameSeconds = 1.0f / 30.0f;
            std::printf("%8s %10s %10s %8s %8s %9s %8s\n", "battles", "rss_kb", "heap_kb", "objects", "assets",
                        "unfinished", "wall_s");
            std::printf("%8d %10ld %10ld %8zu %8zu %9d %8.1f\n", 0, ResidentKilobytes(), HeapKilobytes(),
                        Engine::ObjectTable::LiveCount(), Engine::AssetStore::Current().AssetCount(), 0, 0.0);
            std::fflush(stdout);
            const auto started = std::chrono::steady_clock::now();
            int unfinished = 0;
            for (int i = 0; i < battles; ++i) {
                MetaStage* stage = stages[static_cast<std::size_t>(i * 7) % stages.size()];
                const StageRunner::Result r = game.Runner().Play(stage->metaID(), seed + static_cast<uint32_t>(i));
                if (!r.error.empty()) {
                    std::fprintf(stderr, "BattleSoakRun: %s: %s\n", stage->metaID().c_str(), r.error.c_str());
                    status = 1;
                    break;
                }
                if (!r.finished) ++unfinished;
                if ((i + 1) % every == 0 || i + 1 == battles) {
                    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                    std::printf("%8d %10ld %10ld %8zu %8zu %9d %8.1f\n", i + 1, ResidentKilobytes(), HeapKilobytes(),
                                Engine::ObjectTable::LiveCount(), Engine::AssetStore::Current().AssetCount(), unfinished,
                                wall);
                    std::fflush(stdout);
                }
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return status;
}
