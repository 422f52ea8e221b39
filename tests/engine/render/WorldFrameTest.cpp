/*
 * Checks how the renderers of a scene, its lights and the meshes queued for one frame become a
 * sorted list of draws for one camera. Each test sets up objects, collects them into the fixture's
 * single WorldFrame and reads back its draws, its generated vertices or its light. Renderers reach
 * the frame through the RenderWorld registry, which they join and leave by themselves. Each
 * Collect replaces the previous result, so objects from an earlier part of a test are destroyed or
 * emptied before the next part counts draws.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WorldFrame.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// A camera at the origin looking along +z, and a unit cube mesh.
class WorldFrameTest : public TestSupport::EngineTest {
protected:
    // The far plane at 100 lies beyond every box placed by the tests, the farthest being at z =
    // 50, so no box is lost to distance.
    WorldFrameTest() {
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->SetFarClipPlane(100.0f);
        MeshBuilder builder;
        builder.AddBox(Vector3::Zero(), Vector3::One());
        cube = builder.Build("Cube");
    }
    // Without a material the renderer is left as it was created, and the tests expect it to be
    // drawn as opaque, ahead of queue 2450.
    MeshRenderer* Box(const char* name, Vector3 at, Material* material = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(cube);
        if (material) r->SetSharedMaterial(material);
        return r;
    }
    Material* Queued(int queue, Color color = Color::White()) {
        Material* m = Material::Create("M" + std::to_string(queue));
        m->SetRenderQueue(queue);
        m->SetMainColor(color);
        return m;
    }
    // The reference is to the fixture's own frame, so draws or vertices taken from it describe the
    // latest Collect only.
    const WorldFrame& Collect() {
        frame.Collect(*camera, *RenderWorld::Get());
        return frame;
    }
    // Collects anew, then finds each draw's renderer by the instance id of its object. A mesh with
    // several sub-meshes would give its name once per draw, and a draw that belongs to no
    // registered renderer gives none.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const WorldDraw& d : Collect().Draws())
            for (const Handle<Renderer>& h : RenderWorld::Get()->Renderers())
                if (h && h->GetGameObject()->InstanceId() == d.sourceId) names.push_back(h->GetGameObject()->Name());
        return names;
    }
    Camera* camera = nullptr;
    Mesh* cube = nullptr;
    WorldFrame frame;
};

TEST_F(WorldFrameTest, RenderersJoinTheRegistryWhileEnabledAndActive) {
    RenderWorld* world = RenderWorld::Get();
    MeshRenderer* a = Box("A", {0, 0, 5});
    MeshRenderer* b = Box("B", {0, 0, 6});
    MeshRenderer* c = Box("C", {0, 0, 7});
    EXPECT_EQ(world->Renderers().size(), 3u);
    // The two ways out of the registry: A is disabled as a component, B through its inactive
    // object. C alone must remain.
    a->SetEnabled(false);
    b->GetGameObject()->SetActive(false);
    ASSERT_EQ(world->Renderers().size(), 1u);
    EXPECT_EQ(world->Renderers()[0].Get(), c);
    a->SetEnabled(true);
    // Enabling twice must not register twice; a second entry would make the count below 4 and draw
    // the box two times.
    a->SetEnabled(true);
    b->GetGameObject()->SetActive(true);
    EXPECT_EQ(world->Renderers().size(), 3u);
    // A copy joins on its own, though it was copied from a renderer in the registry.
    GameObject* copy = GameObject::Instantiate(c->GetGameObject());
    EXPECT_EQ(world->Renderers().size(), 4u);
    Object::DestroyImmediate(copy);
    // Destroying takes a renderer out as well: of the four, the copy and A go, B and C stay.
    Object::DestroyImmediate(a->GetGameObject());
    EXPECT_EQ(world->Renderers().size(), 2u);
    // Objects without renderers are never looked at.
    for (int i = 0; i < 50; ++i) GameObject::Create("Plain");
    Collect();
    EXPECT_EQ(frame.Considered(), 2);
    EXPECT_EQ(frame.Visible(), 2);
}

// The queue decides first and distance only within a queue. LateOpaque at z = 2 is the nearest
// box, yet queue 2450 puts it after the other opaque ones; Overlay at z = 50 is the farthest, yet
// queue 4000 puts it last.
TEST_F(WorldFrameTest, OpaqueDrawsNearestFirstThenTransparentFarthestFirstByQueue) {
    Box("FarOpaque", {0, 0, 20});
    Box("NearOpaque", {0, 0, 5});
    Box("LateOpaque", {0, 0, 2}, Queued(2450));
    Box("NearGlass", {0, 0, 4}, Queued(3000, Color(1, 1, 1, 0.5f)));
    Box("FarGlass", {0, 0, 30}, Queued(3000));
    Box("Overlay", {0, 0, 50}, Queued(4000));
    Box("Behind", {0, 0, -10});
    Box("Hidden", {0, 0, 10})->GetGameObject()->SetLayer(5);
    // Clears bit 5 alone, so the camera sees every layer but the one Hidden is on.
    camera->SetCullingMask(~(1 << 5));
    EXPECT_EQ(Order(), (std::vector<std::string>{"NearOpaque", "FarOpaque", "LateOpaque", "FarGlass", "NearGlass", "Overlay"}));
    // Order() has just collected, so these are the draws behind the names above.
    const auto& draws = frame.Draws();
    EXPECT_FALSE(draws[0].transparent);
    // This is FarGlass, whose colour is fully opaque white: the queue makes a draw transparent
    // here, not the alpha.
    EXPECT_TRUE(draws[3].transparent);
    EXPECT_FLOAT_EQ(draws[0].distance, 5.0f);
    EXPECT_EQ(draws[4].color, Color(1, 1, 1, 0.5f));
    // All eight boxes are considered; Behind fails on its position and Hidden on its layer, which
    // leaves six.
    EXPECT_EQ(frame.Considered(), 8);
    EXPECT_EQ(frame.Visible(), 6);
}

TEST_F(WorldFrameTest, MaterialsGiveColourTextureTilingAndOneDrawPerSubMesh) {
    Material* red = Material::Create("Red");
    red->SetMainColor(Color(1, 0, 0, 1));
    red->SetMainTexture("Road");
    red->SetTextureScale(Material::kMainTextureProperty, {4, 2});
    red->SetTextureOffset(Material::kMainTextureProperty, {0.5f, 0.25f});
    // Glow sets neither a queue nor a blend; being additive and transparent follows from the
    // shader name given here.
    Material* glow = Material::Create("Glow", "Particles/Additive");
    MeshBuilder builder;
    builder.AddBox({0, 0, 0}, {1, 1, 1});
    builder.SetSubMesh(1);
    builder.AddBox({0, 2, 0}, {1, 1, 1});
    builder.SetSubMesh(2);
    builder.AddBox({0, 4, 0}, {1, 1, 1});
    MeshRenderer* r = Box("Three", {0, 0, 10});
    // Takes the place of the cube that Box() assigned. Three sub-meshes now face two material
    // slots.
    r->SetMesh(builder.Build("Three"));
    r->SetSharedMaterials({red, glow});
    const auto& draws = Collect().Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].subMesh, 0);
    EXPECT_EQ(draws[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(draws[0].texture, "Road");
    // Tiling in x and y, offset in z and w.
    EXPECT_EQ(draws[0].textureScaleOffset, Vector4(4, 2, 0.5f, 0.25f));
    EXPECT_TRUE(draws[0].lit);
    // The last material serves the sub-meshes beyond the slots.
    for (int i : {1, 2}) {
        EXPECT_TRUE(draws[static_cast<std::size_t>(i)].additive);
        EXPECT_TRUE(draws[static_cast<std::size_t>(i)].transparent);
    }
    EXPECT_EQ(draws[1].subMesh, 1);
    EXPECT_EQ(draws[2].subMesh, 2);
    EXPECT_EQ(draws[0].model.GetPosition(), Vector3(0, 0, 10));
}

TEST_F(WorldFrameTest, TheFirstDirectionalLightLightsTheMeshes) {
    Collect();
    EXPECT_FALSE(frame.HasLight());
    GameObject* spot = GameObject::Create("Spot");
    // Created before the sun, so a frame that took the first light of whatever type would pick
    // this one.
    spot->AddComponent<Light>()->SetType(LightType::Spot);
    GameObject* sun = GameObject::Create("Sun");
    // A quarter turn about x swings the forward axis from +z to straight down, which is the
    // direction expected below.
    sun->GetTransform()->SetRotation(Quaternion::Euler(90, 0, 0));
    auto* light = sun->AddComponent<Light>();
    light->SetColor(Color(1, 0.5f, 0, 1));
    light->SetIntensity(2.0f);
    Collect();
    ASSERT_TRUE(frame.HasLight());
    EXPECT_EQ(frame.LightDirection(), Vector3(0, -1, 0));
    // Intensity is multiplied into the colour but not into the alpha: (1, 0.5, 0) times 2 gives
    // (2, 1, 0), and alpha stays 1.
    EXPECT_EQ(frame.LightColor(), Color(2, 1, 0, 1));
    light->SetEnabled(false);
    Collect();
    // The spot light is still enabled, and it does not step in for the sun.
    EXPECT_FALSE(frame.HasLight());
}

// Each point of a line gives two vertices, one on either side, and each stretch between points
// gives two triangles. Three points therefore make 6 vertices and 2 x 6 = 12 indices. Such a draw
// has no mesh; its geometry lies in the frame's shared vertices.
TEST_F(WorldFrameTest, LinesAndTrailsBecomeCameraFacingRibbonsWithTheirWidthsAndColours) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-2, 0, 10}, {0, 0, 10}, {2, 0, 10}});
    line->SetStartWidth(1.0f);
    line->SetEndWidth(0.0f);
    line->SetStartColor(Color(1, 0, 0, 1));
    line->SetEndColor(Color(0, 0, 1, 0));
    Collect();
    ASSERT_EQ(frame.Draws().size(), 1u);
    const WorldDraw& draw = frame.Draws()[0];
    EXPECT_EQ(draw.mesh, nullptr);
    EXPECT_TRUE(draw.transparent);
    EXPECT_FALSE(draw.lit);
    EXPECT_EQ(draw.indexCount, 12u);
    const auto& v = frame.Vertices();
    ASSERT_EQ(v.size(), 6u);
    // Seen from the origin the ribbon spreads up and down, across the view and the line.
    EXPECT_NEAR(std::fabs(v[0].position.y - v[1].position.y), 1.0f, 1e-4f);
    // The middle point lies halfway along the line, so its width is halfway from 1 to 0. Its
    // colour is blended the same way, alpha included, which gives (0.5, 0, 0.5, 0.5).
    EXPECT_NEAR(std::fabs(v[2].position.y - v[3].position.y), 0.5f, 1e-4f);
    EXPECT_NEAR(v[4].position.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(v[0].position.z, 10.0f);
    EXPECT_EQ(v[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(v[2].color, Color(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(v[5].color, Color(0, 0, 1, 0));

    // The line has to go first, or the trail would not be the only draw and its vertices would not
    // start at index 0.
    Object::DestroyImmediate(line->GetGameObject());
    GameObject* mover = GameObject::Create("Mover");
    auto* trail = mover->AddComponent<TrailRenderer>();
    trail->SetStartWidth(0.5f);
    trail->SetEndWidth(0.5f);
    // The trail gains its points as frames pass, so every position needs a step of its own. Three
    // steps leave three points and again 6 vertices.
    for (float x : {0.0f, 1.0f, 2.0f}) {
        mover->GetTransform()->SetPosition({x, 0, 10});
        Step();
    }
    Collect();
    ASSERT_EQ(frame.Draws().size(), 1u);
    // Newest first: the ribbon starts at the object.
    ASSERT_EQ(frame.Vertices().size(), 6u);
    EXPECT_NEAR(frame.Vertices()[0].position.x, 2.0f, 1e-4f);
    EXPECT_NEAR(frame.Vertices()[5].position.x, 0.0f, 1e-4f);
    // A line of one point, or of points all in one place, draws nothing.
    trail->Clear();
    mover->GetTransform()->SetPosition({0, 0, 10});
    trail->AddPosition({0, 0, 10});
    Collect();
    EXPECT_TRUE(frame.Draws().empty());
}

TEST_F(WorldFrameTest, ParticlesBecomeBillboardsAndSpritesQuadsWithTheirTextures) {
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->GetTransform()->SetPosition({0, 0, 10});
    auto* system = sparks->AddComponent<ParticleSystem>();
    // With no emission over time, no speed and no radius, the particles come from Emit alone and
    // stay at the object, so the corners can be checked exactly.
    system->SetRateOverTime(0.0f);
    system->SetStartSpeed(0.0f);
    system->SetShapeRadius(0.0f);
    system->SetStartSize(2.0f);
    system->SetStartColor(Color(0, 1, 0, 1));
    auto* renderer = sparks->AddComponent<ParticleSystemRenderer>();
    Material* tint = Material::Create("Tint");
    tint->SetMainColor(Color(1, 1, 1, 0.5f));
    tint->SetMainTexture("Spark");
    renderer->SetSharedMaterial(tint);
    system->Emit(3);
    Collect();
    ASSERT_EQ(frame.Draws().size(), 1u);
    // The three particles share one draw: 3 x 6 indices here and 3 x 4 vertices below.
    EXPECT_EQ(frame.Draws()[0].indexCount, 18u);
    EXPECT_EQ(frame.Draws()[0].texture, "Spark");
    ASSERT_EQ(frame.Vertices().size(), 12u);
    // A square of the particle's size facing the camera, in its colour; the material tints it
    // in the shader.
    EXPECT_EQ(frame.Vertices()[0].position, Vector3(-1, -1, 10));
    EXPECT_EQ(frame.Vertices()[2].position, Vector3(1, 1, 10));
    EXPECT_EQ(frame.Vertices()[0].color, Color(0, 1, 0, 1));
    EXPECT_EQ(frame.Draws()[0].color, Color(1, 1, 1, 0.5f));
    Object::DestroyImmediate(sparks);

    GameObject* sign = GameObject::Create("Sign");
    sign->GetTransform()->SetPosition({0, 0, 10});
    auto* sprite = sign->AddComponent<SpriteRenderer>();
    sprite->SetSize({2, 1});
    sprite->SetFlipX(true);
    Collect();
    EXPECT_TRUE(frame.Draws().empty()) << "no sprite, nothing drawn";
    sprite->SetSprite("Flag");
    Collect();
    ASSERT_EQ(frame.Draws().size(), 1u);
    EXPECT_EQ(frame.Draws()[0].texture, "Flag");
    EXPECT_EQ(frame.Vertices()[0].position, Vector3(-1, -0.5f, 10));
    // Flipping swaps u between left and right and leaves the positions alone: the lower left
    // corner reads u = 1, the upper right u = 0.
    EXPECT_EQ(frame.Vertices()[0].uv, Vector2(1, 0));
    EXPECT_EQ(frame.Vertices()[2].uv, Vector2(0, 1));
}

// Six meshes are queued. The null mesh and the null material are ignored, the one at z = -8 is
// behind both cameras, and of the remaining three the fixture's camera may draw only the one at z
// = 8.
TEST_F(WorldFrameTest, DrawMeshLastsOneFrameAndHonoursLayerAndCamera) {
    Material* material = Material::Create("Shown");
    Graphics::DrawMesh(cube, Matrix4x4::Translate({0, 0, 8}), material, 0);
    Graphics::DrawMesh(cube, Matrix4x4::Translate({0, 0, 9}), material, 3);
    Graphics::DrawMesh(nullptr, Matrix4x4::Identity(), material, 0);
    Graphics::DrawMesh(cube, Matrix4x4::Identity(), nullptr, 0);
    Camera* other = GameObject::Create("Other")->AddComponent<Camera>();
    Graphics::DrawMesh(cube, Matrix4x4::Translate({0, 0, 7}), material, 0, other);
    Graphics::DrawMesh(cube, Matrix4x4::Translate({0, 0, -8}), material, 0);
    camera->SetCullingMask(~(1 << 3));
    Collect();
    ASSERT_EQ(frame.Draws().size(), 1u);
    EXPECT_EQ(frame.Draws()[0].model.GetPosition(), Vector3(0, 0, 8));
    // A mesh queued directly has no object behind it, so its source id is 0.
    EXPECT_EQ(frame.Draws()[0].sourceId, 0);
    // The other camera draws every layer, and the draw meant for it alone.
    frame.Collect(*other, *RenderWorld::Get());
    EXPECT_EQ(frame.Draws().size(), 3u);
    Step();
    Collect();
    EXPECT_TRUE(frame.Draws().empty());
    // A mesh destroyed after the call is not drawn.
    Graphics::DrawMesh(cube, Matrix4x4::Translate({0, 0, 8}), material, 0);
    // Destroyed between the call and the collecting, so the queue has to notice that its mesh is
    // gone.
    Object::DestroyImmediate(cube);
    Collect();
    EXPECT_TRUE(frame.Draws().empty());
}

}  // namespace
