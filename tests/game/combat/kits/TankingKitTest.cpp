/*
 * Exercises the Tanking car's special, a leap behind the opposing cars that hurts and stuns two
 * lanes and then brings the car home. Several tests drive the leap by hand: they place cars on the
 * grid, call Teleport to choose the landing spot and then OnLanded to deal the strike, in that
 * order. Others start it with Cast and step frames until it ends, or let a whole battle run. A
 * lane holds two grid positions, so a car's lane is its position divided by two, rounded down.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/combat/Bullet.h"
#include "game/combat/kits/AbilityTankingSpecial.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "tests/game/support/TurretKitSupport.h"

namespace {

using KitTest::DistinctIdle;
using TurretKitTest::TurretKitFixture;

// The special is expected to be the car's first skill. An empty skill list, or a first skill of
// another type, gives null.
AbilityTankingSpecial* TankingSpecialOf(Car* car) {
    const auto skills = car->InstantiatedSkills();
    return skills.empty() ? nullptr : dynamic_cast<AbilityTankingSpecial*>(skills.front());
}

// Anything below full health counts as hurt, so the answer only means "was struck" for a car that
// started full.
bool Hurt(const Car* car) { return car->HitPoints() < car->HitPointsMax(); }

// Where the Tanking lands and which positions it hurts, for the cars standing on the grid.
struct Landing {
    const char* name;
    bool tankingIsAlly;
    int tankingPosition;
    std::vector<int> ownTeam;     // other cars of the Tanking's team
    std::vector<int> opponents;
    int lane;                     // the landing lane
    std::vector<int> hurt;        // opponents' positions that take the area damage
};

class TankingLandingTest : public TurretKitFixture, public testing::WithParamInterface<Landing> {};

TEST_P(TankingLandingTest, ItLandsBehindTheFarthestRowAndHurtsTwoLanes) {
    const Landing& c = GetParam();
    BuildKitArena();
    director.approach = ApproachDirection::Front;
    Car* tanking = PlaceKitCar("Tanking", c.tankingIsAlly, c.tankingPosition);
    ASSERT_NE(nullptr, tanking);
    for (int p : c.ownTeam) PlaceTarget(c.tankingIsAlly, p);
    std::vector<std::pair<int, Car*>> opponents;
    // The grid position is kept beside the car because the expected victims are listed by
    // position.
    for (int p : c.opponents) opponents.emplace_back(p, PlaceTarget(!c.tankingIsAlly, p));
    AbilityTankingSpecial* special = TankingSpecialOf(tanking);
    ASSERT_NE(nullptr, special);

    // Calling Teleport without a Cast moves the car at once, with no frames in between. That lets
    // the landing spot be checked while the damage is still to come from OnLanded.
    special->Teleport();
    EXPECT_EQ(c.lane, special->LaneToLand());
    EXPECT_FALSE(special->HasDealtDamage());
    // GetLaneBounds is given a position, not a lane, so the lane is doubled: lane 4 is looked up
    // through position 8.
    const Engine::Bounds bounds = lanes->GetLaneBounds(c.lane * 2);
    // With its enemies in front the car stands on the lane's low z edge, otherwise on the high
    // one.
    const float edge = tanking->EnemiesAreInFront() ? -bounds.extents.z : bounds.extents.z;
    EXPECT_FLOAT_EQ(bounds.center.x, tanking->PositionWorld().x);
    EXPECT_FLOAT_EQ(bounds.center.z + edge, tanking->PositionWorld().z) << "at the lane's edge toward its own team";

    special->OnLanded();
    EXPECT_TRUE(special->HasDealtDamage());
    for (const auto& [position, car] : opponents) {
        // Damage and stun must pick out the same cars. In FarthestRow the opponent at position 6
        // stands in lane 3, outside lanes 5 and 4, so it must be neither hurt nor stunned.
        const bool expected = std::find(c.hurt.begin(), c.hurt.end(), position) != c.hurt.end();
        EXPECT_EQ(expected, Hurt(car)) << "position " << position;
        EXPECT_EQ(expected, car->IsStunned()) << "position " << position;
    }
}

// The clamped cases show both ends of the road. With an own car at position 8 (lane 4), one lane
// beyond the opponents in lane 5 would be 6, so the landing stays on 5; for the enemy side one
// lane beyond 0 would be -1, so it stays on 0.
INSTANTIATE_TEST_SUITE_P(
    Lanes, TankingLandingTest,
    testing::Values(
        // Own team in lanes 0 to 2, opponents only in lane 3: one lane further, lanes 4 and 3.
        Landing{"NextToItsOwnTeam", true, 4, {0, 2}, {6, 7}, 4, {6, 7}},
        // Opponents in lanes 3 to 5: the farthest row, lanes 5 and 4.
        Landing{"FarthestRow", true, 4, {0}, {6, 9, 10}, 5, {9, 10}},
        // An own car next to the last lane would push the landing off the road: it stays on lane 5.
        Landing{"ClampedToTheRoad", true, 4, {8}, {10, 11}, 5, {10, 11}},
        // An enemy Tanking lands behind the allies' farthest row and hurts toward its own side.
        Landing{"EnemySide", false, 10, {}, {0, 2, 5}, 0, {0, 2}},
        Landing{"EnemySideClamped", false, 10, {2}, {0, 1}, 0, {0, 1}}),
    [](const testing::TestParamInfo<Landing>& p) { return std::string(p.param.name); });

class TankingKitTest : public TurretKitFixture {
protected:
    // Returns void because the ASSERT macros leave the enclosing function with a plain return.
    void Place() {
        BuildKitArena();
        director.approach = ApproachDirection::Front;
        tanking = PlaceKitCar("Tanking", true, 4);
        ASSERT_NE(nullptr, tanking);
        special = TankingSpecialOf(tanking);
        ASSERT_NE(nullptr, special);
    }
    Car* tanking = nullptr;
    AbilityTankingSpecial* special = nullptr;
};

TEST_F(TankingKitTest, ALethalHitStunsNobodyAndTheMultiplierIsPointNineWithoutData) {
    Place();
    EXPECT_FLOAT_EQ(0.9f, special->AbilityDamageMultiplier());
    // The last argument leaves this car weak enough to die from the strike, while its neighbour in
    // lane 5 survives the same one.
    Car* weak = PlaceTarget(false, 10, 0.5f);
    Car* strong = PlaceTarget(false, 11);
    special->Teleport();
    special->OnLanded();
    EXPECT_TRUE(weak->IsDead());
    EXPECT_FALSE(weak->IsStunned());
    EXPECT_TRUE(strong->IsStunned());
    EXPECT_EQ(1, std::count(trace.Entries().begin(), trace.Entries().end(), "text Stun " + strong->ToString()));
    EXPECT_EQ(0, std::count(trace.Entries().begin(), trace.Entries().end(), "text Stun " + weak->ToString()));
}

TEST_F(TankingKitTest, ASecondStunRestartsTheFirstWithoutReleasingTheCar) {
    Place();
    Car* enemy = PlaceTarget(false, 10);
    special->Teleport();
    special->OnLanded();
    ASSERT_TRUE(enemy->IsStunned());
    // The template is also the key to the pool: instances are drawn from it here and counted
    // through it at the end.
    TankingSpecialDebuff* stunTemplate = special->m_debuffTemplate.Get();
    StepSeconds(3.0f);
    auto* second = stunTemplate->GetPooledInstance<TankingSpecialDebuff>();
    // Applied three seconds into the first stun, so the first would have run out one second later.
    second->Apply(enemy, tanking, special);
    Step();
    EXPECT_FALSE(second->IsDebuffActive()) << "the second stun went back to its pool";
    StepSeconds(2.0f);
    EXPECT_TRUE(enemy->IsStunned()) << "five seconds after the first stun, two after the second";
    StepSeconds(2.2f);
    EXPECT_FALSE(enemy->IsStunned()) << "released four seconds after the second stun";
    // Both instances must be idle, and they must be two different objects: one instance returned
    // twice would also give a count of two.
    const std::size_t idle = PoolCount(stunTemplate);
    EXPECT_EQ(2u, idle);
    EXPECT_EQ(idle, DistinctIdle<TankingSpecialDebuff>(stunTemplate, idle));
}

// A stun of four seconds ends on the first frame past its four seconds (the 120th of 1/30 s, a
// hair above four), in a fight begun at once as in one begun after an hour: its timer subtracts
// the clock's readings before they are rounded to single precision, which would drop the hair.
class TankingStunClockTest : public TankingKitTest, public testing::WithParamInterface<float> {};

TEST_P(TankingStunClockTest, AStunEndsOnTheSameFrameWhateverTheClockRead) {
    constexpr float frame = 1.0f / 30.0f;
    const float longest = Engine::Time::MaximumDeltaTime();
    // A step is capped at the maximum delta time, so the cap is raised for the single long step
    // that sets the clock, then put back before the fight is built.
    Engine::Time::SetMaximumDeltaTime(GetParam() + 1.0f);
    Step(GetParam());
    Engine::Time::SetMaximumDeltaTime(longest);
    Place();
    Car* enemy = PlaceTarget(false, 10);
    special->Teleport();
    special->OnLanded();
    ASSERT_TRUE(enemy->IsStunned());
    int frames = 0;
    // The limit of 200 ends the loop if the stun is never released; the count then misses 120 and
    // the test fails.
    for (; frames < 200 && enemy->IsStunned(); ++frames) Step(frame);
    EXPECT_EQ(frames, 120) << "begun at " << Engine::Time::ScaledTimeAsDouble() - frames * double{frame} << " s";
}

// The hair above four seconds is about 0.0000002 s. Single precision near 203.6 has steps of about
// 0.000015 s and near 3600 of about 0.00024 s, so readings rounded at either start would lose it.
INSTANTIATE_TEST_SUITE_P(Clocks, TankingStunClockTest, testing::Values(0.0f, 203.6f, 3600.0f));

TEST_F(TankingKitTest, TheWholeLeapPlaysOutAndTheCarIsRestoredAtHome) {
    Place();
    Car* enemy = PlaceTarget(false, 10);
    const Engine::Vector3 home = tanking->PositionWorld();
    ASSERT_TRUE(special->Cast(true));
    EXPECT_FALSE(tanking->CanAttack());
    EXPECT_TRUE(tanking->IsCastingSkill());
    bool wasUntargetable = false;
    bool wentAway = false;
    // Negative means not read yet. If the leap does not finish within 600 frames it stays -1 and
    // the check near 0.5 fails.
    float cooldownAtHome = -1.0f;
    for (int frame = 0; frame < 600 && cooldownAtHome < 0.0f; ++frame) {
        Step();
        wasUntargetable = wasUntargetable || !tanking->IsTargetable();
        wentAway = wentAway || (tanking->PositionWorld() - home).SqrMagnitude() > 1.0f;
        // Read on the first frame seen after the cast ends, before the cooldown has time to count
        // down. Requiring an untargetable phase first makes sure the leap really took place.
        if (wasUntargetable && !tanking->IsCastingSkill()) cooldownAtHome = CarWeapons::Of(tanking)->AttackCooldown();
    }
    EXPECT_TRUE(wasUntargetable);
    EXPECT_TRUE(wentAway);
    EXPECT_TRUE(Hurt(enemy));
    EXPECT_NEAR(0.5f, cooldownAtHome, 0.05f) << "the basic attack waits half a second after the landing at home";
    EXPECT_TRUE(tanking->IsTargetable());
    EXPECT_FALSE(tanking->ISHUDHidden());
    EXPECT_TRUE(tanking->CanMove());
    EXPECT_TRUE(tanking->CanAttack());
    // The flag is cleared again once the leap is over.
    EXPECT_FALSE(special->HasDealtDamage());
    // A squared distance under 0.01 means within 0.1 units of the home anchor.
    EXPECT_LT((tanking->PositionWorld() - lanes->GetAnchorPosition(4, false)).SqrMagnitude(), 0.01f);
    EXPECT_TRUE(CarWeapons::Of(tanking)->GetTurret()->RotateToEnemies());
}

TEST_F(TankingKitTest, WithNobodyLeftToHitItParachutesStraightHome) {
    Place();
    Car* enemy = PlaceTarget(false, 10);
    ASSERT_TRUE(special->Cast(true));
    // The only opponent drops out after the cast has begun, so it is Teleport that has to find
    // nobody left to strike.
    enemy->SetIsTargetable(false);
    special->Teleport();
    EXPECT_TRUE(special->HasDealtDamage()) << "the strike is skipped";
    EXPECT_LT((tanking->PositionWorld() - lanes->GetAnchorPosition(4, false)).SqrMagnitude(), 0.01f);
    // The damage flag is already set, so this landing only ends the cast and leaves the enemy
    // unhurt.
    special->OnLanded();
    EXPECT_FALSE(Hurt(enemy));
    EXPECT_FALSE(tanking->IsCastingSkill());
}

// Two Tankings against three plain cars, leaping on their own.
class TankingBattleTest : public KitTest::KitBattleFixture {};

TEST_F(TankingBattleTest, TwoTankingsWinAWaveLeapingOnTheirOwn) {
    BuildKitBattle("Tanking", 3, true);
    RunToCleanWin();
    EXPECT_GE(EntriesStartingWith("text Stun"), 1) << "a leap landed";
    auto* gun = FirstAllyWeapons<CarWeaponsTanking>();
    ASSERT_NE(nullptr, gun);
    // After the battle both pooled objects of the kit are checked, the gun's bullet and the
    // special's stun.
    KitTest::ExpectSoundPool<Bullet>(*this, gun->m_bullet.Get());
    KitTest::ExpectSoundPool<TankingSpecialDebuff>(
        *this, TankingSpecialOf(match->AllyCars().front())->m_debuffTemplate.Get());
}

}  // namespace
