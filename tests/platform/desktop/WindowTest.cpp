#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <memory>
#include <string>

#include "app/SnapshotCheckScene.h"
#include "app/WindowCheckScene.h"
#include "support/TempDir.h"

namespace {

struct RunResult {
    int status = -1;
    std::string output;
};

// Quotes one argument for the shell; the paths come from the build and the test's own folder.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

RunResult RunCommand(const std::string& command) {
    RunResult result;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return result;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get())) result.output += buffer.data();
    int raw = pclose(pipe.release());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// The game with the sanitizer's leak report off: the system's graphics and sound libraries
// keep allocations for the life of the process, which are not ours to report.
std::string Game(const std::string& args) {
    return "env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + Quote(AL_GAME_BINARY) + " " + args;
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(SDL_Surface* surface, int x, int yFromTop) {
    Uint32 pixel = 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + yFromTop * surface->pitch;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return {r, g, b};
}

void ExpectColour(SDL_Surface* surface, int x, int yFromTop, Rgb expected, const char* what) {
    Rgb seen = PixelAt(surface, x, yFromTop);
    EXPECT_NEAR(seen.r, expected.r, 3) << what;
    EXPECT_NEAR(seen.g, expected.g, 3) << what;
    EXPECT_NEAR(seen.b, expected.b, 3) << what;
}

constexpr const char* kVirtualDisplay = "xvfb-run -a -s '-screen 0 1280x720x24' ";

// Runs the game on a scene for a few frames under a virtual display when there is none, and
// loads the screenshot it wrote.
std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> Screenshot(const TestSupport::TempDir& dir, const std::string& scene,
                                                                const std::string& extra = "") {
    const std::string shot = (dir.Path() / "shot.png").string();
    const std::string display = std::getenv("DISPLAY") ? "" : kVirtualDisplay;
    RunResult run = RunCommand(display + Game("--scene " + scene + " --frames 5 --screenshot " + Quote(shot) +
                                              " --data-dir " + Quote(dir.Path().string()) + extra));
    EXPECT_EQ(run.status, 0) << run.output;
    return {IMG_Load(shot.c_str()), SDL_FreeSurface};
}

// The two ways the window shows its frames: over the frame it keeps, drawing only what changed,
// where it can (a software rasteriser, as under the virtual display), and whole. The pictures
// are the same either way.
struct Way {
    const char* name;
    const char* flags;
};
const Way kWays[] = {{"KeptFrames", ""}, {"WholeFrames", " --whole-frames"}};

class WindowPictureTest : public ::testing::TestWithParam<Way> {
protected:
    TestSupport::TempDir dir;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> Picture(const std::string& scene, const std::string& extra = "") {
        return Screenshot(dir, scene, extra + GetParam().flags);
    }
};

// Where a world point lands in the 1280x720 picture (x from the left, y from the top) for the
// check scenes' camera at (0, 0, -distance) looking along +z with 60 degrees of view.
struct PicturePoint {
    int x, y;
};
PicturePoint Project(float distance, float x, float y, float z) {
    const float pixelsPerUnit = 360.0f / ((z + distance) * std::tan(30.0f * 3.14159265f / 180.0f));
    return {static_cast<int>(std::lround(640.0f + x * pixelsPerUnit)), static_cast<int>(std::lround(360.0f - y * pixelsPerUnit))};
}

// Writes a 4 by 4 picture in quarters, red and blue over green and yellow, as the PNG texture
// name under assets/Resources/Textures.
void WriteQuarters(const std::filesystem::path& assets, const std::string& name) {
    std::filesystem::create_directories(assets / "Resources" / "Textures");
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(
        SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    ASSERT_TRUE(picture);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool top = y < 2, left = x < 2;
            const Uint32 colour = top ? (left ? SDL_MapRGBA(picture->format, 255, 0, 0, 255) : SDL_MapRGBA(picture->format, 0, 0, 255, 255))
                                      : (left ? SDL_MapRGBA(picture->format, 0, 255, 0, 255)
                                              : SDL_MapRGBA(picture->format, 255, 255, 0, 255));
            static_cast<Uint32*>(picture->pixels)[y * (picture->pitch / 4) + x] = colour;
        }
    ASSERT_EQ(IMG_SavePNG(picture.get(), (assets / "Resources" / "Textures" / (name + ".png")).c_str()), 0) << IMG_GetError();
}

}  // namespace

TEST_P(WindowPictureTest, TheCheckSceneShowsPanelButtonAndText) {
    auto image = Picture(App::kWindowCheckScene);
    ASSERT_TRUE(image) << IMG_GetError();
    ASSERT_EQ(image->w, 1280);
    ASSERT_EQ(image->h, 720);

    using L = App::WindowCheckLayout;
    ExpectColour(image.get(), 640, 360, {204, 51, 51}, "panel in the centre");
    ExpectColour(image.get(), static_cast<int>(L::kButtonX + L::kButtonWidth / 2),
                 720 - static_cast<int>(L::kButtonY + L::kButtonHeight / 2), {51, 179, 77}, "button bottom left");
    ExpectColour(image.get(), 20, 20, {24, 26, 32}, "background");
    ExpectColour(image.get(), 640, 360 + static_cast<int>(L::kPanelHeight / 2) + 5, {24, 26, 32}, "just below the panel");

    // The box projects to x = 640 + 5 / (10 tan 30) * 360, about 952.
    ExpectColour(image.get(), 952, 360, {51, 77, 230}, "the 3D box through the camera");

    int bright = 0;
    for (int y = static_cast<int>(L::kTextTop); y < static_cast<int>(L::kTextTop + L::kTextHeight); ++y)
        for (int x = 400; x < 880; ++x) {
            Rgb p = PixelAt(image.get(), x, y);
            if (p.r > 200 && p.g > 150) ++bright;
        }
    EXPECT_GT(bright, 200) << "the title text is drawn in its band";
}

TEST(WindowTest, WithoutADisplaySaysSoInOneLineAndFails) {
    RunResult run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + Game("--frames 1"));
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.output, "armored-lanes: no display to open a window on (set DISPLAY, or run with --headless)\n");
}

// On a software rasteriser (the virtual display's, whatever display the tests were given) the
// window keeps its frames and copies what changed, so the picture tests run that way as well
// as the whole frames' one.
TEST(WindowTest, OnASoftwareRendererTheWindowKeepsItsFramesUnlessToldToDrawThemWhole) {
    TestSupport::TempDir dir;
    const struct {
        const char* flags;
        const char* says;
    } cases[] = {
        {"", ", keeping its frames: only what changed is drawn again and copied"},
        {" --whole-frames", ", every frame drawn whole and swapped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        RunResult run = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + kVirtualDisplay +
                                   Game("--scene " + std::string(App::kWindowCheckScene) + " --frames 3 --data-dir " +
                                        Quote(dir.Path().string()) + c.flags));
        ASSERT_EQ(run.status, 0) << run.output;
        const std::size_t line = run.output.find("[info] Window: drawn with ");
        ASSERT_NE(line, std::string::npos) << run.output;
        const std::string said = run.output.substr(line, run.output.find('\n', line) - line);
        EXPECT_TRUE(said.ends_with(c.says)) << said;
    }
}

TEST(WindowTest, HeadlessRunNeedsNoDisplay) {
    TestSupport::TempDir dir;
    RunResult run = RunCommand("env -u DISPLAY " + Game("--headless --frames 30 --data-dir " + Quote(dir.Path().string())));
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_P(WindowPictureTest, TheWorldCheckShowsNearerThingsInFront) {
    using L = App::WorldCheckLayout;
    WriteQuarters(dir.Path() / "assets", L::kTexture);
    auto image = Picture(App::kWorldCheckScene, " --assets " + Quote((dir.Path() / "assets").string()));
    ASSERT_TRUE(image) << IMG_GetError();
    ASSERT_EQ(image->w, 1280);
    ASSERT_EQ(image->h, 720);
    const float d = L::kCameraDistance;
    const Rgb nearBox{51, 204, 51}, farBox{204, 51, 51}, ribbon{255, 255, 0}, particle{0, 230, 230}, sky{26, 26, 26};
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, yellow{255, 255, 0};
    struct Case {
        PicturePoint at;
        Rgb expected;
        const char* what;
    };
    const float nearFront = L::kNearZ - 1.0f, farFront = L::kFarZ - 1.0f;
    const Case cases[] = {
        {Project(d, 0.0f, 0.5f, nearFront), nearBox, "the near box alone"},
        {Project(d, -0.6f, 0.5f, nearFront), nearBox, "the near box where it covers the far one"},
        {Project(d, -1.8f, 0.5f, farFront), farBox, "the far box beside the near one"},
        {Project(d, 4.0f, L::kRibbonY, L::kRibbonZ), ribbon, "the ribbon in the open"},
        {Project(d, -4.0f, L::kRibbonY, L::kRibbonZ), ribbon, "the ribbon's other side"},
        {Project(d, 0.0f, L::kRibbonY, L::kRibbonZ), nearBox, "the ribbon hidden behind the near box"},
        {Project(d, -2.4f, L::kRibbonY, L::kRibbonZ), farBox, "the ribbon hidden behind the far box"},
        {Project(d, 4.0f, L::kRibbonY + L::kRibbonWidth, L::kRibbonZ), sky, "just above the ribbon"},
        {Project(d, L::kParticleX, L::kParticleY, L::kParticleZ), particle, "the billboard's centre"},
        {Project(d, L::kParticleX + 0.4f, L::kParticleY + 0.4f, L::kParticleZ), particle, "near the billboard's corner"},
        {Project(d, L::kParticleX + 0.6f, L::kParticleY, L::kParticleZ), sky, "just beside the billboard"},
        {{20, 20}, sky, "the camera's background"},
        // Faces turned 45 degrees from the light get the ambient 0.4 and 0.6 cos 45 of it.
        {Project(d, L::kTurnedX - 0.707f, L::kTurnedY, -0.707f), {210, 105, 52}, "the turned box's left face"},
        {Project(d, L::kTurnedX + 0.707f, L::kTurnedY, -0.707f), {210, 105, 52}, "the turned box's right face"},
        // The picture the right way up on the sprite.
        {Project(d, L::kSpriteX - 0.5f, L::kSpriteY + 0.5f, 0.0f), red, "the sprite's top left"},
        {Project(d, L::kSpriteX + 0.5f, L::kSpriteY + 0.5f, 0.0f), blue, "the sprite's top right"},
        {Project(d, L::kSpriteX - 0.5f, L::kSpriteY - 0.5f, 0.0f), green, "the sprite's bottom left"},
        {Project(d, L::kSpriteX + 0.5f, L::kSpriteY - 0.5f, 0.0f), yellow, "the sprite's bottom right"},
    };
    for (const Case& c : cases) ExpectColour(image.get(), c.at.x, c.at.y, c.expected, c.what);

    // The panel shows the picture's top half twice across, moved by half a picture: at each
    // eighth of its width u = 2f + 0.5 falls in blue, red, blue, red.
    const Rgb tiled[] = {blue, red, blue, red};
    for (int i = 0; i < 4; ++i) {
        const float f = 0.125f + 0.25f * static_cast<float>(i);
        const PicturePoint at = Project(d, L::kPanelX - L::kPanelWidth / 2 + L::kPanelWidth * f, L::kPanelY + 0.25f, -0.1f);
        ExpectColour(image.get(), at.x, at.y, tiled[i], "the tiled panel");
    }
}

TEST_P(WindowPictureTest, TheInterfaceCheckShowsSlicesFillsMasksAndRichText) {
    auto image = Picture(App::kInterfaceCheckScene);
    ASSERT_TRUE(image) << IMG_GetError();
    ASSERT_EQ(image->w, 1280);
    ASSERT_EQ(image->h, 720);
    using L = App::InterfaceCheckLayout;
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, green{0, 255, 0}, black{0, 0, 0};
    const auto at = [](float x, float y) { return PicturePoint{static_cast<int>(x), 720 - static_cast<int>(y)}; };
    struct Case {
        PicturePoint where;
        Rgb expected;
        const char* what;
    };
    const float middle = L::kSlicedY + L::kSlicedSize / 2;
    const Case cases[] = {
        {at(L::kSlicedX + 2, L::kSlicedY + 2), red, "the sliced picture's corner"},
        {at(L::kSlicedX + 2, middle), red, "the sliced picture's left edge"},
        // Stretched whole, the frame would be 50 pixels wide; sliced it keeps its 4.
        {at(L::kSlicedX + 10, middle), blue, "just inside the sliced frame"},
        {at(L::kSlicedX + L::kSlicedSize - 10, middle), blue, "just inside the frame's right edge"},
        {at(L::kSlicedX + L::kSlicedSize - 2, middle), red, "the sliced picture's right edge"},
        {at(L::kBarX + L::kBarWidth / 4, L::kBarY + L::kBarHeight / 2), white, "the filled half of the bar"},
        {at(L::kBarX + L::kBarWidth * 3 / 4, L::kBarY + L::kBarHeight / 2), black, "the empty half of the bar"},
        {at(L::kMaskX + L::kMaskWidth / 2, L::kMaskY + L::kMaskHeight / 2), green, "the masked child inside the mask"},
        {at(L::kMaskX + L::kMaskWidth + 50, L::kMaskY + L::kMaskHeight / 2), black, "the masked child past the mask"},
    };
    for (const Case& c : cases) ExpectColour(image.get(), c.where.x, c.where.y, c.expected, c.what);

    // The text's colours: white letters, a yellow word, the picture's blue and red inline.
    int whites = 0, yellows = 0, blues = 0, reds = 0;
    const int top = 720 - static_cast<int>(L::kTextY + L::kTextHeight), bottom = 720 - static_cast<int>(L::kTextY);
    for (int y = top; y < bottom; ++y)
        for (int x = static_cast<int>(L::kTextX); x < static_cast<int>(L::kTextX + L::kTextWidth); ++x) {
            const Rgb p = PixelAt(image.get(), x, y);
            whites += p.r > 240 && p.g > 240 && p.b > 240;
            yellows += p.r > 240 && p.g > 240 && p.b < 40;
            blues += p.r < 20 && p.g < 20 && p.b > 240;
            reds += p.r > 240 && p.g < 20 && p.b < 20;
        }
    EXPECT_GT(whites, 300) << "the white letters";
    EXPECT_GT(yellows, 200) << "the yellow word";
    EXPECT_GT(blues, 200) << "the inline picture's middle";
    EXPECT_GT(reds, 200) << "the inline picture's frame";
}

TEST_P(WindowPictureTest, TheBackgroundSnapshotShowsTheSceneAsItWasWhenTaken) {
    using L = App::SnapshotCheckLayout;
    auto image = Picture(App::kSnapshotCheckScene);
    ASSERT_TRUE(image) << IMG_GetError();
    ASSERT_EQ(image->w, 1280);
    ASSERT_EQ(image->h, 720);
    const float d = L::kCameraDistance;
    const Rgb box{230, 51, 51}, background{26, 102, 26};
    // The camera is off since the snapshot: the box shows where it stood then, the right way up,
    // and the whole window is the snapshot's picture, not the window's own clear colour.
    const PicturePoint then = Project(d, L::kBoxX, L::kBoxY, -1.0f);
    ExpectColour(image.get(), then.x, then.y, box, "the box where it stood when the snapshot was taken");
    const PicturePoint mirrored = Project(d, L::kBoxX, -L::kBoxY, -1.0f);
    ExpectColour(image.get(), mirrored.x, mirrored.y, background, "nothing below the middle");
    const PicturePoint now = Project(d, L::kMovedBoxX, L::kBoxY, -1.0f);
    ExpectColour(image.get(), now.x, now.y, background, "nothing where the box stands now");
    ExpectColour(image.get(), 5, 5, background, "the camera's background in the corner");
    ExpectColour(image.get(), 1275, 715, background, "the camera's background in the other corner");

    // The mask over the snapshot: transparent at its left edge, the source's yellow at its right,
    // half of each in the middle.
    const int maskRow = 720 - static_cast<int>(L::kMaskY + L::kSourceHeight / 2.0f);
    const int maskLeft = static_cast<int>(L::kMaskX), maskWidth = static_cast<int>(L::kSourceWidth / 2.0f);
    ExpectColour(image.get(), maskLeft + 1, maskRow, background, "the mask's faded left edge");
    ExpectColour(image.get(), maskLeft + maskWidth - 2, maskRow, {254, 219, 1}, "the mask's opaque right edge");
    const Rgb middle = PixelAt(image.get(), maskLeft + maskWidth / 2, maskRow);
    EXPECT_NEAR(middle.r, (26 + 255) / 2, 8);
    EXPECT_NEAR(middle.b, 13, 8);
    ExpectColour(image.get(), static_cast<int>(L::kSourceX + 10), 720 - static_cast<int>(L::kSourceY + 10), {255, 220, 0},
                 "the source image itself");
}

INSTANTIATE_TEST_SUITE_P(BothWays, WindowPictureTest, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& way) { return std::string(way.param.name); });
