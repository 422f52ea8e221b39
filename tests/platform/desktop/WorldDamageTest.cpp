/*
 * Checks which part of the screen is reported as changed between the last drawn frame and the one
 * just collected. The fixture's Collect steps the engine, gathers the camera's draws and hands
 * them to the damage tracker, whose Drawn call then makes that frame the one to compare with.
 * Changed answers in three ways: no value means the whole screen, an empty rectangle means
 * nothing, and any other rectangle bounds the change. The tests go through these answers for a
 * first frame, for changes to one box, and for changes that affect the whole view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextureImages.h"
#include "engine/render/WorldFrame.h"
#include "engine/ui/Screen.h"
#include "platform/desktop/WorldDamage.h"
#include "support/EngineTest.h"

using namespace Engine;
using Desktop::PixelRect;
using Desktop::WorldDamage;

namespace {

// A camera 10 units before two lit boxes, one left and one right of where it looks, in a
// window of 1280 x 720; collecting needs no OpenGL context.
class WorldDamageTest : public TestSupport::EngineTest {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    WorldDamageTest() {
        Screen::SetSize(kWidth, kHeight);
        RenderWorld::Get();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        // With a solid clear the background colour is part of the picture, which the case that
        // changes it depends on.
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        light = GameObject::Create("Light")->AddComponent<Light>();
        light->SetType(LightType::Directional);
        MeshBuilder builder;
        // The box is one unit wide and centred on its own origin, so its corners lie at plus and
        // minus 0.5, the values OnScreen uses.
        builder.AddBox(Vector3::Zero(), Vector3::One());
        mesh = builder.Build("Cube");
        material = Material::Create("Paint");
        left = Box("Left", Vector3(-3.0f, 0.0f, 0.0f));
        right = Box("Right", Vector3(3.0f, 0.0f, 0.0f));
        Step();
    }
    GameObject* Box(const char* name, Vector3 at) {
        GameObject* box = GameObject::Create(name);
        box->GetTransform()->SetPosition(at);
        auto* renderer = box->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        // Both boxes share this mesh and material, so editing the shared material would change the
        // two of them at once.
        renderer->SetSharedMaterial(material);
        return box;
    }
    // Steps a frame and records what the camera sees now, as the window would.
    bool Collect(int width = kWidth, int height = kHeight) {
        // The new size is set after the step and before the camera is read, so the frame, the
        // camera's pixel rectangle and the size passed on all describe the same window. The result
        // tells whether this frame differs from the one collected before.
        Step();
        Screen::SetSize(width, height);
        frame.Collect(*camera, *RenderWorld::Find());
        const Rect r = camera->PixelRect();
        WorldDamage::View view{PixelRect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                                         static_cast<int>(r.height)},
                               camera->ClearFlags(), camera->BackgroundColor(), &frame};
        return damage.Collect({view}, width, height);
    }
    // The pixels the box covers on the screen now, its corners seen through the camera.
    PixelRect OnScreen(const GameObject* box) const {
        // The bounds start inside out, so the first corner replaces all four of them. The bits of
        // the corner number pick the signs: corner 5 is binary 101, giving (0.5, -0.5, 0.5).
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        const Matrix4x4 toWorld = box->GetTransform()->LocalToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
            const Vector3 screen = camera->WorldToScreenPoint(toWorld.MultiplyPoint(local));
            x0 = std::min(x0, screen.x);
            y0 = std::min(y0, screen.y);
            x1 = std::max(x1, screen.x);
            y1 = std::max(y1, screen.y);
        }
        // Rounds outwards so that partly covered pixels count: a span from 100.3 to 200.2 becomes
        // x = 100 with width 201 - 100 = 101. Only the transform is used, so a hidden box still
        // gets a rectangle.
        const int x = static_cast<int>(std::floor(x0)), y = static_cast<int>(std::floor(y0));
        return PixelRect{x, y, static_cast<int>(std::ceil(x1)) - x, static_cast<int>(std::ceil(y1)) - y};
    }

    Camera* camera = nullptr;
    Light* light = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    // Refilled by each Collect and passed to the tracker by pointer. Being declared before the
    // tracker, it is destroyed after it.
    WorldFrame frame;
    WorldDamage damage;
};

TEST_F(WorldDamageTest, BeforeAFrameIsDrawnTheWholeScreenIsAskedForThenNothingWhileNothingChanges) {
    EXPECT_TRUE(Collect()) << "the first frame is new";
    EXPECT_FALSE(damage.Changed()) << "nothing drawn yet";
    damage.Drawn();
    EXPECT_FALSE(Collect());
    // The value has to be present before it is looked into: here an empty rectangle says that
    // nothing needs drawing, while a missing one would ask for everything.
    ASSERT_TRUE(damage.Changed());
    EXPECT_TRUE(damage.Changed()->Empty());
    damage.Forget();
    EXPECT_FALSE(damage.Changed()) << "the screen no longer shows the frame drawn";
}

TEST_F(WorldDamageTest, AChangedDrawAsksForWhereItWasAndWhereItIsAlone) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases build on each other and are not undone: the box stays turned when it moves, and it
    // can be shown again only because the case before hid it. Their order therefore matters.
    const Case cases[] = {
        {"the box turned", [&] { left->GetTransform()->SetRotation(Quaternion::Euler(0.0f, 40.0f, 20.0f)); }},
        {"the box moved", [&] { left->GetTransform()->SetPosition(Vector3(-4.0f, 1.0f, 0.0f)); }},
        {"the box was hidden", [&] { left->SetActive(false); }},
        {"the box was shown again", [&] { left->SetActive(true); }},
        {"the box's paint changed on its own", [&] {
             // A material of its own keeps the change to the left box, as the right one still uses
             // the shared paint.
             Material* own = Material::Create("Own paint");
             own->SetMainColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
             left->GetComponent<MeshRenderer>()->SetSharedMaterial(own);
         }},
    };
    Collect();
    damage.Drawn();
    for (const Case& c : cases) {
        // Has to be taken before the change, because OnScreen reads the box's current transform.
        // The region must hold this old place, where the box has to be erased, as well as the new
        // one.
        const PixelRect before = OnScreen(left);
        c.change();
        EXPECT_TRUE(Collect()) << c.what;
        const std::optional<PixelRect> region = damage.Changed();
        ASSERT_TRUE(region) << c.what;
        EXPECT_TRUE(region->Contains(before)) << c.what << ": where it was";
        EXPECT_TRUE(region->Contains(OnScreen(left))) << c.what << ": where it is";
        EXPECT_TRUE(region->Intersect(OnScreen(right)).Empty()) << c.what << ": the other box stayed";
        // Containing both places would also be true of a needlessly large region, so the area is
        // held under a quarter of the window, 1280 * 720 / 4 = 230400 pixels.
        EXPECT_LT(region->width * region->height, kWidth * kHeight / 4) << c.what;
        damage.Drawn();
    }
}

TEST_F(WorldDamageTest, ChangesBeyondTheDrawsAskForTheWholeScreen) {
    struct Case {
        const char* what;
        std::function<void()> change;
        int width = kWidth;
    };
    // These changes also add up. The last case keeps the width of 1920, since going back to 1280
    // would be a resize and would ask for the whole screen by itself. It also needs the camera
    // where the first case put it, at (0.5, 0, -10): the box around z = -9.9 reaches from -10.4 to
    // -9.4 and so encloses the eye.
    const Case cases[] = {
        {"the camera moved", [&] { camera->GetTransform()->SetPosition(Vector3(0.5f, 0.0f, -10.0f)); }},
        {"the camera's view widened", [&] { camera->SetFieldOfView(70.0f); }},
        {"the sky changed", [&] { camera->SetBackgroundColor(Color(0.2f, 0.3f, 0.4f, 1.0f)); }},
        {"the light dimmed", [&] { light->SetIntensity(0.3f); }},
        {"a picture was registered", [&] {
             TextureImage image;
             image.width = image.height = 1;
             image.rgba = {1, 2, 3, 4};
             TextureImages::Register("WorldDamageTestPicture", image);
         }},
        {"the window was resized", [] {}, 1920},
        // The eye inside the box: no box on the screen holds what it draws.
        {"the box came to the eye", [&] { left->GetTransform()->SetPosition(Vector3(0.5f, 0.0f, -9.9f)); }, 1920},
    };
    Collect();
    damage.Drawn();
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(Collect(c.width)) << c.what;
        EXPECT_FALSE(damage.Changed()) << c.what;
        damage.Drawn();
        // Collecting again without a change shows that the whole screen is asked for once, and
        // that Drawn has made the new state the one to compare with.
        EXPECT_FALSE(Collect(c.width)) << "nothing more after " << c.what;
        EXPECT_TRUE(damage.Changed() && damage.Changed()->Empty()) << "nothing more after " << c.what;
    }
    // The picture is registered by name through a static call and not held by the fixture, so it
    // is removed by hand. The checks above are all EXPECTs, which do not leave the test, so a
    // failed one does not skip this.
    TextureImages::Unregister("WorldDamageTestPicture");
}

}  // namespace
