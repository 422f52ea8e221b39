/*
 * Drives the Ironstride's gun, turret and special through simulated frames and checks what can be
 * seen from outside: status flags, animator states, transforms, logged errors and health entries
 * in the trace. The first fixture builds a small arena per test, and its helpers place a car whose
 * weapons have had time to initialise, then reach its gun, special and container transform. Tests
 * set targets, energy or status first, step time, and then read the result, so the step lengths
 * are tied to the timing of clips and preparation chains. The last fixture instead plays a whole
 * automatic battle and inspects the bullet pools afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "game/battle/CarMovement.h"
#include "game/combat/kits/AbilityIronstrideSpecial.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsIronstride.h"
#include "support/LogCapture.h"
#include "tests/game/support/BattleFixture.h"
#include "tests/game/support/CombatFixture.h"
#include "tests/game/support/IronstrideKitSupport.h"

namespace {

using CombatTest::Block;
using CombatTest::CombatFixture;
using Engine::Quaternion;
using Engine::Vector3;

// Sixty steps make one simulated second, so a wait of 0.3 s is about 18 steps.
constexpr float kDt = 1.0f / 60.0f;

// The arena with the lane grid, one Ironstride of the kit's own template and plain enemies.
class IronstrideTest : public CombatFixture {
protected:
    // PlaceEnemy and the slide test read anchor positions from the lanes, so the grid has to be
    // ready before a test body starts.
    void SetUp() override {
        BuildCombatArena();
        BuildLaneGrid();
    }
    // The time scale is static and outlives the fixture. The slide test sets it to zero, and
    // without this reset later tests in the same process would start frozen.
    void TearDown() override { Engine::Time::SetTimeScale(1.0f); }

    // Returns null when the spawn fails, so callers assert on it or rely on the template being
    // present.
    Car* PlaceIronstride(int slot) {
        Car* car = KitTest::SpawnKitCar(*this, "Ironstride", true, slot);
        if (!car) return nullptr;
        // Weapons may be absent or uninitialised in the first frames, so this waits up to six
        // steps and stops early once they are ready. Running out of steps is not reported here;
        // the car is returned either way.
        for (int i = 0; i < 6 && !(CarWeapons::Of(car) && CarWeapons::Of(car)->Initialized()); ++i) Step(kDt);
        Step(kDt);
        return car;
    }
    Car* PlaceEnemy(int slot, float hitPoints = 100.0f) {
        Car* e = PlaceCombatCar(false, slot, hitPoints);
        // Overrides the position the car was spawned at, so that it stands exactly on its slot's
        // lane anchor.
        e->SetPositionWorld(lanes->GetAnchorPosition(slot, false));
        return e;
    }
    // Yields null when the car carries another kind of weapons.
    static CarWeaponsIronstride* Gun(Car* car) { return dynamic_cast<CarWeaponsIronstride*>(car->Weapons()); }
    // Looks only at the first instantiated skill, and yields null if there is none or it is of
    // another type.
    static AbilityIronstrideSpecial* Special(Car* car) {
        const auto skills = car->InstantiatedSkills();
        return skills.empty() ? nullptr : dynamic_cast<AbilityIronstrideSpecial*>(skills[0]);
    }
    static Engine::Transform* Root(Car* car) { return car->Container()->GetTransform(); }
    // Reads animator layer 0. Returning a std::string makes comparisons with literals go by
    // content, not by pointer.
    static std::string State(Car* car) {
        return std::string(car->Model()->GetGameObject()->GetComponent<Engine::Animator>()->GetCurrentStateName(0));
    }
    // Counts health entries for this car since the trace was last cleared. It measures how often
    // health was reported, not how much was lost.
    int HitsOn(Car* car) const {
        const std::string entry = "health " + car->ToString();
        return static_cast<int>(std::count(trace.Entries().begin(), trace.Entries().end(), entry));
    }
    // Steps real time until the car's body is back in its idle state.
    void StepToIdle(Car* car) {
        // Gives up after 240 steps, about 4 s, without failing; a car stuck in a clip shows up in
        // the caller's next check.
        for (int i = 0; i < 240 && State(car) != "Idle"; ++i) Step(kDt);
    }
};

TEST_F(IronstrideTest, TheTemplateCarriesItsTurretGunAndSpecial) {
    Car* car = PlaceIronstride(2);
    ASSERT_NE(nullptr, car);
    CarWeaponsIronstride* gun = Gun(car);
    ASSERT_NE(nullptr, gun);
    ASSERT_NE(nullptr, dynamic_cast<TurretIronstride*>(gun->GetTurret()));
    EXPECT_NE(nullptr, gun->GetTurret()->BarrelExit());
    ASSERT_NE(nullptr, Special(car));
    // The battle test looks up the ability template by this same string.
    EXPECT_EQ("AbilityIronstrideSpecial", Special(car)->m_skillName);
    EXPECT_EQ("Idle", State(car));
    EXPECT_EQ(3, car->Range());
}

TEST_F(IronstrideTest, TheFiringClipFollowsTheTargetsSide) {
    Car* car = PlaceIronstride(2);
    Car* enemy = PlaceEnemy(8);
    const float ownZ = car->PositionWorld().z;
    const struct {
        const char* name;
        float dz;
        const char* state;
    } cases[] = {{"ahead", 4.0f, "AttackBasic"}, {"level", 0.0f, "AttackBasic_Back"}, {"behind", -4.0f, "AttackBasic_Back"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 p = enemy->PositionWorld();
        // The offset is taken from the car's own z, so only the sign of the difference matters. A
        // target exactly level (0) counts as behind: the forward clip needs a positive offset.
        p.z = ownZ + c.dz;
        enemy->SetPositionWorld(p);
        Gun(car)->SetCurrentTarget(enemy);
        Gun(car)->AttackTarget();
        Step(kDt);
        EXPECT_EQ(c.state, State(car));
        // Level and behind expect the same clip, so a state left over from the level case would
        // satisfy the next one without a new attack.
        StepToIdle(car);
    }
}

TEST_F(IronstrideTest, TheGunFiresOnlyOnceItsTurretIsAimedAndItsBulletsHurt) {
    Car* car = PlaceIronstride(4);
    // Behind the car: the turret first has to turn half round.
    Car* enemy = PlaceEnemy(2, 1000.0f);
    enemy->SetIsAlly(false);
    car->SetStatus(CarStatus::CAN_ATTACK);
    Gun(car)->SetAttackCooldown(0.0f);
    Step(kDt);
    ASSERT_EQ(enemy, Gun(car)->CurrentTarget());
    // After one step the target is already chosen, but the turret still points elsewhere, so the
    // gun must hold its fire.
    EXPECT_FALSE(Gun(car)->CanAttack());
    EXPECT_EQ("Idle", State(car));
    StepSeconds(1.0f, kDt);
    EXPECT_TRUE(Gun(car)->GetTurret()->IsAimedAt(enemy));
    // The lower bound of two hits shows repeated fire without fixing the exact cadence.
    StepSeconds(3.0f, kDt);
    EXPECT_GE(HitsOn(enemy), 2);
}

// Where the car stands in each step of its special, ended by its clip or by an interrupt.
TEST_F(IronstrideTest, CastAndFinishStatusTable) {
    struct Flags {
        bool weaponsOn, canMove, casting, untargetable, immune, turretFollows;
    };
    auto flagsOf = [](Car* car) {
        // The initialisers follow the declaration order of Flags. All fields are bool, so a
        // swapped pair would compile and silently compare the wrong states.
        return Flags{Gun(car)->Enabled(), car->CanMove(), car->IsCastingSkill(), !car->IsTargetable(),
                     car->IsDamageImmune(), Gun(car)->GetTurret()->RotateToEnemies()};
    };
    auto expectFlags = [](const Flags& want, const Flags& got, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(want.weaponsOn, got.weaponsOn);
        EXPECT_EQ(want.canMove, got.canMove);
        EXPECT_EQ(want.casting, got.casting);
        EXPECT_EQ(want.untargetable, got.untargetable);
        EXPECT_EQ(want.immune, got.immune);
        EXPECT_EQ(want.turretFollows, got.turretFollows);
    };
    // While preparing, the car has given up its gun, movement and turret tracking, but can still
    // be targeted and hurt. Protection comes only with activation, in the next row.
    const Flags cast{false, false, true, false, false, false};
    const Flags active{false, false, true, true, true, false};
    const Flags restored{true, true, false, false, false, true};
    const struct {
        const char* name;
        bool interruptDuringChain;
    } endings[] = {{"the clip's Finish", false}, {"an interrupt in the chain", true}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        Car* car = PlaceIronstride(2);
        Car* enemy = PlaceEnemy(8);
        // Off to the side, so that the body has to turn toward it.
        enemy->SetPositionWorld(enemy->PositionWorld() + Vector3(6.0f, 0.0f, 0.0f));
        // The restored row expects CanMove to be true, so the car needs that status before the
        // cast takes it away.
        car->SetStatus(CarStatus::CAN_MOVE | CarStatus::CAN_ATTACK);
        car->SetEnergy(100.0f);
        ASSERT_TRUE(Special(car)->Cast(false));
        expectFlags(cast, flagsOf(car), "cast");
        // The samples bracket the activation: at 0.3 s the car is still preparing, and at 0.3 +
        // 0.4 = 0.7 s it must be active.
        StepSeconds(0.3f, kDt);
        expectFlags(cast, flagsOf(car), "preparing");
        EXPECT_GT(Quaternion::Angle(Engine::Quaternion::Identity(), Root(car)->Rotation()), 1.0f);
        if (ending.interruptDuringChain) {
            ASSERT_TRUE(car->TryToInterrupt());
            // No step runs between the interrupt and this check, so flags and body rotation must
            // be restored within TryToInterrupt itself.
            expectFlags(restored, flagsOf(car), "interrupted");
            EXPECT_FLOAT_EQ(0.0f, Quaternion::Angle(Engine::Quaternion::Identity(), Root(car)->Rotation()));
            // This reaches 0.8 s after the cast, past the 0.7 s at which the uninterrupted ending
            // is already active.
            StepSeconds(0.5f, kDt);
            // The chain played out after the interrupt; its activation must not come back.
            expectFlags(restored, flagsOf(car), "after the chain");
        } else {
            StepSeconds(0.4f, kDt);
            expectFlags(active, flagsOf(car), "activated");
            EXPECT_EQ("AttackSpecial", State(car));
            StepSeconds(2.0f, kDt);
            expectFlags(restored, flagsOf(car), "finished");
            EXPECT_FLOAT_EQ(0.0f, Quaternion::Angle(Engine::Quaternion::Identity(), Root(car)->Rotation()));
            // The loop does not clear the trace, but this ending runs first, so the three entries
            // belong to this cast's shots.
            EXPECT_EQ(3, HitsOn(enemy));
        }
        StepSeconds(3.0f, kDt);
        expectFlags(restored, flagsOf(car), "later");
        // The next ending places a new pair in the same slots, so both cars are removed and one
        // step lets that take effect.
        car->Die();
        enemy->Die();
        Step(kDt);
    }
}

// An interrupt while the chain still waits after the special's clip began: the clip is cut, so
// no "Finish" comes; the activation the chain reaches afterwards must not leave the car immune.
TEST_F(IronstrideTest, ALateActivationAfterAnInterruptLeavesTheCarVulnerable) {
    Car* car = PlaceIronstride(2);
    PlaceEnemy(8);
    car->SetEnergy(100.0f);
    // Starting the clip first and then waiting 0.6 s opens a window in which the clip plays but
    // activation is still due. The interrupt at 0.2 s falls inside it, with about 0.4 s of waiting
    // left.
    Special(car)->m_preparationChain = {Block(AbilityPreparationType::START_ANIMATION, 0.0f, "AttackSpecial"),
                                        Block(AbilityPreparationType::WAIT_REALTIME, 0.6f)};
    ASSERT_TRUE(Special(car)->Cast(false));
    StepSeconds(0.2f, kDt);
    // Confirms that the clip has begun; otherwise the interrupt would only repeat the ordinary
    // preparation case.
    EXPECT_EQ("AttackSpecial", State(car));
    ASSERT_TRUE(car->TryToInterrupt());
    StepSeconds(3.0f, kDt);
    EXPECT_EQ("Idle", State(car));
    EXPECT_TRUE(car->IsTargetable());
    EXPECT_FALSE(car->IsDamageImmune());
    EXPECT_FALSE(car->IsCastingSkill());
    EXPECT_FALSE(Special(car)->IsRunning());
    EXPECT_TRUE(Gun(car)->Enabled());
}

// The slide onto the anchor runs on real time: 5 units a real second, also while the battle
// is frozen; the body turns toward the target meanwhile.
TEST_F(IronstrideTest, TheSlideBackToTheAnchorRunsOnRealTime) {
    Car* car = PlaceIronstride(2);
    Car* enemy = PlaceEnemy(8);
    const Vector3 anchor = lanes->GetAnchorPosition(2, false);
    Root(car)->SetPosition(anchor + Vector3(10.0f, 0.0f, 0.0f));
    car->SetEnergy(100.0f);
    // Frozen only after both cars are placed, because placement itself steps the car through its
    // initialisation.
    Engine::Time::SetTimeScale(0.0f);
    ASSERT_TRUE(Special(car)->Cast(false));
    StepSeconds(1.0f, kDt);
    // Ten units minus one second at 5 units leaves 5. One step covers about 0.083 units, so the
    // tolerance allows for roughly two steps.
    EXPECT_NEAR(5.0f, Vector3::Distance(anchor, Root(car)->Position()), 0.2f);
    StepSeconds(1.05f, kDt);
    // By now 2.05 s have passed, enough for 10.25 units. The slide must therefore stop on the
    // anchor and not overshoot by the extra 0.25.
    EXPECT_NEAR(0.0f, Vector3::Distance(anchor, Root(car)->Position()), 1e-3f);
    Vector3 toTarget = enemy->PositionWorld() - Root(car)->Position();
    // Only the heading is compared, so a height difference between the cars must not add to the
    // angle.
    toTarget.y = 0.0f;
    EXPECT_LT(Vector3::Angle(toTarget, Root(car)->Forward()), 1.0f);
    EXPECT_EQ(enemy, Special(car)->Target());
}

TEST_F(IronstrideTest, SpecialShotsNeedATargetAndTheirSpawnPoint) {
    TestSupport::LogCapture log;
    const struct {
        const char* name;
        bool targetable;
        const char* spawnName;
        int hits;
        const char* error;
    } cases[] = {
        {"aimed at the target", true, nullptr, 3, nullptr},
        {"no valid opponent when cast", false, nullptr, 0, nullptr},
        {"no spawn point", true, "Nowhere", 0, "Could not locate transform Nowhere for bullet spawning."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Car* car = PlaceIronstride(2);
        Car* enemy = PlaceEnemy(8, 1000.0f);
        enemy->SetIsTargetable(c.targetable);
        if (c.spawnName) Special(car)->m_bulletSpawnTransformName = c.spawnName;
        ASSERT_TRUE(Special(car)->Cast(true));
        // Long enough to be activated, yet before the first shot, so clearing the trace below
        // loses no hit.
        StepSeconds(0.8f, kDt);
        // Parked and immune whether or not it found a target, until its clip finishes.
        EXPECT_TRUE(car->IsDamageImmune());
        EXPECT_EQ(c.targetable ? enemy : nullptr, Special(car)->Target());
        trace.Clear();
        // The clip's three shots, then its end.
        StepSeconds(2.5f, kDt);
        EXPECT_EQ(c.hits, HitsOn(enemy));
        // A missing spawn point is reported once per shot, hence three copies. Comparing the whole
        // list also fails on unrelated errors, and the other cases require an empty log.
        const std::vector<std::string> errors = c.error ? std::vector<std::string>(3, c.error) : std::vector<std::string>{};
        EXPECT_EQ(errors, log.Errors());
        EXPECT_FALSE(car->IsDamageImmune());
        EXPECT_FALSE(car->IsCastingSkill());
        car->Die();
        enemy->Die();
        Step(kDt);
    }
}

TEST_F(IronstrideTest, TheTurretKeepsItsBarrelMountLevel) {
    Car* car = PlaceIronstride(2);
    auto* turret = dynamic_cast<TurretIronstride*>(Gun(car)->GetTurret());
    ASSERT_NE(nullptr, turret);
    Engine::Transform* body = turret->TurretBody()->GetTransform();
    Engine::Transform* bone = turret->m_extraRotationBone.Get();
    for (float tilt : {-25.0f, 10.0f, 30.0f}) {
        SCOPED_TRACE(tilt);
        body->SetLocalRotation(Engine::Quaternion::Euler(tilt, 40.0f, 0.0f));
        bone->SetLocalRotation(Engine::Quaternion::Identity());
        // Guards against a vacuous pass: the tilt must really reach the bone before levelling is
        // tested. Even the smallest pitch, 10 degrees, gives sin 10° = 0.17, above the 0.1 limit.
        EXPECT_GT(std::abs(bone->Forward().y), 0.1f);
        // Called with no target and zero time, so levelling must happen at once and not depend on
        // aiming.
        turret->ExtraRotation({}, 0.0f);
        EXPECT_NEAR(0.0f, bone->Forward().y, 1e-3f);
        // The reset has to clear both the bone's compensating pitch and the body's tilt and 40
        // degree turn.
        turret->ResetRotationInstant();
        EXPECT_NEAR(0.0f, bone->LocalEulerAngles().x, 1e-3f);
        EXPECT_NEAR(0.0f, Engine::Quaternion::Angle(Engine::Quaternion::Identity(), body->LocalRotation()), 1e-3f);
    }
}

// Two Ironstrides against two: the specials are cast by the automatic casters of both sides,
// the battle ends with one hand-off, no car is left in a special's state and the pools are sound.
class IronstrideBattleTest : public KitTest::KitBattleFixture {
protected:
    // One line per living slot entry, printed when the battle does not end in time, to show which
    // car is stuck and in what state. Null entries are skipped.
    std::string Describe() const {
        std::string out;
        for (bool allies : {true, false})
            for (Car* c : allies ? match->AllyCars() : match->EnemyCars())
                if (c)
                    out += c->ToString() + " hp " + std::to_string(c->HitPoints()) + " status " +
                           std::to_string(static_cast<int>(c->Status())) + " energy " + std::to_string(c->Energy()) +
                           " lane " + std::to_string(c->GetLanePosition()) + " z " + std::to_string(c->PositionWorld().z) + " target " +
                           (CarWeapons::Of(c)->CurrentTarget() ? CarWeapons::Of(c)->CurrentTarget()->ToString() : "none") +
                           " aimed " + std::to_string(CarWeapons::Of(c)->GetTurret()->IsAimedAt(CarWeapons::Of(c)->CurrentTarget())) +
                           " state " + std::string(c->Model()->GetGameObject()->GetComponent<Engine::Animator>()->GetCurrentStateName(0)) +
                           " idle " + std::to_string(c->InIdle()) + " waiting " + std::to_string(CarWeapons::Of(c)->IsWaitingForIdle()) +
                           " enabled " + std::to_string(CarWeapons::Of(c)->Enabled()) + " seq " + std::to_string(CarWeapons::Of(c)->CurrentSequenceAttackNumber()) + "\n";
        return out;
    }
};

TEST_F(IronstrideBattleTest, ABattleOfIronstridesEndsCleanly) {
    CastBySelf(false);
    settings.startEnergy = 80.0f;
    const CarToSpawn record = KitRecord(CarTemplateLibrary::CarTemplate("Ironstride"), 80.0f);
    ASSERT_TRUE(record.template_);
    KitTest::FakeMetaCar metaCar(record.template_.Get());
    metaCar.AddBasicAbility(meta, 10.0f);
    // Both sides use the same record, so the four cars share one template, and its bullet prefab
    // leads to the pool checked at the end.
    lineUp = {record, record};
    WaveSetup wave;
    wave.records = {record, record};
    BuildBattle(2, {wave});
    match->SetAutoPlay(true);
    int casts = 0;
    bus->OnCarBeginSkillPreparation.Add([&casts](Car*) { ++casts; });
    std::set<int> immuneCars;
    // The predicate also collects data: immunity lasts only for part of a special, so it has to be
    // sampled while the battle runs. The set keeps each car's id once, however many samples see it
    // immune.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (bool allies : {true, false})
                for (Car* c : allies ? match->AllyCars() : match->EnemyCars())
                    if (c && c->IsDamageImmune()) immuneCars.insert(c->CarID());
            return !results.empty();
        },
        120.0f))
        << Describe();
    EXPECT_EQ(1u, results.size());
    StepSeconds(1.0f);
    // Another second of stepping would expose a second hand-off of the same result.
    EXPECT_EQ(1u, results.size());
    EXPECT_EQ(std::vector<std::string>{}, StuckCars());
    EXPECT_GE(casts, 1);
    // Beginning a preparation is not enough here: at least two different cars must have got as far
    // as activation.
    EXPECT_GE(immuneCars.size(), 2u);
    auto* gun = dynamic_cast<CarWeaponsIronstride*>(record.template_->GetCar()->GetGameObject()->GetComponent<CarWeapons>());
    ASSERT_NE(nullptr, gun);
    const std::size_t bullets = PoolCount(gun->m_bullet.Get());
    EXPECT_GE(bullets, 1u);
    // Equal numbers mean that each pooled bullet is idle and listed once; one returned twice or
    // still in flight would break the match.
    EXPECT_EQ(bullets, KitTest::DistinctIdle<Bullet>(gun->m_bullet.Get(), bullets));
    auto* special = CarTemplateLibrary::AbilityTemplate("AbilityIronstrideSpecial")->GetComponent<AbilityIronstrideSpecial>();
    const std::size_t heavy = PoolCount(special->m_bulletTemplate.Get());
    // Unlike the gun's bullets, no minimum is asked for here, so an empty pool passes.
    EXPECT_EQ(heavy, KitTest::DistinctIdle<Bullet>(special->m_bulletTemplate.Get(), heavy));
}

}  // namespace
