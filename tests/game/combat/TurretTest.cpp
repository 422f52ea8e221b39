/*
 * Turns a turret towards an enemy and checks its angle, its speed, its idea of being aimed, and
 * what makes it stop. Place() builds the scene in the order the tests need: the turret is mounted
 * while the ally is being made, the enemy follows, and one frame lets the weapons pick it as
 * target. Tests then move the enemy and step time before reading the angle, since the turn happens
 * during a frame. The catapult test at the end needs no cars and builds its own mount.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Turret.h"
#include "game/effects/StalwartParticleSystem.h"
#include "tests/game/support/CombatFixture.h"

namespace {

using CombatTest::CombatFixture;
using Engine::Vector3;

constexpr float kDt = 1.0f / 64.0f;

class TurretTest : public CombatFixture {
protected:
    // An ally whose model carries a turret with its body at `bodyOffset`, and one enemy.
    void Place(TurretRotationMode mode, Vector3 bodyOffset = {}) {
        BuildCombatArena();
        CombatCar combatCar;
        combatCar.range = 6;
        combatCar.customize = [mode, bodyOffset](CarContainer* container) {
            // The model is taken by its index among the container's children, so this depends on
            // their order.
            Engine::Transform* model = container->GetTransform()->GetChild(1);
            Engine::GameObject* mount = Engine::GameObject::Create("Turret", model);
            Engine::GameObject* body = Engine::GameObject::Create("Body", mount->GetTransform());
            body->GetTransform()->SetLocalPosition(bodyOffset);
            Engine::GameObject* exit = Engine::GameObject::Create("Exit", body->GetTransform());
            exit->GetTransform()->SetLocalPosition({0.0f, 1.0f, 2.0f});
            auto* turret = mount->AddComponent<Turret>();
            turret->m_rotationMode = mode;
            turret->m_turretBody = body;
            turret->m_barrelExit = exit;
        };
        ally = PlaceCombatCar(combatCar);
        enemy = PlaceCombatCar(false, 4);
        // Fetched through the weapons, which shows that they have found the mounted turret. The
        // `turret` inside the lambda is a separate local.
        turret = WeaponsOf(ally)->GetTurret();
        ASSERT_NE(nullptr, turret);
        Step(kDt);
        ASSERT_EQ(enemy, WeaponsOf(ally)->CurrentTarget());
    }
    Engine::Transform* Body() const { return turret->TurretBody()->GetTransform(); }
    // Measured from rest and without a sign, from 0 to 180. Tests therefore compare it with the
    // absolute value of the expected angle.
    float BodyAngle() const { return Engine::Quaternion::Angle(Engine::Quaternion::Identity(), Body()->LocalRotation()); }
    Car* ally = nullptr;
    Car* enemy = nullptr;
    Turret* turret = nullptr;
};

TEST_F(TurretTest, TheAngleIsSignedBySideAndIgnoresHeight) {
    Place(TurretRotationMode::INSTANT);
    // Angles are positive towards +X and negative towards -X, and straight behind is +180. The
    // last row is 7 units up and still gives 45.
    const std::pair<Vector3, float> cases[] = {
        {{0, 0, 10}, 0.0f}, {{10, 0, 0}, 90.0f}, {{-10, 0, 0}, -90.0f}, {{0, 0, -10}, 180.0f}, {{10, 7, 10}, 45.0f},
    };
    for (const auto& [target, angle] : cases) {
        SCOPED_TRACE(angle);
        enemy->SetPositionWorld(target);
        Step(kDt);
        EXPECT_NEAR(angle, turret->CurrentAngle(), 0.01f);
        EXPECT_NEAR(std::fabs(angle), BodyAngle(), 0.2f);
        EXPECT_TRUE(turret->IsAimedAt(enemy));
    }
}

TEST_F(TurretTest, OverTimeTurnsAtItsSpeed) {
    Place(TurretRotationMode::OVER_TIME);
    // The frame stepped in Place() may already have turned the body, so it is put back to rest for
    // the timing to start at 0 degrees.
    Body()->SetLocalRotation(Engine::Quaternion::Identity());
    enemy->SetPositionWorld({10, 0, 0});
    StepSeconds(0.25f, kDt);
    // 45 degrees in a quarter second is 180 a second, or about 2.8 a frame, which the tolerance of
    // 3 allows for.
    EXPECT_NEAR(45.0f, BodyAngle(), 3.0f);
    EXPECT_FALSE(turret->IsAimedAt(enemy));
    StepSeconds(0.25f, kDt);
    EXPECT_NEAR(90.0f, BodyAngle(), 0.2f);
    EXPECT_TRUE(turret->IsAimedAt(enemy));
}

TEST_F(TurretTest, AimedMeansLessThanFifteenDegreesFromTheBody) {
    Place(TurretRotationMode::INSTANT);
    // The body has to stay at rest, or it would turn to the enemy and shift the angles under test.
    turret->SetRotateToEnemies(false);
    turret->ResetRotationInstant();
    // Gives a point 10 units away on the ground plane, at a bearing from +Z, and at any height.
    auto at = [](float degrees, float height) {
        const float r = degrees * 3.14159265f / 180.0f;
        return Vector3(10.0f * std::sin(r), height, 10.0f * std::cos(r));
    };
    EXPECT_TRUE(turret->IsAimedAt(at(14.9f, 0.0f)));
    EXPECT_FALSE(turret->IsAimedAt(at(15.1f, 0.0f)));
    EXPECT_FALSE(turret->IsAimedAt(at(-15.1f, 0.0f)));
    EXPECT_TRUE(turret->IsAimedAt(at(14.9f, 40.0f)));
    // The cast picks the overload for cars; a null car is never aimed at.
    EXPECT_FALSE(turret->IsAimedAt(static_cast<const Car*>(nullptr)));
}

TEST_F(TurretTest, AnOffCentreMountAimsFromWhereItTests) {
    Place(TurretRotationMode::INSTANT, {4.0f, 0.0f, 0.0f});
    // Straight ahead of the body, which sits 4 units to the side. Seen from the mount's centre the
    // enemy would be at atan(4 / 10), about 21.8 degrees, and beyond the 15 degree limit.
    enemy->SetPositionWorld({4.0f, 0.0f, 10.0f});
    Step(kDt);
    EXPECT_NEAR(0.0f, turret->CurrentAngle(), 0.01f);
    EXPECT_TRUE(turret->IsAimedAt(enemy));
}

TEST_F(TurretTest, OnlyACompletePauseOrAStunStopsTheTurn) {
    Place(TurretRotationMode::INSTANT);
    enemy->SetPositionWorld({10, 0, 0});
    // An incomplete pause returns false and the turret turns on to 90 degrees. The complete one
    // returns true and holds it there.
    EXPECT_FALSE(turret->Pause(false));
    Step(kDt);
    EXPECT_NEAR(90.0f, turret->CurrentAngle(), 0.01f);
    EXPECT_TRUE(turret->Pause(true));
    enemy->SetPositionWorld({-10, 0, 0});
    Step(kDt);
    EXPECT_NEAR(90.0f, turret->CurrentAngle(), 0.01f);
    // Lifted first, so that the stun alone is what holds the turret in the next frame.
    turret->Unpause();
    ally->SetStatus(CarStatus::STUNNED);
    Step(kDt);
    EXPECT_NEAR(90.0f, turret->CurrentAngle(), 0.01f);
    ally->RemoveStatus(CarStatus::STUNNED);
    Step(kDt);
    EXPECT_NEAR(-90.0f, turret->CurrentAngle(), 0.01f);
}

TEST_F(TurretTest, WithoutATargetItHoldsOrReturnsToRestOnRealTime) {
    Place(TurretRotationMode::OVER_TIME);
    enemy->SetPositionWorld({10, 0, 0});
    StepSeconds(0.6f, kDt);
    enemy->Die();
    StepSeconds(0.6f, kDt);
    EXPECT_NEAR(90.0f, BodyAngle(), 0.2f);  // held
    turret->m_resetRotationIfNoTarget = true;
    // Freezing game time shows that the way back to rest runs on real time: 45 degrees are still
    // covered in 0.25 seconds.
    Engine::Time::SetTimeScale(0.0f);
    StepSeconds(0.25f, kDt);
    EXPECT_NEAR(45.0f, BodyAngle(), 3.0f);
    StepSeconds(0.3f, kDt);
    EXPECT_NEAR(0.0f, BodyAngle(), 0.2f);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(TurretTest, MuzzleEffectsNeedATargetAndStartAtTheBarrelExit) {
    Place(TurretRotationMode::INSTANT);
    Engine::GameObject* t = Engine::GameObject::CreateTemplate("Muzzle");
    t->AddComponent<Engine::ParticleSystem>();
    auto* fx = t->AddComponent<StalwartParticleSystem>();
    enemy->SetPositionWorld({0, 0, 10});
    Step(kDt);
    StalwartParticleSystem* shown = turret->SpawnAtBarrelExit(fx);
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(ally, shown->Owner());
    EXPECT_TRUE(shown->IsReturning());
    EXPECT_NEAR(0.0f, Vector3::Distance(turret->BarrelExit()->Position(), shown->GetTransform()->Position()), 1e-4f);
    EXPECT_EQ(nullptr, turret->SpawnAtBarrelExit(nullptr));
    enemy->Die();
    // The weapons need a frame to drop the dead enemy; without a target the call then returns
    // null.
    Step(kDt);
    EXPECT_EQ(nullptr, turret->SpawnAtBarrelExit(fx));
}

TEST_F(TurretTest, TheCatapultMountThrowsOnItsTrigger) {
    BuildCombatArena();
    auto controller = std::make_shared<Engine::AnimatorController>("Catapult");
    controller->AddParameter("Throw", Engine::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle");
    Engine::GameObject* mount = Engine::GameObject::Create("Mount");
    auto* animator = mount->AddComponent<Engine::Animator>();
    animator->SetController(controller);
    auto* catapult = mount->AddComponent<TurretCatapult>();
    // False does not mean that nothing happened: the trigger is set all the same. It stays
    // readable because the controller has one state and no transition to use it up.
    EXPECT_FALSE(catapult->LaunchRock());
    EXPECT_TRUE(animator->GetBool("Throw"));
    EXPECT_EQ(nullptr, catapult->GetWeapons());
}

}  // namespace
