#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/TextureImages.h"
#include "platform/desktop/GlUiRenderer.h"

#include "tests/platform/desktop/OffscreenGlContext.h"

namespace {

using Engine::Color;
using Engine::DrawCommand;
using Engine::Vector3;

// The interface renderer drawing over a busy picture in a target of the window's kind (colour
// and depth), read back after each draw, in an OpenGL context of SDL's offscreen driver.
class GlUiRendererTest : public testing::Test {
protected:
    static constexpr int kWidth = 240, kHeight = 160;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(gl.Open("GlUiRendererTest", kWidth, kHeight));
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        drawer = std::make_unique<Desktop::GlUiRenderer>();
        std::string error;
        ASSERT_TRUE(drawer->Initialise(error)) << error;
        ASSERT_TRUE(Engine::TextureImages::Register(kPicture, Speckled(40, 30)));
        ASSERT_TRUE(Engine::TextureImages::Register(kTall, Speckled(4, 150)));
    }
    void TearDown() override {
        Engine::TextureImages::Unregister(kPicture);
        Engine::TextureImages::Unregister(kTall);
        drawer.reset();
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (colour) glDeleteTextures(1, &colour);
        gl.Close();
    }

    // A picture whose every pixel differs from its neighbours, in colour and in coverage (some
    // clear, some half, some whole), so that a pixel read from the texel beside the right one
    // shows.
    static Engine::TextureImage Speckled(int width, int height) {
        Engine::TextureImage image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        uint32_t state = 12345u;
        for (uint8_t& channel : image.rgba) {
            state = state * 1664525u + 1013904223u;
            channel = static_cast<uint8_t>(state >> 24);
        }
        for (std::size_t i = 3; i < image.rgba.size(); i += 16) image.rgba[i] = 0;
        for (std::size_t i = 7; i < image.rgba.size(); i += 16) image.rgba[i] = 255;
        return image;
    }
    static DrawCommand Quad(Engine::DrawKind kind, float x, float y, float width, float height, Color color) {
        DrawCommand command;
        command.kind = kind;
        command.color = color;
        command.corners = {Vector3(x, y, 0.0f), Vector3(x, y + height, 0.0f), Vector3(x + width, y + height, 0.0f),
                           Vector3(x + width, y, 0.0f)};
        if (kind == Engine::DrawKind::Sprite) command.texture = command.sprite = kPicture;
        return command;
    }
    // Draws the list over the busy picture and reads the target back.
    std::vector<uint8_t> Draw(const Engine::DrawList& list) {
        drawer->Prepare(list, kWidth, kHeight, false);
        std::vector<uint8_t> under(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (std::size_t i = 0; i < under.size(); ++i) under[i] = static_cast<uint8_t>((i * 37u + i / 977u * 11u) & 0xFF);
        glBindTexture(GL_TEXTURE_2D, colour);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, under.data());
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        drawer->Draw();
        std::vector<uint8_t> pixels(under.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int differing = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) differing += std::equal(&a[i], &a[i] + 4, &b[i]) ? 0 : 1;
        return differing;
    }
    // The pixel (x, y from the bottom) as r, g, b, a.
    static std::vector<int> At(const std::vector<uint8_t>& pixels, int x, int y) {
        const uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static constexpr const char* kPicture = "GlUiRendererTest/Speckled";
    // Tall enough to grow the atlas page to rows that are no power of two, whose reciprocal
    // (the page's texture coordinates' scale) rounds.
    static constexpr const char* kTall = "GlUiRendererTest/Tall";
    TestSupport::OffscreenGlContext gl;
    unsigned colour = 0, depth = 0, framebuffer = 0;
    std::unique_ptr<Desktop::GlUiRenderer> drawer;
};

// The cheaper interpolations (texture coordinates without perspective, one colour per
// triangle) draw what the perspective-correct, smooth ones draw, pixel for pixel: pictures
// shrunk by half (every pixel's centre on a texel's edge), stretched from a fraction of a
// pixel, shown whole, nine-sliced, filled part way, reaching past the window's edges, tinted
// see-through; a gradient; glyphs.
TEST_F(GlUiRendererTest, TheCheaperInterpolationsDrawWhatTheReferenceDraws) {
    using Engine::DrawKind;
    const Color tint(0.9f, 0.6f, 0.3f, 0.7f);
    Engine::DrawList list;
    list.Add(Quad(DrawKind::Rect, 4.0f, 4.0f, 100.0f, 60.0f, Color(0.2f, 0.5f, 0.8f, 0.5f)));
    list.Add(Quad(DrawKind::Sprite, 10.0f, 10.0f, 20.0f, 15.0f, Color::White()));         // half size
    list.Add(Quad(DrawKind::Sprite, 34.25f, 8.5f, 66.0f, 47.0f, tint));                   // stretched
    list.Add(Quad(DrawKind::Sprite, 120.0f, 10.0f, 40.0f, 30.0f, Color::White()));        // whole
    list.Add(Quad(DrawKind::Sprite, -13.0f, 70.0f, 40.0f, 30.0f, Color::White()));        // past the left
    list.Add(Quad(DrawKind::Sprite, 180.0f, 140.0f, 80.0f, 60.0f, tint));                 // past two edges
    for (int i = 0; i < 9; ++i)                                                           // past the bottom
        list.Add(Quad(DrawKind::Sprite, 20.0f * static_cast<float>(i), -1.0f - static_cast<float>(i), 20.0f, 15.0f, Color::White()));
    DrawCommand tall = Quad(DrawKind::Sprite, 230.0f, 0.0f, 4.0f, 150.0f, Color::White());
    tall.texture = tall.sprite = kTall;
    list.Add(tall);
    DrawCommand sliced = Quad(DrawKind::Sprite, 40.0f, 60.0f, 90.0f, 70.0f, tint);
    sliced.border = Engine::Vector4(6.0f, 5.0f, 7.0f, 4.0f);
    sliced.borderScale = 0.5f;
    list.Add(sliced);
    DrawCommand filled = Quad(DrawKind::Sprite, 140.0f, 50.0f, 60.0f, 40.0f, Color::White());
    filled.fill = Engine::DrawFill::Horizontal;
    filled.fillAmount = 0.37f;
    list.Add(filled);
    DrawCommand radial = Quad(DrawKind::Sprite, 200.0f, 10.0f, 36.0f, 36.0f, Color::White());
    radial.fill = Engine::DrawFill::Radial360;
    radial.fillAmount = 0.6f;
    list.Add(radial);
    DrawCommand gradient = Quad(DrawKind::Sprite, 150.0f, 100.0f, 50.0f, 30.0f, Color::White());
    gradient.cornerColors = {Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 1.0f, 0.0f, 0.5f), Color(0.0f, 0.0f, 1.0f, 1.0f),
                             Color::White().WithAlpha(0.0f)};
    list.Add(gradient);
    DrawCommand text = Quad(DrawKind::Text, 4.0f, 120.0f, 150.0f, 30.0f, Color(1.0f, 1.0f, 0.5f, 0.8f));
    text.fontSize = 17.0f;
    Engine::TextRun run;
    run.text = "Agile 42 / wavy";
    run.color = Color(0.3f, 1.0f, 0.6f, 1.0f);
    text.runs.push_back(run);
    list.Add(text);

    const std::vector<uint8_t> cheap = Draw(list);
    EXPECT_EQ(drawer->LastDrawCalls(), 1) << "a gradient and pictures past the edges take no draw of their own";
    drawer->UseReferenceInterpolation(true);
    const std::vector<uint8_t> reference = Draw(list);
    EXPECT_EQ(Differing(cheap, reference), 0);
    drawer->UseReferenceInterpolation(false);
    // Without the gradient and the pictures past the edges the batch is drawn flat, and still
    // as the reference draws it.
    Engine::DrawList inside;
    for (const DrawCommand& command : list.Commands()) {
        const Engine::Rect b = command.Bounds();
        if (!command.HasCornerColors() && b.x >= 0.0f && b.y >= 0.0f && b.XMax() <= kWidth && b.YMax() <= kHeight) inside.Add(command);
    }
    const std::vector<uint8_t> flat = Draw(inside);
    drawer->UseReferenceInterpolation(true);
    EXPECT_EQ(Differing(flat, Draw(inside)), 0);
}

// A quad whose corners differ in colour blends them across itself, beside quads of one colour
// in the same batch.
TEST_F(GlUiRendererTest, CornerColoursAreBlendedAcrossTheQuad) {
    Engine::DrawList list;
    list.Add(Quad(Engine::DrawKind::Rect, 0.0f, 0.0f, 20.0f, 20.0f, Color(0.0f, 0.0f, 0.0f, 1.0f)));
    DrawCommand fade = Quad(Engine::DrawKind::Rect, 20.0f, 0.0f, 200.0f, 20.0f, Color::White());
    fade.cornerColors = {Color(1.0f, 0.0f, 0.0f, 1.0f), Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.0f, 1.0f, 1.0f),
                         Color(0.0f, 0.0f, 1.0f, 1.0f)};
    list.Add(fade);
    list.Add(Quad(Engine::DrawKind::Rect, 220.0f, 0.0f, 20.0f, 20.0f, Color(0.0f, 1.0f, 0.0f, 1.0f)));
    const std::vector<uint8_t> pixels = Draw(list);
    EXPECT_EQ(drawer->LastDrawCalls(), 1);
    EXPECT_EQ(At(pixels, 10, 10), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(At(pixels, 230, 10), (std::vector<int>{0, 255, 0, 255}));
    int lastRed = 256;
    for (int x = 21; x < 220; x += 11) {
        const std::vector<int> p = At(pixels, x, 10);
        EXPECT_LT(p[0], lastRed) << "red fades from the left, at " << x;
        EXPECT_NEAR(p[0] + p[2], 255, 2) << "into blue, at " << x;
        lastRed = p[0];
    }
    EXPECT_GT(At(pixels, 21, 10)[0], 250);
    EXPECT_GT(At(pixels, 218, 10)[2], 250);
}

}  // namespace
