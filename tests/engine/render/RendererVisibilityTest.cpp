/*
 * Checks which renderers count as seen by a camera and how the world bounds behind that decision
 * are computed for meshes, sprites, lines and trails. The fixture places one camera at the origin,
 * and a helper puts boxes of chosen size in front of it. IsVisible asks whether some enabled
 * camera sees the renderer, while IsVisibleTo puts the question to one given camera even if it is
 * disabled. The trail test also steps the clock, because its points are recorded and dropped over
 * time.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class RendererVisibilityTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        // Looking along +z from the origin: 60 degrees high, 16:9, from 0.3 to 100.
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->SetFarClipPlane(100.0f);
    }
    // The size is the full extent, centred on the object, so a box of size 1 at z = 10 reaches
    // from 9.5 to 10.5.
    MeshRenderer* Mesh(Vector3 position, Vector3 size = Vector3::One()) {
        GameObject* go = GameObject::Create("Mesh");
        go->GetTransform()->SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetLocalBounds(Bounds(Vector3::Zero(), size));
        return r;
    }
    Camera* camera = nullptr;
};

TEST_F(RendererVisibilityTest, TheFrustumDecidesWhatIsSeen) {
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 size;
        bool visible;
    };
    // At depth 10 the view reaches 10 * tan(30°) = 5.77 up and 5.77 * 16 / 9 = 10.26 sideways. A
    // unit box at y = 7 starts at 6.5 and is out, while the 50 wide box at x = 30 starts at 5 and
    // is in. A box that only partly overlaps the view is visible: the one at z = 100.4 begins at
    // 99.9, just before the far plane.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"too close", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
        {"beyond the far plane", {0, 0, 102}, {1, 1, 1}, false},
        {"crossing the far plane", {0, 0, 100.4f}, {1, 1, 1}, true},
        {"far to the side", {30, 0, 10}, {1, 1, 1}, false},
        {"just inside the right edge", {10.0f, 0, 10}, {1, 1, 1}, true},
        {"above the top edge", {0, 7.0f, 10}, {1, 1, 1}, false},
        {"large box crossing the side", {30, 0, 10}, {50, 1, 1}, true},
    };
    for (const Case& c : cases) {
        MeshRenderer* r = Mesh(c.position, c.size);
        EXPECT_EQ(r->IsVisible(), c.visible) << c.name;
        EXPECT_EQ(r->IsVisibleTo(*camera), c.visible) << c.name;
        Object::DestroyImmediate(r->GetGameObject());
    }
}

TEST_F(RendererVisibilityTest, VisibilityNeedsAnEnabledRendererAndACameraThatDrawsItsLayer) {
    MeshRenderer* r = Mesh({0, 0, 10});
    ASSERT_TRUE(r->IsVisible());
    r->SetEnabled(false);
    EXPECT_FALSE(r->IsVisible());
    r->SetEnabled(true);

    r->GetGameObject()->SetLayer(LayerMask::NameToLayer("Chunk"));
    // The mask keeps every layer except the renderer's. Unlike the camera's enabled state, the
    // mask also counts when a camera is asked directly.
    camera->SetCullingMask(~LayerMask::GetMask({"Chunk"}));
    EXPECT_FALSE(r->IsVisible());
    EXPECT_FALSE(r->IsVisibleTo(*camera));
    camera->SetCullingMask(LayerMask::kEverything);
    EXPECT_TRUE(r->IsVisible());

    camera->SetEnabled(false);
    EXPECT_FALSE(r->IsVisible()) << "no enabled camera sees it";
    EXPECT_TRUE(r->IsVisibleTo(*camera)) << "one camera asked directly";

    // The second camera also stands at the origin. Turned by 180 degrees it looks along -z, away
    // from the mesh. Turned back it is the only enabled camera that can make the mesh visible.
    Camera* behind = GameObject::Create("Back")->AddComponent<Camera>();
    behind->GetTransform()->SetEulerAngles({0, 180, 0});
    EXPECT_FALSE(r->IsVisible());
    behind->GetTransform()->SetEulerAngles({0, 0, 0});
    EXPECT_TRUE(r->IsVisible());
}

TEST_F(RendererVisibilityTest, BoundsFollowEachKindOfRenderer) {
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sprite->SetSize({2, 4});
    sprite->GetTransform()->SetPosition({1, 1, 5});
    sprite->GetTransform()->SetEulerAngles({0, 0, 90});
    // A quarter turn about z swaps width and height, and a sprite has no depth, so the z size is
    // 0.
    EXPECT_EQ(sprite->GetBounds().Size(), Vector3(4, 2, 0));
    EXPECT_EQ(sprite->GetBounds().center, Vector3(1, 1, 5));

    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {4, 0, 0});
    // Index 5 lies beyond the two positions and is ignored. Otherwise the bounds below would reach
    // out to 9.
    line->SetPosition(5, {9, 9, 9});
    line->SetStartWidth(0.5f);
    line->SetEndWidth(1.0f);
    // The points are padded on all sides by half the larger width, 1.0 / 2 = 0.5, even at the
    // narrower start.
    EXPECT_EQ(line->GetBounds().Min(), Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(line->GetBounds().Max(), Vector3(4.5f, 0.5f, 0.5f));
    // The positions now count relative to the object, so the midpoint (2, 0, 0) moves up by 10.
    line->SetUseWorldSpace(false);
    line->GetTransform()->SetPosition({0, 10, 0});
    EXPECT_EQ(line->GetBounds().center, Vector3(2, 10, 0));

    MeshRenderer* mesh = Mesh({0, 0, 0}, {2, 1, 1});
    mesh->GetTransform()->SetEulerAngles({0, 45, 0});
    // The world box encloses the turned one: (2 + 1) * cos(45°) = 2.12, which is 1.5 times the
    // square root of 2.
    EXPECT_NEAR(mesh->GetBounds().Size().x, 1.5f * std::sqrt(2.0f), 1e-4f);
}

TEST_F(RendererVisibilityTest, ATrailRecordsItsPathAndForgetsOldPoints) {
    auto* trail = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
    trail->SetTime(0.5f);
    trail->SetMinVertexDistance(0.5f);
    Transform* t = trail->GetTransform();
    Step(0.1f);
    // The first step records a point without any movement. Later ones need a move of at least 0.5
    // from the last recorded point, so 0.2 adds nothing, while the jumps to 1 and 2 add one each.
    EXPECT_EQ(trail->PositionCount(), 1);
    t->SetPosition({0.2f, 0, 0});
    Step(0.1f);
    EXPECT_EQ(trail->PositionCount(), 1) << "closer than the minimum distance";
    t->SetPosition({1, 0, 0});
    Step(0.1f);
    t->SetPosition({2, 0, 0});
    Step(0.1f);
    EXPECT_EQ(trail->PositionCount(), 3);
    EXPECT_EQ(trail->GetPosition(2), Vector3(2, 0, 0));

    trail->SetEmitting(false);
    // The three points were recorded about 0.3, 0.1 and 0 seconds before this, so they are now
    // about 0.75, 0.55 and 0.45 old. Only the last is under the limit of 0.5.
    StepSeconds(0.45f, 0.1f);
    EXPECT_EQ(trail->PositionCount(), 1) << "points older than the trail's time are dropped";
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);

    trail->SetEmitting(true);
    // A frozen game still records the first point after Clear. The object does not move, so no
    // second one joins it.
    Time::SetTimeScale(0.0f);
    StepSeconds(2.0f, 0.1f);
    EXPECT_EQ(trail->PositionCount(), 1) << "a trail ages on scaled time";
}

}  // namespace
