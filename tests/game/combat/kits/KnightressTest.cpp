/*
 * Drives a melee kit on a stepped arena: which enemy its weapons choose, how an attack closes in,
 * strikes and returns, and how the special picks its clip, sweeps lanes and hides the car. Tests
 * put cars on lane slots, step time until a condition holds, then read the car, its weapons and
 * the recorded trace. Cases that share one arena kill their cars and take a step before the next
 * row, because a survivor would count as a target or neighbour there. The last test runs a whole
 * battle and then inspects the pool of hit effects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/battle/CarMovement.h"
#include "game/combat/kits/AbilityKnightressSpecial.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsKnightress.h"
#include "game/effects/StalwartParticleSystem.h"
#include "tests/game/support/BattleFixture.h"
#include "tests/game/support/CombatFixture.h"
#include "tests/game/support/IronstrideKitSupport.h"

namespace {

using CombatTest::CombatFixture;
using Engine::Quaternion;
using Engine::Vector3;

// A condition polled once per step is seen up to one step late, about 0.0167 s, so the timing
// checks below leave a margin of that size.
constexpr float kDt = 1.0f / 60.0f;

// The arena with the lane grid, Knightresses of the kit's own template and plain cars.
class KnightressTest : public CombatFixture {
protected:
    void SetUp() override {
        BuildCombatArena();
        BuildLaneGrid();
    }
    // The weapons may not exist yet right after the spawn, so the loop tests the pointer before it
    // asks for Initialized. It stops after six steps even if they never get ready, and one further
    // step runs before the car is handed out.
    Car* PlaceKnightress(int slot, bool ally = true) {
        Car* car = KitTest::SpawnKitCar(*this, "Knightress", ally, slot);
        if (!car) return nullptr;
        for (int i = 0; i < 6 && !(CarWeapons::Of(car) && CarWeapons::Of(car)->Initialized()); ++i) Step(kDt);
        Step(kDt);
        return car;
    }
    // A plain car on the slot (the recording weapons, a fake movement), at its anchor.
    Car* PlacePlain(bool ally, int slot, float hitPoints = 100.0f) {
        Car* c = PlaceCombatCar(ally, slot, hitPoints);
        c->SetPositionWorld(lanes->GetAnchorPosition(slot, false));
        return c;
    }
    // Gives null for a car with other weapons, such as those from PlacePlain, so use it on cars
    // from PlaceKnightress.
    static CarWeaponsKnightress* Lance(Car* car) { return dynamic_cast<CarWeaponsKnightress*>(car->Weapons()); }
    // Takes the first skill of the car; null if there is none or if it has another type.
    static AbilityKnightressSpecial* Special(Car* car) {
        const auto skills = car->InstantiatedSkills();
        return skills.empty() ? nullptr : dynamic_cast<AbilityKnightressSpecial*>(skills[0]);
    }
    // Asks the Animator on the model's object, so a test can wait for a clip by its state name
    // instead of counting frames.
    static std::string State(Car* car) {
        return std::string(car->Model()->GetGameObject()->GetComponent<Engine::Animator>()->GetCurrentStateName(0));
    }
    // Measured against the identity rotation, so 0 means the container is not turned at all. The
    // result has a size but no direction.
    static float Turned(Car* car) {
        return Quaternion::Angle(Quaternion::Identity(), car->Container()->GetTransform()->Rotation());
    }
    // Matches whole entries and counts how often the car's health was reported, not how much it
    // lost. Entries add up until the trace is cleared.
    int HitsOn(Car* car) const {
        const std::string entry = "health " + car->ToString();
        return static_cast<int>(std::count(trace.Entries().begin(), trace.Entries().end(), entry));
    }
    // Tests the condition before each step and once more after the last, so one that already holds
    // costs no time and one that comes true in the final step still counts. A timeout returns
    // false, so callers assert the result wherever later checks depend on it.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f) {
        for (float t = 0.0f; t < seconds; t += kDt) {
            if (done()) return true;
            Step(kDt);
        }
        return done();
    }
    // Nothing of a melee attack is left on the car.
    void ExpectNoMeleeLeft(Car* car) {
        // Five pieces of state are checked one by one because a cancel could clear some and forget
        // others. Four belong to the weapons; the following state belongs to the movement
        // component and has to be asked there.
        CarWeaponsKnightress* lance = Lance(car);
        EXPECT_FALSE(lance->IsPerformingAttack());
        EXPECT_FALSE(lance->MeleeHitFlag());
        EXPECT_FALSE(lance->HasMeleeRoutine());
        EXPECT_EQ(nullptr, lance->CurrentMeleeTarget());
        EXPECT_FALSE(CarMovement::Of(car)->IsFollowing());
    }
};

// Slots pair up into lanes as slot / 2: 4 and 5 form lane 2, 6 and 7 lane 3. From slot 2, in lane
// 1, an enemy on 6 is two lanes away and no target comes back. From slot 4 with nobody on 5, the
// weaker enemy on 7 is taken. With a neighbour on 5, the choice moves to 6, which has the same
// parity as 4, although 7 has fewer hit points.
TEST_F(KnightressTest, TheTargetFilterKeepsTheOwnAndTheNextLaneAndPrefersTheOwnSide) {
    const struct {
        const char* name;
        int knightress;
        int neighbour;  // an ally beside her, or -1
        std::vector<int> enemies;
        int weakest;  // the enemy the plain rule picks (the lowest hit points), its index
        int expected;  // index into enemies, or -1 for none
    } cases[] = {
        {"next lane", 4, -1, {6}, 0, 0},
        {"two lanes away", 2, -1, {6}, 0, -1},
        {"across the shared lane, alone in hers", 4, -1, {6, 7}, 1, 1},
        {"across the shared lane, beside a neighbour", 4, 5, {6, 7}, 1, 0},
        {"on her side already", 4, 5, {6, 7}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Car* car = PlaceKnightress(c.knightress);
        // Gives the plain rule a known answer, the enemy with 50 hit points, so a different choice
        // can come only from the filter.
        Lance(car)->m_preferredTarget = WeaponsTarget::LOWEST_HP;
        Car* neighbour = c.neighbour >= 0 ? PlacePlain(true, c.neighbour) : nullptr;
        std::vector<Car*> enemies;
        for (std::size_t i = 0; i < c.enemies.size(); ++i)
            enemies.push_back(PlacePlain(false, c.enemies[i], static_cast<int>(i) == c.weakest ? 50.0f : 100.0f));
        Car* chosen = Lance(car)->GetTarget(false, nullptr);
        EXPECT_EQ(c.expected < 0 ? nullptr : enemies[c.expected], chosen);
        for (Car* e : enemies) e->Die();
        if (neighbour) neighbour->Die();
        car->Die();
        Step(kDt);
    }
}

// Follows one attack through its phases: close in, swing, hit, drive home, pause. Each wait ends
// at the start of a phase, and the checks after it belong to that phase: no hit yet when the clip
// begins, no more following once the hit has landed.
TEST_F(KnightressTest, AMeleeAttackClosesInStrikesOnItsClipAndDrivesBack) {
    Car* car = PlaceKnightress(4);
    // Hit points to spare, since the same enemy has to be there for the second attack that the
    // test waits for.
    Car* enemy = PlacePlain(false, 6, 1000.0f);
    // Taken before the attack moves the car, as the drive back is measured against it.
    const Vector3 anchor = car->PositionWorld();
    // The attack drives to its target, so it needs CAN_MOVE as well as CAN_ATTACK. The cooldown of
    // 0 then spares the wait before the first one.
    car->SetStatus(CarStatus::CAN_ATTACK | CarStatus::CAN_MOVE);
    Lance(car)->SetAttackCooldown(0.0f);
    ASSERT_TRUE(RunUntil([&] { return State(car) == "AttackBasic_Front"; }, 5.0f));
    EXPECT_TRUE(Lance(car)->IsPerformingAttack());
    EXPECT_LE(car->DistanceToWorld(enemy), Lance(car)->m_frontBasicAttackMaxDistance + 0.01f);
    EXPECT_EQ(0, HitsOn(enemy));
    ASSERT_TRUE(RunUntil([&] { return HitsOn(enemy) == 1; }, 2.0f));
    EXPECT_FALSE(CarMovement::Of(car)->IsFollowing());
    // Back on the anchor, the melee ends and the pause before the next one starts there.
    ASSERT_TRUE(RunUntil([&] { return !Lance(car)->HasMeleeRoutine(); }, 5.0f));
    ExpectNoMeleeLeft(car);
    EXPECT_TRUE(CarMovement::Of(car)->IsWithinAnchor());
    EXPECT_LT(Vector3::Distance(anchor, car->PositionWorld()), 3.0f);
    // The end of the melee is noticed up to one step late, which can make the measured pause that
    // much too short. The 0.02 s taken off the lower bound covers one step of about 0.0167 s.
    const float endedAt = Engine::Time::ScaledTime();
    ASSERT_TRUE(RunUntil([&] { return Lance(car)->HasMeleeRoutine(); }, 5.0f));
    EXPECT_GE(Engine::Time::ScaledTime() - endedAt,
              Lance(car)->GetAttackSequence().TimeBetweenSequences + Lance(car)->GetAttackSequence().TimeBetweenAttacks - 0.02f);
    // Half a second into the second melee the container must again be almost unrotated, so closing
    // in and driving home leave no turn that would add up from attack to attack.
    StepSeconds(0.5f, kDt);
    EXPECT_NEAR(0.0f, Turned(car), 1.0f);
}

// Every way a melee attack gives up leaves nothing of it on the car, deals no damage, and the
// car attacks again afterwards.
TEST_F(KnightressTest, EveryCancelOfTheMeleeLeavesNoFlagSet) {
    // Each value cuts the timeline at another phase, while the checks after the switch are the
    // same for every row. A new kind of cancel needs a value here, a row and a case.
    enum class Cut { TargetDiesMidSwing, TargetHidesWhileClosingIn, LaneChangeOffAnchor, StunMidSwing };
    const struct {
        const char* name;
        Cut cut;
    } cases[] = {
        {"the target dies in the swing", Cut::TargetDiesMidSwing},
        {"the target turns untargetable while she closes in", Cut::TargetHidesWhileClosingIn},
        {"her lane changes while she waits for her anchor", Cut::LaneChangeOffAnchor},
        {"a stun in the swing", Cut::StunMidSwing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Car* car = PlaceKnightress(4);
        Car* enemy = PlacePlain(false, 6, 1000.0f);
        // Slowed, so that each step of the timeline lasts long enough to cut it.
        CarMovement::Of(car)->m_velocity = 1.0f;
        // In the lane change row the test starts the swing by hand, so the car is not given leave
        // to attack; an attack of its own would get mixed up with that one.
        if (c.cut != Cut::LaneChangeOffAnchor) {
            car->SetStatus(CarStatus::CAN_ATTACK | CarStatus::CAN_MOVE);
            Lance(car)->SetAttackCooldown(0.0f);
        }
        switch (c.cut) {
            case Cut::TargetDiesMidSwing:
                // The clip has begun but its hit has not landed yet. The cut falls into this gap,
                // so the damage can still be prevented.
                ASSERT_TRUE(RunUntil([&] { return State(car) == "AttackBasic_Front"; }));
                enemy->Die();
                break;
            case Cut::StunMidSwing:
                ASSERT_TRUE(RunUntil([&] { return State(car) == "AttackBasic_Front"; }));
                car->SetIsStunned(true);
                break;
            case Cut::TargetHidesWhileClosingIn:
                // Following marks the approach, before the swing starts, so this row cuts earlier
                // than the two above.
                ASSERT_TRUE(RunUntil([&] { return CarMovement::Of(car)->IsFollowing(); }));
                enemy->SetIsTargetable(false);
                break;
            case Cut::LaneChangeOffAnchor:
                // Pushed off her anchor and held there, she is told to swing.
                car->Container()->GetTransform()->SetPosition(car->PositionWorld() + Vector3(8.0f, 0.0f, 0.0f));
                // FrontAttack is called directly here, so the target it swings at has to be set
                // first.
                Lance(car)->SetCurrentTarget(enemy);
                Lance(car)->FrontAttack();
                StepFrames(3, kDt);
                // Makes sure that a melee is under way before the cut; otherwise this row could
                // pass with nothing to cancel.
                ASSERT_TRUE(Lance(car)->IsPerformingAttack());
                EXPECT_EQ(enemy, Lance(car)->CurrentMeleeTarget());
                // Slot 2 lies in lane 1 and the car stood on slot 4 in lane 2, so this is a real
                // change of lane.
                CarMovement::Of(car)->SetLanePosition(2);
                break;
        }
        // Two steps are allowed for the cancel to be noticed. The half second after the flag
        // checks is there for a late hit or a leftover turn to show itself.
        StepFrames(2, kDt);
        ExpectNoMeleeLeft(car);
        StepSeconds(0.5f, kDt);
        EXPECT_EQ(0, HitsOn(enemy));
        EXPECT_NEAR(0.0f, Turned(car), 1.0f);
        EXPECT_EQ("Idle", State(car));
        car->Die();
        // In the first row the enemy has already died, and Die is not called on it again.
        if (!enemy->IsDead()) enemy->Die();
        Step(kDt);
    }
}

// Side and approach decide the clip together: an ally plays the back clip on a Back approach, an
// enemy plays it on a Front approach.
TEST_F(KnightressTest, TheChainPlaysTheClipOfTheEnemiesSideAndKeepsTheSwap) {
    const struct {
        bool ally;
        ApproachDirection approach;
        const char* clip;
    } casts[] = {
        {true, ApproachDirection::Back, "AttackSpecial_Back"},
        {true, ApproachDirection::Front, "AttackSpecial"},
        {true, ApproachDirection::Back, "AttackSpecial_Back"},
        {false, ApproachDirection::Front, "AttackSpecial_Back"},
        {false, ApproachDirection::Back, "AttackSpecial"},
    };
    // Both cars are kept over the rows, so a clip name swapped into the chain by one cast is still
    // there at the next. Back, Front, Back on the ally shows that the swap works in both
    // directions.
    Car* ally = PlaceKnightress(4, true);
    Car* enemy = PlaceKnightress(6, false);
    for (const auto& c : casts) {
        SCOPED_TRACE(std::string(c.ally ? "ally, " : "enemy, ") + (c.approach == ApproachDirection::Back ? "back" : "front"));
        director.approach = c.approach;
        Car* car = c.ally ? ally : enemy;
        ASSERT_TRUE(Special(car)->Cast(true));
        // The whole list of START_ANIMATION blocks is compared, so a second such block fails the
        // test just as a wrong name does.
        std::vector<std::string> named;
        for (const AbilityPreparationBlock& b : Special(car)->m_preparationChain)
            if (b.BlockType() == AbilityPreparationType::START_ANIMATION) named.push_back(b.Param2());
        EXPECT_EQ(std::vector<std::string>{c.clip}, named);
        // The clip has to be seen first: the car may still be in Idle after the cast, and a wait
        // for Idle alone could then end at once.
        ASSERT_TRUE(RunUntil([&] { return State(car) == c.clip; }, 2.0f));
        // The whole special: hidden, the sweep, the hold, shown again.
        ASSERT_TRUE(RunUntil([&] { return State(car) == "Idle"; }, 5.0f));
        EXPECT_TRUE(car->IsTargetable());
        EXPECT_FALSE(car->ISHUDHidden());
        EXPECT_FALSE(car->IsCastingSkill());
    }
}

// Alone in her lane she strikes 6, 7 and 8. With a neighbour on 5 only the slots of her own parity
// remain, so from slot 4 the sweep takes 6 and 8 and skips 7. Slot 2 lies on the other side and
// stays unhurt in both rows.
TEST_F(KnightressTest, TheSweepHitsTheLanesOnTheEnemiesSideWithTheParityRule) {
    const struct {
        const char* name;
        bool neighbour;
        std::vector<int> hit;  // slots of the enemies struck, of 6, 7 and 8
    } cases[] = {
        {"alone in her lane", false, {6, 7, 8}},
        {"beside a neighbour", true, {6, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        director.approach = ApproachDirection::Front;
        Car* car = PlaceKnightress(4);
        Car* neighbour = c.neighbour ? PlacePlain(true, 5) : nullptr;
        Car* behind = PlacePlain(false, 2);
        std::vector<std::pair<int, Car*>> enemies;
        for (int slot : {6, 7, 8}) enemies.emplace_back(slot, PlacePlain(false, slot, 1000.0f));
        // The energy is left short of full, so that a gain from the sweep would show.
        car->SetEnergy(40.0f);
        trace.Clear();
        // Called directly, with neither cast nor clip, so only the choice of targets is under
        // test. The trace was cleared just before, so each entry counted below comes from this
        // call.
        Special(car)->DealUltimateDamage();
        for (const auto& [slot, e] : enemies) {
            SCOPED_TRACE(slot);
            const bool expected = std::find(c.hit.begin(), c.hit.end(), slot) != c.hit.end();
            EXPECT_EQ(expected ? 1 : 0, HitsOn(e));
        }
        EXPECT_EQ(0, HitsOn(behind));
        // The sweep gives her no energy.
        EXPECT_FLOAT_EQ(40.0f, car->Energy());
        for (const auto& [slot, e] : enemies) e->Die();
        behind->Die();
        if (neighbour) neighbour->Die();
        car->Die();
        Step(kDt);
    }
}

// The injected event starts the hold without a cast. Energy is full and an enemy stands in the
// next lane, so the hold is the only thing that changes between the three CanCast answers: yes,
// no, yes.
TEST_F(KnightressTest, NoCastWhileTheHoldRuns) {
    Car* car = PlaceKnightress(4);
    PlacePlain(false, 6);
    car->SetEnergy(100.0f);
    EXPECT_TRUE(Special(car)->CanCast());
    InjectAnimationEvent(car, "Event_NotifySkills", "StartPause");
    EXPECT_TRUE(Special(car)->IsWaiting());
    EXPECT_FALSE(Special(car)->CanCast());
    // The extra 0.1 s is about six steps, enough that rounding in the summed steps cannot leave
    // the hold unfinished.
    StepSeconds(Special(car)->m_pauseDuration + 0.1f, kDt);
    EXPECT_FALSE(Special(car)->IsWaiting());
    EXPECT_TRUE(Special(car)->CanCast());
}

// No cast runs here, so the casting flag is set by hand to give an interrupt something to end. The
// first event blocks interrupts, both at the skill and through the car; the second lifts the
// block, shows the HUD and clears the casting flag.
TEST_F(KnightressTest, NothingInterruptsHerWhileSheIsHidden) {
    Car* car = PlaceKnightress(4);
    PlacePlain(false, 6);
    car->SetIsCastingSkill(true);
    InjectAnimationEvent(car, "Event_NotifySkills", "BecomeUntargetable");
    EXPECT_TRUE(car->ISHUDHidden());
    EXPECT_FALSE(Special(car)->CanInterrupt());
    EXPECT_FALSE(car->TryToInterrupt());
    // A refused interrupt must leave the cast running, not merely return false.
    EXPECT_TRUE(car->IsCastingSkill());
    InjectAnimationEvent(car, "Event_NotifySkills", "BecomeTargetable");
    EXPECT_TRUE(Special(car)->CanInterrupt());
    EXPECT_FALSE(car->ISHUDHidden());
    EXPECT_FALSE(car->IsCastingSkill());
}

// Two Knightresses against two: both sides sweep through their automatic casters, the battle
// ends with one hand-off, no car is left hidden, immune or casting and the effect pools are sound.
class KnightressBattleTest : public KitTest::KitBattleFixture {};

TEST_F(KnightressBattleTest, ABattleOfKnightressesEndsCleanly) {
    CastBySelf(false);
    settings.startEnergy = 80.0f;
    const CarToSpawn record = KitRecord(CarTemplateLibrary::CarTemplate("Knightress"), 80.0f);
    ASSERT_TRUE(record.template_);
    KitTest::FakeMetaCar metaCar(record.template_.Get());
    metaCar.AddBasicAbility(meta, 14.0f);
    lineUp = {record, record};
    WaveSetup wave;
    wave.records = {record, record};
    BuildBattle(2, {wave});
    match->SetAutoPlay(true);
    // A car is hidden only for part of its special, so this has to be sampled while the battle
    // runs. Storing ids counts a car once however many steps it stays hidden, and the check below
    // asks for two different cars.
    std::set<int> hidden;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (bool allies : {true, false})
                for (Car* c : allies ? match->AllyCars() : match->EnemyCars())
                    if (c && c->ISHUDHidden()) hidden.insert(c->CarID());
            return !results.empty();
        },
        120.0f));
    // The extra second gives effects still playing time to return to their pool, and would let a
    // second hand-off show up in the count of results.
    StepSeconds(1.0f);
    EXPECT_EQ(1u, results.size());
    EXPECT_EQ(std::vector<std::string>{}, StuckCars());
    EXPECT_GE(hidden.size(), 2u);
    // Pools are looked up by template, so the effect is taken from the template car's weapons and
    // not from a car of the battle.
    auto* lance = dynamic_cast<CarWeaponsKnightress*>(record.template_->GetCar()->GetGameObject()->GetComponent<CarWeapons>());
    ASSERT_NE(nullptr, lance);
    const std::size_t effects = PoolCount(lance->m_frontHitFX.Get());
    EXPECT_GE(effects, 1u);
    // An instance handed back twice would be counted twice by the pool but once among the distinct
    // ones, and the two numbers would differ.
    EXPECT_EQ(effects, KitTest::DistinctIdle<StalwartParticleSystem>(lance->m_frontHitFX.Get(), effects));
}

}  // namespace
