/*
 * Checks how NavMeshHelper turns one of its spawn points into a start position at the edge of a
 * given box, and when it gives none. SetUp builds a small scene with round numbers along z, so
 * that each expected position can be worked out by hand. The tests then ask for positions, take
 * away one needed piece after another, and follow which helper Instance offers as helpers are
 * added, disabled and destroyed.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/battle/NavMeshHelper.h"
#include "support/EngineTest.h"

namespace {

using Engine::Vector3;

class NavMeshHelperTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        // The area's box spans z 80..120; its spawn points hang under a holder at z 100, the
        // mirror point at z 110, the first spawn point at (3, 0, 114).
        area = Engine::GameObject::Create("FrontArea");
        area->GetTransform()->SetPosition({0.0f, 0.0f, 100.0f});
        area->AddComponent<Engine::BoxCollider>()->SetSize({20.0f, 1.0f, 40.0f});
        // The helper is never handed the area itself. It depends on the points hanging below the
        // object with the area's box, so this nesting is part of the setup.
        Engine::GameObject* holder = Engine::GameObject::Create("Points", area->GetTransform());
        mirror = Engine::GameObject::Create("Mirror", holder->GetTransform())->GetTransform();
        mirror->SetLocalPosition({0.0f, 0.0f, 10.0f});
        helper = Engine::GameObject::Create("NavMeshHelper")->AddComponent<NavMeshHelper>();
        helper->m_flipCenter = mirror;
        // Local to the holder at z 100, so the points stand at world z 114, 114, 106 and 106. Only
        // the last has a height, which shows that y is carried through unchanged.
        const Vector3 points[4] = {{3.0f, 0.0f, 14.0f}, {-3.0f, 0.0f, 14.0f}, {3.0f, 0.0f, 6.0f}, {-3.0f, 1.0f, 6.0f}};
        for (int i = 0; i < 4; ++i) {
            Engine::Transform* p = Engine::GameObject::Create("Point" + std::to_string(i), holder->GetTransform())->GetTransform();
            p->SetLocalPosition(points[i]);
            helper->m_spawnPositions.emplace_back(p);
        }
        Engine::GameObject* fightFront = Engine::GameObject::Create("FightFront");
        fightFront->GetTransform()->SetPosition({0.0f, 0.0f, 50.0f});
        helper->m_fightAreaFront = fightFront->AddComponent<Engine::BoxCollider>();
        helper->m_fightAreaFront->SetSize({20.0f, 1.0f, 20.0f});  // z 40..60
    }

    Engine::GameObject* area = nullptr;
    Engine::Transform* mirror = nullptr;
    NavMeshHelper* helper = nullptr;
};

TEST_F(NavMeshHelperTest, SpawnPointsAreCarriedToTheEdgeOfTheGivenBox) {
    ASSERT_EQ(NavMeshHelper::Instance(), helper);
    const auto box = helper->BoundsFightAreaFront();
    ASSERT_TRUE(box.has_value());
    // No back area was assigned in SetUp, and an unassigned area gives no bounds.
    EXPECT_FALSE(helper->BoundsSpawnAreaBack().has_value());
    struct Case {
        SpawnPosition point;
        bool flip, frontEdge;
        Vector3 expected;
    };
    // Point 0 lies 4 ahead of the mirror point, which lies 30 ahead of the area's back face.
    const Case cases[] = {
        {SpawnPosition::FRONT_LEFT, false, true, {3.0f, 0.0f, 4.0f + 60.0f - 30.0f}},
        {SpawnPosition::FRONT_LEFT, false, false, {3.0f, 0.0f, 4.0f + 40.0f + 30.0f}},
        {SpawnPosition::FRONT_LEFT, true, true, {3.0f, 0.0f, -24.0f + 60.0f - 30.0f}},
        {SpawnPosition::BACK_RIGHT, false, true, {-3.0f, 1.0f, -4.0f + 60.0f - 30.0f}},
        {SpawnPosition::BACK_RIGHT, true, false, {-3.0f, 1.0f, -16.0f + 40.0f + 30.0f}},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: four times the point, plus 2 for
        // flip, plus 1 for the front edge.
        SCOPED_TRACE(static_cast<int>(c.point) * 4 + c.flip * 2 + c.frontEdge);
        const auto at = helper->GetSpawnPosition(c.point, box, c.flip, c.frontEdge);
        ASSERT_TRUE(at.has_value());
        EXPECT_NEAR(at->x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at->y, c.expected.y, 1e-4f);
        EXPECT_NEAR(at->z, c.expected.z, 1e-4f);
    }
    // Mirroring is only for the computation: the point is where it was.
    EXPECT_EQ(helper->m_spawnPositions[0]->LocalPosition(), Vector3(3.0f, 0.0f, 14.0f));
    EXPECT_EQ(helper->m_spawnPositions[3]->LocalPosition(), Vector3(-3.0f, 1.0f, 6.0f));
}

TEST_F(NavMeshHelperTest, MissingPiecesGiveNone) {
    const auto box = helper->BoundsFightAreaFront();
    // Absent bounds are accepted and give none, so a caller can pass on what a Bounds method
    // returned without testing it first.
    EXPECT_FALSE(helper->GetSpawnPosition(SpawnPosition::FRONT_LEFT, std::nullopt, false, true).has_value());
    // Four points exist, so 4 is the first index past the end and -1 lies before the start.
    EXPECT_FALSE(helper->GetSpawnPosition(4, box, false, true).has_value());
    EXPECT_FALSE(helper->GetSpawnPosition(-1, box, false, true).has_value());
    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        {"missing point", [&] { helper->m_spawnPositions[1] = nullptr; }},
        {"no mirror", [&] { helper->m_flipCenter = nullptr; }},
        {"no points", [&] { helper->m_spawnPositions.clear(); }},
        {"no area box", [&] { Engine::Object::DestroyImmediate(area->GetComponent<Engine::BoxCollider>()); }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        damage();
        EXPECT_FALSE(helper->GetSpawnPosition(1, box, false, true).has_value());
    }
}

TEST_F(NavMeshHelperTest, OnlyAnEnabledHelperIsOfferedAndASecondOneRemovesItself) {
    NavMeshHelper* second = Engine::GameObject::Create("Second")->AddComponent<NavMeshHelper>();
    // The handle turns empty when its object is destroyed, which the raw pointer could not show.
    Engine::Handle<NavMeshHelper> secondHandle(second);
    Step();
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(NavMeshHelper::Instance(), helper);

    helper->SetEnabled(false);
    EXPECT_EQ(NavMeshHelper::Instance(), nullptr);
    helper->SetEnabled(true);
    EXPECT_EQ(NavMeshHelper::Instance(), helper);
    // Destroy takes effect during the next step, so Instance is checked after it.
    Engine::Object::Destroy(helper->GetGameObject());
    Step();
    EXPECT_EQ(NavMeshHelper::Instance(), nullptr);
}

}  // namespace
