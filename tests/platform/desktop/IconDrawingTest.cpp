#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/DataFolder.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureImages.h"
#include "platform/desktop/GlUiRenderer.h"
#include "platform/desktop/SvgIcons.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "tests/platform/desktop/OffscreenGlContext.h"

namespace {

// The window's interface renderer drawing into a picture of its own, in an OpenGL context of
// SDL's offscreen driver: the window's interface path, without a window.
class IconDrawingTest : public testing::Test {
protected:
    static constexpr int kSize = 128;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(gl.Open("IconDrawingTest", kSize, kSize));
        // A picture of its own to draw into, read back after each draw.
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        drawer = std::make_unique<Desktop::GlUiRenderer>();
        std::string error;
        ASSERT_TRUE(drawer->Initialise(error)) << error;
    }
    void TearDown() override {
        drawer.reset();
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (target) glDeleteTextures(1, &target);
        gl.Close();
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
    // Draws the command alone over a clear picture and reads the picture back.
    void Draw(const Engine::DrawCommand& command) {
        Engine::DrawList list;
        list.Add(command);
        Draw(list);
    }
    void Draw(const Engine::DrawList& list) {
        drawer->Prepare(list, kSize, kSize, false);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawer->Draw();
        pixels.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // The picture's pixel (x, y from the top) as r, g, b, a; OpenGL reads rows from the bottom.
    const uint8_t* At(int x, int y) const { return pixels.data() + (static_cast<std::size_t>(kSize - 1 - y) * kSize + x) * 4; }

    TestSupport::OffscreenGlContext gl;
    unsigned target = 0, framebuffer = 0;
    std::vector<uint8_t> pixels;
    std::unique_ptr<Desktop::GlUiRenderer> drawer;
};

// A 16-pixel picture: a white frame `edge` pixels wide round a clear middle.
Engine::TextureImage FramePicture(int edge) {
    Engine::TextureImage picture;
    picture.width = picture.height = 16;
    picture.rgba.assign(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x < edge || y < edge || x >= 16 - edge || y >= 16 - edge)
                for (int k = 0; k < 4; ++k) picture.rgba[(y * 16 + x) * 4 + k] = 255;
    return picture;
}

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

// A described icon the set does not have draws as a placeholder: every shipped description
// names one the set has.
TEST(SvgIconsTest, EveryShippedIconDescriptionNamesAnIconOfTheSet) {
    if (!SetInstalled()) GTEST_SKIP() << "the icon set was not fetched (scripts/setup)";
    Desktop::SvgIcons icons(Desktop::SvgIcons::DefaultSetPath());
    const std::filesystem::path folder = Engine::DataFolder::AssetsPath() / "Resources" / "Sprites";
    int described = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json description = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(description.is_discarded()) << entry.path();
        if (!description.contains("icon")) continue;
        ++described;
        const std::string icon = description["icon"].get<std::string>();
        EXPECT_TRUE(icons.Rasterise(icon, 32).Valid()) << entry.path().filename() << ": " << icon;
    }
    EXPECT_GT(described, 0);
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
    if (SetInstalled()) {
        EXPECT_EQ(warnings[0], "Icon 'game-icons:no-such-icon' is not in the icon set; drawing a placeholder");
    }
}

// The second picture reaches past the rows the atlas page opened with, so the page grows while
// the list is built: the first, already placed in the list, is still drawn from where it was
// packed.
TEST_F(IconDrawingTest, PicturesPackedBeforeTheirPageGrewDrawFromTheirPlace) {
    const auto solid = [](int width, int height, Engine::Color colour) {
        Engine::TextureImage image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = static_cast<uint8_t>(colour.r * 255.0f);
            image.rgba[i + 1] = static_cast<uint8_t>(colour.g * 255.0f);
            image.rgba[i + 2] = static_cast<uint8_t>(colour.b * 255.0f);
            image.rgba[i + 3] = 255;
        }
        return image;
    };
    ASSERT_TRUE(Engine::TextureImages::Register("AtlasGrowthLow", solid(8, 8, Engine::Color(1.0f, 0.0f, 0.0f, 1.0f))));
    ASSERT_TRUE(Engine::TextureImages::Register("AtlasGrowthTall", solid(8, 3 * Desktop::GlAtlas::kFirstRows, Engine::Color(0.0f, 1.0f, 0.0f, 1.0f))));
    Engine::DrawList list;
    list.Add(Sprite("AtlasGrowthLow", 0.0f, 0.0f, 32.0f, Engine::Color::White()));
    list.Add(Sprite("AtlasGrowthTall", 64.0f, 0.0f, 32.0f, Engine::Color::White()));
    Draw(list);
    Engine::TextureImages::Unregister("AtlasGrowthLow");
    Engine::TextureImages::Unregister("AtlasGrowthTall");
    for (int y : {kSize - 31, kSize - 16, kSize - 1}) {
        const uint8_t* low = At(16, y);
        EXPECT_EQ(std::vector<int>(low, low + 4), (std::vector<int>{255, 0, 0, 255})) << "row " << y;
        const uint8_t* tall = At(80, y);
        EXPECT_EQ(std::vector<int>(tall, tall + 4), (std::vector<int>{0, 255, 0, 255})) << "row " << y;
    }
}

// The set file is scanned for where each icon lies and a description is read when drawn:
// the members around "icons" in any order, names with escapes, strings holding brackets, an
// icon's own size, aliases; a file whose structure breaks off is no set.
TEST(SvgIconsTest, IconsAreFoundInTheSetFileWhereverItsMembersLie) {
    TestSupport::TempDir dir;
    const std::string square = R"(<rect width=\"10\" height=\"10\" fill=\"currentColor\"/>)";
    const std::string set = R"({"icons": {"br\u0061ce": {"body": ")" + square + R"(", "note": "} ] {"},
                                  "wide": {"body": ")" + square + R"(", "width": 20, "height": 10},
                                  "broken": {"nobody": 1}},
                       "aliases": {"alias": {"parent": "brace"}}, "info": [1, {"a": "]"}], "prefix": "test", "width": 10})";
    std::ofstream(dir.Path() / "set.json") << set;
    std::ofstream(dir.Path() / "cut.json") << set.substr(0, set.size() / 2);
    TestSupport::LogCapture log;
    Desktop::SvgIcons icons((dir.Path() / "set.json").string());
    const auto covered = [](const Engine::TextureImage& image) {
        int count = 0;
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) count += image.rgba[i] > 128;
        return count;
    };
    const Engine::TextureImage brace = icons.Rasterise("test:brace", 16);
    ASSERT_TRUE(brace.Valid());
    EXPECT_EQ(covered(brace), 16 * 16) << "the square fills its 10 x 10 view";
    EXPECT_EQ(covered(icons.Rasterise("test:alias", 16)), 16 * 16);
    // Twice as wide as high: the square fills the left half, the picture centred.
    const Engine::TextureImage wide = icons.Rasterise("test:wide", 16);
    ASSERT_TRUE(wide.Valid());
    EXPECT_NEAR(covered(wide), 16 * 16 / 4, 16);
    EXPECT_FALSE(icons.Rasterise("test:broken", 16).Valid());
    EXPECT_FALSE(icons.Rasterise("test:note", 16).Valid());
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Icon 'test:broken' is not in the icon set; drawing a placeholder",
                                                        "Icon 'test:note' is not in the icon set; drawing a placeholder"}));
    EXPECT_FALSE(Desktop::SvgIcons((dir.Path() / "cut.json").string()).SetLoaded());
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

// A frame's border is cut from its picture in the picture's pixels and drawn at the command's
// border scale, so that on a canvas scaled up the frame is as much thicker as the quad is larger.
TEST_F(IconDrawingTest, ANineSlicedFrameIsDrawnAtItsBorderScale) {
    // A 16-pixel picture: a 4-pixel white frame round a clear middle.
    ASSERT_TRUE(Engine::TextureImages::Register("IconDrawingTest/Frame", FramePicture(4)));
    struct Case {
        float scale;
        int edge;  // the frame's width on the picture drawn
    };
    for (const Case c : {Case{1.0f, 4}, Case{3.0f, 12}, Case{0.5f, 2}}) {
        Engine::DrawCommand frame = Sprite("IconDrawingTest/Frame", 16.0f, 16.0f, 96.0f, Engine::Color::White());
        frame.border = Engine::Vector4(4.0f, 4.0f, 4.0f, 4.0f);
        frame.borderScale = c.scale;
        Draw(frame);
        // Across the middle row from the quad's left edge (x 16): frame, then the clear middle.
        EXPECT_GT(At(16 + c.edge - 1, 64)[3], 200) << c.scale;
        EXPECT_LT(At(16 + c.edge + 1, 64)[3], 50) << c.scale;
        EXPECT_GT(At(16 + 96 - c.edge, 64)[3], 200) << c.scale << " on the right";
        EXPECT_LT(At(16 + 96 - c.edge - 2, 64)[3], 50) << c.scale << " on the right";
    }
}

// A frame's middle slice is left out when every pixel it reads is clear: what lies under the
// hollow shows as it was, and a middle holding any pixel that is not clear is drawn.
TEST_F(IconDrawingTest, AFramesHollowShowsWhatLiesUnderItAndAnythingInItIsDrawn) {
    struct Case {
        const char* name;
        bool dot;  // one red pixel off the middle, inside the middle slice
    };
    for (const Case c : {Case{"IconDrawingTest/Hollow", false}, Case{"IconDrawingTest/HollowWithDot", true}}) {
        // 16 pixels: a 3-pixel white frame round a clear middle, the border cut at 4.
        Engine::TextureImage picture = FramePicture(3);
        if (c.dot) {
            uint8_t* dot = &picture.rgba[(8 * 16 + 5) * 4];
            dot[0] = 255;
            dot[3] = 255;
        }
        ASSERT_TRUE(Engine::TextureImages::Register(c.name, std::move(picture)));
        Engine::DrawCommand under;
        under.kind = Engine::DrawKind::Rect;
        under.color = Engine::Color(0.0f, 0.0f, 1.0f, 1.0f);
        under.corners = {Engine::Vector3(0.0f, 0.0f, 0.0f), Engine::Vector3(0.0f, kSize, 0.0f),
                         Engine::Vector3(kSize, kSize, 0.0f), Engine::Vector3(kSize, 0.0f, 0.0f)};
        Engine::DrawCommand frame = Sprite(c.name, 16.0f, 16.0f, 96.0f, Engine::Color::White());
        frame.border = Engine::Vector4(4.0f, 4.0f, 4.0f, 4.0f);
        Engine::DrawList list;
        list.Add(under);
        list.Add(frame);
        Draw(list);
        Engine::TextureImages::Unregister(c.name);
        // The middle slice stretches the picture's pixels 4..12 over the quad's 20..108: its
        // pixel (5, 8) covers x 31..42 and y 64..75 from the top.
        EXPECT_EQ(std::vector<int>(At(36, 69), At(36, 69) + 4),
                  c.dot ? (std::vector<int>{255, 0, 0, 255}) : (std::vector<int>{0, 0, 255, 255}))
            << c.name;
        EXPECT_EQ(std::vector<int>(At(64, 40), At(64, 40) + 4), (std::vector<int>{0, 0, 255, 255})) << c.name;
        EXPECT_EQ(std::vector<int>(At(17, 64), At(17, 64) + 4), (std::vector<int>{255, 255, 255, 255})) << c.name;
    }
}

}  // namespace
