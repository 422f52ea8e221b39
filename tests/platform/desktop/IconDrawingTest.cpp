#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "platform/desktop/DrawListRenderer.h"
#include "platform/desktop/SvgIcons.h"
#include "support/LogCapture.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// A software renderer drawing into a picture of its own: the window's interface path, without
// a window.
class IconDrawingTest : public testing::Test {
protected:
    static constexpr int kSize = 128;

    void SetUp() override {
        surface = SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
        ASSERT_TRUE(surface);
        renderer = SDL_CreateSoftwareRenderer(surface.get());
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        drawer = std::make_unique<Desktop::DrawListRenderer>(renderer);
        std::string error;
        ASSERT_TRUE(drawer->Initialise(error)) << error;
    }
    void TearDown() override {
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
    }

    // A sprite command showing `texture` over the square from (x, y) (from the bottom left).
    static Engine::DrawCommand Sprite(const std::string& texture, float x, float y, float size, Engine::Color color) {
        Engine::DrawCommand command;
        command.kind = Engine::DrawKind::Sprite;
        command.texture = texture;
        command.sprite = texture;
        command.color = color;
        command.corners = {Engine::Vector3(x, y, 0.0f), Engine::Vector3(x, y + size, 0.0f),
                           Engine::Vector3(x + size, y + size, 0.0f), Engine::Vector3(x + size, y, 0.0f)};
        return command;
    }
    void Draw(const Engine::DrawCommand& command) {
        Engine::DrawList list;
        list.Add(command);
        drawer->Render(list);
    }
    // The picture's pixel (x, y from the top) as r, g, b, a.
    const uint8_t* At(int x, int y) const {
        return static_cast<const uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch + x * 4;
    }

    SurfacePtr surface{nullptr, SDL_FreeSurface};
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Desktop::DrawListRenderer> drawer;
};

bool SetInstalled() { return Desktop::SvgIcons(Desktop::SvgIcons::DefaultSetPath()).SetLoaded(); }

TEST(SvgIconsTest, AnIconIsRasterisedWhiteAtTheAskedSize) {
    if (!SetInstalled()) GTEST_SKIP() << "the icon set was not fetched (scripts/setup)";
    Desktop::SvgIcons icons(Desktop::SvgIcons::DefaultSetPath());
    for (int size : {24, 48, 96}) {
        const Engine::TextureImage image = icons.Rasterise("game-icons:two-coins", size);
        ASSERT_TRUE(image.Valid()) << size;
        EXPECT_EQ(image.width, size);
        EXPECT_EQ(image.height, size);
        int covered = 0;
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            if (image.rgba[i + 3] == 0) continue;
            ++covered;
            EXPECT_EQ(image.rgba[i], 255);
            EXPECT_EQ(image.rgba[i + 2], 255);
        }
        EXPECT_GT(covered, size * size / 10) << "the coins cover a good part of the picture";
        EXPECT_LT(covered, size * size) << "with room around them";
    }
    EXPECT_EQ(Desktop::SvgIcons::SizeFor(30.2f), 32);
    EXPECT_EQ(Desktop::SvgIcons::SizeFor(2.0f), 8);
    EXPECT_EQ(Desktop::SvgIcons::SizeFor(150.0f), 160);
    EXPECT_EQ(Desktop::SvgIcons::SizeFor(5000.0f), 512);
}

TEST_F(IconDrawingTest, AnIconIsDrawnAtItsSizeInTheImagesColour) {
    if (!SetInstalled()) GTEST_SKIP() << "the icon set was not fetched (scripts/setup)";
    TestSupport::LogCapture log;
    Draw(Sprite("game-icons:padlock", 32.0f, 32.0f, 64.0f, Engine::Color(1.0f, 0.0f, 0.0f, 1.0f)));
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t* p = At(x, y);
            if (p[3] == 0) continue;
            const bool within = x >= 32 && x < 96 && y >= 32 && y < 96;
            (within ? inside : outside)++;
            if (within && p[3] == 255) {
                EXPECT_GE(p[0], 250) << "red";
                EXPECT_LE(p[1], 5);
                EXPECT_LE(p[2], 5);
            }
        }
    EXPECT_GT(inside, 64 * 64 / 8) << "the padlock shows";
    EXPECT_EQ(outside, 0) << "and stays in its square";
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(IconDrawingTest, AMissingIconIsDrawnAsAPlaceholderAndWarnedOfOnce) {
    TestSupport::LogCapture log;
    Draw(Sprite("game-icons:no-such-icon", 0.0f, 0.0f, 100.0f, Engine::Color::White()));
    for (int i = 0; i < 3; ++i) Draw(Sprite("game-icons:no-such-icon", 0.0f, 0.0f, 64.0f, Engine::Color::White()));
    // The checker placeholder over the lower-left 64 pixels: its magenta squares show.
    const uint8_t* p = At(16, kSize - 16);
    const uint8_t* q = At(48, kSize - 16);
    const bool magenta = (p[0] == 200 && p[1] == 0 && p[2] == 200) || (q[0] == 200 && q[1] == 0 && q[2] == 200);
    EXPECT_TRUE(magenta) << "a visible placeholder";
    std::vector<std::string> warnings;
    for (const std::string& w : log.Warnings())
        if (w.find("no-such-icon") != std::string::npos || w.find("icon set") != std::string::npos) warnings.push_back(w);
    ASSERT_EQ(warnings.size(), 1u) << "one warning, whatever the sizes it is drawn at";
    if (SetInstalled())
        EXPECT_EQ(warnings[0], "Icon 'game-icons:no-such-icon' is not in the icon set; drawing a placeholder");
}

TEST(SvgIconsTest, AMissingSetGivesNoPicturesAndOneWarningNamingIt) {
    TestSupport::LogCapture log;
    Desktop::SvgIcons icons("/nonexistent/icons.json");
    EXPECT_FALSE(icons.Rasterise("game-icons:two-coins", 32).Valid());
    EXPECT_FALSE(icons.Rasterise("game-icons:key", 48).Valid());
    EXPECT_FALSE(icons.Rasterise("other-set:thing", 48).Valid());
    ASSERT_EQ(log.Warnings().size(), 2u);
    EXPECT_EQ(log.Warnings()[0],
              "The icon set 'game-icons' is not installed (looked for /nonexistent/icons.json; scripts/setup fetches it); "
              "icons are drawn as placeholders");
    EXPECT_NE(log.Warnings()[1].find("'other-set'"), std::string::npos);
}

}  // namespace
