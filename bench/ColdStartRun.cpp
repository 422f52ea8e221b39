// Measures the game's cold start: it starts the built game as a player would, N times each,
// and prints the median and the fastest wall time of
//   - `--help`, the floor: the program loaded, its libraries bound, nothing of the game run;
//   - `--headless --frames 1` over a fresh data folder: the start scene's first frame, then the exit;
//   - a returning player's start, headless, to the meta scene: from the start until the game
//     logs that the meta scene's loading screen is hidden, over a copy of a save past the
//     tutorials (prepared once by the run itself);
//   - a fresh data folder's start to the meta scene with `--screen Meta` (the battle
//     tutorial's scene loads first and gives way to it);
//   - with a display (DISPLAY set: run it under `xvfb-run -a`), `--frames 1` in the window over a
//     fresh data folder: the window opened, its first frame drawn and presented, then the exit.
// Runs to the meta scene are stopped there (SIGKILL: the folder is a throw-away copy). Beside
// the times it prints the shared libraries the program loads before main (the loader's list)
// and those mapped once the meta scene shows (which counts the ones opened on first use).
// Several --game flags compare programs (a copy of the one before a change, say) in one run,
// their starts taking turns so that the machine's load weighs on each alike.
//   ColdStartRun [--runs N] [--game PATH]...
// The returning player's folder alone, to profile its start by hand:
//   ColdStartRun --prepare DIR
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaFight.h"
#include "harness/HeadlessGame.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kMetaShown = "loading screen hidden in scene 'Meta'";
// A run that has not reached the meta scene by then is reported as failed.
constexpr double kRunLimitSeconds = 20.0;

using Clock = std::chrono::steady_clock;

struct Run {
    bool ok = false;
    double seconds = 0.0;
    int libraries = -1;  // mapped when the marker line came; -1 when not counted
};

// The distinct shared objects the process has mapped.
int MappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> objects;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos) objects.insert(path);
    }
    return static_cast<int>(objects.size());
}

// Starts the game with `args`; with a `marker`, stops it once a line of its output holds it
// and times the start up to there, else times the whole run to its exit (status 0 wanted).
Run Start(const std::string& game, const std::vector<std::string>& args, const char* marker) {
    Run run;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::vector<std::string> all{game};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const Clock::time_point begin = Clock::now();
    const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    std::string pending;
    char buffer[4096];
    bool seen = false;
    for (;;) {
        const double left = kRunLimitSeconds - std::chrono::duration<double>(Clock::now() - begin).count();
        pollfd ready{pipeFds[0], POLLIN, 0};
        if (left <= 0.0 || poll(&ready, 1, static_cast<int>(left * 1000.0) + 1) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        if (marker && pending.find(marker) != std::string::npos) {
            run.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            run.libraries = MappedLibraries(pid);
            seen = true;
            kill(pid, SIGKILL);
            break;
        }
        // Only the last line may still be incomplete.
        const std::size_t end = pending.rfind('\n');
        if (end != std::string::npos) pending.erase(0, end + 1);
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (marker) {
        run.ok = seen;
    } else {
        run.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return run;
}

// The libraries the dynamic loader binds before main, as ldd lists them.
int LoadedAtStart(const std::string& game) {
    const std::string command = "env LD_TRACE_LOADED_OBJECTS=1 '" + game + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    int count = 0;
    char line[1024];
    while (fgets(line, sizeof line, pipe))
        if (std::string(line).find("linux-vdso") == std::string::npos) ++count;
    pclose(pipe);
    return count;
}

// A save past the battle tutorial, as a player who has played before has it.
bool PrepareReturningPlayer(const fs::path& dir) {
    HeadlessGame game(dir);
    if (!game.Runner().Boot()) return false;
    MetaFight::Instance()->SetGameplayTutorialCompleted(true);
    VL::MetaSystem::Meta::Instance()->ForceSave();
    return true;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* marker;
    fs::path seed;  // copied into a fresh folder before each run; empty: an empty fresh folder
};

void Report(const Case& c, std::vector<Run> runs) {
    std::vector<double> times;
    int libraries = -1;
    for (const Run& r : runs)
        if (r.ok) {
            times.push_back(r.seconds * 1000.0);
            libraries = std::max(libraries, r.libraries);
        }
    if (times.empty()) {
        std::printf("%-34s failed in every run\n", c.name);
        return;
    }
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    std::printf("%-34s median %7.1f ms  min %7.1f ms  (%zu of %zu runs)", c.name, median, times.front(), n, runs.size());
    if (libraries >= 0) std::printf("  %d libraries mapped at the meta scene", libraries);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 21;
    std::vector<std::string> games;
    if (argc == 3 && std::string(argv[1]) == "--prepare") {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        return PrepareReturningPlayer(argv[2]) ? 0 : 1;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--runs") {
            runs = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--game") {
            games.push_back(value);
        } else {
            std::fprintf(stderr, "ColdStartRun: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    const fs::path root = fs::temp_directory_path() / ("cold-start-" + std::to_string(getpid()));
    fs::create_directories(root);
    const fs::path returning = root / "returning";
    {
        Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
        if (!PrepareReturningPlayer(returning))
            std::fprintf(stderr, "ColdStartRun: the returning player's save could not be prepared\n");
    }
    std::vector<Case> cases{
        {"--help", {"--help"}, nullptr, {}},
        {"--headless --frames 1, fresh", {"--headless", "--frames", "1"}, nullptr, {}},
        {"to the meta scene, returning", {"--headless"}, kMetaShown, returning},
        {"to the meta scene, fresh", {"--headless", "--screen", "Meta"}, kMetaShown, {}},
    };
    if (const char* display = std::getenv("DISPLAY"); display && *display)
        cases.push_back({"window --frames 1, fresh", {"--frames", "1"}, nullptr, {}});
    if (games.empty()) games.push_back(AL_GAME_BINARY);
    std::printf("%d runs of each, interleaved\n", runs);
    std::vector<std::vector<std::vector<Run>>> results(games.size(), std::vector<std::vector<Run>>(cases.size()));
    for (int r = 0; r < runs; ++r)
        for (std::size_t g = 0; g < games.size(); ++g)
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const fs::path dir = root / ("run-" + std::to_string(r) + "-" + std::to_string(g) + "-" + std::to_string(i));
                std::error_code ec;
                fs::remove_all(dir, ec);
                if (cases[i].seed.empty())
                    fs::create_directories(dir);
                else
                    fs::copy(cases[i].seed, dir, fs::copy_options::recursive, ec);
                std::vector<std::string> args = cases[i].args;
                if (args.front() != "--help") {
                    args.push_back("--data-dir");
                    args.push_back(dir.string());
                }
                results[g][i].push_back(Start(games[g], args, cases[i].marker));
                fs::remove_all(dir, ec);
            }
    for (std::size_t g = 0; g < games.size(); ++g) {
        std::printf("%s: %d libraries loaded before main\n", games[g].c_str(), LoadedAtStart(games[g]));
        for (std::size_t i = 0; i < cases.size(); ++i) Report(cases[i], results[g][i]);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
