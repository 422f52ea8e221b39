#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Screen.h"
#include "game/scenes/ScreenPictures.h"
#include "game/ui_kit/TextFit.h"
#include "harness/HeadlessGame.h"
#include "platform/desktop/DrawListRenderer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Every screen and window of the picture list, opened over a new game at one window size, its
// labels measured with the fonts the window draws them in.
void ExpectEveryScreenFits(int width, int height) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        Desktop::DrawListRenderer fonts(renderer);
        std::string error;
        ASSERT_TRUE(fonts.Initialise(error)) << error;
        for (const ScreenPictures::Entry& entry : ScreenPictures::Entries()) {
            TestSupport::TempDir data;
            TestSupport::LogCapture quiet;
            HeadlessGame game(data.Path());
            Engine::Screen::SetSize(width, height);
            ASSERT_TRUE(game.Runner().Boot()) << entry.name;
            ASSERT_TRUE(ScreenPictures::OpenWhenReady(entry.name));
            for (int i = 0; i < 120 && Engine::GameObject::Find("ScreenPictureOpener"); ++i) game.Runtime().Step(1.0f / 60.0f);
            EXPECT_EQ(Engine::GameObject::Find("ScreenPictureOpener"), nullptr) << entry.name << " opened";
            game.Runtime().StepFrames(30, 1.0f / 60.0f);
            std::string report;
            for (const TextFit::Overflow& overflow : TextFit::FindOverflows(game.Runtime())) report += "\n  " + overflow.Describe();
            EXPECT_TRUE(report.empty()) << entry.name << " at " << width << "x" << height << ":" << report;
        }
    }
    Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
    SDL_DestroyRenderer(renderer);
}

TEST(ScreenTextFitTest, NoLabelOfAnyScreenOverflowsItsRectAt1280x720) { ExpectEveryScreenFits(1280, 720); }

TEST(ScreenTextFitTest, NoLabelOfAnyScreenOverflowsItsRectAt1920x1080) { ExpectEveryScreenFits(1920, 1080); }

}  // namespace
