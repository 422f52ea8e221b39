/*
 * Checks the damage formulas and the course of a hit from one car on another. Stat snapshots are
 * first passed straight to the calculation functions; the fixture tests then send hits through
 * TakeDamage between an ally and an enemy built from the same stats. Random draws are scripted
 * beforehand, so each outcome is fixed, and results are read from hit points, energy, the recorded
 * trace and the log. Rolls must be scripted before the hit that draws them, and taking the trace
 * empties it for the next check.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/battle/CarCalculations.h"
#include "game/battle/CarStatsOverride.h"
#include "tests/game/support/ArenaFixture.h"

namespace {

using ArenaTest::ArenaFixture;

// The calculation functions take a level beside each snapshot, so a test that changes the level
// here has to pass the same one there.
MetaCarStats Snapshot(MetaCarStatsValue v, int level = 10, float mod = 50.0f) {
    MetaCarStats s;
    s.SetLevel(level);
    s.SetMod(mod);
    s.SetBaseStats(v);
    return s;
}

// Physical and special damage and penetration match, so both types give the same worked result.
// CritChance is left unset, which puts this attacker on the 0.05 floor that the roll tests lean
// on.
MetaCarStatsValue Attacker() {
    MetaCarStatsValue v;
    v.Health = 1000;
    v.PhysDmg = 200;
    v.SpecDmg = 200;
    v.CritDmg = 2;
    v.ArmorPenetration = 100;
    v.ResistPenetration = 100;
    v.PhysAccu = 50;
    return v;
}

// Armour equals resistance, again to keep both damage types equal, while evasion counts against
// physical hits only.
MetaCarStatsValue Target() {
    MetaCarStatsValue v;
    v.Health = 1000;
    v.Armor = 500;
    v.Resistance = 500;
    v.EvasionChance = 300;
    return v;
}

// Damage of 200 times the 1.2 multiplier is 240, which the target's defence brings down to 140; a
// crit multiplies that by CritDmg, 2, giving 280.
TEST(CarCalculationsTest, TheWorkedExample) {
    const MetaCarStats a = Snapshot(Attacker());
    const MetaCarStats t = Snapshot(Target());
    struct Case {
        MetaAbilityDamageType type;
        bool crit;
        float expected;
    } cases[] = {{MetaAbilityDamageType::Physical, false, 140.0f},
                 {MetaAbilityDamageType::Physical, true, 280.0f},
                 {MetaAbilityDamageType::Special, false, 140.0f},
                 {MetaAbilityDamageType::Special, true, 280.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CarCalculations::CalculateDamage(c.type, c.crit, 1.2f, a, 10, t, 10), c.expected, 1e-3f);
    // Accuracy takes one eleventh (50 / 550) off the avoidance of 0.375, leaving about 0.3409, so
    // a physical hit lands about 66% of the time.
    EXPECT_NEAR(CarCalculations::CalculatePhysicalAvoidanceChance(a, 10, t, 10), 0.375f * (1.0f - 50.0f / 550.0f), 1e-6f);
    EXPECT_NEAR(CarCalculations::CalculateAvoidanceChance(MetaAbilityDamageType::Physical, a, 10, t, 10), 0.3409f, 1e-4f);
    EXPECT_FLOAT_EQ(CarCalculations::CalculateSpecialAvoidanceChance(a, 10, t, 10), 0.0f);
    // A CritChance of 0 reads the floor of 0.05.
    EXPECT_FLOAT_EQ(CarCalculations::CalculateCritChance(a, 10, t, 10), 0.05f);
    // A value outside the enum must throw rather than fall through to some default damage.
    EXPECT_THROW(CarCalculations::CalculateDamage(static_cast<MetaAbilityDamageType>(7), false, 1, a, 10, t, 10),
                 UndefinedDamageTypeError);
}

TEST(CarCalculationsTest, CapsHoldWhateverTheRawValuesAndNothingComesOutNaN) {
    MetaCarStatsValue v;
    v.CritChance = 1e9f;
    v.CritDmg = 100;
    v.PhysDmg = 10;
    const MetaCarStats a = Snapshot(v, 0);
    MetaCarStatsValue armour;
    armour.Armor = 5;
    const MetaCarStats t = Snapshot(armour, 0);
    EXPECT_FLOAT_EQ(CarCalculations::CalculateCritChance(a, 0, t, 0), 0.5f);
    // Against level 0 a positive armour reads the cap 0.75; CritDmg reads at most 4.
    EXPECT_FLOAT_EQ(CarCalculations::CalculatePhysicalHitDamage(true, 1, a, 0, t, 0), 10.0f * 4.0f * 0.25f);
    // With level, mod and stats at their lowest, a ratio could become 0 / 0, which is NaN in
    // floating point; the result must still be a number.
    const MetaCarStats zero = Snapshot(MetaCarStatsValue(), 0, 0.0f);
    EXPECT_FALSE(std::isnan(CarCalculations::CalculatePhysicalAvoidanceChance(zero, 0, zero, 0)));
    MetaCarStatsValue nan;
    nan.PhysDmg = std::numeric_limits<float>::quiet_NaN();
    // A NaN in the stats or in the multiplier ends as 0 damage instead of spreading through the
    // product.
    EXPECT_FLOAT_EQ(CarCalculations::CalculatePhysicalHitDamage(false, 1, Snapshot(nan), 10, t, 10), 0.0f);
    EXPECT_FLOAT_EQ(CarCalculations::CalculatePhysicalHitDamage(false, std::nanf(""), a, 10, t, 10), 0.0f);
}

class DamageTest : public ArenaFixture {
protected:
    Car* attacker = nullptr;
    Car* target = nullptr;
    MetaAbilityData basic;
    // The last step throws away what placing the cars recorded, so each test sees only the entries
    // of its own hits.
    void SetUp() override {
        BuildArena();
        CarSetup a;
        a.stats = Attacker();
        attacker = PlaceCar(a);
        CarSetup t;
        t.ally = false;
        t.model = "Raider";
        t.stats = Target();
        target = PlaceCar(t);
        trace.Take();
    }
};

// The first roll decides the crit and must be below 0.05: 0.01 crits, while exactly 0.05 does not.
// The second decides avoidance against a hit chance of about 0.659: 0.1 lands and 0.99 misses.
// Both are drawn even when the hit misses, and a miss leaves hit points and energy alone.
TEST_F(DamageTest, RollsComeCritFirstThenAvoidanceAndDecideTheHit) {
    struct Case {
        float crit, avoid;
        bool landed;
        std::vector<std::string> trace;
        float hitPoints;
    } cases[] = {
        {0.9f, 0.1f, true, {"text PhysicalDamage Enemy_1_Raider 140", "health Enemy_1_Raider"}, 860},
        {0.01f, 0.1f, true, {"text PhysicalCritDamage Enemy_1_Raider 280", "health Enemy_1_Raider"}, 720},
        {0.05f, 0.1f, true, {"text PhysicalDamage Enemy_1_Raider 140", "health Enemy_1_Raider"}, 860},
        {0.01f, 0.99f, false, {"text PhysicalMiss Enemy_1_Raider 0"}, 1000},
    };
    for (const Case& c : cases) {
        target->SetHitPoints(1000);
        attacker->SetEnergy(0);
        ScriptRolls({c.crit, c.avoid});
        EXPECT_EQ(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.2f), c.landed);
        EXPECT_EQ(RollsDrawn(), 2);
        EXPECT_EQ(trace.Take(), c.trace) << c.crit << " " << c.avoid;
        EXPECT_FLOAT_EQ(target->HitPoints(), c.hitPoints);
        EXPECT_FLOAT_EQ(attacker->Energy(), c.landed ? 10.0f : 0.0f);
    }
}

// The hit chance is computed from the cars' own snapshots, not typed in, so the second roll equals
// it exactly and tests the boundary.
TEST_F(DamageTest, ARollEqualToTheHitChanceLandsAndUnavoidableOverridesTheCaller) {
    const float hitChance = 1.0f - CarCalculations::CalculatePhysicalAvoidanceChance(*attacker->MetaStats(), 10,
                                                                                    *target->MetaStats(), 10);
    ScriptRolls({0.9f, hitChance});
    EXPECT_TRUE(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.0f));
    // The ability's flag decides, not the caller's arguments: with it set a roll of 1.0 lands, and
    // with it cleared a roll of 0.99 misses, although the sixth argument changes between the
    // calls.
    basic.unavoidable = true;
    ScriptRolls({0.9f, 1.0f});
    EXPECT_TRUE(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.0f, true, true, false));
    basic.unavoidable = false;
    ScriptRolls({0.9f, 0.99f});
    EXPECT_FALSE(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.0f, true, false, false));
    EXPECT_EQ(RollsDrawn(), 2);
}

// The 50 passed as ability multiplier has no effect: 1 times the attacker's own multiplier of 3
// takes 1000 down to 997.
TEST_F(DamageTest, HitsWithoutAnAbilityOrSnapshotTakeAFlatOneTimesTheMultiplierWithoutRolls) {
    ScriptRolls({});
    attacker->SetDamageMultiplier(3.0f);
    EXPECT_TRUE(target->TakeDamage(attacker, nullptr, MetaAbilityDamageType::Special, 50.0f));
    EXPECT_FLOAT_EQ(target->HitPoints(), 997.0f);
    EXPECT_EQ(RollsDrawn(), 0);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"text SpecialDamage Enemy_1_Raider 3", "health Enemy_1_Raider"}));
}

TEST_F(DamageTest, RefusedHitsLeaveNoTrace) {
    ScriptRolls({});
    target->SetIsDamageImmune(true);
    EXPECT_FALSE(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.0f));
    target->SetIsDamageImmune(false);
    attacker->SetIsDead(true);
    EXPECT_FALSE(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.0f));
    // The same dead attacker is now let through, which shows that its death alone caused the
    // refusal above.
    settingsManager->Data()->deadCarsCanDealDamage = true;
    ScriptRolls({0.9f, 0.0f});
    EXPECT_TRUE(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.0f));
    trace.Take();
    // Ten is the energy of one landed hit, so the two refused ones added none.
    EXPECT_FLOAT_EQ(attacker->Energy(), 10.0f);
}

TEST_F(DamageTest, WithDamageDisabledEveryHitLandsForZeroAndGivesEnergy) {
    settingsManager->Data()->damageEnabled = false;
    // Half a hit point would not survive an ordinary hit, so staying alive shows that the damage
    // really was zero.
    target->SetHitPoints(0.5f);
    ScriptRolls({});
    EXPECT_TRUE(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.0f));
    EXPECT_EQ(RollsDrawn(), 0);
    EXPECT_FLOAT_EQ(target->HitPoints(), 0.5f);
    EXPECT_FLOAT_EQ(attacker->Energy(), 10.0f);
    EXPECT_TRUE(target->IsAlive());
}

TEST_F(DamageTest, WithMetaDataOnlyBasicHitsChargeEnergy) {
    meta.initialized = true;
    MetaAbilityData special;
    special.abilityType = MetaAbilityType::Special;
    special.unavoidable = true;
    // Two rolls for each hit, the unavoidable one included. If that one drew a single roll, the
    // basic hit would read 0.9 as its avoidance roll and miss, and the energy would not reach 7.
    ScriptRolls({0.9f, 0.0f, 0.9f, 0.0f});
    target->TakeDamage(attacker, &special, MetaAbilityDamageType::Physical, 0.0f);
    EXPECT_FLOAT_EQ(attacker->Energy(), 0.0f);
    // Once the meta data is initialized, the amount comes from the ability instead of the 10 seen
    // in the other tests.
    basic.energyOnHit = 7.0f;
    target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 0.0f);
    EXPECT_FLOAT_EQ(attacker->Energy(), 7.0f);
}

// The handlers note the attacker's energy at the moment each event fires. It is 10 when health
// changes and 45 at the destruction, so the hit's 10 is paid before the first event and the kill's
// 35 before the second.
TEST_F(DamageTest, AKillingHitGivesHitThenKillEnergyAndHealthChangedComesBeforeTheDeath) {
    target->SetHitPoints(100.0f);
    std::vector<float> energies;
    bus->OnCarHealthChanged.Add([&](Car*) { energies.push_back(attacker->Energy()); });
    bus->OnCarDestroyed.Add([&](Car*) { energies.push_back(attacker->Energy()); });
    ScriptRolls({0.9f, 0.0f});
    EXPECT_TRUE(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.2f));
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"text PhysicalDamage Enemy_1_Raider 140", "health Enemy_1_Raider",
                                                    "destroyed Enemy_1_Raider"}));
    EXPECT_EQ(energies, (std::vector<float>{10.0f, 45.0f}));
    EXPECT_TRUE(target->IsDead());
    EXPECT_TRUE(director.EnemyCarsAlive().empty());
}

// Comparisons with NaN are false, so a car whose hit points became NaN would never count as having
// run out of them. A NaN hit therefore lands for 0 with a warning, and setting NaN directly still
// leaves 1000.
TEST_F(DamageTest, NoNaNReachesTheHitPointsSoEveryCarCanDie) {
    attacker->SetDamageMultiplier(std::numeric_limits<float>::quiet_NaN());
    ScriptRolls({0.9f, 0.0f});
    EXPECT_TRUE(target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.0f));
    EXPECT_FLOAT_EQ(target->HitPoints(), 1000.0f);
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Car Enemy_1_Raider: a hit from Ally_0_Tank came to no number; it deals 0"}));
    attacker->SetDamageMultiplier(1.0f);
    target->SetHitPoints(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(target->HitPoints(), 1000.0f);
    target->SetHitPoints(1.0f);
    ScriptRolls({0.9f, 0.0f});
    target->TakeDamage(attacker, &basic, MetaAbilityDamageType::Physical, 1.0f);
    EXPECT_TRUE(target->IsDead());
}

// Health becomes the new maximum, and the level reaches both the car and its snapshot. Mod is not
// set here and reads 50; a null car is answered with false.
TEST_F(DamageTest, AStatsOverrideGivesASnapshotAndTheMaximumHitPoints) {
    CarStatsOverride o;
    o.Health = 80;
    o.CarLevel = 3;
    ASSERT_TRUE(o.Apply(target));
    EXPECT_FALSE(o.Apply(static_cast<Car*>(nullptr)));
    EXPECT_FLOAT_EQ(target->HitPointsMax(), 80.0f);
    EXPECT_EQ(target->CarLevel(), 3);
    EXPECT_EQ(target->MetaStats()->Level(), 3);
    EXPECT_FLOAT_EQ(target->MetaStats()->Mod(), 50.0f);
}

}  // namespace
