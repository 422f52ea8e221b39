#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneChanges.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/WorldFrame.h"
#include "framework/trails/SimpleTrail.h"
#include "framework/trails/TrailRenderer.h"
#include "support/EngineTest.h"

using Engine::GameObject;
using Engine::Vector3;
using VL::Trails::SimpleTrail;
using VL::Trails::TrailRenderer;

namespace {

// Trails on fresh objects stepped frame by frame at 0.1 s, with a clean batcher per test.
class TrailBaseTest : public TestSupport::EngineTest {
protected:
    static constexpr float kDt = 0.1f;

    TrailBaseTest() { TrailRenderer::ResetForTests(); }
    ~TrailBaseTest() override { TrailRenderer::ResetForTests(); }

    SimpleTrail* MakeTrail(const char* name, Engine::Material* look, int32_t layer = 0) {
        GameObject* object = GameObject::Create(name);
        object->SetLayer(layer);
        auto* trail = object->AddComponent<SimpleTrail>();
        trail->Reset();
        trail->TrailData.TrailMaterial = look;
        trail->Emit = true;
        return trail;
    }
    // Moves the trail's object along x and runs one frame.
    void MoveTo(SimpleTrail* trail, float x) {
        trail->GetTransform()->SetPosition({x, 0.0f, 0.0f});
        Step(kDt);
    }
    // Starts emitting (the switch is seen in the first frame) and lays points at x = 1, 2, ... n.
    void Feed(SimpleTrail* trail, int points, float from = 0.0f) {
        Step(kDt);
        for (int i = 1; i <= points; ++i) MoveTo(trail, from + float(i));
    }
    static int PointCount(const VL::Trails::TrailMesh* strip) { return strip ? strip->Points->Count() : -1; }
    // Reads the frame's draws, as a window does, which writes the strips into the meshes.
    static std::vector<Engine::MeshDraw> Drawn() { return Engine::RenderWorld::Get()->MeshDraws(); }

    Engine::Material* material = Engine::Material::Create("Trail", "Particles/Additive");
};

TEST_F(TrailBaseTest, SimpleTrailNeedsTwoPointsOfTravelBeforeItDraws) {
    SimpleTrail* trail = MakeTrail("Trail", material);
    Step(kDt);
    ASSERT_NE(trail->ActiveTrail(), nullptr);
    EXPECT_EQ(PointCount(trail->ActiveTrail()), 0);

    MoveTo(trail, 0.0625f);
    MoveTo(trail, 0.125f);  // 0.125 travelled: the first point
    MoveTo(trail, 0.1875f);
    EXPECT_EQ(PointCount(trail->ActiveTrail()), 1);
    EXPECT_EQ(trail->ActiveTrail()->indexCount, 0);

    MoveTo(trail, 0.25f);  // another 0.125: the second point, one segment
    EXPECT_EQ(PointCount(trail->ActiveTrail()), 2);
    ASSERT_EQ(TrailRenderer::CombinedMeshes().size(), 1u);
    const auto& tris = TrailRenderer::CombinedMeshes()[0]->GetTriangles(0);
    EXPECT_EQ(tris, (std::vector<int32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(trail->NumSegments(), 1);
}

TEST_F(TrailBaseTest, StandingStillAddsNoPointAndTheCapacityDropsTheOldest) {
    SimpleTrail* trail = MakeTrail("Trail", material);
    trail->MaxNumberOfPoints = 3;
    trail->TrailData.Lifetime = 100.0f;
    Feed(trail, 5);
    EXPECT_EQ(PointCount(trail->ActiveTrail()), 3);
    const auto& points = *trail->ActiveTrail()->Points;
    EXPECT_EQ(points[0].Position.x, 3.0f);
    EXPECT_EQ(points[0].Index, 2);
    EXPECT_EQ(points[2].Distance, 4.0f);  // distances are not rebased when the oldest drop
    StepFrames(3, kDt);
    EXPECT_EQ(PointCount(trail->ActiveTrail()), 3);
}

TEST_F(TrailBaseTest, StoppedStripFadesPointByPointAndIsDisposedTheFrameAfterItsLastPointExpires) {
    constexpr float dt = 0.25f;  // exact in binary, so ages meet the lifetime exactly
    SimpleTrail* trail = MakeTrail("Trail", material);
    Step(dt);
    for (int i = 1; i <= 3; ++i) {
        trail->GetTransform()->SetPosition({float(i), 0.0f, 0.0f});
        Step(dt);  // a new point is aged in the frame it is added: ages 0.75, 0.5, 0.25
    }
    trail->Emit = false;
    Step(dt);  // ages 1.0, 0.75, 0.5; the strip moves to the fading list
    Drawn();
    ASSERT_EQ(trail->ActiveTrail(), nullptr);
    ASSERT_EQ(trail->FadingTrails().size(), 1u);
    const VL::Trails::TrailMesh* fading = trail->FadingTrails()[0].get();
    EXPECT_FALSE(fading->IsActiveTrail);
    EXPECT_EQ(fading->activePointCount, 2);
    EXPECT_EQ(trail->NumSegments(), 1);

    Step(dt);  // 1.25, 1.0, 0.75: one live point, nothing drawn, still kept
    Drawn();
    EXPECT_EQ(fading->activePointCount, 1);
    EXPECT_EQ(fading->indexCount, 0);
    Step(dt);  // judged before ageing the youngest (0.75) is live; it reaches 1.0
    Drawn();
    ASSERT_EQ(trail->FadingTrails().size(), 1u);
    EXPECT_EQ(fading->activePointCount, 0);
    Step(dt);  // no live point left: disposed
    EXPECT_TRUE(trail->FadingTrails().empty());
    EXPECT_EQ(trail->NumSegments(), 0);
}

TEST_F(TrailBaseTest, TogglingEmitTwiceWithinALifetimeLeavesTwoFadingStripsAndOneActive) {
    SimpleTrail* trail = MakeTrail("Trail", material);
    trail->TrailData.Lifetime = 10.0f;
    Feed(trail, 2);
    for (int round = 0; round < 2; ++round) {
        trail->Emit = false;
        Step(kDt);
        trail->Emit = true;
        Step(kDt);
        MoveTo(trail, 10.0f * (round + 1));
        MoveTo(trail, 10.0f * (round + 1) + 1.0f);
    }
    EXPECT_EQ(trail->FadingTrails().size(), 2u);
    ASSERT_NE(trail->ActiveTrail(), nullptr);
    EXPECT_EQ(trail->NumSegments(), 3);
    // Every strip is drawn, in one batch for the one material.
    const auto draws = Engine::RenderWorld::Get()->MeshDraws();
    ASSERT_EQ(draws.size(), 1u);
    int triangles = trail->ActiveTrail()->indexCount / 3;
    for (const auto& strip : trail->FadingTrails()) {
        EXPECT_GT(strip->indexCount, 0);
        triangles += strip->indexCount / 3;
    }
    EXPECT_EQ(draws[0].mesh.Get()->TriangleCount(), triangles);
}

TEST_F(TrailBaseTest, NothingAgesWhileTheTimeScaleIsZero) {
    SimpleTrail* trail = MakeTrail("Trail", material);
    Feed(trail, 3);
    const auto before = *trail->ActiveTrail()->Points;
    Engine::Time::SetTimeScale(0.0f);
    StepFrames(30, kDt);
    const auto& after = *trail->ActiveTrail()->Points;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]) << i;
    const Engine::Mesh* combined = TrailRenderer::CombinedMeshes()[0];
    const auto vertices = combined->Vertices();
    Step(kDt);
    Drawn();
    EXPECT_EQ(combined->Vertices(), vertices);
}

TEST_F(TrailBaseTest, StripsSharingAMaterialAreDrawnAsOneMeshAndAnotherMaterialAddsADraw) {
    SimpleTrail* a = MakeTrail("A", material, 3);
    SimpleTrail* b = MakeTrail("B", material, 5);
    Engine::Material* other = Engine::Material::Create("Other");
    SimpleTrail* c = MakeTrail("C", other, 7);
    Step(kDt);
    for (int i = 1; i <= 3; ++i) {
        a->GetTransform()->SetPosition({float(i), 0, 0});
        b->GetTransform()->SetPosition({0, float(i), 0});
        c->GetTransform()->SetPosition({0, 0, float(i)});
        Step(kDt);
    }
    const auto draws = Engine::RenderWorld::Get()->MeshDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].material.Get(), material);
    EXPECT_EQ(draws[1].material.Get(), other);
    // Three points each: six vertices a strip.
    EXPECT_EQ(draws[0].mesh.Get()->VertexCount(), 2 * 6);
    EXPECT_EQ(draws[1].mesh.Get()->VertexCount(), 6);
    // B's strip follows A's: its triangles count from its own vertices.
    const std::vector<int32_t>& tris = draws[0].mesh.Get()->GetTriangles(0);
    ASSERT_EQ(tris.size(), 2u * 12);
    EXPECT_EQ(std::vector<int32_t>(tris.begin() + 12, tris.begin() + 15), (std::vector<int32_t>{6, 7, 8}));
    EXPECT_EQ(b->ActiveTrail()->firstVertex, 6);
    EXPECT_EQ(b->ActiveTrail()->firstIndex, 12);
    // Every batch goes on the layer of the first trail that submitted.
    EXPECT_EQ(draws[0].layer, 3);
    EXPECT_EQ(draws[1].layer, 3);
    EXPECT_EQ(TrailRenderer::Layer(), 3);
    EXPECT_EQ(TrailRenderer::Pending(),
              (std::vector<std::pair<Engine::Material*, int>>{{material, 0}, {other, 0}}));

    // Each material keeps its combined mesh from frame to frame, rewritten in place.
    Engine::Handle<Engine::Mesh> combined = draws[0].mesh;
    const uint64_t version = combined.Get()->Version();
    a->GetTransform()->SetPosition({4.0f, 0, 0});
    Step(kDt);
    ASSERT_TRUE(combined);
    const auto next = Drawn();
    EXPECT_GT(combined.Get()->Version(), version);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].mesh.Get(), combined.Get());
    EXPECT_EQ(next[0].mesh.Get()->VertexCount(), 2 * 4 + 6);
    EXPECT_EQ(TrailRenderer::CombinedMeshes(), (std::vector<Engine::Mesh*>{draws[0].mesh.Get(), draws[1].mesh.Get()}));
}

// The meshes are written only when the frame's draws are read: a frame no one reads (every
// headless frame) costs no writing, and a later read writes that frame's strips only.
TEST_F(TrailBaseTest, TheMeshesAreWrittenOnlyWhenTheFramesDrawsAreRead) {
    SimpleTrail* trail = MakeTrail("Trail", material);
    trail->TrailData.Lifetime = 100.0f;
    Feed(trail, 3);
    ASSERT_EQ(Drawn().size(), 1u);
    Engine::Handle<Engine::Mesh> combined = TrailRenderer::CombinedMeshes()[0];
    const uint64_t version = combined.Get()->Version();
    for (int i = 4; i <= 6; ++i) MoveTo(trail, float(i));
    EXPECT_EQ(combined.Get()->Version(), version) << "three frames no one read";
    EXPECT_EQ(combined.Get()->VertexCount(), 2 * 3);
    EXPECT_EQ(TrailRenderer::Pending()[0].second, 1) << "this frame's strip, waiting";

    const auto draws = Drawn();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mesh.Get(), combined.Get());
    EXPECT_GT(combined.Get()->Version(), version);
    EXPECT_EQ(combined.Get()->VertexCount(), 2 * 6);
    EXPECT_EQ(combined.Get()->Vertices()[10].x, 6.0f);
    EXPECT_EQ(TrailRenderer::Pending()[0].second, 0);
    const uint64_t written = combined.Get()->Version();
    Drawn();
    EXPECT_EQ(combined.Get()->Version(), written) << "written once a frame";

    // A strip gone between the frame's draw and the read is not drawn.
    MoveTo(trail, 7.0f);
    trail->GetGameObject()->SetActive(false);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_GT(combined.Get()->Version(), written);
    EXPECT_EQ(combined.Get()->VertexCount(), 0);
}

TEST_F(TrailBaseTest, TheWindowSeesTheBatchThroughTheWorldFrame) {
    auto* camera = GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    camera->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
    SimpleTrail* trail = MakeTrail("Trail", material);
    Feed(trail, 3);
    Engine::WorldFrame frame;
    frame.Collect(*camera, *Engine::RenderWorld::Get());
    ASSERT_EQ(frame.Draws().size(), 1u);
    EXPECT_TRUE(frame.Draws()[0].additive);
    EXPECT_EQ(frame.Draws()[0].mesh->GetTriangles(0).size(), 6u * 2);
    // Facing the camera: the strip spreads along y, across the view, by the default size at
    // the oldest point's age (three frames of 0.1 s).
    const Vector3 tail = frame.Draws()[0].mesh->Vertices()[0];
    EXPECT_NEAR(tail.y, -VL::Trails::TrailDesc::DefaultSize(0.3f), 1e-4f);
    EXPECT_EQ(tail.z, 0.0f);
}

TEST_F(TrailBaseTest, TranslateShiftsEveryStripAndTheLastPosition) {
    SimpleTrail* trail = MakeTrail("Trail", material);
    Feed(trail, 2);
    trail->Emit = false;
    Step(kDt);
    trail->Emit = true;
    Step(kDt);
    MoveTo(trail, 5.0f);
    trail->Translate({0.0f, 0.0f, 2.0f});
    EXPECT_EQ((*trail->FadingTrails()[0]->Points)[1].Position, Vector3(2.0f, 0.0f, 2.0f));
    EXPECT_EQ((*trail->ActiveTrail()->Points)[0].Position, Vector3(5.0f, 0.0f, 2.0f));
    // The object really moved with the world: no travel is counted.
    trail->GetTransform()->SetPosition({5.0f, 0.0f, 2.0f});
    Step(kDt);
    EXPECT_EQ(trail->ActiveTrail()->Points->Count(), 1);
}

TEST_F(TrailBaseTest, TheBatcherLivesFromTheFirstTrailToTheLastAndDisposedStripsAreNotDrawn) {
    SimpleTrail* a = MakeTrail("A", material);
    SimpleTrail* b = MakeTrail("B", material);
    EXPECT_EQ(TrailRenderer::UseCount(), 2);
    Feed(a, 2);
    ASSERT_EQ(TrailRenderer::CombinedMeshes().size(), 1u);
    Engine::Handle<Engine::Mesh> combined = TrailRenderer::CombinedMeshes()[0];
    ASSERT_TRUE(combined);
    VL::Trails::TrailMesh strip(2);
    TrailRenderer::Render(&strip, material, 0, a->TrailData, Vector3::Forward());
    strip.Dispose();
    EXPECT_EQ(TrailRenderer::Pending()[0].second, 0);

    Engine::Object::DestroyImmediate(a->GetGameObject());
    EXPECT_EQ(TrailRenderer::UseCount(), 1);
    EXPECT_FALSE(TrailRenderer::Pending().empty());
    Engine::Object::DestroyImmediate(b->GetGameObject());
    EXPECT_EQ(TrailRenderer::UseCount(), 0);
    EXPECT_TRUE(TrailRenderer::Pending().empty());
    EXPECT_TRUE(TrailRenderer::CombinedMeshes().empty());
    Step(kDt);  // the destroy flush
    EXPECT_FALSE(combined) << "the last trail takes the combined meshes with it";
}

// A shot's trail starts a strip each time it is fired and lets the last one fade; neither
// makes or frees an engine object, so neither is a change the interface lays out or draws
// again for.
TEST_F(TrailBaseTest, StartingAndFadingStripsIsNoSceneChange) {
    SimpleTrail* trail = MakeTrail("Shot", material);
    trail->TrailData.Lifetime = 0.3f;
    Feed(trail, 2);
    const uint64_t before = Engine::SceneChanges::Count();
    for (int shot = 0; shot < 3; ++shot) {
        trail->Emit = false;
        Step(kDt);
        trail->Emit = true;
        Step(kDt);
        MoveTo(trail, 10.0f * float(shot + 1));
        MoveTo(trail, 10.0f * float(shot + 1) + 1.0f);
    }
    StepFrames(5, kDt);  // the last strips fade out and are disposed
    EXPECT_EQ(Engine::SceneChanges::Count(), before);
    EXPECT_EQ(TrailRenderer::CombinedMeshes().size(), 1u);
}

TEST_F(TrailBaseTest, ACopyTakesTheLookButStartsItsOwnStrips) {
    SimpleTrail* trail = MakeTrail("Trail", material);
    Feed(trail, 2);
    GameObject* copy = GameObject::Instantiate(trail->GetGameObject());
    auto* twin = copy->GetComponent<SimpleTrail>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->TrailData.TrailMaterial.Get(), material);
    ASSERT_NE(twin->ActiveTrail(), nullptr);
    EXPECT_NE(twin->ActiveTrail(), trail->ActiveTrail());
    EXPECT_EQ(twin->ActiveTrail()->Points->Count(), 0);
}

TEST_F(TrailBaseTest, AZeroCapacityFailsWhenEmissionStartsWithoutHarmingOthers) {
    SimpleTrail* broken = MakeTrail("Broken", material);
    broken->MaxNumberOfPoints = 0;
    SimpleTrail* fine = MakeTrail("Fine", material);
    Feed(fine, 2);
    EXPECT_EQ(broken->ActiveTrail(), nullptr);
    EXPECT_EQ(fine->ActiveTrail()->Points->Count(), 2);
}

}  // namespace

namespace {

// A pooled object's trail: switched off at one place and on again far away, it starts afresh
// there; nothing joins the two places.
TEST_F(TrailBaseTest, ATrailSwitchedOffAndOnAgainStartsAFreshStripWhereItIs) {
    SimpleTrail* trail = MakeTrail("Shot", material);
    Feed(trail, 3);
    ASSERT_EQ(PointCount(trail->ActiveTrail()), 3);
    trail->GetGameObject()->SetActive(false);
    EXPECT_EQ(trail->ActiveTrail(), nullptr);
    EXPECT_EQ(trail->NumSegments(), 0);
    trail->GetTransform()->SetPosition({100.0f, 0.0f, 0.0f});
    trail->GetGameObject()->SetActive(true);
    Step(kDt);
    ASSERT_NE(trail->ActiveTrail(), nullptr);
    EXPECT_EQ(PointCount(trail->ActiveTrail()), 0) << "no point for the jump";
    MoveTo(trail, 101.0f);
    MoveTo(trail, 102.0f);
    ASSERT_EQ(PointCount(trail->ActiveTrail()), 2);
    for (int i = 0; i < 2; ++i) EXPECT_GE((*trail->ActiveTrail()->Points)[i].Position.x, 100.0f);
}

}  // namespace
