#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/battle/CarContainer.h"
#include "game/combat/kits/CarWeaponsCatapult.h"
#include "game/effects/StalwartParticleSystem.h"
#include "tests/game/support/TurretKitSupport.h"

namespace {

using KitTest::DistinctIdle;
using TurretKitTest::TurretKitFixture;

CarWeaponsCatapult* CatapultOf(Car* car) { return dynamic_cast<CarWeaponsCatapult*>(car->Weapons()); }

class CatapultKitTest : public TurretKitFixture {
protected:
    // A catapult that attacks only when told to, and two enemies in different lanes.
    void SetUp() override {
        BuildKitArena();
        catapult = PlaceKitCar("Catapult", true, 0);
        ASSERT_NE(nullptr, catapult);
        first = PlaceTarget(false, 6);
        second = PlaceTarget(false, 10);
        catapult->RemoveStatus(CarStatus::CAN_ATTACK);
        weapons = CatapultOf(catapult);
        ASSERT_NE(nullptr, weapons);
        rock = weapons->m_catapultProjectile.Get();
        impact = rock->m_spawnOnReach.Get();
        ASSERT_NE(nullptr, impact);
    }
    void Aim(Car* target) {
        weapons->SetCurrentTarget(target);
        Step();
        ASSERT_EQ(target, weapons->LastTarget());
    }
    Car* catapult = nullptr;
    Car* first = nullptr;
    Car* second = nullptr;
    CarWeaponsCatapult* weapons = nullptr;
    CatapultProjectile* rock = nullptr;
    StalwartParticleSystem* impact = nullptr;
};

// What happens between the throw at the first car and the landing, and who is hurt.
struct Flight {
    const char* name;
    bool retarget;          // the weapon turns to the second car
    bool untargetable;      // the first car becomes untargetable
    bool firstHurt;
};

class CatapultFlightTest : public CatapultKitTest, public testing::WithParamInterface<Flight> {};

TEST_P(CatapultFlightTest, TheRockHurtsTheCarItWasThrownAtUnlessItTurnedUntargetable) {
    const Flight& flight = GetParam();
    Aim(first);
    InjectAnimationEvent(catapult, "Event_NotifyCarWeapons", CarWeaponsCatapult::throwProjectileMessage);
    if (flight.retarget) Aim(second);
    if (flight.untargetable) first->SetIsTargetable(false);
    StepSeconds(weapons->m_projectileTravelTime + 0.1f);
    EXPECT_EQ(flight.firstHurt, first->HitPoints() < 100.0f);
    EXPECT_FLOAT_EQ(100.0f, second->HitPoints()) << "never the weapon's new target";
    StepSeconds(1.0f);
    EXPECT_EQ(1u, PoolCount(rock)) << "the rock went back to its pool";
    EXPECT_EQ(1u, PoolCount(impact)) << "the impact effect played and went back";
}

INSTANTIATE_TEST_SUITE_P(Flights, CatapultFlightTest,
                         testing::Values(Flight{"Plain", false, false, true}, Flight{"Retargeted", true, false, true},
                                         Flight{"Untargetable", false, true, false},
                                         Flight{"RetargetedAndUntargetable", true, true, false}),
                         [](const testing::TestParamInfo<Flight>& p) { return std::string(p.param.name); });

class CatapultAloneTest : public TurretKitFixture {};

TEST_F(CatapultAloneTest, AThrowWithoutALastTargetIsSkipped) {
    BuildKitArena();
    Car* catapult = PlaceKitCar("Catapult", true, 0);
    ASSERT_NE(nullptr, catapult);
    auto* weapons = CatapultOf(catapult);
    StepSeconds(0.5f);
    ASSERT_EQ(nullptr, weapons->LastTarget()) << "it never had a target";
    InjectAnimationEvent(catapult, "Event_NotifyCarWeapons", CarWeaponsCatapult::throwProjectileMessage);
    weapons->ThrowProjectile();
    StepSeconds(weapons->m_projectileTravelTime + 0.5f);
    EXPECT_EQ(0u, PoolCount(weapons->m_catapultProjectile.Get())) << "no rock was ever taken";
}

TEST_F(CatapultKitTest, AnAttackPlaysTheThrowAndTheClipReleasesTheRock) {
    catapult->SetStatus(CarStatus::CAN_ATTACK);
    weapons->SetCurrentTarget(first);
    weapons->SetAttackCooldown(0.0f);
    // The throw clip sends its event a little after the attack; the rock is in the air for
    // its travel time.
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(100.0f, first->HitPoints());
    // The cycle's random addends (drawn from the source the cars' dust also draws from) decide
    // how soon after that; one throw's travel time and a few seconds more is ample.
    for (int i = 0; i < 600 && first->HitPoints() >= 100.0f; ++i) Step();
    EXPECT_LT(first->HitPoints(), 100.0f);
    // No further throw: the rock goes back to its pool once it has landed.
    catapult->RemoveStatus(CarStatus::CAN_ATTACK);
    StepSeconds(weapons->m_projectileTravelTime + 0.5f);
    const std::size_t rocks = PoolCount(rock);
    EXPECT_GE(rocks, 1u);
    EXPECT_EQ(rocks, DistinctIdle<CatapultProjectile>(rock, rocks));
}

}  // namespace
