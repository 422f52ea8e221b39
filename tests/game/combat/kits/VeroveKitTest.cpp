/*
 * Exercises the Verove car: a gun that alternates between the two cars of a lane, and a special
 * that throws a charm, which recolours its victim and hurts it on expiry. The tests read results
 * from the cars' state and from the trace, whose text entries record hits and messages in order.
 * Random choices are checked by seeding Rand, running the code, then replaying the expected number
 * of draws and comparing seeds. The charm is tested alone, by applying pooled instances directly,
 * then through Cast and in a full battle.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/utils/Rand.h"
#include "game/combat/Bullet.h"
#include "game/combat/Turret.h"
#include "game/combat/kits/AbilityVeroveSpecial.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/progression/MetaCarStats.h"
#include "tests/game/support/TurretKitSupport.h"

namespace {

using KitTest::DistinctIdle;
using TurretKitTest::TurretKitFixture;

// The battle presentation's team marker, as the charm sees it.
class FakeTeamIndicator : public Engine::Component, public ICarTeamIndicator {
public:
    // Starts blue, so the charm's magenta is a visible change and the return to blue can be
    // checked.
    Engine::Color color{0.0f, 0.0f, 1.0f, 1.0f};
    Engine::Color GetColor() const override { return color; }
    void SetColor(Engine::Color c) override { color = c; }
};

// Exact comparison works here because the fake stores the colour it is given, and no arithmetic is
// done on it.
bool SameColor(Engine::Color a, Engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Null when the car has no skills or its first one is not this special.
AbilityVeroveSpecial* VeroveSpecialOf(Car* car) {
    const auto skills = car->InstantiatedSkills();
    return skills.empty() ? nullptr : dynamic_cast<AbilityVeroveSpecial*>(skills.front());
}

class VeroveKitTest : public TurretKitFixture {
protected:
    void Place(int position = 4) {
        BuildKitArena();
        verove = PlaceKitCar("Verove", true, position);
        ASSERT_NE(nullptr, verove);
        weapons = dynamic_cast<CarWeaponsVerove*>(verove->Weapons());
        special = VeroveSpecialOf(verove);
        ASSERT_NE(nullptr, weapons);
        ASSERT_NE(nullptr, special);
        // The charm's template is reached through the projectile that carries it. It serves as the
        // key to the pool, both for drawing instances and for counting the idle ones.
        charmTemplate = special->m_infatuationProjectile->m_infatuationDebuff.Get();
        ASSERT_NE(nullptr, charmTemplate);
    }
    // "health <car>" entries of the trace since `from`, as the cars' names.
    std::vector<std::string> HitsSince(std::size_t from) const {
        std::vector<std::string> hits;
        // Starting from an index taken earlier leaves out hits from the setup. An entry counts
        // when it begins with "health ", and cutting those seven characters leaves the car's name.
        for (std::size_t i = from; i < trace.Entries().size(); ++i)
            if (trace.Entries()[i].rfind("health ", 0) == 0) hits.push_back(trace.Entries()[i].substr(7));
        return hits;
    }
    // Matches whole entries, so the car's name has to be part of the text searched for.
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(trace.Entries().begin(), trace.Entries().end(), entry));
    }
    Car* verove = nullptr;
    CarWeaponsVerove* weapons = nullptr;
    AbilityVeroveSpecial* special = nullptr;
    VeroveSpecialDebuff* charmTemplate = nullptr;
};

TEST_F(VeroveKitTest, ASequenceHopsBetweenTheTwoCarsOfALaneWithAFasterTurret) {
    Place();
    // Positions 6 and 7 are the two places of lane 3, which makes these cars neighbours for the
    // gun to hop between.
    Car* a = PlaceTarget(false, 6);
    Car* b = PlaceTarget(false, 7);
    Turret* turret = weapons->GetTurret();
    Step();
    const float base = weapons->BaseTurretSpeed();
    // With a base speed of zero, twice the base would equal the base and the speed checks below
    // would prove nothing.
    ASSERT_GT(base, 0.0f);
    weapons->GetAttackSequence().AttacksPerSequence = 3;
    weapons->GetAttackSequence().TimeBetweenAttacks = 0.3f;
    // The long pause keeps a second sequence from starting inside the 180 steps, so exactly three
    // hits are expected.
    weapons->GetAttackSequence().TimeBetweenSequences = 30.0f;
    const std::size_t from = trace.Entries().size();
    // Clearing the cooldown lets the sequence begin right away; the trace index is taken first so
    // that the opening hit is included.
    weapons->SetAttackCooldown(0.0f);
    bool fasterInside = false;
    for (int i = 0; i < 180; ++i) {
        Step();
        if (weapons->CurrentSequenceAttackNumber() > 0 && !weapons->IsBetweenSequences())
            fasterInside = fasterInside || turret->RotationSpeed() == 2.0f * base;
    }
    // Three attacks across two cars give first, second, first again, in that order.
    EXPECT_EQ((std::vector<std::string>{a->ToString(), b->ToString(), a->ToString()}), HitsSince(from));
    EXPECT_TRUE(fasterInside) << "twice the turret's speed inside a sequence";
    EXPECT_TRUE(weapons->IsBetweenSequences());
    EXPECT_FLOAT_EQ(base, turret->RotationSpeed()) << "its own speed again after the sequence";
}

TEST_F(VeroveKitTest, WhenItsTargetDiesItTurnsToTheNeighbourAtOnce) {
    Place();
    Car* a = PlaceTarget(false, 6);
    Car* b = PlaceTarget(false, 7);
    Step();
    ASSERT_EQ(a, weapons->CurrentTarget());
    a->Die();
    // No step is taken between the death and this check, so the new target must be set while Die
    // runs. Once the neighbour is dead too, nobody is left and the target becomes null after a
    // step.
    EXPECT_EQ(b, weapons->CurrentTarget());
    b->Die();
    Step();
    EXPECT_EQ(nullptr, weapons->CurrentTarget());
}

// Who the charm goes to among the cars on the grid.
struct Victim {
    const char* name;
    AutoSkillTargeting rule;
    std::vector<int> opponents;   // lane positions, in the cars list's order
    int expected;                 // index into opponents; -1: drawn from Rand between the first two
};

class VeroveVictimTest : public VeroveKitTest, public testing::WithParamInterface<Victim> {};

TEST_P(VeroveVictimTest, TheVictimFollowsTheRule) {
    const Victim& v = GetParam();
    // Verove stands at position 0, in lane 0, so a higher lane is a farther one: position 6 is
    // lane 3 and position 10 is lane 5.
    Place(0);
    std::vector<Car*> cars;
    for (int p : v.opponents) cars.push_back(PlaceTarget(false, p));
    // A known seed lets the draws be counted afterwards: the source is reseeded with the same
    // number and the expected draws are repeated.
    VL::Utils::Rand::SetSeed(12345);
    special->m_targeting = v.rule;
    Car* chosen = special->GetInfatuationTarget();
    // Saved before reseeding, which would overwrite it.
    const int32_t after = VL::Utils::Rand::seed();
    VL::Utils::Rand::SetSeed(12345);
    if (v.expected >= 0) {
        EXPECT_EQ(cars[static_cast<std::size_t>(v.expected)], chosen);
        // The source has just been reseeded, so an equal value means the choice left it untouched.
        EXPECT_EQ(VL::Utils::Rand::seed(), after) << "no draw from the reproducible source";
    } else {
        // Replays the draw from the same seed, which yields both the index the special must have
        // used and the state it must have left behind.
        const int32_t index = VL::Utils::Rand::UniformRangeInt(0, 2);
        EXPECT_EQ(VL::Utils::Rand::seed(), after) << "exactly one draw";
        // The stable sort keeps the two cars of the lane in list order; the draw picks one.
        EXPECT_EQ(cars[static_cast<std::size_t>(index)], chosen);
    }
}

// Distance is compared by lane, not by position. In ClosestDifferentLanes position 6 (lane 3)
// beats position 10 (lane 5), giving index 1. In ClosestSameLane positions 6 and 7 tie in lane 3,
// so a draw decides between them.
INSTANTIATE_TEST_SUITE_P(
    Rules, VeroveVictimTest,
    testing::Values(Victim{"ClosestAlone", AutoSkillTargeting::CLOSEST, {10}, 0},
                    Victim{"ClosestDifferentLanes", AutoSkillTargeting::CLOSEST, {10, 6}, 1},
                    Victim{"ClosestSameLane", AutoSkillTargeting::CLOSEST, {6, 7, 10}, -1},
                    Victim{"FarthestDifferentLanes", AutoSkillTargeting::FARTHEST, {6, 10, 8}, 1},
                    Victim{"FarthestSameLane", AutoSkillTargeting::FARTHEST, {10, 11, 6}, -1}),
    [](const testing::TestParamInfo<Victim>& p) { return std::string(p.param.name); });

TEST_F(VeroveKitTest, RandomChoosesAmongLivingShownCarsWithTheEngineSource) {
    Place(0);
    Car* dead = PlaceTarget(false, 6);
    Car* hidden = PlaceTarget(false, 8);
    Car* untargetable = PlaceTarget(false, 10);
    Car* plain = PlaceTarget(false, 11);
    // Three of the four cars each differ in one way: dead, hidden or untargetable. Only the first
    // two drop out of the choice; being untargetable does not protect a car from it.
    dead->Die();
    hidden->SetISHUDHidden(true);
    untargetable->SetIsTargetable(false);
    special->m_targeting = AutoSkillTargeting::RANDOM;
    const int32_t seed = VL::Utils::Rand::seed();
    std::set<Car*> chosen;
    // Forty tries make it very unlikely that one of two equally likely cars is missed.
    for (int i = 0; i < 40; ++i) chosen.insert(special->GetInfatuationTarget());
    EXPECT_EQ((std::set<Car*>{untargetable, plain}), chosen);
    EXPECT_EQ(seed, VL::Utils::Rand::seed()) << "the reproducible source is left alone";
}

TEST_F(VeroveKitTest, ALandingDrawsOnceWithMetaDataOnBothCarsAndNeverOtherwise) {
    Place();
    Car* enemy = PlaceTarget(false, 6);
    auto stats = std::make_shared<MetaCarStats>();
    // Both cars share one stats object, so only its presence varies between the cases, not its
    // content.
    stats->SetLevel(10);
    MetaAbilityData avoidable;
    avoidable.abilityDamageType = MetaAbilityDamageType::Special;
    MetaAbilityData unavoidable = avoidable;
    unavoidable.unavoidable = true;
    struct Case {
        bool sourceMeta, targetMeta;
        const MetaAbilityData* ability;
        int draws;
    };
    // A draw needs stats on both cars. Once both have them, one draw is made even for an
    // unavoidable ability or with no ability data, so these cases use up the source equally.
    for (const Case& c : {Case{false, false, &avoidable, 0}, Case{true, false, &avoidable, 0},
                          Case{false, true, &avoidable, 0}, Case{true, true, &avoidable, 1},
                          Case{true, true, &unavoidable, 1}, Case{true, true, nullptr, 1}}) {
        verove->SetMetaStats(c.sourceMeta ? stats : nullptr);
        enemy->SetMetaStats(c.targetMeta ? stats : nullptr);
        VL::Utils::Rand::SetSeed(777);
        const bool hit = VeroveSpecialProjectile::HasHit(enemy, verove, c.ability);
        const int32_t after = VL::Utils::Rand::seed();
        VL::Utils::Rand::SetSeed(777);
        // With no draws expected the loop does nothing and the seed must still equal a fresh 777;
        // with one, a single uniform call must lead to the same state.
        for (int i = 0; i < c.draws; ++i) VL::Utils::Rand::uniform();
        EXPECT_EQ(VL::Utils::Rand::seed(), after) << c.sourceMeta << c.targetMeta << " draws " << c.draws;
        // Without stats on both cars nothing is left to chance and the projectile hits.
        if (c.draws == 0) EXPECT_TRUE(hit);
    }
}

class VeroveCharmTest : public VeroveKitTest {
protected:
    void SetUp() override {
        Place();
        enemy = PlaceTarget(false, 6);
        // Only the charm hurts the enemy here.
        verove->RemoveStatus(CarStatus::CAN_ATTACK);
        // The marker is put on the object of the car's container before any charm is applied, and
        // its colour is saved so that the tests can tell whether it was restored.
        indicator = enemy->Container()->GetGameObject()->AddComponent<FakeTeamIndicator>();
        startColor = indicator->color;
    }
    // Skips the projectile and its hit roll by drawing a charm from the pool and applying it
    // directly. A second call while the first is active therefore gets another instance.
    VeroveSpecialDebuff* Charm() {
        auto* charm = charmTemplate->GetPooledInstance<VeroveSpecialDebuff>();
        charm->Apply(enemy, verove, special);
        return charm;
    }
    Car* enemy = nullptr;
    FakeTeamIndicator* indicator = nullptr;
    Engine::Color startColor;
};

TEST_F(VeroveCharmTest, AFreshCharmLastsItsTimeThenHurtsOnceAndPutsTheColourBack) {
    const std::size_t from = trace.Entries().size();
    Charm();
    EXPECT_TRUE(enemy->IsCharmed());
    EXPECT_EQ(1, Count("text Charm " + enemy->ToString()));
    EXPECT_TRUE(SameColor(Engine::Color(1.0f, 0.0f, 1.0f, 1.0f), indicator->color));
    // Past the two seconds after which a delayed destroy would have sent it back by itself.
    StepSeconds(3.9f);
    EXPECT_TRUE(enemy->IsCharmed()) << "a fresh instance keeps its charm for the whole duration";
    EXPECT_TRUE(HitsSince(from).empty());
    // Brings the total to 4.2 seconds, so the charm has to end between 3.9 and 4.2.
    StepSeconds(0.3f);
    EXPECT_FALSE(enemy->IsCharmed());
    EXPECT_EQ(std::vector<std::string>{enemy->ToString()}, HitsSince(from)) << "the expiry damage, once";
    EXPECT_TRUE(SameColor(startColor, indicator->color));
    // One more second would reveal a repeated damage tick, and it gives the instance time to
    // return to its pool.
    StepSeconds(1.0f);
    EXPECT_EQ(1u, HitsSince(from).size());
    EXPECT_EQ(1u, PoolCount(charmTemplate)) << "the charm went back to its pool";
}

TEST_F(VeroveCharmTest, ASecondCharmRestartsTheFirstAndNeverTogglesItOff) {
    const std::size_t from = trace.Entries().size();
    Charm();
    StepSeconds(3.0f);
    VeroveSpecialDebuff* second = Charm();
    Step();
    // The newer instance gives way: the charm already on the car carries on with its time
    // restarted.
    EXPECT_FALSE(second->IsDebuffActive());
    bool released = false;
    // Checked on each frame because a charm that was dropped and renewed in between would go
    // unnoticed by a single check at the end.
    for (float t = 0.0f; t < 3.8f; t += kFrame) {
        Step();
        released = released || !enemy->IsCharmed();
    }
    EXPECT_FALSE(released) << "charmed throughout, almost seven seconds after the first charm";
    StepSeconds(0.5f);
    EXPECT_FALSE(enemy->IsCharmed());
    // Two charms were applied but only one ran out, so the expiry damage comes once.
    EXPECT_EQ(1u, HitsSince(from).size());
    EXPECT_TRUE(SameColor(startColor, indicator->color));
    StepSeconds(1.0f);
    const std::size_t idle = PoolCount(charmTemplate);
    EXPECT_EQ(2u, idle);
    // Two idle entries must be two different objects, which rules out one charm being returned
    // twice.
    EXPECT_EQ(idle, DistinctIdle<VeroveSpecialDebuff>(charmTemplate, idle));
}

TEST_F(VeroveCharmTest, ACharmedCarThatDiesLeavesNothingBehind) {
    Charm();
    StepSeconds(1.0f);
    enemy->Die();
    // Death ends the charm and restores the colour within Die itself, with no step needed.
    EXPECT_FALSE(enemy->IsCharmed());
    EXPECT_TRUE(SameColor(startColor, indicator->color));
    StepSeconds(0.5f);
    EXPECT_EQ(1u, PoolCount(charmTemplate)) << "the charm is back in its pool, not left on the wreck";
    // Destroying the wreck would take along anything still attached to it, so an unchanged pool
    // count shows that the charm had left it.
    Engine::Object::DestroyImmediate(enemy->Container()->GetGameObject());
    Step();
    EXPECT_EQ(1u, PoolCount(charmTemplate));
}

TEST_F(VeroveCharmTest, TheSpecialLobsTheCharmOntoItsVictim) {
    special->m_targeting = AutoSkillTargeting::CLOSEST;
    ASSERT_TRUE(special->Cast(true));
    bool charmed = false;
    // The projectile needs time to fly, so the loop waits up to three seconds and stops on the
    // first frame the charm is seen.
    for (float t = 0.0f; t < 3.0f && !charmed; t += kFrame) {
        Step();
        charmed = enemy->IsCharmed();
    }
    EXPECT_TRUE(charmed);
    // Longer than a charm lasts, so it must have worn off unless another was applied.
    StepSeconds(4.5f);
    EXPECT_FALSE(enemy->IsCharmed());
}

// Two Veroves against two plain cars, charming on their own.
class VeroveBattleTest : public KitTest::KitBattleFixture {};

TEST_F(VeroveBattleTest, TwoVerovesWinAWaveCharmingOnTheirOwn) {
    BuildKitBattle("Verove", 2, true);
    RunToCleanWin();
    EXPECT_GE(EntriesStartingWith("text Charm"), 1) << "a charm landed";
    auto* gun = FirstAllyWeapons<CarWeaponsVerove>();
    ASSERT_NE(nullptr, gun);
    // The bullets and the charms are checked separately, since each kind has its own template and
    // pool.
    KitTest::ExpectSoundPool<Bullet>(*this, gun->m_bullet.Get());
    KitTest::ExpectSoundPool<VeroveSpecialDebuff>(
        *this, VeroveSpecialOf(match->AllyCars().front())->m_infatuationProjectile->m_infatuationDebuff.Get());
}

}  // namespace
