#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>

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

// Every entry of the picture list photographed in the game's window at one size, each over a
// new data folder, all under one virtual display when there is no display. (The same entries'
// labels are measured against their rects and each other by ScreenTextFitTest at both sizes.) The pictures
// go to AL_SCREENSHOT_DIR when it is set (to look at them), else to a folder of the test's.
void PictureEveryScreen(int width, int height) {
    TestSupport::TempDir dir;
    const char* keep = std::getenv("AL_SCREENSHOT_DIR");
    const fs::path shots = keep ? fs::path(keep) : dir.Path() / "shots";
    fs::create_directories(shots);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // One small script a picture, two at a time (the machine's other work goes on).
    const fs::path scripts = dir.Path() / "scripts";
    fs::create_directories(scripts);
    for (const ScreenPictures::Entry& entry : ScreenPictures::Entries()) {
        const fs::path data = dir.Path() / ("data-" + std::string(entry.name));
        const fs::path shot = shots / (std::string(entry.name) + "-" + size + ".png");
        std::ofstream(scripts / (std::string(entry.name) + ".sh"))
            << "env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + Quote(AL_GAME_BINARY) + " --screen " +
                   Quote(entry.name) + (std::strcmp(entry.name, "Cheats") == 0 ? " --dev" : "") + " --size " + size +
                   " --frames " + std::to_string(kFrames) + " --screenshot " + Quote(shot.string()) + " --data-dir " +
                   Quote(data.string()) + " >/dev/null 2>&1 || echo " + Quote(std::string(entry.name) + " failed") + "\n";
    }
    const std::string all = "cd " + Quote(scripts.string()) + " && ls | xargs -P 2 -n 1 sh";
    const fs::path run = dir.Path() / "shots.sh";
    if (std::getenv("DISPLAY"))
        std::ofstream(run) << all << "\n";
    else
        std::ofstream(run) << "xvfb-run -a -s '-screen 0 " + size + "x24' sh -c " + Quote(all) + "\n";
    std::string output;
    ASSERT_EQ(RunScript(run, output), 0) << output;
    EXPECT_EQ(output, "");
    for (const ScreenPictures::Entry& entry : ScreenPictures::Entries()) {
        const fs::path shot = shots / (std::string(entry.name) + "-" + size + ".png");
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(IMG_Load(shot.c_str()), SDL_FreeSurface);
        ASSERT_TRUE(picture) << entry.name << ": " << IMG_GetError();
        EXPECT_EQ(picture->w, width) << entry.name;
        EXPECT_EQ(picture->h, height) << entry.name;
        // Something is drawn: the picture has many colours, not a cleared window.
        std::set<Uint32> colours;
        const int bytes = picture->format->BytesPerPixel;
        for (int y = 0; y < picture->h && colours.size() < 64; y += 7)
            for (int x = 0; x < picture->w && colours.size() < 64; x += 7) {
                Uint32 pixel = 0;
                std::memcpy(&pixel, static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * bytes, bytes);
                colours.insert(pixel);
            }
        EXPECT_GE(colours.size(), 64u) << entry.name << " shows next to nothing";
    }
}

TEST(ScreenShotsTest, EveryScreenAndWindowIsPicturedAt1280x720) { PictureEveryScreen(1280, 720); }

TEST(ScreenShotsTest, EveryScreenAndWindowIsPicturedAt1920x1080) { PictureEveryScreen(1920, 1080); }

}  // namespace
