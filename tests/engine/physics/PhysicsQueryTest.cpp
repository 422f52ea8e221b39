/*
 * Checks ray casts, overlap queries, bounds and closest points against small scenes whose
 * distances can be worked out by hand. The tests build colliders through one fixture helper and
 * then query the physics statics directly, without stepping a frame. Results are compared by
 * object name, so names within a test must differ. The expected numbers rest on a new box being 1
 * wide and a new sphere having radius 0.5.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class PhysicsQueryTest : public TestSupport::EngineTest {
protected:
    // Returns the concrete collider type, so callers can reach shape setters such as SetSize or
    // SetRadius without a cast.
    template <class C = BoxCollider>
    C* Make(const std::string& name, Vector3 position, int32_t layer = 0, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(position);
        go->SetLayer(layer);
        auto* c = go->AddComponent<C>();
        c->SetIsTrigger(trigger);
        return c;
    }
    // Keeps the order the query gave, so comparing the result with a list checks the order as well
    // as the members.
    static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (Collider* c : colliders) out.push_back(c->GetGameObject()->Name());
        return out;
    }
};

TEST_F(PhysicsQueryTest, LayerNamesAndMasksFollowTheFixedTable) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Chunk"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Car"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("UI_3DScene_Overlay"), 10);
    EXPECT_EQ(LayerMask::NameToLayer("chunk"), -1) << "names are exact";
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "Car");
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    // An unknown name adds no bit: 256 | 512 = 768, with "Nope" left out instead of its -1 being
    // used as a shift.
    EXPECT_EQ(LayerMask::GetMask({"Chunk", "Car", "Nope"}), (1 << 8) | (1 << 9));
    EXPECT_TRUE(LayerMask::Contains(LayerMask::kEverything, 31));
    // A 32-bit mask has bits 0 to 31. Layer 32 must be answered without shifting by 32, which C++
    // leaves undefined, so even the full mask says no.
    EXPECT_FALSE(LayerMask::Contains(LayerMask::kEverything, 32));
    EXPECT_FALSE(LayerMask::Contains(Physics::kDefaultRaycastLayers, LayerMask::kIgnoreRaycast));
}

TEST_F(PhysicsQueryTest, RaycastFindsTheNearestAndRaycastAllSortsNearestFirst) {
    // The colliders are created out of distance order, so the sorted result cannot come from
    // creation order by chance.
    Make("Far", {0, 0, 10});
    Make<SphereCollider>("Near", {0, 0, 3});
    Make("Middle", {0, 0, 6});
    // Spans x from 4.5 to 5.5, so a ray along x = 0 passes it by although its z matches Middle.
    Make("Aside", {5, 0, 6});
    const Ray ray({0, 0, 0}, {0, 0, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Near");
    // The sphere at z = 3 with radius 0.5 is met at 3 - 0.5 = 2.5, and the normal points back
    // against the ray.
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
    EXPECT_EQ(hit.point, Vector3(0, 0, 2.5f));
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));

    std::vector<std::string> order;
    for (const RaycastHit& h : Physics::RaycastAll(ray)) order.push_back(h.collider->GetGameObject()->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Near", "Middle", "Far"}));
}

TEST_F(PhysicsQueryTest, RaycastRespectsDistanceMaskTriggersAndStartingInside) {
    const int32_t car = LayerMask::NameToLayer("Car");
    Make("Trigger", {0, 0, 2}, 0, true);
    Make("Car", {0, 0, 5}, car);
    Make("Hidden", {0, 0, 8}, LayerMask::kIgnoreRaycast);
    const Ray ray({0, 0, 0}, {0, 0, 1});
    // Turns a miss into "none", so a hit and a miss can both be checked as one string in the
    // table.
    auto first = [&](float maxDistance, int32_t mask, QueryTriggerInteraction q) -> std::string {
        RaycastHit hit;
        return Physics::Raycast(ray, hit, maxDistance, mask, q) ? hit.collider->GetGameObject()->Name() : "none";
    };
    struct Case {
        float maxDistance;
        int32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    // The near faces lie at z = 1.5 (Trigger), 4.5 (Car) and 7.5 (Hidden). The distance limit is
    // inclusive: 4.5 still reaches Car while 4.4 does not, and a negative limit finds nothing.
    // Hidden shows up only when the mask names its layer, because the default raycast mask leaves
    // that layer out.
    const Case cases[] = {
        {100.0f, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Trigger"},
        {100.0f, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, "Car"},
        {100.0f, LayerMask::LayerBit(car), QueryTriggerInteraction::UseGlobal, "Car"},
        {4.4f, LayerMask::LayerBit(car), QueryTriggerInteraction::UseGlobal, "none"},
        {4.5f, LayerMask::LayerBit(car), QueryTriggerInteraction::UseGlobal, "Car"},
        {100.0f, LayerMask::LayerBit(LayerMask::kIgnoreRaycast), QueryTriggerInteraction::UseGlobal, "Hidden"},
        {100.0f, Physics::kAllLayers & ~LayerMask::LayerBit(car), QueryTriggerInteraction::Ignore, "Hidden"},
        {-1.0f, Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(first(c.maxDistance, c.mask, c.triggers), c.expected) << c.maxDistance;

    Physics::SetQueriesHitTriggers(false);
    // UseGlobal follows the switch just changed and now skips Trigger, while an explicit Collide
    // in the next check overrides it.
    EXPECT_EQ(first(100.0f, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal), "Car");
    EXPECT_EQ(first(100.0f, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide), "Trigger");

    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 5}, {0, 1, 0}), hit)) << "a ray from inside a collider misses it";
}

TEST_F(PhysicsQueryTest, DisabledAndInactiveCollidersAreNotFound) {
    Collider* a = Make("A", {0, 0, 3});
    Collider* b = Make("B", {0, 0, 6});
    a->SetEnabled(false);
    b->GetGameObject()->SetActive(false);
    // Two routes take a collider out of queries, the component's own switch for A and the object's
    // active state for B. Either takes effect at the next query, with no step between.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
    // A radius of 10 around A reaches both boxes, so only their state can explain an empty result.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 10.0f).empty());
    a->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
}

TEST_F(PhysicsQueryTest, OverlapQueriesFindWhatTheyTouch) {
    Make("Origin", {0, 0, 0});
    Make<SphereCollider>("Ball", {3, 0, 0});
    Make("Far", {10, 0, 0});
    Collider* turned = Make("Turned", {0, 0, 3});
    turned->GetTransform()->SetRotation(Quaternion::Euler(0, 45, 0));

    // The centre at x = 1.5 is exactly 1.0 from Origin's face at 0.5 and from Ball's surface at
    // 2.5. Touching counts as overlap, and a radius of 0.9 then misses both by 0.1.
    EXPECT_EQ(Names(Physics::OverlapSphere({1.5f, 0, 0}, 1.0f)), (std::vector<std::string>{"Origin", "Ball"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({1.5f, 0, 0}, 0.9f)), std::vector<std::string>{});
    // A zero radius still works, as a test of a single point inside the box.
    EXPECT_EQ(Names(Physics::OverlapSphere({10, 0, 0}, 0.0f)), std::vector<std::string>{"Far"});
    // The turned box's corner reaches 0.707 towards -z; a box ending at z = 2.35 touches it.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 2.0f}, {0.5f, 0.5f, 0.35f})), std::vector<std::string>{"Turned"});
    // This box ends at z = 2.2, short of the corner at 3 - 0.707 = 2.293.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 2.0f}, {0.5f, 0.5f, 0.2f})), std::vector<std::string>{});
    // The box runs from x = -20 to 20 and covers Origin, Ball and Far, but they are on layer 0, so
    // a mask holding only layer 9 leaves nothing.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {20, 1, 1}, Quaternion::Identity(), LayerMask::LayerBit(9))),
              std::vector<std::string>{});
}

TEST_F(PhysicsQueryTest, BoundsAndClosestPointsFollowTheTransform) {
    auto* box = Make("Box", {2, 0, 0});
    box->SetCenter({0, 1, 0});
    box->SetSize({2, 2, 4});
    box->GetTransform()->SetLocalScale({2, 1, 1});
    // Scale acts on the size: 2 * 2 = 4 along x, so the box runs from x = 0 to 4. That is why the
    // point at x = 10 is pulled back to x = 4 below.
    const Bounds b = box->GetBounds();
    EXPECT_EQ(b.center, Vector3(2, 1, 0));
    EXPECT_EQ(b.Size(), Vector3(4, 2, 4));
    EXPECT_EQ(box->ClosestPoint({10, 1, 0}), Vector3(4, 1, 0));
    EXPECT_EQ(box->ClosestPoint({2, 1, 1}), Vector3(2, 1, 1)) << "inside gives the point itself";

    box->GetTransform()->SetLocalScale({1, 1, 1});
    box->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // Turned a quarter, the 4-long side lies along x.
    EXPECT_EQ(box->GetBounds().Size(), Vector3(4, 2, 2));
    // The turned bounds run from x = 0 to 4 and z = -1 to 1, and the point is clamped on each axis
    // by itself.
    EXPECT_EQ(box->ClosestPointOnBounds({10, 1, 10}), Vector3(4, 1, 1));

    auto* ball = Make<SphereCollider>("Ball", {0, 0, -5});
    ball->SetRadius(1.0f);
    // A sphere stays a sphere under uneven scale: radius 1 * 3 = 3 gives a size of 6 on each axis,
    // and its surface towards +z lies at -5 + 3 = -2.
    ball->GetTransform()->SetLocalScale({1, 3, 2});
    EXPECT_EQ(ball->GetBounds().Size(), Vector3(6, 6, 6)) << "the largest scale sizes the sphere";
    EXPECT_EQ(ball->ClosestPoint({0, 0, 5}), Vector3(0, 0, -2));
}

}  // namespace
