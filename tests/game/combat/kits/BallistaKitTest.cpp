#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "game/battle/CarAnimation.h"
#include "game/combat/Bullet.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsBallista.h"
#include "game/combat/kits/CarWeaponsCatapult.h"
#include "game/effects/StalwartParticleSystem.h"
#include "tests/game/support/BattleFixture.h"
#include "tests/game/support/TurretKitSupport.h"

namespace {

using TurretKitTest::DistinctIdle;
using TurretKitTest::TurretKitFixture;

CarWeaponsBallista* BallistaOf(Car* car) { return dynamic_cast<CarWeaponsBallista*>(car->Weapons()); }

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
    EXPECT_EQ(GetParam() ? 1u : 0u, PoolCount(muzzle) > 0 ? 1u : 0u) << "muzzle effects spawned and returned";
}

INSTANTIATE_TEST_SUITE_P(FireEffects, BallistaMuzzleTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "On" : "Off"; });

class BallistaKitTest : public TurretKitFixture {};

TEST_F(BallistaKitTest, AShotWithoutABoltStillPlaysTheAttackClip) {
    BuildKitArena();
    Car* ballista = PlaceKitCar("Ballista", true, 2);
    Car* enemy = PlaceTarget(false, 6);
    ballista->RemoveStatus(CarStatus::CAN_ATTACK);
    CarWeaponsBallista* weapons = BallistaOf(ballista);
    weapons->SetCurrentTarget(enemy);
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
    BuildKitArena();
    Car* ballista = PlaceKitCar("Ballista", true, 2);
    Car* enemy = PlaceTarget(false, 6);
    ballista->RemoveStatus(CarStatus::CAN_ATTACK);
    CarWeaponsBallista* weapons = BallistaOf(ballista);
    weapons->SetCurrentTarget(enemy);
    Bullet* bolt = weapons->m_bullet.Get();
    const std::size_t idle = PoolCount(bolt);
    weapons->AttackTarget();
    // The instance just handed out is the one in flight; the pool lists it no more.
    EXPECT_EQ(idle == 0 ? 0u : idle - 1, PoolCount(bolt));
    StepSeconds(1.0f);
    EXPECT_LT(enemy->HitPoints(), 100.0f);
    const std::size_t back = PoolCount(bolt);
    EXPECT_EQ(idle == 0 ? 1u : idle, back) << "the bolt went back to its pool, once";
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
    turret->SetRotateToEnemies(false);
    weapons->SetAttackCooldown(0.0f);
    StepSeconds(2.0f);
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
class TurretKitBattleTest : public ArenaTest::BattleFixture, public testing::WithParamInterface<const char*> {};

TEST_P(TurretKitBattleTest, TwoKitCarsWinAWaveAndLeaveNothingBehind) {
    meta.initialized = true;
    settings.allyAutoAbilityUsage = true;
    settings.enemyAutoAbilityUsage = true;
    CarToSpawn kit;
    kit.template_ = CarTemplateLibrary::CarTemplate(GetParam());
    ASSERT_TRUE(kit.template_);
    lineUp = {kit, kit};
    WaveSetup wave;
    wave.approach = ApproachDirection::Front;
    wave.records = {Record("Foe"), Record("Foe")};
    BuildBattle(2, {wave});
    match->SetAutoPlay(true);
    ASSERT_TRUE(RunToEnd());
    StepSeconds(1.0f);
    ASSERT_EQ(1u, results.size());
    EXPECT_TRUE(results[0].win);
    EXPECT_TRUE(StuckCars().empty()) << testing::PrintToString(StuckCars());
    Car* any = match->AllyCars().empty() ? nullptr : match->AllyCars().front();
    ASSERT_NE(nullptr, any);
    if (auto* gun = dynamic_cast<CarWeaponsTurretGun*>(any->Weapons())) {
        const std::size_t bolts = PoolCount(gun->m_bullet.Get());
        EXPECT_GE(bolts, 1u);
        EXPECT_EQ(bolts, DistinctIdle<Bullet>(gun->m_bullet.Get(), bolts));
    }
    if (auto* catapult = dynamic_cast<CarWeaponsCatapult*>(any->Weapons())) {
        const std::size_t rocks = PoolCount(catapult->m_catapultProjectile.Get());
        EXPECT_GE(rocks, 1u);
        EXPECT_EQ(rocks, DistinctIdle<CatapultProjectile>(catapult->m_catapultProjectile.Get(), rocks));
    }
}

INSTANTIATE_TEST_SUITE_P(Kits, TurretKitBattleTest, testing::Values("Ballista", "Catapult"));

}  // namespace
