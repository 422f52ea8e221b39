/*
 * Checks that turret-mounted car weapons fire, aim and give their projectiles and effects back to
 * the pools. The arena tests place a gun and an enemy, step simulated time, and then read hit
 * points, animator states and idle pool counts; one fixture takes CAN_ATTACK away so that shots
 * come from direct AttackTarget calls. The last suite plays a whole battle instead and inspects
 * the pools after the win. Damage shows as hit points below the starting 100.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "game/battle/CarAnimation.h"
#include "game/combat/Bullet.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsBallista.h"
#include "game/combat/kits/CarWeaponsCatapult.h"
#include "game/effects/StalwartParticleSystem.h"
#include "tests/game/support/TurretKitSupport.h"

namespace {

using KitTest::DistinctIdle;
using TurretKitTest::TurretKitFixture;

// Null when the car carries another kind of weapons, so callers assert the result before using it.
CarWeaponsBallista* BallistaOf(Car* car) { return dynamic_cast<CarWeaponsBallista*>(car->Weapons()); }

// Reads layer 0. A car without an animator gives a readable text instead of a null dereference, so
// a failed comparison explains itself.
std::string StateOf(Car* car) {
    Engine::Animator* animator = car->Animation() ? car->Animation()->CarAnimator() : nullptr;
    return animator ? std::string(animator->GetCurrentStateName(0)) : std::string("no animator");
}

class BallistaMuzzleTest : public TurretKitFixture, public testing::WithParamInterface<bool> {};

// The muzzle flash follows the battle settings; the bolts fly and hit either way.
TEST_P(BallistaMuzzleTest, TheMuzzleEffectFollowsTheSettingsAndBoltsFlyEitherWay) {
    settings.showTurretFireFX = GetParam();
    BuildKitArena();
    Car* ballista = PlaceKitCar("Ballista", true, 2);
    ASSERT_NE(nullptr, ballista);
    Car* enemy = PlaceTarget(false, 6);
    CarWeaponsBallista* weapons = BallistaOf(ballista);
    ASSERT_NE(nullptr, weapons);
    ASSERT_NE(nullptr, weapons->GetTurret());
    StalwartParticleSystem* muzzle = weapons->m_turretFireFX.Get();
    ASSERT_NE(nullptr, muzzle);
    weapons->SetAttackCooldown(0.0f);
    StepSeconds(2.0f);
    EXPECT_LT(enemy->HitPoints(), 100.0f) << "a bolt hit the target";
    // PoolCount counts idle instances, so a nonzero count means an effect was spawned and has come
    // back. With the setting off the pool must still be empty.
    EXPECT_EQ(GetParam() ? 1u : 0u, PoolCount(muzzle) > 0 ? 1u : 0u) << "muzzle effects spawned and returned";
}

INSTANTIATE_TEST_SUITE_P(FireEffects, BallistaMuzzleTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "On" : "Off"; });

// A Ballista that shoots only when told to, aimed at one enemy.
class BallistaKitTest : public TurretKitFixture {
protected:
    void SetUp() override {
        BuildKitArena();
        ballista = PlaceKitCar("Ballista", true, 2);
        ASSERT_NE(nullptr, ballista);
        enemy = PlaceTarget(false, 6);
        // Without this status the car does not fire by itself while time is stepped, so hit points
        // and pool counts reflect only the explicit AttackTarget calls.
        ballista->RemoveStatus(CarStatus::CAN_ATTACK);
        weapons = BallistaOf(ballista);
        ASSERT_NE(nullptr, weapons);
        weapons->SetCurrentTarget(enemy);
    }
    Car* ballista = nullptr;
    Car* enemy = nullptr;
    CarWeaponsBallista* weapons = nullptr;
};

TEST_F(BallistaKitTest, AShotWithoutABoltStillPlaysTheAttackClip) {
    weapons->m_bullet = {};
    EXPECT_EQ("Idle", StateOf(ballista));
    weapons->AttackTarget();
    Step();
    EXPECT_EQ("Attack", StateOf(ballista));
    StepSeconds(1.0f);
    EXPECT_EQ("Idle", StateOf(ballista)) << "the attack clip returns to idle";
    EXPECT_FLOAT_EQ(100.0f, enemy->HitPoints());
}

TEST_F(BallistaKitTest, ABoltLeavesItsPoolHitsAndGoesBackOnce) {
    Bullet* bolt = weapons->m_bullet.Get();
    // With 3 idle bolts the shot leaves 2 and the return makes it 3 again; with none, a new bolt
    // is made, so the count stays 0 in flight and becomes 1 afterwards.
    const std::size_t idle = PoolCount(bolt);
    weapons->AttackTarget();
    // The instance just handed out is the one in flight; the pool lists it no more.
    EXPECT_EQ(idle == 0 ? 0u : idle - 1, PoolCount(bolt));
    StepSeconds(1.0f);
    EXPECT_LT(enemy->HitPoints(), 100.0f);
    const std::size_t back = PoolCount(bolt);
    EXPECT_EQ(idle == 0 ? 1u : idle, back) << "the bolt went back to its pool, once";
    // A bolt handed back twice would be listed twice, leaving fewer distinct instances than
    // entries.
    EXPECT_EQ(back, DistinctIdle<Bullet>(bolt, back));
}

// The turret guns hold fire until their turret points within 15 degrees of the target.
class TurretAimTest : public TurretKitFixture, public testing::WithParamInterface<const char*> {};

TEST_P(TurretAimTest, NoShotLeavesWhileTheTurretPointsAway) {
    BuildKitArena();
    Car* gun = PlaceKitCar(GetParam(), true, 4);
    ASSERT_NE(nullptr, gun);
    Car* enemy = PlaceTarget(false, 10);
    // Far to the side: more than 15 degrees off the resting turret.
    MoveCar(enemy, gun->PositionWorld() + Engine::Vector3(12.0f, 0.0f, 8.0f));
    CarWeapons* weapons = CarWeapons::Of(gun);
    Turret* turret = weapons->GetTurret();
    ASSERT_NE(nullptr, turret);
    // With the turret held still and no cooldown left, aim is what keeps the gun from firing.
    turret->SetRotateToEnemies(false);
    weapons->SetAttackCooldown(0.0f);
    StepSeconds(2.0f);
    // The gun has picked its target, so the silence checked below does not come from having nobody
    // to shoot at.
    ASSERT_EQ(enemy, weapons->CurrentTarget());
    EXPECT_FALSE(turret->IsAimedAt(enemy));
    EXPECT_FALSE(weapons->CanAttack());
    EXPECT_EQ("Idle", StateOf(gun));
    EXPECT_FLOAT_EQ(100.0f, enemy->HitPoints());

    turret->SetRotateToEnemies(true);
    StepSeconds(3.0f);
    EXPECT_TRUE(turret->IsAimedAt(enemy));
    EXPECT_LT(enemy->HitPoints(), 100.0f) << "once aimed it fires";
}

INSTANTIATE_TEST_SUITE_P(Kits, TurretAimTest, testing::Values("Ballista", "Catapult"));

// A one-wave battle of two kit cars against two plain cars, with the automatic caster on.
class TurretKitBattleTest : public KitTest::KitBattleFixture, public testing::WithParamInterface<const char*> {};

TEST_P(TurretKitBattleTest, TwoKitCarsWinAWaveAndLeaveNothingBehind) {
    BuildKitBattle(GetParam(), 2, false);
    RunToCleanWin();
    // The lookup gives null for a car with other weapons, so the suite's parameter decides which
    // blocks run.
    if (auto* gun = FirstAllyWeapons<CarWeaponsTurretGun>()) {
        EXPECT_GE(PoolCount(gun->m_bullet.Get()), 1u);
        KitTest::ExpectSoundPool<Bullet>(*this, gun->m_bullet.Get());
    }
    if (auto* catapult = FirstAllyWeapons<CarWeaponsCatapult>()) {
        EXPECT_GE(PoolCount(catapult->m_catapultProjectile.Get()), 1u);
        KitTest::ExpectSoundPool<CatapultProjectile>(*this, catapult->m_catapultProjectile.Get());
    }
}

INSTANTIATE_TEST_SUITE_P(Kits, TurretKitBattleTest, testing::Values("Ballista", "Catapult"));

}  // namespace
