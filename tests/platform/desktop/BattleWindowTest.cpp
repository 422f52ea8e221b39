/*
 * Builds a save with a battle in progress, runs the game binary on it as a child process, and
 * counts pixels in the resulting screenshot to see that both teams' health bars were drawn. The
 * save has to be on disk before the child starts, because the two processes share nothing but that
 * folder. The runs with different flags get separate copies, so what the first one writes cannot
 * change what the second one loads.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>

#include "framework/meta_system/Meta.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaStage.h"
#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Single-quotes text for a POSIX shell, which expands nothing inside such quotes. An embedded
// quote closes the string, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int RunCommand(const std::string& command, std::string& output) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return -1;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    // Releasing the pointer first makes pclose run once, here, where its wait status can be read.
    // A child ended by a signal has no exit code and gives -1, like a pipe that did not open.
    const int raw = pclose(pipe.release());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Pixels within `tolerance` of a colour, over the whole picture.
int CountColour(SDL_Surface* image, int r, int g, int b, int tolerance) {
    int count = 0;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            Uint32 pixel = 0;
            const auto* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
            std::memcpy(&pixel, row + x * image->format->BytesPerPixel, image->format->BytesPerPixel);
            Uint8 pr, pg, pb;
            SDL_GetRGB(pixel, image->format, &pr, &pg, &pb);
            // The channels are compared separately: with a tolerance of 12, (60, 210, 80) counts
            // as (51, 217, 77), being off by 9, 7 and 3.
            if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance) ++count;
        }
    return count;
}

TEST(BattleWindowTest, AScreenshotMidBattleShowsCarsOfBothTeamsAndTheirHealthBars) {
    TestSupport::TempDir dir;
    {
        // A save whose first fight is under way: starting, the game resumes it in the arena.
        TestSupport::LogCapture quiet;
        HeadlessGame game(dir.Path());
        ASSERT_TRUE(game.Runner().Boot());
        auto* stage = dynamic_cast<MetaStage*>(VL::MetaSystem::Meta::Instance()->FindObject("Stage_Outskirts1"));
        ASSERT_NE(stage, nullptr);
        MetaFight::Instance()->Run(stage, StageRunner::LineUp(), true);
        // A player past the battle tutorial, whose start would go into it first.
        MetaFight::Instance()->SetGameplayTutorialCompleted(true);
        VL::MetaSystem::Meta::Instance()->ForceSave();
    }
    // The window's two ways of showing its frames (WindowTest's WindowPictureTest), each over a
    // copy of the save.
    const std::string display = std::getenv("DISPLAY") ? "" : "xvfb-run -a -s '-screen 0 1280x720x24' ";
    for (const char* flags : {"", " --whole-frames"}) {
        SCOPED_TRACE(flags);
        // The second name contains a space, "data --whole-frames", which is why the paths below go
        // through Quote. Both folders lie inside the one being copied, but only its regular files
        // are taken.
        const std::filesystem::path data = dir.Path() / (std::string("data") + flags);
        std::filesystem::create_directories(data);
        for (const auto& file : std::filesystem::directory_iterator(dir.Path()))
            if (file.is_regular_file()) std::filesystem::copy_file(file.path(), data / file.path().filename());
        const std::string shot = (data / "battle.png").string();
        std::string output;
        // Leak detection is off so that a leak report cannot turn the exit status into a failure.
        // The flags stay unquoted so that the shell splits them off as an option of their own.
        const int status = RunCommand(display + "env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + Quote(AL_GAME_BINARY) +
                                          " --frames 900 --screenshot " + Quote(shot) + " --data-dir " + Quote(data.string()) + flags,
                                      output);
        ASSERT_EQ(status, 0) << output;
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> image(IMG_Load(shot.c_str()), SDL_FreeSurface);
        ASSERT_TRUE(image) << IMG_GetError();
        // The bars' colours of the shipped battle settings.
        EXPECT_GT(CountColour(image.get(), 51, 217, 77, 12), 40) << "ally health bars";
        EXPECT_GT(CountColour(image.get(), 230, 51, 38, 12), 40) << "enemy health bars";
    }
}

}  // namespace
