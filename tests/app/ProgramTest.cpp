#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/SourceTree.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The id of a process that has ended, or "" when none could be started.
std::string DeadProcessId() {
    const pid_t child = ::fork();
    if (child < 0) return "";
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// How the game is started: headless (the default) or in a window, and which program file.
struct Start {
    bool headless = true;
    const char* program = AL_GAME_BINARY;
    // Environment variables the run goes without.
    std::vector<std::string> unset;
    // Set for the run.
    std::vector<std::pair<std::string, std::string>> set;
    // The folder the run starts in; empty: the test's own.
    fs::path cwd;
};

// The game started with `args`, its error output going to a file.
class Game {
public:
    Game(const std::vector<std::string>& args, const fs::path& errors, const Start& start = {}) {
        m_pid = ::fork();
        if (m_pid != 0) return;
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::dup2(fd, STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDOUT_FILENO);
        // The program's own leaks are the unit tests' business; these runs check its behaviour.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // A run that falls back to the default data folder keeps it beside the test's files.
        ::setenv("XDG_DATA_HOME", (errors.parent_path() / "xdg-data").c_str(), 1);
        for (const std::string& name : start.unset) ::unsetenv(name.c_str());
        for (const auto& [name, value] : start.set) ::setenv(name.c_str(), value.c_str(), 1);
        if (!start.cwd.empty() && ::chdir(start.cwd.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv{const_cast<char*>(start.program)};
        if (start.headless) argv.push_back(const_cast<char*>("--headless"));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(start.program, argv.data());
        ::_exit(127);
    }
    ~Game() {
        if (m_pid > 0 && !m_done) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    // Waits for the game to end; false when it runs on past `limit`.
    bool Wait(std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(m_pid, &m_status, WNOHANG) == m_pid) return m_done = true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    bool Exited() const { return WIFEXITED(m_status); }
    int ExitCode() const { return WEXITSTATUS(m_status); }

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_done = false;
};

class ProgramTest : public ::testing::Test {
protected:
    TestSupport::TempDir dir;
    fs::path errors = dir.Path() / "stderr.txt";
};

// Playing on without being able to save would lose the whole evening's progress unnoticed.
TEST_F(ProgramTest, ADataFolderThatCannotBeUsedStopsTheStartWithOneClearLine) {
    std::ofstream(dir.Path() / "taken") << "a file";
    const struct {
        fs::path folder;
        std::string reason;
    } cases[] = {
        {dir.Path() / "taken", "a file is in its place"},
        {dir.Path() / "taken" / "data", "\"" + (dir.Path() / "taken").string() + "\" is a file, not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        Game game({"--frames", "1", "--data-dir", c.folder.string()}, errors);
        ASSERT_TRUE(game.Wait());
        ASSERT_TRUE(game.Exited());
        EXPECT_EQ(game.ExitCode(), 1);
        EXPECT_EQ(Slurp(errors), "armored-lanes: cannot keep the game's data in the folder \"" + c.folder.string() +
                                     "\": " + c.reason + "\n");
    }
}

// An empty value, or the next flag where a value belongs, is a mistake to be told of: not a
// request for the default folder, nor the name of a folder to make ("--data-dir --headless").
TEST_F(ProgramTest, AFlagsValueThatIsEmptyOrAnotherFlagIsRefusedWithStatus2) {
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--frames", "1", "--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        {{"--frames", "1", "--assets", ""}, "--assets needs a value, not an empty one"},
        {{"--frames", "1", "--scene", ""}, "--scene needs a value, not an empty one"},
        {{"--data-dir", "--headless", "--frames", "5"}, "--data-dir needs a value, not '--headless' (a value cannot begin with --)"},
        {{"--data-dir", "--help", "--frames", "1"}, "--data-dir needs a value, not '--help' (a value cannot begin with --)"},
        {{"--assets", "--data-dir", "data"}, "--assets needs a value, not '--data-dir' (a value cannot begin with --)"},
        {{"--screen", "--frames", "5"}, "--screen needs a value, not '--frames' (a value cannot begin with --)"},
        {{"--frames", "--dev"}, "--frames needs a value, not '--dev' (a value cannot begin with --)"},
    };
    const fs::path work = dir.Path() / "work";
    fs::create_directories(work);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Start start;
        start.cwd = work;
        Game game(c.args, errors, start);
        ASSERT_TRUE(game.Wait());
        ASSERT_TRUE(game.Exited());
        EXPECT_EQ(game.ExitCode(), 2);
        EXPECT_EQ(Slurp(errors).rfind("armored-lanes: " + c.line + "\nusage: ", 0), 0u) << Slurp(errors);
        EXPECT_TRUE(fs::is_empty(work)) << "the refused start made " << fs::directory_iterator(work)->path();
    }
}

// Game data that cannot be there are named once, before anything else is tried: the folder and
// why, and no data folder is made for a game that cannot start.
TEST_F(ProgramTest, AnAssetsFolderWithoutGameDataStopsTheStartWithOneClearLine) {
    fs::create_directories(dir.Path() / "empty");
    std::ofstream(dir.Path() / "assets.zip") << "not a folder";
    const struct {
        fs::path folder;
        std::string reason;
    } cases[] = {
        {dir.Path() / "empty", "the folder \"" + (dir.Path() / "empty").string() + "\" holds no game data (no Resources folder in it)"},
        {dir.Path() / "none", "the game data folder \"" + (dir.Path() / "none").string() + "\" does not exist"},
        {dir.Path() / "assets.zip", "the game data folder \"" + (dir.Path() / "assets.zip").string() + "\" is a file, not a folder"},
    };
    const fs::path data = dir.Path() / "data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        Game game({"--frames", "60", "--assets", c.folder.string(), "--data-dir", data.string()}, errors);
        ASSERT_TRUE(game.Wait());
        ASSERT_TRUE(game.Exited());
        EXPECT_EQ(game.ExitCode(), 1);
        EXPECT_EQ(Slurp(errors), "armored-lanes: " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(data));
    }
}

// A screen or scene name the game does not know is refused before the data folder is made.
TEST_F(ProgramTest, AnUnknownScreenOrSceneIsRefusedBeforeTheDataFolderIsMade) {
    struct Case {
        const char* flag;
        std::string refusal;
    };
    const Case cases[] = {
        {"--screen", "armored-lanes: there is no screen named 'Nowhere' (--screen list names them)\n"},
        {"--scene", "armored-lanes: there is no scene named 'Nowhere'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const fs::path data = dir.Path() / (std::string("data") + c.flag);
        Game game({"--headless", "--frames", "1", c.flag, "Nowhere", "--data-dir", data.string()}, errors);
        ASSERT_TRUE(game.Wait());
        ASSERT_TRUE(game.Exited());
        EXPECT_EQ(game.ExitCode(), 2);
        EXPECT_EQ(Slurp(errors), c.refusal);
        EXPECT_FALSE(fs::exists(data));
    }
}

// A termination request, Ctrl-C or a closed terminal quits the orderly way: the preferences
// are written and the program ends normally.
TEST_F(ProgramTest, AQuitSignalEndsTheGameTheOrderlyWay) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const fs::path data = dir.Path() / ("data-" + std::to_string(signal));
        Game game({"--real-time", "--data-dir", data.string()}, errors);
        // The folder is made after the handlers are in place.
        for (int i = 0; i < 3000 && !fs::exists(data); ++i) std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(fs::exists(data));
        std::this_thread::sleep_for(200ms);
        ASSERT_EQ(::kill(game.Pid(), signal), 0);
        ASSERT_TRUE(game.Wait());
        ASSERT_TRUE(game.Exited()) << "the signal ended the process: " << Slurp(errors);
        EXPECT_EQ(game.ExitCode(), 0);
        EXPECT_TRUE(fs::exists(data / "prefs.json"));
    }
}

// What a killed run left half written beside the save and the preferences goes at the next
// start; what a running process is writing now stays.
TEST_F(ProgramTest, TheStartRemovesStaleTemporariesOfTheSaveAndThePreferences) {
    const std::string dead = DeadProcessId();
    ASSERT_FALSE(dead.empty());
    const std::string live = std::to_string(::getpid());
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    for (const std::string& name : {"meta.save.tmp-" + dead + "-0", "prefs.json.tmp-" + dead + "-4",
                                    "meta.save.tmp-" + live + "-1", "notes.tmp-" + dead + "-0"})
        std::ofstream(data / name) << "half";
    Game game({"--frames", "1", "--data-dir", data.string()}, errors);
    ASSERT_TRUE(game.Wait());
    EXPECT_EQ(game.ExitCode(), 0) << Slurp(errors);
    EXPECT_FALSE(fs::exists(data / ("meta.save.tmp-" + dead + "-0")));
    EXPECT_FALSE(fs::exists(data / ("prefs.json.tmp-" + dead + "-4")));
    EXPECT_TRUE(fs::exists(data / ("meta.save.tmp-" + live + "-1")));
    EXPECT_TRUE(fs::exists(data / ("notes.tmp-" + dead + "-0")));
}

// Every file the game writes atomically into its data folder gets the same cleaning at start.
TEST_F(ProgramTest, TheStartRemovesStaleTemporariesOfEveryFileWrittenAtomically) {
    const std::string dead = DeadProcessId();
    ASSERT_FALSE(dead.empty());
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    const std::vector<std::string> stale = {"install_id.tmp-" + dead + "-0", "LocalStorePending.json.tmp-" + dead + "-3",
                                            "AnalyticsOneTime.dat.tmp-" + dead + "-12"};
    for (const std::string& name : stale) std::ofstream(data / name) << "half";
    Game game({"--frames", "1", "--data-dir", data.string()}, errors);
    ASSERT_TRUE(game.Wait());
    EXPECT_EQ(game.ExitCode(), 0) << Slurp(errors);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(data / name)) << name;
}

// Damaged game data stops the start with the asset and field named, and the program says it
// failed: a script or a launcher must not take a refused start for a normal quit.
TEST_F(ProgramTest, DamagedGameDataEndsTheProgramWithAFailureStatus) {
    const fs::path assets = dir.Path() / "assets";
    fs::copy(TestSupport::SourceTree() / "assets", assets, fs::copy_options::recursive);
    const fs::path balance = assets / "Resources" / "Balance" / "MetaBalance.json";
    std::string text = Slurp(balance);
    const std::string field = "\"keyGenerationTime\": ";
    const std::size_t at = text.find(field);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = text.find(',', at);
    text.replace(at, end - at, field + "0");
    std::ofstream(balance, std::ios::binary | std::ios::trunc) << text;

    Game game({"--frames", "3000", "--assets", assets.string(), "--data-dir", (dir.Path() / "data").string()},
              errors);
    ASSERT_TRUE(game.Wait());
    ASSERT_TRUE(game.Exited());
    EXPECT_EQ(game.ExitCode(), 1);
    EXPECT_NE(Slurp(errors).find("Balance/MetaBalance: keyGenerationTime: must be greater than 0, is 0"),
              std::string::npos)
        << Slurp(errors);
}

// A start refused because no window can be opened leaves the disk as it was: no preferences,
// save or install id in the data folder given or in the default one, whether the display is
// missing (told before any folder is made) or the window system cannot be started (told when
// the window opens).
TEST_F(ProgramTest, AStartRefusedForWantOfADisplayWritesNothing) {
    const fs::path data = dir.Path() / "data", defaultFolder = dir.Path() / "xdg-data";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> display;
        std::string line;
    } cases[] = {
        {"no display, the default data folder", {"--frames", "1"}, {},
         "armored-lanes: no display to open a window on (set DISPLAY, or run with --headless)\n"},
        {"no display, a data folder given", {"--frames", "1", "--data-dir", data.string()}, {},
         "armored-lanes: no display to open a window on (set DISPLAY, or run with --headless)\n"},
        {"a window system that cannot start", {"--frames", "1"}, {{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "none"}},
         "armored-lanes: could not start the video system: none not available\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start start;
        start.headless = false;
        start.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
        start.set = c.display;
        Game game(c.args, errors, start);
        ASSERT_TRUE(game.Wait());
        ASSERT_TRUE(game.Exited()) << Slurp(errors);
        EXPECT_EQ(game.ExitCode(), 1);
        const std::string said = Slurp(errors);
        EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        for (const fs::path& folder : {data, defaultFolder}) {
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                EXPECT_FALSE(it->is_regular_file()) << it->path();
        }
    }
}

// A headless start to the meta scene loads neither a graphics driver (libepoxy opens one when
// a window's context is first used) nor the network library, which drag in many more; libcurl
// comes when a request is first posted.
TEST_F(ProgramTest, AHeadlessStartToTheMetaSceneLoadsNoGraphicsDriverAndNoNetworkLibrary) {
    Start start;
    start.set = {{"LD_DEBUG", "files"}};
    Game game({"--screen", "Meta", "--frames", "120", "--data-dir", (dir.Path() / "data").string()}, errors, start);
    ASSERT_TRUE(game.Wait());
    EXPECT_EQ(game.ExitCode(), 0);
    const std::string loaded = Slurp(errors);
    ASSERT_NE(loaded.find("file=libstdc++"), std::string::npos) << "the loader's list of files is there";
    ASSERT_NE(loaded.find("loading screen hidden in scene 'Meta'"), std::string::npos) << "the meta scene showed";
    for (const char* library : {"libGL", "libEGL", "libcurl"})
        EXPECT_EQ(loaded.find(std::string("file=") + library), std::string::npos) << library;
}

}  // namespace
