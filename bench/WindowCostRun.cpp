// Measures what the game costs in a real window. For the hub, the map, the collection and a
// 5 v 5 battle, at each size, it runs the built game under an X server of its own (xvfb-run,
// with the machine's software GL) for a stretch of frames after a warm-up, and prints the
// frames drawn per second, the CPU time per drawn frame (the whole process, the GL driver's
// threads included), the share of a core and the peak resident memory; beside them the same
// figures of a bare window that only clears and swaps at the game's pace, the floor.
//   WindowCostRun [--seconds N] [--sizes 1280x720,1920x1080] [--game PATH]
// The bare window alone, as WindowCostRun starts it under the X server:
//   WindowCostRun --bare WxH SECONDS
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/PreparedBattle.h"
#include "engine/core/Log.h"
#include "platform/desktop/FrameStats.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWarmUpFrames = 180;

struct Stats {
    bool valid = false;
    long frames = 0, drawn = 0, rssKb = 0;
    double wall = 0.0, cpu = 0.0;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the command and reads the "frame stats:" line it printed.
Stats RunAndRead(const std::string& command) {
    Stats stats;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return stats;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) {
        std::string line(buffer.data());
        const std::size_t at = line.find("frame stats:");
        if (at == std::string::npos) continue;
        stats.valid = std::sscanf(line.c_str() + at, "frame stats: frames=%ld drawn=%ld wall=%lf cpu=%lf rss_kb=%ld",
                                  &stats.frames, &stats.drawn, &stats.wall, &stats.cpu, &stats.rssKb) == 5;
    }
    return stats;
}

std::string Display(const std::string& size) { return "xvfb-run -a -s " + Quote("-screen 0 " + size + "x24") + " "; }

void Print(const char* what, const std::string& size, const Stats& s) {
    if (!s.valid || s.wall <= 0.0) {
        std::printf("%-12s %-10s (no figures: did the window open?)\n", what, size.c_str());
        return;
    }
    const double perDrawn = s.drawn > 0 ? s.cpu / static_cast<double>(s.drawn) * 1000.0 : 0.0;
    std::printf("%-12s %-10s %6.1f drawn/s %8.2f ms CPU/drawn frame %6.0f%% of a core %7.1f MB peak\n", what, size.c_str(),
                static_cast<double>(s.drawn) / s.wall, perDrawn, s.cpu / s.wall * 100.0,
                static_cast<double>(s.rssKb) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--bare") {
        int width = 0, height = 0;
        if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
        return Desktop::RunBareWindow(width, height, std::atof(argv[3]));
    }
    double seconds = 10.0;
    std::vector<std::string> sizes{"1280x720", "1920x1080"};
    std::string gamePath = AL_GAME_BINARY;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--seconds") {
            seconds = std::atof(value.c_str());
        } else if (flag == "--game") {
            gamePath = value;
        } else if (flag == "--sizes") {
            sizes.clear();
            std::stringstream list(value);
            for (std::string size; std::getline(list, size, ',');) sizes.push_back(size);
        } else {
            std::fprintf(stderr, "WindowCostRun: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    const fs::path self = fs::absolute(argv[0]);
    const long frames = kWarmUpFrames + static_cast<long>(seconds * 60.0);
    const std::string env = "env SDL_AUDIODRIVER=dummy AL_FRAME_STATS=" + std::to_string(kWarmUpFrames) + " ";
    const fs::path root = fs::temp_directory_path() / ("window-cost-" + std::to_string(getpid()));
    fs::create_directories(root);
    const fs::path battle = root / "battle";
    if (!PrepareBattle(battle)) std::fprintf(stderr, "WindowCostRun: the battle's save could not be prepared\n");

    std::printf("%.0f s after a warm-up of %d frames, %s\n", seconds, kWarmUpFrames, gamePath.c_str());
    for (const std::string& size : sizes) {
        Print("bare window", size, RunAndRead(Display(size) + Quote(self.string()) + " --bare " + size + " " + std::to_string(seconds)));
        for (const char* page : {"Meta", "MetaMap", "Collection"}) {
            const fs::path dir = root / (std::string(page) + "-" + size);
            const std::string game = env + Quote(gamePath) + " --size " + size + " --screen " + page + " --frames " +
                                     std::to_string(frames) + " --data-dir " + Quote(dir.string());
            Print(page, size, RunAndRead(Display(size) + game));
        }
        const fs::path dir = root / ("battle-" + size);
        fs::remove_all(dir);
        fs::copy(battle, dir, fs::copy_options::recursive);
        Print("battle 5v5", size,
              RunAndRead(Display(size) + env + Quote(gamePath) + " --size " + size + " --frames " + std::to_string(frames) +
                         " --data-dir " + Quote(dir.string())));
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
