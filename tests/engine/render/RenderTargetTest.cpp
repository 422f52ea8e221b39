#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTargetRenderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureImages.h"
#include "engine/ui/Screen.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Fills a render with a picture whose pixel (x, y) is (x, y, 7, 255).
class CoordinateRenderer : public ICameraTargetRenderer {
public:
    // Holds the camera of the latest call. A test sets it to null first to prove that no call
    // came.
    const Camera* seen = nullptr;
    void RenderInto(const Camera& camera, RenderTexture& target) override {
        seen = &camera;
        std::vector<uint8_t> pixels(static_cast<std::size_t>(target.Width()) * target.Height() * 4);
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
                // Rows follow each other without padding, four bytes a pixel. In a target 4 wide,
                // pixel (3, 2) starts at byte (2 * 4 + 3) * 4 = 44.
                uint8_t* p = &pixels[(static_cast<std::size_t>(y) * target.Width() + x) * 4];
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 7;
                p[3] = 255;
            }
        EXPECT_TRUE(target.SetPixels(std::move(pixels)));
    }
};

class RenderTargetTest : public TestSupport::EngineTest {};

TEST_F(RenderTargetTest, ACameraRendersIntoItsTargetThroughTheInstalledRendererOrOnlyCounts) {
    auto* camera = GameObject::Create("Eye")->AddComponent<Camera>();
    RenderTexture* target = RenderTexture::GetTemporary(4, 3);
    camera->SetTargetTexture(target);
    // With no renderer installed the render is still counted, but nobody writes the picture, so
    // all 48 bytes stay zero.
    camera->Render();
    EXPECT_EQ(target->RenderCount(), 1);
    EXPECT_EQ(target->Pixels(), std::vector<uint8_t>(4 * 3 * 4, 0));

    CoordinateRenderer renderer;
    CameraTargetRenderer::Install(&renderer);
    // Disabling the camera does not block an explicit Render call.
    camera->SetEnabled(false);
    camera->Render();
    EXPECT_EQ(renderer.seen, camera);
    EXPECT_EQ(target->RenderCount(), 2);
    EXPECT_EQ(target->Pixels()[(2 * 4 + 3) * 4], 3);
    // A 4 by 3 target takes exactly 48 bytes. Any other size is refused through the return value.
    EXPECT_FALSE(target->SetPixels(std::vector<uint8_t>(5)));
    // Without a target the window draws the camera with the frame: nothing is asked of it.
    renderer.seen = nullptr;
    camera->SetTargetTexture(nullptr);
    camera->Render();
    EXPECT_EQ(renderer.seen, nullptr);
    // The camera counts each Render call: one without a renderer, one with it and one without a
    // target.
    EXPECT_EQ(camera->RenderCount(), 3);
    CameraTargetRenderer::Install(nullptr);
    EXPECT_EQ(CameraTargetRenderer::Current(), nullptr);
}

TEST_F(RenderTargetTest, ATextureReadsTheActiveTargetsPixelsAndHandsThemToTheRenderersTopRowFirst) {
    CoordinateRenderer renderer;
    CameraTargetRenderer::Install(&renderer);
    auto* camera = GameObject::Create("Eye")->AddComponent<Camera>();
    RenderTexture* target = RenderTexture::GetTemporary(4, 3);
    camera->SetTargetTexture(target);
    camera->Render();

    Texture2D* texture = Texture2D::Create(3, 2, TextureFormat::RGB24, false);
    texture->ReadPixels(Rect(0, 0, 3, 2), 0, 0);
    EXPECT_TRUE(std::all_of(texture->RawData().begin(), texture->RawData().end(), [](uint8_t b) { return b == 0; }))
        << "no active target, nothing read";
    RenderTexture::SetActive(target);
    // The block from (1, 1), 5 wide: only what lies inside both is copied, to (0, 0).
    texture->ReadPixels(Rect(1, 1, 5, 2), 0, 0);
    RenderTexture::SetActive(nullptr);
    const std::vector<uint8_t>& raw = texture->RawData();
    ASSERT_EQ(raw.size(), 3u * 2u * 3u);
    // Three bytes a pixel make nine a row. The first row comes from target row 1, so ReadPixels
    // keeps the row order and the flip happens only in the published image.
    EXPECT_EQ((std::vector<uint8_t>(raw.begin(), raw.begin() + 9)), (std::vector<uint8_t>{1, 1, 7, 2, 1, 7, 3, 1, 7}));
    EXPECT_EQ((std::vector<uint8_t>(raw.begin() + 9, raw.end())), (std::vector<uint8_t>{1, 2, 7, 2, 2, 7, 3, 2, 7}));

    // ReadPixels changes just the texture's own bytes. Renderers find nothing under its name until
    // Apply publishes an image.
    EXPECT_EQ(TextureImages::Find(texture->Name()), nullptr);
    texture->Apply();
    const TextureImage* image = TextureImages::Find(texture->Name());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 3);
    // The top row is the texture's second row; alpha is opaque.
    EXPECT_EQ((std::vector<uint8_t>(image->rgba.begin(), image->rgba.begin() + 4)), (std::vector<uint8_t>{1, 2, 7, 255}));
    // Byte 12 begins the second image row, since 3 pixels take 4 bytes each. It holds target pixel
    // (1, 1), the texture's first row.
    EXPECT_EQ(image->rgba[12], 1);
    EXPECT_EQ(image->rgba[13], 1);

    // A renderer's cache drops what it uploaded of a destroyed texture.
    std::map<std::string, int> cache{{texture->Name(), 1}, {"FromFile", 2}};
    // The version is noted before the texture is destroyed, so that ForgetReplaced can tell what
    // changed since. The name is copied for the same reason: the texture cannot be asked for it
    // afterwards.
    uint64_t seen = TextureImages::Version();
    const std::string name = texture->Name();
    Object::DestroyImmediate(texture);
    EXPECT_EQ(TextureImages::Find(name), nullptr);
    std::vector<int> released;
    // The callback receives the cached id of each dropped entry so its owner can free the upload.
    // Entries that did not come from a changed texture image, like the second one, stay.
    TextureImages::ForgetReplaced(cache, seen, [&](int id) { released.push_back(id); });
    EXPECT_EQ(released, std::vector<int>{1});
    EXPECT_EQ(cache.count("FromFile"), 1u);
    CameraTargetRenderer::Install(nullptr);
}

TEST(DrawCommandColours, OneColourDrawsAsBeforeAndCornerColoursBlendAcrossTheQuad) {
    DrawCommand plain;
    plain.color = Color(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_FALSE(plain.HasCornerColors());
    EXPECT_EQ(plain.ColorAt(0.3f, 0.9f), plain.color);

    DrawCommand faded = plain;
    // Corners 0 and 1 form the x = 0 side. Corner colours multiply the command's colour, so white
    // with zero alpha fades only the opacity: at x = 0.25 alpha is 0.25 * 0.8 = 0.2, while blue
    // stays 0.6.
    faded.cornerColors[0] = faded.cornerColors[1] = Color::White().WithAlpha(0.0f);
    EXPECT_TRUE(faded.HasCornerColors());
    EXPECT_FLOAT_EQ(faded.ColorAt(0.0f, 0.0f).a, 0.0f);
    EXPECT_FLOAT_EQ(faded.ColorAt(1.0f, 1.0f).a, 0.8f);
    EXPECT_FLOAT_EQ(faded.ColorAt(0.25f, 0.5f).a, 0.2f);
    EXPECT_FLOAT_EQ(faded.ColorAt(0.25f, 0.5f).b, 0.6f);
}

TEST_F(RenderTargetTest, TheScreenKeepsItsRefreshRate) {
    EXPECT_EQ(Screen::RefreshRate(), 60);
    Screen::SetRefreshRate(144);
    EXPECT_EQ(Resolution::Current(), (Resolution{1280, 720, 144}));
    // Zero is not kept as a rate but brings back the default of 60.
    Screen::SetRefreshRate(0);
    EXPECT_EQ(Screen::RefreshRate(), 60);
}

}  // namespace
