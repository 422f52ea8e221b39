#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/scenes/ScreenPictures.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The frame photographed: the meta scene stands and the entry's screen or window has opened.
constexpr int kFrames = 100;

// Quotes one argument for the shell; the names come from the picture list, the paths from the
// test's own folder.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int RunScript(const fs::path& script, std::string& output) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("sh " + Quote(script.string()) + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return -1;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    const int raw = pclose(pipe.release());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// How a picture differs from the reference scaled to its size: both are cut into the same
// grid of cells and each cell's mean colour compared by its channel that differs most (0-255).
struct Difference {
    double mean = 0.0;       // over all cells
    double farCells = 0.0;   // share of the cells that differ by more than kFarCell
};
constexpr int kCellsAcross = 64, kCellsDown = 36;
constexpr double kFarCell = 16.0;
// Frames, gaps and pictures in proportion differ only by how finely they are drawn; a frame
// drawn in screen pixels, a gap that shrinks or a text laid out anew moves whole cells.
constexpr double kMostMean = 1.5, kMostFarCells = 0.02;

// Entries pictured mid-motion that differs from run to run (the crate's burst scatters its
// pieces anew each time), which no picture of another run matches.
bool IsMoving(const std::string& name) { return name == "VehicleReveal"; }

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

Surface Load(const fs::path& path) {
    Surface loaded(IMG_Load(path.c_str()), SDL_FreeSurface);
    if (!loaded) return loaded;
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
}

std::vector<double> CellMeans(const SDL_Surface& picture) {
    std::vector<double> cells(kCellsAcross * kCellsDown * 3, 0.0);
    for (int cy = 0; cy < kCellsDown; ++cy)
        for (int cx = 0; cx < kCellsAcross; ++cx) {
            const int x0 = cx * picture.w / kCellsAcross, x1 = (cx + 1) * picture.w / kCellsAcross;
            const int y0 = cy * picture.h / kCellsDown, y1 = (cy + 1) * picture.h / kCellsDown;
            double sum[3] = {0.0, 0.0, 0.0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const auto* p = static_cast<const Uint8*>(picture.pixels) + y * picture.pitch + x * 4;
                    for (int k = 0; k < 3; ++k) sum[k] += p[k];
                }
            const double count = std::max(1, (x1 - x0) * (y1 - y0));
            for (int k = 0; k < 3; ++k) cells[(cy * kCellsAcross + cx) * 3 + k] = sum[k] / count;
        }
    return cells;
}

Difference Compare(const SDL_Surface& picture, const SDL_Surface& reference) {
    const std::vector<double> a = CellMeans(picture), b = CellMeans(reference);
    Difference d;
    const int cells = kCellsAcross * kCellsDown;
    for (int i = 0; i < cells; ++i) {
        double most = 0.0;
        for (int k = 0; k < 3; ++k) most = std::max(most, std::fabs(a[i * 3 + k] - b[i * 3 + k]));
        d.mean += most / cells;
        if (most > kFarCell) d.farCells += 1.0 / cells;
    }
    return d;
}

std::string SizeName(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Photographs every entry of the picture list in the game's window at one size into `shots`
// (<entry>-<size>.png), each over a new data folder (whose install id, which the player's card
// shows, is always the same), all under one virtual display when there is no display, with the
// game's `flags` added; returns what the runs said went wrong, empty when none did.
std::string TakePictures(int width, int height, const fs::path& shots, const fs::path& work, const std::string& flags = "") {
    const std::string size = SizeName(width, height);
    // One small script a picture, three at a time (the machine's other work goes on).
    const fs::path scripts = work / ("scripts-" + size);
    fs::create_directories(scripts);
    fs::create_directories(shots);
    for (const ScreenPictures::Entry& entry : ScreenPictures::Entries()) {
        const fs::path data = work / ("data-" + size + "-" + std::string(entry.name));
        const fs::path shot = shots / (std::string(entry.name) + "-" + size + ".png");
        fs::create_directories(data);
        std::ofstream(data / "install_id") << "0123456789abcdef0123456789abcdef";
        std::ofstream(scripts / (std::string(entry.name) + ".sh"))
            << "env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + Quote(AL_GAME_BINARY) + " --screen " +
                   Quote(entry.name) + (std::strcmp(entry.name, "Cheats") == 0 ? " --dev" : "") + " --size " + size +
                   " --frames " + std::to_string(kFrames) + " --screenshot " + Quote(shot.string()) + " --data-dir " +
                   Quote(data.string()) + flags + " >/dev/null 2>&1 || echo " + Quote(std::string(entry.name) + " failed") + "\n";
    }
    const std::string all = "cd " + Quote(scripts.string()) + " && ls | xargs -P 3 -n 1 sh";
    const fs::path run = work / ("shots-" + size + ".sh");
    if (std::getenv("DISPLAY"))
        std::ofstream(run) << all << "\n";
    else
        std::ofstream(run) << "xvfb-run -a -s '-screen 0 " + size + "x24' sh -c " + Quote(all) + "\n";
    std::string output;
    if (RunScript(run, output) != 0) return "the pictures' run failed: " + output;
    return output;
}

// The newest change time of the game's binary and of its data: pictures taken after it show
// what this build shows.
fs::file_time_type NewestInput() {
    std::error_code ec;
    fs::file_time_type newest = fs::last_write_time(AL_GAME_BINARY, ec);
    if (const char* assets = std::getenv("AL_ASSETS_DIR"))
        for (auto it = fs::recursive_directory_iterator(assets, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) newest = std::max(newest, it->last_write_time(ec));
    return newest;
}

// The pictures at 1280x720 that the other sizes are compared with: taken once for this build
// and its data into a folder beside the game's binary, under a lock, so that the tests of each
// size, run side by side, take them once between them.
fs::path ReferencePictures(std::string& faults) {
    const fs::path folder = fs::path(AL_GAME_BINARY).parent_path() / "screen-pictures-1280x720";
    fs::create_directories(folder);
    const fs::path lockPath = folder / "lock";
    const int lock = open(lockPath.c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0) flock(lock, LOCK_EX);
    const fs::path stamp = folder / "taken";
    std::error_code ec;
    const bool fresh = fs::exists(stamp, ec) && fs::last_write_time(stamp, ec) >= NewestInput();
    if (!fresh) {
        fs::remove(stamp, ec);
        TestSupport::TempDir work;
        faults = TakePictures(1280, 720, folder, work.Path());
        if (faults.empty()) std::ofstream(stamp) << "taken\n";
    }
    if (lock >= 0) {
        flock(lock, LOCK_UN);
        close(lock);
    }
    return folder;
}

// Every entry of the picture list photographed at one size. (The same entries' labels are
// measured against their rects, their frames and each other by ScreenTextFitTest at the same
// sizes.) The pictures go to AL_SCREENSHOT_DIR when it is set (to look at them), else to a
// folder of the test's. Each is of the window's size and shows something; at a size other than
// 1280x720 it is the 1280x720 picture scaled: frames, gaps and pictures in proportion.
void PictureEveryScreen(int width, int height) {
    TestSupport::TempDir dir;
    const char* keep = std::getenv("AL_SCREENSHOT_DIR");
    const bool reference = width == 1280 && height == 720;
    std::string faults;
    const fs::path shots = reference && !keep ? ReferencePictures(faults) : keep ? fs::path(keep) : dir.Path() / "shots";
    if (!reference || keep) faults = TakePictures(width, height, shots, dir.Path());
    EXPECT_EQ(faults, "");
    const fs::path references = reference ? shots : ReferencePictures(faults);
    EXPECT_EQ(faults, "");
    const std::string size = SizeName(width, height);
    for (const ScreenPictures::Entry& entry : ScreenPictures::Entries()) {
        const fs::path shot = shots / (std::string(entry.name) + "-" + size + ".png");
        Surface picture = Load(shot);
        ASSERT_TRUE(picture) << entry.name << ": " << IMG_GetError();
        EXPECT_EQ(picture->w, width) << entry.name;
        EXPECT_EQ(picture->h, height) << entry.name;
        // Something is drawn: the picture has many colours, not a cleared window.
        std::set<Uint32> colours;
        for (int y = 0; y < picture->h && colours.size() < 64; y += 7)
            for (int x = 0; x < picture->w && colours.size() < 64; x += 7) {
                Uint32 pixel = 0;
                std::memcpy(&pixel, static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4, 4);
                colours.insert(pixel);
            }
        EXPECT_GE(colours.size(), 64u) << entry.name << " shows next to nothing";
        if (reference || IsMoving(entry.name)) continue;
        Surface scaled = Load(references / (std::string(entry.name) + "-1280x720.png"));
        ASSERT_TRUE(scaled) << entry.name << " at 1280x720: " << IMG_GetError();
        const Difference d = Compare(*picture, *scaled);
        EXPECT_TRUE(d.mean <= kMostMean && d.farCells <= kMostFarCells)
            << entry.name << " at " << size << " differs from its 1280x720 picture scaled: by " << d.mean
            << " on average, " << d.farCells * 100.0 << "% of its cells by more than " << kFarCell;
    }
}

TEST(ScreenShotsTest, EveryScreenAndWindowIsPicturedAt1280x720) { PictureEveryScreen(1280, 720); }

// The window shows a frame in one of two ways: where it keeps its frames (on a software
// rasteriser, as under the tests' virtual display) it draws again only what changed over the
// frame kept and copies that to the window; else, and with --whole-frames, it draws every frame
// whole and swaps. A screenshot run shows its last frames either way before it photographs one,
// and both ways give the same picture, pixel for pixel.
TEST(ScreenShotsTest, EveryScreenAndWindowDrawnInWholeFramesIsItsPictureAt1280x720) {
    std::string faults;
    const fs::path references = ReferencePictures(faults);
    EXPECT_EQ(faults, "");
    TestSupport::TempDir dir;
    const fs::path shots = dir.Path() / "shots";
    EXPECT_EQ(TakePictures(1280, 720, shots, dir.Path(), " --whole-frames"), "");
    for (const ScreenPictures::Entry& entry : ScreenPictures::Entries()) {
        if (IsMoving(entry.name)) continue;
        const std::string file = std::string(entry.name) + "-1280x720.png";
        Surface whole = Load(shots / file), kept = Load(references / file);
        ASSERT_TRUE(whole && kept) << entry.name << ": " << IMG_GetError();
        ASSERT_TRUE(whole->w == kept->w && whole->h == kept->h) << entry.name;
        int differing = 0;
        int left = whole->w, top = whole->h, right = -1, bottom = -1;
        for (int y = 0; y < whole->h; ++y)
            for (int x = 0; x < whole->w; ++x) {
                const auto* a = static_cast<const Uint8*>(whole->pixels) + y * whole->pitch + x * 4;
                const auto* b = static_cast<const Uint8*>(kept->pixels) + y * kept->pitch + x * 4;
                if (std::memcmp(a, b, 3) == 0) continue;
                ++differing;
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
            }
        EXPECT_EQ(differing, 0) << entry.name << " drawn in whole frames differs from its picture over kept frames in "
                                << differing << " pixels, from (" << left << ", " << top << ") to (" << right << ", "
                                << bottom << ")";
    }
}

TEST(ScreenShotsTest, EveryScreenAndWindowAt1024x576IsItsPictureAt1280x720Scaled) { PictureEveryScreen(1024, 576); }

TEST(ScreenShotsTest, EveryScreenAndWindowAt1920x1080IsItsPictureAt1280x720Scaled) { PictureEveryScreen(1920, 1080); }

TEST(ScreenShotsTest, EveryScreenAndWindowAt3840x2160IsItsPictureAt1280x720Scaled) { PictureEveryScreen(3840, 2160); }

}  // namespace
