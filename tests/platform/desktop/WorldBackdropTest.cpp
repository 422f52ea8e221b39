/*
 * Checks when a single draw counts as the backdrop of a view, and which colour and plane are
 * reported for it. The fixture builds a scene that qualifies, and its helper steps the engine,
 * collects the camera's draws and asks about the ground's draw. The tests then alter the ground,
 * its material or the camera and ask again, so an answer describes the scene at the moment of the
 * call. One test covers the colour, one the plane, and the last one the conditions that rule a
 * backdrop out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/WorldFrame.h"
#include "engine/ui/Screen.h"
#include "platform/desktop/WorldBackdrop.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// A camera pitched 60 degrees down at a wide unlit ground quad, in a 160 x 90 view.
class WorldBackdropTest : public TestSupport::EngineTest {
protected:
    // The screen size and the size handed to WorldBackdrop both come from these, so the camera's
    // view and the pixels asked about stay in agreement.
    static constexpr int kWidth = 160, kHeight = 90;

    // The camera looks straight at the origin: pitched 60 degrees down, its forward is about (0,
    // -0.866, 0.5), and ten units of that lead from (0, 8.66, -5) to the ground's centre. The
    // far-plane case in the last test relies on this distance of 10.
    WorldBackdropTest() {
        Screen::SetSize(kWidth, kHeight);
        RenderWorld::Get();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->GetTransform()->SetPosition(Vector3(0.0f, 8.66f, -5.0f));
        camera->GetTransform()->SetRotation(Quaternion::Euler(60.0f, 0.0f, 0.0f));
        MeshBuilder builder;
        builder.SetColor(Color(0.5f, 0.6f, 1.0f, 1.0f));
        builder.AddQuad(Vector3::Zero(), Vector2(400.0f, 400.0f));
        paint = Material::Create("Ground");
        paint->SetMainColor(Color(0.4f, 0.2f, 0.6f, 1.0f));
        ground = GameObject::Create("Ground");
        auto* renderer = ground->AddComponent<MeshRenderer>();
        renderer->SetMesh(builder.Build("Ground"));
        renderer->SetSharedMaterial(paint);
    }
    // The ground's draw as the camera sees it now, and whether it is the view's backdrop.
    std::optional<Desktop::Backdrop> Backdrop() {
        // Stepping comes before collecting, so that changes a test has just made have been through
        // a frame. An empty result has two possible causes: the frame holds no draw from the
        // ground, or it holds one that is not a backdrop.
        Step();
        frame.Collect(*camera, *RenderWorld::Get());
        for (const WorldDraw& draw : frame.Draws())
            if (draw.sourceId == ground->InstanceId()) return Desktop::WorldBackdrop(draw, frame, kWidth, kHeight);
        return std::nullopt;
    }

    Camera* camera = nullptr;
    Material* paint = nullptr;
    GameObject* ground = nullptr;
    WorldFrame frame;
};

TEST_F(WorldBackdropTest, AQuadCoveringTheViewIsItsBackdropInTheColourTheShaderGives) {
    // Unlit (no light in the world): the material's colour times the corners'.
    const auto found = Backdrop();
    ASSERT_TRUE(found);
    // Red is 0.4 * 0.5 * 255 = 51, green 0.2 * 0.6 * 255 = 30.6, rounded to 31, and blue 0.6 * 1 *
    // 255 = 153.
    EXPECT_EQ(found->colour, (std::array<uint8_t, 4>{51, 31, 153, 255}));
    // Mirrored, the quad winds the other way and the renderer takes that as its front.
    ground->GetTransform()->SetLocalScale(Vector3(-1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(Backdrop()) << "mirrored";
}

TEST_F(WorldBackdropTest, ItsPlaneMeasuresHeightAboveItOnTheEyesSide) {
    // The plane is the quad's, its eye's side positive also where the quad's corners wind the
    // other way round (mirrored).
    const struct {
        const char* what;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    } cases[] = {
        {"as built", Vector3::Zero(), Quaternion::Identity(), Vector3::One()},
        {"raised", Vector3(0.0f, 2.0f, 0.0f), Quaternion::Identity(), Vector3::One()},
        {"raised and mirrored", Vector3(0.0f, 2.0f, 0.0f), Quaternion::Identity(), Vector3(-1.0f, 1.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ground->GetTransform()->SetPosition(c.position);
        ground->GetTransform()->SetRotation(c.rotation);
        ground->GetTransform()->SetLocalScale(c.scale);
        const auto found = Backdrop();
        ASSERT_TRUE(found);
        const Vector4 plane = found->plane;
        // The signed distance of a point from the plane, which is in world units only if the
        // plane's normal has length one. For the quad raised to 2 the eye must give 8.66 - 2 =
        // 6.66, and a point at height 1.5 must give -0.5. That second point lies away from the
        // centre in x and z, so a tilted normal would show up.
        const auto above = [&](Vector3 p) { return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w; };
        EXPECT_NEAR(above(camera->GetTransform()->Position()), 8.66f - c.position.y, 1e-4f) << "the eye";
        EXPECT_NEAR(above(Vector3(30.0f, c.position.y - 0.5f, 20.0f)), -0.5f, 1e-4f) << "a point under it";
    }
}

TEST_F(WorldBackdropTest, AQuadThatMayNotFillEveryPixelOrNeedsItsShadingIsNoBackdrop) {
    // A change may touch only what the end of the loop puts back: the ground's scale, the camera's
    // position, rotation and far plane, and the paint's queue, texture and colour. A case that
    // alters anything else needs a line there too.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The scale of 0.01 shrinks 400 units to 4. The far plane at 12 still lies behind the ground
    // at the view's centre, 10 away, but not behind the more distant ground higher up in the view.
    // The last case keeps blue at exactly 127.5 of 255, since the corners' blue is 1, so neither
    // 127 nor 128 is the clear result.
    const Case cases[] = {
        {"too small to cover the view", [&] { ground->GetTransform()->SetLocalScale(Vector3(0.01f, 1.0f, 0.01f)); }},
        {"seen from below, its back culled", [&] { camera->GetTransform()->SetPosition(Vector3(0.0f, -8.66f, -5.0f)); camera->GetTransform()->SetRotation(Quaternion::Euler(-60.0f, 0.0f, 0.0f)); }},
        {"reaching past the far plane", [&] { camera->SetFarClipPlane(12.0f); }},
        {"the view looking over the horizon", [&] { camera->GetTransform()->SetRotation(Quaternion::Euler(5.0f, 0.0f, 0.0f)); }},
        {"see-through", [&] { paint->SetRenderQueue(Material::kTransparentQueue); }},
        {"textured", [&] { paint->SetMainTexture("Asphalt"); }},
        {"a channel half way between two steps", [&] { paint->SetMainColor(Color(0.4f, 0.2f, 127.5f / 255.0f, 1.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shows that the scene qualifies again, so the refusal below can be put down to this
        // case's change and not to something left over from the one before.
        ASSERT_TRUE(Backdrop()) << "before the change";
        c.change();
        EXPECT_FALSE(Backdrop());
        // Back as the fixture made it.
        ground->GetTransform()->SetLocalScale(Vector3::One());
        camera->GetTransform()->SetPosition(Vector3(0.0f, 8.66f, -5.0f));
        camera->GetTransform()->SetRotation(Quaternion::Euler(60.0f, 0.0f, 0.0f));
        camera->SetFarClipPlane(1000.0f);
        paint->SetRenderQueue(Material::kGeometryQueue);
        paint->SetMainTexture("");
        paint->SetMainColor(Color(0.4f, 0.2f, 0.6f, 1.0f));
    }
}

}  // namespace
