/*
 * Checks how cameras, canvases and panels are fitted to the screen, and how the frame rate is
 * limited, against figures worked out by hand. A camera is scaled by the development aspect over
 * the screen aspect, a world-space canvas takes the size of an orthographic view, and a panel is
 * held to a maximum aspect. The camera and panel tests step frames before reading the result,
 * while the canvas overlay and the limiter already act on being enabled. The development size is
 * static state fed by the project preferences, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "framework/scene_system/CanvasWorldOverlay.h"
#include "framework/scene_system/CanvasWorldOverlayCamera.h"
#include "framework/scene_system/FPSLimiter.h"
#include "framework/scene_system/MaxAspect.h"
#include "framework/utils/ProjectPrefs.h"
#include "support/EngineTest.h"

namespace {

using namespace VL::SceneSystem;

class CanvasFittingTest : public TestSupport::EngineTest {
protected:
    // Both the preferences and the development size outlive a test. A size read by an earlier test
    // would otherwise hide the values that this one writes.
    void SetUp() override {
        VL::Utils::ProjectPrefs::ResetInstance();
        CanvasWorldOverlay::ResetDevelopment();
    }
    // Resets again so that sizes set here, such as 1280, do not reach tests of other fixtures.
    void TearDown() override {
        VL::Utils::ProjectPrefs::ResetInstance();
        CanvasWorldOverlay::ResetDevelopment();
    }

    // Sets the orthographic size and the field of view whichever projection is chosen, so a test
    // can switch the projection afterwards.
    Engine::Camera* MakeCamera(bool orthographic, float size, float fov = 60.0f) {
        auto* camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        camera->SetOrthographic(orthographic);
        camera->SetOrthographicSize(size);
        camera->SetFieldOfView(fov);
        return camera;
    }
};

TEST_F(CanvasFittingTest, FactorIsDevelopmentAspectOverScreenAspect) {
    struct Case {
        int width, height;
        float factor;
    };
    // The development aspect is 4:3 here. At 1920x1080 the factor is (4/3) / (16/9) = 0.75, and at
    // 768x1024 it is (4/3) / (3/4) = 16/9. Only the ratio counts, so 2048x1536 gives 1 just as
    // 1024x768 does.
    const Case cases[] = {{1024, 768, 1.0f}, {2048, 1536, 1.0f}, {1920, 1080, 0.75f}, {768, 1024, 16.0f / 9.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasWorldOverlayCamera::Factor(c.width, c.height), c.factor, 1e-6f) << c.width << "x" << c.height;
}

TEST_F(CanvasFittingTest, DevelopmentSizeComesFromTheProjectPreferences) {
    // Both keys must be written before the first read, because that read fixes the size.
    VL::Utils::ProjectPrefs::SetInt(CanvasWorldOverlay::DevelopmentWidthKey, 1920);
    VL::Utils::ProjectPrefs::SetInt(CanvasWorldOverlay::DevelopmentHeightKey, 1080);
    EXPECT_EQ(CanvasWorldOverlay::DevelopmentWidth(), 1920);
    EXPECT_EQ(CanvasWorldOverlay::DevelopmentHeight(), 1080);
    EXPECT_NEAR(CanvasWorldOverlayCamera::Factor(1920, 1080), 1.0f, 1e-6f);

    VL::Utils::ProjectPrefs::SetInt(CanvasWorldOverlay::DevelopmentWidthKey, 800);
    EXPECT_EQ(CanvasWorldOverlay::DevelopmentWidth(), 1920) << "read once";
    // The setter works in the other direction: it writes through to the preferences, replacing the
    // 800 stored above.
    CanvasWorldOverlay::SetDevelopmentWidth(1280);
    EXPECT_EQ(VL::Utils::ProjectPrefs::GetInt(CanvasWorldOverlay::DevelopmentWidthKey), 1280);
}

TEST_F(CanvasFittingTest, OrthographicSizesRoundHalvesToEven) {
    struct Case {
        float size, factor, fitted;
    };
    // The product is rounded to a whole number, and a half goes to the even neighbour: 5.5 becomes
    // 6 but 4.5 becomes 4. With a factor, 5 x 0.75 = 3.75 rounds to 4, and 6 x 0.75 = 4.5 also
    // gives 4, where rounding halves up would give 5.
    const Case cases[] = {{5.0f, 1.0f, 5.0f}, {5.5f, 1.0f, 6.0f}, {4.5f, 1.0f, 4.0f}, {2.5f, 1.0f, 2.0f},
                          {8.0f, 0.75f, 6.0f}, {5.0f, 0.75f, 4.0f}, {6.0f, 0.75f, 4.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(CanvasWorldOverlayCamera::FitOrthographicSize(c.size, c.factor), c.fitted) << c.size << " x " << c.factor;
}

TEST_F(CanvasFittingTest, TheCameraIsFittedOnceAtStart) {
    // The screen size has to be set before the step that fits the cameras. It gives a factor of
    // 0.75, hence 8 x 0.75 = 6 and, for the perspective camera, 60 x 0.75 = 45 degrees.
    Engine::Screen::SetSize(1920, 1080);
    Engine::Camera* ortho = MakeCamera(true, 8.0f);
    auto* orthoFit = ortho->GetGameObject()->AddComponent<CanvasWorldOverlayCamera>();
    Engine::Camera* perspective = MakeCamera(false, 8.0f, 60.0f);
    perspective->GetGameObject()->AddComponent<CanvasWorldOverlayCamera>();
    Step();
    EXPECT_EQ(ortho->OrthographicSize(), 6.0f);
    EXPECT_NEAR(perspective->FieldOfView(), 45.0f, 1e-4f);
    EXPECT_FALSE(orthoFit->Enabled());
    // A second fit would turn 6 into 4.5 and round it to 4, so an unchanged 6 shows that the later
    // frames leave the camera alone.
    StepFrames(3);
    EXPECT_EQ(ortho->OrthographicSize(), 6.0f);
}

TEST_F(CanvasFittingTest, MaxAspectLimitsThePanelWidth) {
    struct Case {
        int width, height;
        float expectedWidth;
    };
    // The width is the panel height times the smaller of the screen aspect and 0.72. With a height
    // of 1000, 1080x1920 gives 0.5625 and so 562.5; 768x1024 (0.75) and 1920x1080 (1.78) are both
    // cut to 720.
    const Case cases[] = {{1080, 1920, 562.5f}, {768, 1024, 720.0f}, {1920, 1080, 720.0f}};
    for (const Case& c : cases) {
        Engine::Screen::SetSize(c.width, c.height);
        Engine::RectTransform* parent = Engine::RectTransform::Create("Parent");
        parent->SetSizeDelta({2000.0f, 1000.0f});
        Engine::RectTransform* panel = Engine::RectTransform::Create("Panel", parent);
        // The anchors meet horizontally but stretch vertically: the height follows the parent's
        // 1000, which leaves the width for the component to set.
        panel->SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
        panel->GetGameObject()->AddComponent<MaxAspect>();
        StepFrames(2);
        EXPECT_NEAR(panel->GetRect().width, c.expectedWidth, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(panel->GetRect().height, 1000.0f, 1e-3f);
        Engine::Object::DestroyImmediate(parent->GetGameObject());
    }
}

TEST_F(CanvasFittingTest, FPSLimiterRestoresTheRateInForceWhenItWasEnabled) {
    Engine::Time::SetTargetFrameRate(30);
    auto* limiter = Engine::GameObject::Create("Limiter")->AddComponent<FPSLimiter>();
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);
    limiter->SetEnabled(false);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 30);
    // The rate changes while the limiter is off. Enabling it must save 45 afresh; a rate saved
    // just once would bring back 30.
    Engine::Time::SetTargetFrameRate(45);
    limiter->SetEnabled(true);
    limiter->SetEnabled(false);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 45);
}

class CanvasWorldOverlayTest : public CanvasFittingTest {
protected:
    Engine::Camera* camera = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::RectTransform* rect = nullptr;

    // Builds a canvas whose size, scale and position all differ from what the camera's view calls
    // for, so that an adjustment shows. An orthographic size of 5 is half the view height, so the
    // view is 10 high and, at aspect 2, 20 wide. The fixture's pointers refer to the latest call
    // only.
    CanvasWorldOverlay* Make(Engine::RenderMode mode, bool orthographic, bool adjustOnce = true,
                             Engine::Transform* parent = nullptr) {
        camera = MakeCamera(orthographic, 5.0f);
        camera->SetAspect(2.0f);
        camera->GetTransform()->SetPosition({3.0f, 4.0f, -10.0f});
        rect = Engine::RectTransform::Create("Canvas", parent);
        canvas = rect->GetGameObject()->AddComponent<Engine::Canvas>();
        canvas->SetRenderMode(mode);
        canvas->SetWorldCamera(camera);
        rect->SetSizeDelta({100.0f, 50.0f});
        rect->SetLocalScale({0.01f, 0.01f, 0.01f});
        // The object is inactive while the component is added, so m_AdjustOnAwake is set before
        // the overlay wakes; activating it then runs the adjustment with the chosen value.
        rect->GetGameObject()->SetActive(false);
        auto* overlay = rect->GetGameObject()->AddComponent<CanvasWorldOverlay>();
        overlay->m_AdjustOnAwake = adjustOnce;
        rect->GetGameObject()->SetActive(true);
        return overlay;
    }
};

TEST_F(CanvasWorldOverlayTest, AWorldSpaceCanvasCoversTheOrthographicView) {
    CanvasWorldOverlay* overlay = Make(Engine::RenderMode::WorldSpace, true);
    // No frame has run yet: the fit is already done when Make returns. The canvas takes the
    // camera's x and y but keeps z at 0 instead of moving to the camera's -10.
    EXPECT_TRUE(overlay->Tracked());
    EXPECT_EQ(overlay->DrivenRect(), rect);
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, 20.0f);
    EXPECT_FLOAT_EQ(rect->SizeDelta().y, 10.0f);
    EXPECT_FLOAT_EQ(rect->Position().x, 3.0f);
    EXPECT_FLOAT_EQ(rect->Position().y, 4.0f);
    EXPECT_FLOAT_EQ(rect->Position().z, 0.0f);
    EXPECT_FLOAT_EQ(rect->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(rect->Pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(rect->AnchorMin().y, 0.5f);
    Step();
    EXPECT_FALSE(overlay->Enabled()) << "adjusts once";
    EXPECT_FALSE(overlay->Tracked());
}

TEST_F(CanvasWorldOverlayTest, OtherCanvasesAndCamerasAreLeftAlone) {
    struct Case {
        const char* name;
        Engine::RenderMode mode;
        bool orthographic;
        bool nested;
    };
    // Each row breaks one condition for the fit and keeps the others, so a failure points at that
    // condition.
    const Case cases[] = {{"screen space", Engine::RenderMode::ScreenSpaceCamera, true, false},
                          {"perspective", Engine::RenderMode::WorldSpace, false, false},
                          {"nested canvas", Engine::RenderMode::WorldSpace, true, true}};
    for (const Case& c : cases) {
        Engine::Transform* parent = nullptr;
        if (c.nested) {
            Engine::RectTransform* outer = Engine::RectTransform::Create("Outer");
            outer->GetGameObject()->AddComponent<Engine::Canvas>();
            parent = outer;
        }
        CanvasWorldOverlay* overlay = Make(c.mode, c.orthographic, true, parent);
        EXPECT_FALSE(overlay->Tracked()) << c.name;
        EXPECT_EQ(overlay->DrivenRect(), nullptr) << c.name;
        // A screen-space canvas is sized by the engine itself; none gets the camera's view.
        EXPECT_NE(rect->SizeDelta().x, 20.0f) << c.name;
    }
}

TEST_F(CanvasWorldOverlayTest, ARectIsReleasedWhenTheConditionsNoLongerHold) {
    CanvasWorldOverlay* overlay = Make(Engine::RenderMode::WorldSpace, true, false);
    Step();
    EXPECT_TRUE(overlay->Enabled());
    EXPECT_TRUE(overlay->Tracked());
    // Half the view height is now 6, so the canvas must grow to 12 on the next frame.
    camera->SetOrthographicSize(6.0f);
    Step();
    EXPECT_FLOAT_EQ(rect->SizeDelta().y, 12.0f) << "adjusts every frame";
    camera->SetOrthographic(false);
    Step();
    EXPECT_FALSE(overlay->Tracked());
    EXPECT_EQ(overlay->DrivenRect(), nullptr);
    // Releasing the rect does not restore an earlier size; the last fitted height stays.
    EXPECT_FLOAT_EQ(rect->SizeDelta().y, 12.0f);
}

}  // namespace
