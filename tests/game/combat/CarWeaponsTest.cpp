/*
 * Checks a car's basic attacks: when they happen, whom they hit and which values they use. The
 * arena writes each attack to the trace with its frame number, and the tests turn those frames
 * into seconds or simply count them. To attack, a car needs the CAN_ATTACK status, an expired
 * cooldown and a target, and must not be stunned, paused or between waves. The targeting tests
 * share one line-up of four enemies and ask for a target directly, without waiting for attacks.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Time.h"
#include "game/progression/MetaAbility.h"
#include "tests/game/support/CombatFixture.h"
#include "tests/game/support/KitBattleSupport.h"

namespace {

using CombatTest::CombatFixture;

class CarWeaponsTest : public CombatFixture {
protected:
    // Frames (since the arena was built) of every attack of `car` in the trace so far.
    std::vector<int64_t> AttackFrames(Car* car) {
        std::vector<int64_t> frames;
        // The name in the prefix leaves out attacks of other cars. An entry carries its frame
        // after the '@': if the arena was built in frame 100, an entry with '@130' gives 30.
        const std::string prefix = car->ToString() + " attack ";
        for (const auto& e : trace.Entries())
            if (e.rfind(prefix, 0) == 0) frames.push_back(std::stoll(e.substr(e.find('@') + 1)) - m_built);
        return frames;
    }
    // The frame is noted after the arena is up. Now and AttackFrames both subtract it, so their
    // results can be compared with each other.
    void Build() {
        BuildCombatArena();
        m_built = Engine::Time::FrameCount();
    }
    int64_t Now() const { return Engine::Time::FrameCount() - m_built; }
    int64_t m_built = 0;
};

// Frames of 1/64 s add up without rounding, so the timings below are exact to the frame.
constexpr float kDt = 1.0f / 64.0f;

// Seconds between two frames, within one frame.
void ExpectGap(int64_t from, int64_t to, float seconds) { EXPECT_NEAR((to - from) * kDt, seconds, 1.01f * kDt); }

struct TimingCase {
    const char* name;
    AttackSequence sequence;
    // Called when the car may attack: SetAttackCooldown(value), or none to regain CAN_ATTACK only.
    std::optional<float> startCooldown;
    // Seconds from the start to each of the first three attacks.
    std::vector<float> attacksAt;
};

AttackSequence Seq(int perSequence, float betweenAttacks, float betweenSequences, float multiplier = 1.0f) {
    AttackSequence s;
    s.AttacksPerSequence = perSequence;
    s.TimeBetweenAttacks = betweenAttacks;
    s.TimeBetweenSequences = betweenSequences;
    s.m_sequenceCooldownMultiplier = multiplier;
    return s;
}

// The second attack comes after the sequence pause and the attack cooldown together: 2 + 0.5 gives
// 2.5 s. A multiplier of 0.5 halves only the pause, so 1 + 0.5 gives 1.5 s. With three attacks in
// a sequence, the first three are just 0.5 s apart, because the pause would only follow the third.
TEST_F(CarWeaponsTest, AttackTimingFollowsTheSequenceAndTheReturnToIdle) {
    const TimingCase cases[] = {
        // Attack, idle, 2 s between sequences, then 0.5 s of attack cooldown.
        {"defaults after a wave start", Seq(1, 0.5f, 2.0f), 0.0f, {0.0f, 2.5f, 5.0f}},
        {"a negative cooldown counts as 0", Seq(1, 0.5f, 2.0f), -1.0f, {0.0f, 2.5f, 5.0f}},
        {"the wave-start delay comes first", Seq(1, 0.5f, 2.0f), 0.75f, {0.75f, 3.25f, 5.75f}},
        // Without SetAttackCooldown the car waits a whole sequence cooldown first.
        {"regaining CAN_ATTACK", Seq(1, 0.5f, 2.0f), std::nullopt, {2.0f, 4.5f, 7.0f}},
        {"three attacks a sequence", Seq(3, 0.5f, 2.0f), 0.0f, {0.0f, 0.5f, 1.0f}},
        {"the multiplier scales the sequence cooldown only", Seq(1, 0.5f, 2.0f, 0.5f), 0.0f, {0.0f, 1.5f, 3.0f}},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CombatCar combatCar;
        combatCar.sequence = c.sequence;
        combatCar.setup.lanePosition = 0;
        Car* ally = PlaceCombatCar(combatCar);
        // The enemy has a million hit points so that it outlives every attack of the row; a dead
        // target would disturb the timing.
        Car* enemy = PlaceCombatCar(false, 2, 1000000.0f);
        ally->SetStatus(CarStatus::CAN_ATTACK);
        if (c.startCooldown) WeaponsOf(ally)->SetAttackCooldown(*c.startCooldown);
        const int64_t start = Now();
        // The extra 0.2 s leaves room for the last expected attack to be late by a frame.
        StepSeconds(c.attacksAt.back() + 0.2f, kDt);
        const auto frames = AttackFrames(ally);
        ASSERT_GE(frames.size(), c.attacksAt.size());
        for (std::size_t i = 0; i < c.attacksAt.size(); ++i) ExpectGap(start, frames[i], c.attacksAt[i]);
        EXPECT_EQ(enemy, WeaponsOf(ally)->LastAttackedTarget());
        // Both cars leave the arena before the next row places its own at the same positions. The
        // Step lets their deaths take effect.
        ally->RemoveStatus(CarStatus::CAN_ATTACK);
        ally->Die();
        enemy->Die();
        Step();
    }
}

// After two paused seconds the cooldown is still the full 0.5 s, yet the target has been chosen.
// Once unpaused, 0.6 s is enough for one attack and too short for a second.
TEST_F(CarWeaponsTest, PauseAndDisabledAttackingFreezeTheCooldownsButNotTheTargeting) {
    settings.attackingEnabled = true;
    Build();
    Car* ally = PlaceCombatCar(true, 0);
    Car* enemy = PlaceCombatCar(false, 2);
    CarWeapons* w = WeaponsOf(ally);
    ally->SetStatus(CarStatus::CAN_ATTACK);
    w->SetAttackCooldown(0.5f);
    EXPECT_TRUE(w->Pause(false));  // a soft pause pauses the weapons as well
    StepSeconds(2.0f);
    EXPECT_TRUE(AttackFrames(ally).empty());
    EXPECT_FLOAT_EQ(0.5f, w->AttackCooldown());
    EXPECT_EQ(enemy, w->CurrentTarget());
    w->Unpause();
    StepSeconds(0.6f);
    EXPECT_EQ(1u, AttackFrames(ally).size());
}

// The cooldown is 0 and a target is at hand, so for three seconds the setting alone holds the
// attacks back.
TEST_F(CarWeaponsTest, WithAttackingDisabledTargetsAreChosenButNoAttackHappens) {
    settings.attackingEnabled = false;
    Build();
    Car* ally = PlaceCombatCar(true, 0);
    Car* enemy = PlaceCombatCar(false, 2);
    ally->SetStatus(CarStatus::CAN_ATTACK);
    WeaponsOf(ally)->SetAttackCooldown(0.0f);
    StepSeconds(3.0f);
    EXPECT_TRUE(AttackFrames(ally).empty());
    EXPECT_EQ(enemy, WeaponsOf(ally)->CurrentTarget());
}

// Each part sets the cooldown to 0 so that waiting cannot be what stops the attack. The last part
// shows that a stun is added to CAN_ATTACK and does not replace it: removing the stun is enough
// for an attack in the next frame.
TEST_F(CarWeaponsTest, BetweenWavesOrStunnedNoAttackStarts) {
    Build();
    Car* ally = PlaceCombatCar(true, 0);
    PlaceCombatCar(false, 2);
    ally->SetStatus(CarStatus::CAN_ATTACK);
    match.betweenWaves = true;
    WeaponsOf(ally)->SetAttackCooldown(0.0f);
    StepSeconds(1.0f);
    EXPECT_TRUE(AttackFrames(ally).empty());
    match.betweenWaves = false;
    ally->SetStatus(CarStatus::STUNNED);
    WeaponsOf(ally)->SetAttackCooldown(0.0f);
    StepSeconds(1.0f);
    EXPECT_TRUE(AttackFrames(ally).empty());
    ally->RemoveStatus(CarStatus::STUNNED);
    WeaponsOf(ally)->SetAttackCooldown(0.0f);
    Step();
    EXPECT_EQ(1u, AttackFrames(ally).size());
}

// Giving the car an attack cooldown takes it out of the pause between sequences and into the first
// attack. Ending that pause through the setter puts the counter at 0, so 0 stands for the first
// attack of a sequence.
TEST_F(CarWeaponsTest, BetweenSequencesIsReadFromTheAttackCounter) {
    Build();
    Car* ally = PlaceCombatCar(true, 0);
    CarWeapons* w = WeaponsOf(ally);
    w->ResetSequence();
    EXPECT_TRUE(w->IsBetweenSequences());
    w->SetAttackCooldown(0.3f);
    EXPECT_FALSE(w->IsBetweenSequences());
    EXPECT_TRUE(w->IsDuringFirstAttack());
    // This reset goes further than ResetSequence and drops the current target as well.
    w->ResetTargetingAndSequence();
    EXPECT_TRUE(w->IsBetweenSequences());
    EXPECT_EQ(nullptr, w->CurrentTarget());
    w->SetIsBetweenSequences(false);
    EXPECT_EQ(0, w->CurrentSequenceAttackNumber());
}

TEST_F(CarWeaponsTest, AnUntargetableTargetIsReplacedOnlyWhileTheCarCanAttack) {
    Build();
    Car* ally = PlaceCombatCar(true, 0);
    Car* first = PlaceCombatCar(false, 2);
    Car* second = PlaceCombatCar(false, 3);
    CarWeapons* w = WeaponsOf(ally);
    Step();
    EXPECT_EQ(first, w->CurrentTarget());  // chosen even without CAN_ATTACK
    first->SetIsTargetable(false);
    StepFrames(3);
    EXPECT_EQ(first, w->CurrentTarget());  // not dead: kept while the car cannot attack
    ally->SetStatus(CarStatus::CAN_ATTACK);
    Step();
    EXPECT_EQ(second, w->CurrentTarget());
    ally->RemoveStatus(CarStatus::CAN_ATTACK);
    // Death differs from being untargetable: a dead target is given up even though the car has no
    // CAN_ATTACK at this point.
    second->Die();
    Step();
    EXPECT_EQ(nullptr, w->CurrentTarget());  // the only other one is untargetable
}

// One ally with a range that covers all four enemies. Two position numbers make up a lane, so
// positions 4, 2, 6 and 3 are lanes 2, 1, 3 and 1, and the second and fourth enemy are equally
// close.
class TargetingTest : public CarWeaponsTest {
protected:
    void SetUp() override {
        Build();
        CombatCar combatCar;
        combatCar.range = 5;
        ally = PlaceCombatCar(combatCar);
        struct E { int pos; float max, hp, energy; };
        const E es[] = {{4, 100, 60, 10}, {2, 200, 100, 50}, {6, 50, 40, 30}, {3, 100, 100, 0}};
        for (const E& e : es) {
            Car* c = PlaceCombatCar(false, e.pos, e.max);
            // Hit points are lowered after placing, so each enemy keeps its own maximum. That
            // makes the absolute and the normalised order differ: 100 of 200 is more than 60 of
            // 100, but a smaller share.
            c->SetHitPoints(e.hp);
            c->SetEnergy(e.energy);
            enemies.push_back(c);
        }
    }
    // Without a list the weapons search the cars in the arena themselves; with one, only the
    // listed cars are considered.
    Car* Get(WeaponsTarget rule, const std::vector<Car*>* list = nullptr, bool ignoreRange = false) {
        return WeaponsOf(ally)->GetTarget(ignoreRange, rule, list);
    }
    Car* ally = nullptr;
    std::vector<Car*> enemies;
};

// Two rows depend on a tie: enemies 1 and 3 share the closest lane and both have 100 hit points,
// and enemy 1 wins both times because it was placed first. The values 10 and -1 match no rule here
// and yield no target.
TEST_F(TargetingTest, EachRuleChoosesItsCandidateAndTiesGoToTheCarCreatedFirst) {
    // Lanes 2, 1, 3, 1; hit points 60, 100, 40, 100 (normalised .6, .5, .8, 1); energy 10, 50, 30, 0.
    const std::pair<WeaponsTarget, int> cases[] = {
        {WeaponsTarget::CLOSEST, 1},      {WeaponsTarget::DISTANT, 2},
        {WeaponsTarget::LOWEST_HP, 2},    {WeaponsTarget::LOWEST_HP_NORMALIZED, 1},
        {WeaponsTarget::HIGHEST_HP, 1},   {WeaponsTarget::HIGHEST_HP_NORMALIZED, 3},
        {WeaponsTarget::LOWEST_ENERGY, 3}, {WeaponsTarget::HIGHEST_ENERGY, 1},
    };
    for (const auto& [rule, index] : cases) {
        SCOPED_TRACE(static_cast<int>(rule));
        EXPECT_EQ(enemies[static_cast<std::size_t>(index)], Get(rule));
    }
    EXPECT_EQ(nullptr, Get(static_cast<WeaponsTarget>(10)));
    EXPECT_EQ(nullptr, Get(static_cast<WeaponsTarget>(-1)));
}

// Candidates drop out one by one. With enemy 1 untargetable, enemy 3 in the same lane is next, and
// after its death enemy 0 in lane 2.
TEST_F(TargetingTest, RangeValidityAndTheCarItselfFilterTheCandidates) {
    WeaponsOf(ally)->SetCurrentTarget(nullptr);
    enemies[1]->SetIsTargetable(false);
    EXPECT_EQ(enemies[3], Get(WeaponsTarget::CLOSEST));
    enemies[3]->Die();
    EXPECT_EQ(enemies[0], Get(WeaponsTarget::CLOSEST));
    Car* shortRange = PlaceCombatCar(true, 1, 100.0f, 1);
    // The ally comes first in the list and is nearer than the enemy, but a car never gets itself
    // as a target. The same holds below, even when range is ignored.
    const std::vector<Car*> withAlly{ally, enemies[2]};
    EXPECT_EQ(enemies[2], Get(WeaponsTarget::CLOSEST, &withAlly));
    const std::vector<Car*> withSelf{shortRange, enemies[2]};
    // Out of range (lane 3, range 1) unless range is ignored.
    EXPECT_EQ(nullptr, WeaponsOf(shortRange)->GetTarget(false, WeaponsTarget::CLOSEST, &withSelf));
    EXPECT_EQ(enemies[2], WeaponsOf(shortRange)->GetTarget(true, WeaponsTarget::CLOSEST, &withSelf));
}

// Draws are collected in a set because a single one proves nothing. If both neighbours are equally
// likely, missing one in 60 draws is practically impossible. With enemy 3 dead the closest lane
// holds one car, and the draws must not move on to the next lane.
TEST_F(TargetingTest, RandomClosestLanePicksEitherNeighbourButOnlyTheFirstAcrossLanes) {
    std::set<Car*> seen;
    for (int i = 0; i < 60; ++i) seen.insert(Get(WeaponsTarget::RANDOM_CLOSEST_LANE));
    EXPECT_EQ((std::set<Car*>{enemies[1], enemies[3]}), seen);
    enemies[3]->Die();
    seen.clear();
    for (int i = 0; i < 60; ++i) seen.insert(Get(WeaponsTarget::RANDOM_CLOSEST_LANE));
    EXPECT_EQ(std::set<Car*>{enemies[1]}, seen);
    std::set<Car*> any;
    // The plain random rule reaches every living enemy in any lane, and a hundred draws are plenty
    // for three of them.
    for (int i = 0; i < 100; ++i) any.insert(Get(WeaponsTarget::RANDOM));
    EXPECT_EQ((std::set<Car*>{enemies[0], enemies[1], enemies[2]}), any);
}

// The friend is the only other car on the ally's side, so every draw must return it although
// enemies stand closer or as close. A list given by the caller overrides the charm, and the rule
// then picks the closest enemy as usual.
TEST_F(TargetingTest, ACharmedCarTargetsItsOwnSideAtRandomUnlessGivenAList) {
    Car* friendNear = PlaceCombatCar(true, 2);
    ally->SetIsCharmed(true);
    std::set<Car*> seen;
    for (int i = 0; i < 20; ++i) seen.insert(Get(WeaponsTarget::CLOSEST));
    EXPECT_EQ(std::set<Car*>{friendNear}, seen);
    const std::vector<Car*> list = enemies;
    EXPECT_EQ(enemies[1], Get(WeaponsTarget::CLOSEST, &list));
}

TEST_F(CarWeaponsTest, ACharmedCarWithNoFriendInRangeDoesNotAttack) {
    Build();
    Car* ally = PlaceCombatCar(true, 0);
    PlaceCombatCar(false, 2);
    PlaceCombatCar(true, 8);  // lane 4: out of range
    ally->SetStatus(CarStatus::CAN_ATTACK);
    ally->SetIsCharmed(true);
    // Asks for a fresh choice now that the car is charmed, so an enemy chosen earlier could not
    // remain the target.
    WeaponsOf(ally)->SetForceTargetSwitch(true);
    WeaponsOf(ally)->SetAttackCooldown(0.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(nullptr, WeaponsOf(ally)->CurrentTarget());
    EXPECT_TRUE(AttackFrames(ally).empty());
}

// Cancelling puts the cooldown back from 0 to the 0.5 s between attacks and the counter to 0. Only
// with true does it also touch the animator, setting the interrupt and clearing the attack trigger
// that was still waiting.
TEST_F(CarWeaponsTest, CancelAttackRerollsTheCooldownAndBreaksOffTheAnimation) {
    Build();
    CombatCar combatCar;
    combatCar.setup.triggers = {"Interrupt", "Attack"};
    Car* ally = PlaceCombatCar(combatCar);
    CarWeapons* w = WeaponsOf(ally);
    w->SetAttackCooldown(0.0f);
    w->CancelAttack(false);
    EXPECT_FLOAT_EQ(0.5f, w->AttackCooldown());
    EXPECT_EQ(0, w->CurrentSequenceAttackNumber());
    ally->Animation()->SetTrigger("Attack");
    w->CancelAttack(true);
    auto* animator = ally->Animation()->CarAnimator();
    EXPECT_TRUE(animator->GetBool("Interrupt"));
    EXPECT_FALSE(animator->GetBool("Attack"));
}

// The three notifications come at 0, 17 and 33 ms, so only the first is heard. The last one comes
// after five frames, at about 83 ms, and plays again. Messages with another name are ignored.
TEST_F(CarWeaponsTest, TheShootSoundPlaysAtMostOnceIn50Milliseconds) {
    Build();
    CombatCar combatCar;
    Car* ally = PlaceCombatCar(combatCar);
    WeaponsOf(ally)->m_shootSFX = Sample("shoot");
    trace.Take();
    for (int i = 0; i < 3; ++i) {
        WeaponsOf(ally)->OnAnimationEventNotify(CarWeapons::PlaySoundShootMessage);
        WeaponsOf(ally)->OnAnimationEventNotify("Other");
        Step();  // 1/60 s
    }
    StepFrames(2);
    WeaponsOf(ally)->OnAnimationEventNotify("PlaySoundShoot");
    EXPECT_EQ((std::vector<std::string>{"play shoot", "play shoot"}), trace.Take());
}

// At level 3 the multiplier is 1.5 plus two steps of 0.1, that is 1.7, so the first level adds
// nothing. The level comes from the ability and not from the car, which is at 7. The special
// ability is listed first to show that the choice goes by type.
TEST_F(CarWeaponsTest, TheBasicAbilityIsACopyReadAtItsLevel) {
    Build();
    KitTest::FakeMetaCar metaCar;
    MetaAbility record;
    record.param1 = 1.5f;
    record.param1LevelUpAdd = 0.1f;
    MetaAbilityData special{&metaCar, MetaAbilityType::Special};
    MetaAbilityData basic{&metaCar, MetaAbilityType::Basic, MetaAbilityDamageType::Special};
    basic.level = 3;
    basic.record = &record;
    meta.abilities = {&special, &basic};
    CombatCar combatCar;
    combatCar.setup.metaCar = &metaCar;
    combatCar.setup.level = 7;
    Car* car = PlaceCombatCar(combatCar);
    CarWeapons* w = WeaponsOf(car);
    ASSERT_NE(nullptr, w->BasicAttackAbility());
    EXPECT_NE(&basic, w->BasicAttackAbility());
    EXPECT_EQ(3, w->BasicAttackAbilityLevel());
    EXPECT_FLOAT_EQ(1.7f, w->BasicAttackMultiplier());
    EXPECT_EQ(MetaAbilityDamageType::Special, w->BasicAttackDamageType());

    // A car without a meta car has no basic ability and falls back to its own level, a multiplier
    // of 1 and physical damage.
    CombatCar plain;
    plain.setup.level = 7;
    Car* other = PlaceCombatCar(plain);
    EXPECT_EQ(nullptr, WeaponsOf(other)->BasicAttackAbility());
    EXPECT_EQ(other->CarLevel(), WeaponsOf(other)->BasicAttackAbilityLevel());
    EXPECT_FLOAT_EQ(1.0f, WeaponsOf(other)->BasicAttackMultiplier());
    EXPECT_EQ(MetaAbilityDamageType::Physical, WeaponsOf(other)->BasicAttackDamageType());
}

}  // namespace
