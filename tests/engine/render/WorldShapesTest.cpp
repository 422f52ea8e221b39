/*
 * Checks that renderers in front of the main camera end up in the draw list as flat quads. The
 * fixture tags its camera as the main one, a step of the engine fills the list, and the test then
 * picks out the commands of the world pass and reads their order, colour and size.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldShapes.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class WorldShapesTest : public TestSupport::EngineTest {
protected:
    WorldShapesTest() {
        runtime.GetService<WorldShapes>();
        GameObject* eye = GameObject::Create("Camera");
        // Ten units back from the origin, so Near is 10 away, Far 30, and Behind lies 20 behind
        // the camera.
        eye->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        camera = eye->AddComponent<Camera>();
        camera->GetGameObject()->SetTag("MainCamera");
    }

    MeshRenderer* Box(const char* name, Vector3 at, Material* material = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        auto* renderer = go->AddComponent<MeshRenderer>();
        // No mesh is assigned; these bounds of size 2 are what gives the quad its extent.
        renderer->SetLocalBounds(Bounds(Vector3::Zero(), Vector3(2.0f, 2.0f, 2.0f)));
        if (material) renderer->SetSharedMaterial(material);
        return renderer;
    }

    // The pointers lead into the current draw list, so call this after the step and do not keep
    // them past the next one.
    std::vector<const DrawCommand*> WorldCommands() {
        std::vector<const DrawCommand*> out;
        for (const auto& c : DrawList::Current().Commands())
            if (c.pass == DrawPass::World) out.push_back(&c);
        return out;
    }

    Camera* camera;
};

}  // namespace

TEST_F(WorldShapesTest, VisibleRenderersBecomeCameraFacingQuadsFarFirst) {
    Handle<Material> red = Material::Create("Red", "Standard");
    red->SetMainColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    Box("Near", Vector3(0.0f, 0.0f, 0.0f), red.Get());
    Box("Far", Vector3(0.0f, 0.0f, 20.0f));
    Box("Behind", Vector3(0.0f, 0.0f, -30.0f));
    Step();
    auto shapes = WorldCommands();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->sourceName, "Far");
    EXPECT_EQ(shapes[1]->sourceName, "Near");
    EXPECT_EQ(shapes[1]->color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(shapes[0]->color, Color::White()) << "no colour property: drawn white";
    Rect near = shapes[1]->Bounds();
    // The size stays in world units: 2 wide, although the box is 10 away.
    EXPECT_FLOAT_EQ(near.width, 2.0f);
    EXPECT_FLOAT_EQ(near.height, 2.0f);
}
