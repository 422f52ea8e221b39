#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextureImages.h"
#include "platform/desktop/GlWorldRenderer.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// A camera looking along +z at a lit box; collecting needs no OpenGL context, drawing would.
class GlWorldRendererTest : public TestSupport::EngineTest {
protected:
    GlWorldRendererTest() {
        RenderWorld::Get();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        MeshBuilder builder;
        builder.AddBox(Vector3::Zero(), Vector3::One());
        mesh = builder.Build("Cube");
        material = Material::Create("Paint");
        box = GameObject::Create("Box");
        auto* renderer = box->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetSharedMaterial(material);
        Step();
    }
    Camera* camera = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    GameObject* box = nullptr;
    Desktop::GlWorldRenderer world;
};

TEST_F(GlWorldRendererTest, ASecondLookAtAnUnchangedWorldFindsNothingNew) {
    EXPECT_TRUE(world.Collect(1280, 720)) << "the first frame is always new";
    Step();
    EXPECT_FALSE(world.Collect(1280, 720));
    EXPECT_FALSE(world.Collect(1280, 720));
}

TEST_F(GlWorldRendererTest, EveryChangeToWhatACameraShowsIsSeen) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    int width = 1280;
    const Case cases[] = {
        {"the camera moved", [&] { camera->GetTransform()->SetPosition(Vector3(0.5f, 0.0f, -10.0f)); }},
        {"the camera's sky changed", [&] { camera->SetBackgroundColor(Color(0.2f, 0.3f, 0.4f, 1.0f)); }},
        {"the camera's view widened", [&] { camera->SetFieldOfView(70.0f); }},
        {"the box moved", [&] { box->GetTransform()->SetPosition(Vector3(0.0f, 1.0f, 0.0f)); }},
        {"the box's mesh changed", [&] { mesh->SetVertices(std::vector<Vector3>(mesh->Vertices().size(), Vector3::One())); }},
        {"the box's paint changed", [&] { material->SetMainColor(Color(1.0f, 0.0f, 0.0f, 1.0f)); }},
        {"the box was hidden", [&] { box->SetActive(false); }},
        {"a picture was registered", [&] {
             TextureImage image;
             image.width = image.height = 1;
             image.rgba = {1, 2, 3, 4};
             TextureImages::Register("GlWorldRendererTestPicture", image);
         }},
        {"the window was resized", [&] { width = 1920; }},
    };
    world.Collect(width, 720);
    for (const Case& c : cases) {
        c.change();
        Step();
        EXPECT_TRUE(world.Collect(width, 720)) << c.what;
        Step();
        EXPECT_FALSE(world.Collect(width, 720)) << "nothing more after " << c.what;
    }
}

}  // namespace
