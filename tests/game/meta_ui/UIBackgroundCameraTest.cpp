/*
 * Checks that interface images share one still picture of the scene, taken by the background
 * camera, and that the camera stops rendering live while the picture is shown. Enabling or
 * disabling an image changes what is wanted, and the next step takes, retakes or drops the
 * snapshot. The tests read the outcome from the camera's render count, the snapshot texture and
 * the sprite set on each image. One test installs a renderer that paints known pixels, to follow
 * them into the snapshot; the last does without a background camera.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MetaUiTestSupport.h"
#include "engine/render/CameraTargetRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureImages.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "game/meta_ui/UIBackgroundCamera.h"
#include "game/meta_ui/UIBackgroundImage.h"

namespace {

// Paints every render orange, as a window's renderer would paint what the camera sees.
class PaintingRenderer : public Engine::ICameraTargetRenderer {
public:
    int renders = 0;
    // Counts the call, then fills the target with four bytes a pixel. The buffer starts as zeros,
    // so the blue byte at i + 2 is left alone, and each pixel ends as 255, 128, 0, 255.
    void RenderInto(const Engine::Camera&, Engine::RenderTexture& target) override {
        ++renders;
        // The width is widened before multiplying, so the whole product is computed as a size_t.
        std::vector<uint8_t> pixels(static_cast<std::size_t>(target.Width()) * target.Height() * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 255;
            pixels[i + 1] = 128;
            pixels[i + 3] = 255;
        }
        target.SetPixels(std::move(pixels));
    }
};

class UIBackgroundCameraTest : public MetaUiTests::MetaUiTest {
protected:
    void SetUp() override {
        MetaUiTest::SetUp();
        // The camera and the component that controls it share one object, and both exist before a
        // test makes its first image.
        Engine::GameObject* eye = Engine::GameObject::Create("Main Camera");
        camera = eye->AddComponent<Engine::Camera>();
        background = eye->AddComponent<UIBackgroundCamera>();
    }

    UIBackgroundImage* MakeImage(const char* name, bool enabled) {
        Engine::RectTransform* rect = MakeRect(name, canvas, 0, 0, 1280, 720);
        rect->GetGameObject()->AddComponent<Engine::Image>();
        // The guard lasts until the return, so the enabled flag is set while activation is still
        // held back. An image asked for as disabled must not cause a snapshot, which the first
        // test relies on when it expects no renders.
        Engine::DeferActivation defer;
        auto* image = rect->GetGameObject()->AddComponent<UIBackgroundImage>();
        image->SetEnabled(enabled);
        return image;
    }

    Engine::Camera* camera = nullptr;
    UIBackgroundCamera* background = nullptr;
};

TEST_F(UIBackgroundCameraTest, TwoImagesInOneFrameTakeOneSnapshotShownByBothAndTheCameraGoesOff) {
    UIBackgroundImage* first = MakeImage("First", false);
    UIBackgroundImage* second = MakeImage("Second", false);
    Step();
    EXPECT_EQ(camera->RenderCount(), 0);
    // Both requests arrive before the same step, so they must be met by one render and not one
    // each.
    first->SetEnabled(true);
    second->SetEnabled(true);
    Step();
    EXPECT_EQ(camera->RenderCount(), 1);
    EXPECT_FALSE(camera->Enabled());
    Engine::Texture2D* snapshot = background->texture();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->Width(), Engine::Screen::Width());
    EXPECT_EQ(snapshot->Height(), Engine::Screen::Height());
    EXPECT_EQ(snapshot->Format(), Engine::TextureFormat::RGB24);
    EXPECT_FALSE(snapshot->MipChain());
    // Headless the render only counts: a blank picture.
    EXPECT_TRUE(std::all_of(snapshot->RawData().begin(), snapshot->RawData().end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(camera->TargetTexture(), nullptr);
    // Both images must show the snapshot by its texture name, centred and at full size, and each
    // must have on its Image the sprite it reports as current.
    for (UIBackgroundImage* image : {first, second}) {
        const Engine::Sprite* sprite = image->image()->GetSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite, image->CurrentSprite());
        EXPECT_EQ(sprite->texture, snapshot->Name());
        EXPECT_EQ(sprite->size, Engine::Vector2(1280, 720));
        EXPECT_EQ(sprite->pivot, Engine::Vector2(0.5f, 0.5f));
        EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100.0f);
    }
    // Further frames with the same images and the same screen size must reuse the snapshot.
    StepFrames(3);
    EXPECT_EQ(camera->RenderCount(), 1);
}

TEST_F(UIBackgroundCameraTest, RemovingAnImageRetakesAndTheLastOneBringsTheLiveCameraBack) {
    UIBackgroundImage* first = MakeImage("First", true);
    UIBackgroundImage* second = MakeImage("Second", true);
    Step();
    // Copied as a string because the texture is gone by the time the name is looked up again at
    // the end.
    const std::string name = background->texture()->Name();
    first->SetEnabled(false);
    // The sprite is cleared by the disabling itself, before any step; only the retake waits for
    // the frame.
    EXPECT_EQ(first->image()->GetSprite(), nullptr);
    Step();
    EXPECT_EQ(camera->RenderCount(), 2);
    EXPECT_NE(second->image()->GetSprite(), nullptr);
    second->SetEnabled(false);
    Step();
    EXPECT_TRUE(camera->Enabled());
    EXPECT_EQ(background->texture(), nullptr);
    EXPECT_EQ(second->image()->GetSprite(), nullptr);
    EXPECT_EQ(Engine::TextureImages::Find(name), nullptr);
    // Still two, the first snapshot and the retake: dropping the last image takes no further
    // picture.
    EXPECT_EQ(camera->RenderCount(), 2);
}

TEST_F(UIBackgroundCameraTest, TheRenderersPictureBecomesTheSnapshotAndAResizeTakesANewOne) {
    PaintingRenderer painter;
    // The renderer is a local of this test and is installed by pointer, so it is taken out again
    // at the end.
    Engine::CameraTargetRenderer::Install(&painter);
    MakeImage("Only", true);
    Step();
    EXPECT_EQ(painter.renders, 1);
    const Engine::Texture2D* snapshot = background->texture();
    ASSERT_NE(snapshot, nullptr);
    // The snapshot holds three bytes a pixel, so these are the red, green and blue of the first
    // one. The registered image has four, which makes its byte 3 the alpha.
    EXPECT_EQ(snapshot->RawData()[0], 255);
    EXPECT_EQ(snapshot->RawData()[1], 128);
    EXPECT_EQ(snapshot->RawData()[2], 0);
    const Engine::TextureImage* shown = Engine::TextureImages::Find(snapshot->Name());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rgba[3], 255);

    // No image changes here; the new screen size alone must cause the second render, and the two
    // frames after it no third.
    Engine::Screen::SetSize(1920, 1080);
    Step();
    EXPECT_EQ(painter.renders, 2);
    EXPECT_EQ(background->texture()->Width(), 1920);
    StepFrames(2);
    EXPECT_EQ(painter.renders, 2);
    Engine::CameraTargetRenderer::Install(nullptr);
}

TEST(UIBackgroundImageAlone, WithoutABackgroundCameraAnImageShowsNothing) {
    // This test has no fixture, so it clears the singletons itself before and after; one left by
    // an earlier test could otherwise stand in for the absent camera.
    VL::Utils::Singleton<>::ResetForTests();
    Engine::Runtime runtime;
    Engine::RectTransform* rect = Engine::RectTransform::Create("Image");
    auto* image = rect->GetGameObject()->AddComponent<Engine::Image>();
    auto* background = rect->GetGameObject()->AddComponent<UIBackgroundImage>();
    runtime.StepFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(image->GetSprite(), nullptr);
    // Looking for the camera must not create one, and disabling the image must cope with its
    // absence too.
    EXPECT_FALSE(UIBackgroundCamera::Instantiated());
    background->SetEnabled(false);
    EXPECT_EQ(image->GetSprite(), nullptr);
    VL::Utils::Singleton<>::ResetForTests();
}

}  // namespace
