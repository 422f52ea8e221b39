/*
 * Tests a kit that throws a hammer and catches it again, from its plain formulas up to a whole
 * battle. A throw starts with AttackTarget, leaves on an animation event, may bounce on from a hit
 * and ends when the weapons no longer report the projectile as flying. The fixtures build on one
 * another: the first places throwers and hammers, the next adds buff templates and cars with
 * stats, the last a caster whose special hands out the buff. Trace, log, animator triggers and
 * pool counts show what happened.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/combat/Turret.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsReradaduvuv.h"
#include "game/progression/MetaAbility.h"
#include "support/LogCapture.h"
#include "tests/game/support/ReradaduvuvKitSupport.h"

namespace {

using Engine::Vector3;

// A power of two is exact in binary, unlike 1/60, so adding up steps brings in no rounding: 0.5 s
// is exactly 32 steps.
constexpr float kDt = 1.0f / 64.0f;

// The table fits three straight pieces. From 0 to 180 the blend is -1 + angle / 180, so 45 gives
// -0.75. From 0 to -90 it is -1 + |angle| / 60, so -45 gives -0.25. From -180 to -90 it climbs
// from 0 to 0.5. Both ends are 0, so nothing jumps when the turret passes straight behind.
TEST(ReradaduvuvBlend, TheThrowbackBlendFollowsTheTurretAngleContinuously) {
    const std::pair<float, float> table[] = {{-180.0f, 0.0f}, {-90.0f, 0.5f}, {-45.0f, -0.25f}, {0.0f, -1.0f},
                                             {45.0f, -0.75f}, {90.0f, -0.5f}, {180.0f, 0.0f}};
    for (const auto& [angle, blend] : table) EXPECT_FLOAT_EQ(blend, CarWeaponsReradaduvuv::ThrowbackBlend(angle)) << angle;
    // The pieces meet at these angles. Samples 0.02 apart on slopes of at most 1/60 differ by less
    // than 0.0004, so a gap at a joint would exceed the 0.001 allowed.
    for (float joint : {-90.0f, 0.0f, 90.0f})
        EXPECT_NEAR(CarWeaponsReradaduvuv::ThrowbackBlend(joint - 0.01f), CarWeaponsReradaduvuv::ThrowbackBlend(joint + 0.01f),
                    0.001f)
            << joint;
    // Left of straight ahead the blend rises three times as fast as it falls to the right.
    EXPECT_NEAR(3.0f, (CarWeaponsReradaduvuv::ThrowbackBlend(-10.0f) + 1.0f) / (CarWeaponsReradaduvuv::ThrowbackBlend(10.0f) + 1.0f),
                1e-4f);
}

// After hit n the chance is the first chance minus step * (n - 1), never below 0, and it is 0 once
// n passes the limit. In the second row hits 1 to 3 give 0.8, 0.7 and 0.6, and hit 4 exceeds the
// limit of 3. In the third the limit 3.9 counts as 3, and hit 3 would give 0.3 - 0.4 = -0.1, which
// becomes 0.
TEST(ReradaduvuvBounce, TheChanceFallsWithEveryHitAndStopsAtTheLimit) {
    struct Case {
        float limit, chance, step;
        std::vector<float> byHit;  // chance after hit 1, 2, ...
    };
    const Case cases[] = {
        {1.0f, 0.8f, 0.1f, {0.8f, 0.0f}},
        {3.0f, 0.8f, 0.1f, {0.8f, 0.7f, 0.6f, 0.0f}},
        {3.9f, 0.3f, 0.2f, {0.3f, 0.1f, 0.0f, 0.0f}},  // floored limit; never below 0
        {0.0f, 0.8f, 0.1f, {0.0f}},
    };
    for (const Case& c : cases) {
        MetaAbility record;
        // Here param2 is the chance after the first hit, param3 what each further hit takes off
        // and param4 the limit.
        record.param2 = c.chance;
        record.param3 = c.step;
        record.param4 = c.limit;
        MetaAbilityData basic;
        // The ability data is given the address of the record, so the record has to live as long
        // as it does.
        basic.record = &record;
        for (std::size_t i = 0; i < c.byHit.size(); ++i)
            EXPECT_NEAR(c.byHit[i], HammerProjectile::BounceChance(&basic, 1, static_cast<int>(i) + 1), 1e-5f)
                << "limit " << c.limit << " hit " << i + 1;
    }
    // Without an ability: one bounce at 0.8.
    EXPECT_FLOAT_EQ(0.8f, HammerProjectile::BounceChance(nullptr, 1, 1));
    // The second hit is already past the default limit of one bounce.
    EXPECT_FLOAT_EQ(0.0f, HammerProjectile::BounceChance(nullptr, 1, 2));
}

// A thrower with a turret and the kit's weapons, and its hammer template.
class ReradaduvuvKitTest : public KitTest::KitFixture {
protected:
    // Makes a template, not a hammer in flight; the weapons bring their own projectile from it.
    // The counter gives each template its own name. The throwback time of 0.5 s is the same for
    // all of them, and the catch test relies on it.
    HammerProjectile* MakeHammer(float velocity, HammerProjectileVelocityModifier modifier = HammerProjectileVelocityModifier::NONE,
                                 float modifierValue = 1.0f) {
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Hammer" + std::to_string(++m_hammers));
        auto* h = t->AddComponent<HammerProjectile>();
        h->m_velocity = velocity;
        h->m_velocityModifier = modifier;
        h->m_velocityModifierValue = modifierValue;
        h->m_minTimeToThrowback = 0.5f;
        return h;
    }

    Car* PlaceThrower(HammerProjectile* hammer, int lanePosition = 0, bool ally = true) {
        CombatCar thrower;
        // Keeps the fixture from adding weapons of its own; the hook below adds those of the kit,
        // and StartWeapons runs once the car is complete.
        thrower.weapons = false;
        thrower.range = 6;
        thrower.setup.ally = ally;
        thrower.setup.lanePosition = lanePosition;
        // The animator gets these triggers because the tests read AttackBasic and
        // AttackBasicReturn back from it.
        thrower.setup.triggers = {"Interrupt", "AttackBasic", "AttackBasicReturn", "AttackSpecial"};
        thrower.customize = [hammer](CarContainer* container) {
            // The model is found as child 1 of the container, so this depends on the order in
            // which the fixture creates the children.
            Engine::Transform* model = container->GetTransform()->GetChild(1);
            Engine::GameObject* mount = Engine::GameObject::Create("Turret", model);
            auto* turret = mount->AddComponent<Turret>();
            turret->m_turretBody = mount;
            Engine::GameObject* spawn = Engine::GameObject::Create("Spawn", mount->GetTransform());
            Engine::GameObject* held = Engine::GameObject::Create("Held", mount->GetTransform());
            auto* w = container->GetCar()->GetGameObject()->AddComponent<CarWeaponsReradaduvuv>();
            w->m_hammerProjectile = hammer;
            w->m_projectileSpawnTransform = spawn->GetTransform();
            // Stands for the hammer in the car's hand: its scale goes to zero while the projectile
            // is out and back to one when it is home.
            w->m_transformToHide = held->GetTransform();
        };
        Car* car = PlaceCombatCar(thrower);
        StartWeapons(car);
        return car;
    }

    // The lane position does not decide where the car stands, so a test can choose the flight
    // distance freely.
    Car* PlaceEnemy(int lanePosition, Vector3 at, float hitPoints = 100.0f) {
        Car* e = PlaceCombatCar(false, lanePosition, hitPoints);
        // The whole car, its model and collider with it.
        e->Container()->GetTransform()->SetPosition(at);
        return e;
    }

    static CarWeaponsReradaduvuv* Weapons(Car* car) { return dynamic_cast<CarWeaponsReradaduvuv*>(car->Weapons()); }
    static Engine::Animator* AnimatorOf(Car* car) { return car->Animation()->CarAnimator(); }

    // Throws the hammer at `target` as the throw clip does. The car attacks only for that call,
    // so that its weapons keep the target the test gives.
    void Throw(Car* thrower, Car* target) {
        // The order counts. The target must be set before AttackTarget, and the hammer leaves only
        // on the event, which is raised by hand so that the throw happens within this call instead
        // of waiting for a clip.
        Weapons(thrower)->SetCurrentTarget(target);
        thrower->SetCanAttack(true);
        Weapons(thrower)->AttackTarget();
        thrower->SetCanAttack(false);
        InjectAnimationEvent(thrower, "Event_NotifyCarWeapons", "ThrowProjectile");
    }

    // Flying covers the way out and the way back, and it still holds after the catch animation has
    // been triggered. False means the hammer was not home in time.
    bool RunUntilHome(Car* thrower, float seconds = 10.0f) {
        for (float t = 0.0f; t < seconds; t += kDt) {
            if (!Weapons(thrower)->ProjectileIsFlying()) return true;
            Step(kDt);
        }
        return !Weapons(thrower)->ProjectileIsFlying();
    }

    int m_hammers = 0;
};

TEST_F(ReradaduvuvKitTest, TheHammerHitsItsTargetFliesHomeAndIsCaughtOnce) {
    BuildKitArena();
    HammerProjectile* hammer = MakeHammer(10.0f);
    Car* thrower = PlaceThrower(hammer);
    Car* enemy = PlaceEnemy(4, {0.0f, 0.0f, 20.0f});
    ASSERT_NE(nullptr, Weapons(thrower)->Projectile());
    // The weapons have their projectile from the start, but it stays inactive until it is thrown
    // and again after it is home.
    EXPECT_FALSE(Weapons(thrower)->Projectile()->GetGameObject()->ActiveSelf());
    Throw(thrower, enemy);
    EXPECT_TRUE(AnimatorOf(thrower)->GetBool("AttackBasic"));
    ASSERT_TRUE(Weapons(thrower)->ProjectileIsFlying());
    EXPECT_EQ(Vector3::Zero(), Weapons(thrower)->m_transformToHide->LocalScale());
    // With the hammer out there is nothing left to throw, so the weapons neither attack nor look
    // for another target.
    EXPECT_FALSE(Weapons(thrower)->CanAttack());
    EXPECT_FALSE(Weapons(thrower)->ShouldChangeTarget());

    // 20 units at 10 a second: the hit comes after about 2 s, the catch only within 0.5 s of home.
    StepSeconds(1.5f, kDt);
    // At 1.5 s the hammer has covered about 15 of the 20 units, so the enemy must still be unhurt.
    EXPECT_FLOAT_EQ(100.0f, enemy->HitPoints());
    StepSeconds(0.7f, kDt);
    EXPECT_FLOAT_EQ(99.0f, enemy->HitPoints());
    StepSeconds(1.0f, kDt);
    // About 3.2 s after the throw the hammer, due home at around 4 s, is still some 0.8 s away and
    // so outside the 0.5 s window for the catch.
    EXPECT_FALSE(AnimatorOf(thrower)->GetBool("AttackBasicReturn"));
    bool caught = false;
    // At most 200 steps, about 3.1 s, which is more than the rest of the flight. The loop stops on
    // the very step that sets the trigger.
    for (int i = 0; i < 200 && !caught; ++i) {
        Step(kDt);
        caught = AnimatorOf(thrower)->GetBool("AttackBasicReturn");
    }
    ASSERT_TRUE(caught);
    EXPECT_TRUE(Weapons(thrower)->ProjectileIsFlying());
    // Cleared by hand, so that a second catch would set it again and be noticed once the hammer is
    // home.
    AnimatorOf(thrower)->ResetTrigger("AttackBasicReturn");
    ASSERT_TRUE(RunUntilHome(thrower));
    EXPECT_FALSE(AnimatorOf(thrower)->GetBool("AttackBasicReturn"));
    EXPECT_FALSE(Weapons(thrower)->Projectile()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Vector3::One(), Weapons(thrower)->m_transformToHide->LocalScale());
    EXPECT_FLOAT_EQ(99.0f, enemy->HitPoints());
}

// The change comes after 0.5 s, when the hammer has flown about 5 of its 20 units, and a single
// step must be enough to turn it round. It has to forget its target then as well, and the enemy
// keeps all 100 hit points through the three rows.
TEST_F(ReradaduvuvKitTest, AHammerWhoseTargetIsGoneTurnsHomeWithoutAHit) {
    const std::pair<const char*, std::function<void(ReradaduvuvKitTest&, Car*)>> cases[] = {
        {"untargetable", [](ReradaduvuvKitTest&, Car* e) { e->SetIsTargetable(false); }},
        {"new wave", [](ReradaduvuvKitTest& f, Car*) { f.waves.wave = 2; }},
        {"dead", [](ReradaduvuvKitTest&, Car* e) { e->SetIsDead(true); }},
    };
    BuildKitArena();
    Car* thrower = PlaceThrower(MakeHammer(10.0f));
    Car* enemy = PlaceEnemy(4, {0.0f, 0.0f, 20.0f});
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        // Thrower and enemy are shared by the rows, so each change is undone before the next
        // throw; otherwise the old cause would turn the new hammer.
        waves.wave = 1;
        enemy->SetIsDead(false);
        enemy->SetIsTargetable(true);
        Throw(thrower, enemy);
        StepSeconds(0.5f, kDt);
        change(*this, enemy);
        Step(kDt);
        EXPECT_TRUE(Weapons(thrower)->Projectile()->IsReturning());
        EXPECT_EQ(nullptr, Weapons(thrower)->Projectile()->CurrentTarget());
        ASSERT_TRUE(RunUntilHome(thrower));
        EXPECT_FLOAT_EQ(100.0f, enemy->HitPoints());
    }
}

// The rows would give speeds of 0, -80, 0 and -5, with which a hammer would never arrive.
// MinimumVelocity is the floor that lets it hit and come home all the same.
TEST_F(ReradaduvuvKitTest, ASpeedOfZeroOrLessNeverKeepsTheHammerOut) {
    struct Case {
        const char* what;
        float velocity;
        HammerProjectileVelocityModifier modifier;
        float value;
    };
    const Case cases[] = {
        {"multiplied by 0", 20.0f, HammerProjectileVelocityModifier::MULTIPLY, 0.0f},
        {"a negative addition", 20.0f, HammerProjectileVelocityModifier::ADD, -100.0f},
        {"a template speed of 0", 0.0f, HammerProjectileVelocityModifier::NONE, 1.0f},
        {"a negative template speed", -5.0f, HammerProjectileVelocityModifier::NONE, 1.0f},
    };
    BuildKitArena();
    // Only 2 units away, so that even the slowest hammer gets there and back within the 20 s
    // allowed below.
    Car* enemy = PlaceEnemy(4, {0.0f, 0.0f, 2.0f});
    int lane = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lane is raised before it is used, so the throwers stand in lane positions 2, 4, 6
        // and 8.
        Car* thrower = PlaceThrower(MakeHammer(c.velocity, c.modifier, c.value), lane += 2);
        // Moved to the origin whatever its lane position, so each row flies the same distance.
        thrower->SetPositionWorld({0.0f, 0.0f, 0.0f});
        // The enemy is shared and loses one point per row, so the hit is measured from its present
        // value.
        const float before = enemy->HitPoints();
        Throw(thrower, enemy);
        ASSERT_TRUE(RunUntilHome(thrower, 20.0f));
        EXPECT_FLOAT_EQ(before - 1.0f, enemy->HitPoints());
        EXPECT_GE(Weapons(thrower)->Projectile()->Velocity(), HammerProjectile::MinimumVelocity);
        thrower->Die();
    }
}

// Slots pair up into lanes as slot / 2. The hit car on 2 shares lane 1 with the neighbour on 3;
// slots 0 and 4 lie in the lanes next to it, and slot 8 in lane 4 is too far.
TEST_F(ReradaduvuvKitTest, BounceCandidatesAreTheNeighbourAndTheCarsOfTheNearLanes) {
    BuildKitArena();
    BuildLaneGrid();
    Car* thrower = PlaceThrower(MakeHammer(10.0f), 10);
    HammerProjectile* hammer = Weapons(thrower)->Projectile();
    Car* lone = PlaceEnemy(2, {});
    // The car that was hit is not a candidate itself, so without others the list is empty.
    EXPECT_TRUE(hammer->BounceCandidates(lone).empty());

    Car* neighbour = PlaceEnemy(3, {});
    Car* left = PlaceEnemy(0, {});
    Car* right = PlaceEnemy(4, {});
    Car* far = PlaceEnemy(8, {});
    Car* hidden = PlaceEnemy(5, {});
    hidden->SetIsTargetable(false);
    for (Car* c : {lone, neighbour, left, right, far}) lanes->TakeLanePosition(c->GetLanePosition(), c);
    const std::vector<Car*> candidates = hammer->BounceCandidates(lone);
    // The set checks who is listed, the size that nobody is listed twice. Only the neighbour has a
    // fixed place, at the front; left and right may come in either order.
    const std::set<Car*> got(candidates.begin(), candidates.end());
    EXPECT_EQ((std::set<Car*>{neighbour, left, right}), got);
    EXPECT_EQ(3u, candidates.size());
    EXPECT_EQ(neighbour, candidates.front());
}

// OnHit is called directly, so bounce and return are decided in the call and can be checked
// without flying the distance.
TEST_F(ReradaduvuvKitTest, AHitBouncesOnToAnotherCarOfTheTeamOnceThenFliesHome) {
    BuildKitArena();
    Car* thrower = PlaceThrower(MakeHammer(40.0f));
    Car* first = PlaceEnemy(4, {0.0f, 0.0f, 10.0f});
    Car* second = PlaceEnemy(8, {6.0f, 0.0f, 10.0f});
    Throw(thrower, first);
    HammerProjectile* hammer = Weapons(thrower)->Projectile();
    // Without an ability one bounce is allowed, at 0.8: a seed whose next draw is below that.
    uint32_t seed = 1;
    // Looks for a seed by trying the generator itself, so the test does not depend on particular
    // numbers. A draw of at most 0.5 is well below the chance of 0.8.
    for (;; ++seed) {
        Engine::Random::InitState(seed);
        if (Engine::Random::Value() <= 0.5f) break;
    }
    // Seeded again because the search has used up the draw. The decision in OnHit then gets the
    // known value, provided nothing else draws before it.
    Engine::Random::InitState(seed);
    hammer->OnHit(first);
    EXPECT_FLOAT_EQ(99.0f, first->HitPoints());
    EXPECT_EQ(second, hammer->CurrentTarget());
    EXPECT_FALSE(hammer->IsReturning());
    // The second hit exceeds the limit: home, whatever the draw.
    Engine::Random::InitState(seed);
    hammer->OnHit(second);
    EXPECT_FLOAT_EQ(99.0f, second->HitPoints());
    EXPECT_EQ(nullptr, hammer->CurrentTarget());
    EXPECT_TRUE(hammer->IsReturning());
    // The struck cars are still listed after the hammer has turned for home, so the next check can
    // show that the thrower is not added to them.
    EXPECT_EQ(2u, hammer->HitCars().size());
    // Its own car is never hit.
    hammer->OnHit(thrower);
    EXPECT_EQ(2u, hammer->HitCars().size());
    ASSERT_TRUE(RunUntilHome(thrower));
    EXPECT_FLOAT_EQ(99.0f, first->HitPoints());
    EXPECT_FLOAT_EQ(99.0f, second->HitPoints());
}

// ---------------------------------------------------------------------------------------------
// Buff

class ReradaduvuvBuffTest : public ReradaduvuvKitTest {
protected:
    // Call this before NewBuff, which takes its instances from the template stored here; until
    // then that pointer is null.
    ReradaduvuvUltimateBuff* MakeBuff() {
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Buff");
        buffTemplate = t->AddComponent<ReradaduvuvUltimateBuff>();
        buffTemplate->m_buffFX = KitContent::Effect("BuffFX", 0.5f, false);
        return buffTemplate;
    }
    // The base PhysDmg of 40 goes into both the setup and the level 10 stats, so the two agree and
    // an added 10 reads as 50. Without weapons the car serves as a target that a buff has to turn
    // down.
    Car* PlaceBuffable(bool weapons = true) {
        CombatCar c;
        c.weapons = weapons;
        c.setup.stats = MetaCarStatsValue{};
        c.setup.stats->PhysDmg = 40.0f;
        Car* car = PlaceCombatCar(c);
        auto stats = std::make_shared<MetaCarStats>();
        stats->SetLevel(10);
        stats->SetBaseStats(*c.setup.stats);
        car->SetMetaStats(stats);
        return car;
    }
    ReradaduvuvUltimateBuff* NewBuff() { return buffTemplate->GetPooledInstance<ReradaduvuvUltimateBuff>(); }
    ReradaduvuvUltimateBuff* buffTemplate = nullptr;
};

// The buff adds 10 to 40 and 3 to 0, and multiplies the cooldown 0.7 by 0.5 to get 0.35. Applied
// again at 2 s, it runs for 5 s from there: it is still attached 6.9 s after the first Apply and
// gone at 7.1 s.
TEST_F(ReradaduvuvBuffTest, ABuffAddsForItsDurationAndIsTakenBackExactly) {
    BuildKitArena();
    MakeBuff();
    Car* car = PlaceBuffable();
    AttackSequence& sequence = CarWeapons::Of(car)->GetAttackSequence();
    // Starting from 0.7 and not 1 shows that the buff multiplies the value it finds and gives that
    // value back, instead of resetting it to 1.
    sequence.SetSequenceCooldownMultiplier(0.7f);
    ReradaduvuvUltimateBuff* buff = NewBuff();
    buff->Apply(car, 10.0f, 3.0f, 0.5f, 5.0f);
    EXPECT_EQ(car, buff->CurrentTarget());
    EXPECT_FLOAT_EQ(50.0f, car->MetaStats()->BaseStats().PhysDmg);
    EXPECT_FLOAT_EQ(3.0f, car->MetaStats()->BaseStats().SpecDmg);
    EXPECT_FLOAT_EQ(0.35f, sequence.SequenceCooldownMultiplier());
    ASSERT_NE(nullptr, buff->FXInstance());
    EXPECT_EQ(car->Model(), buff->FXInstance()->GetTransform()->Parent());

    StepSeconds(2.0f, kDt);
    // A second buff only restarts the first one's timer; its amounts are dropped.
    ReradaduvuvUltimateBuff* second = NewBuff();
    second->Apply(car, 99.0f, 0.0f, 0.1f, 1.0f);
    // The second instance never attaches; it is back in the pool by the time Apply returns.
    EXPECT_FALSE(second->IsAttached());
    EXPECT_EQ(1u, PoolCount(buffTemplate));
    EXPECT_FLOAT_EQ(50.0f, car->MetaStats()->BaseStats().PhysDmg);
    EXPECT_FLOAT_EQ(0.35f, sequence.SequenceCooldownMultiplier());
    // The restart shows here: the first buff now counts from the present moment.
    EXPECT_DOUBLE_EQ(Engine::Time::ScaledTimeAsDouble(), buff->TimeApplied());

    StepSeconds(4.9f, kDt);
    EXPECT_TRUE(buff->IsAttached());
    StepSeconds(0.2f, kDt);
    EXPECT_FALSE(buff->IsAttached());
    // Compared exactly, with no tolerance, since an amount taken back imprecisely would let the
    // stats drift from buff to buff.
    EXPECT_EQ(40.0f, car->MetaStats()->BaseStats().PhysDmg);
    EXPECT_EQ(0.0f, car->MetaStats()->BaseStats().SpecDmg);
    EXPECT_FLOAT_EQ(0.7f, sequence.SequenceCooldownMultiplier());
    // Both instances are idle now: the one turned down earlier and the one that has run out.
    EXPECT_EQ(2u, PoolCount(buffTemplate));
    // The glow has a pool of its own and is allowed a little longer than the buff to get back to
    // it.
    StepSeconds(0.6f, kDt);
    EXPECT_EQ(1u, PoolCount(buffTemplate->m_buffFX.Get()));
}

// Halving and then dividing by 0.5 is exact in binary, so the multiplier can be required to be
// exactly 1 again.
TEST_F(ReradaduvuvBuffTest, ABuffMultiplierIsRestoredByDivision) {
    BuildKitArena();
    MakeBuff();
    Car* car = PlaceBuffable();
    AttackSequence& sequence = CarWeapons::Of(car)->GetAttackSequence();
    NewBuff()->Apply(car, 0.0f, 0.0f, 0.5f, 5.0f);
    EXPECT_EQ(0.5f, sequence.SequenceCooldownMultiplier());
    StepSeconds(5.1f, kDt);
    EXPECT_EQ(1.0f, sequence.SequenceCooldownMultiplier());
}

// Apply has to turn the car down before it touches the stats, so PhysDmg stays at 40. A null car
// ends the same way: NewBuff takes the idle instance out, Apply returns it, and the pool count is
// 1 again.
TEST_F(ReradaduvuvBuffTest, ABuffOnACarWithoutWeaponsGoesStraightBack) {
    BuildKitArena();
    MakeBuff();
    Car* car = PlaceBuffable(false);
    ReradaduvuvUltimateBuff* buff = NewBuff();
    buff->Apply(car, 10.0f, 0.0f, 0.5f, 5.0f);
    EXPECT_FALSE(buff->IsAttached());
    EXPECT_EQ(1u, PoolCount(buffTemplate));
    EXPECT_FLOAT_EQ(40.0f, car->MetaStats()->BaseStats().PhysDmg);
    NewBuff()->Apply(nullptr, 10.0f, 0.0f, 0.5f, 5.0f);
    EXPECT_EQ(1u, PoolCount(buffTemplate));
}

// The glow reacts when the HUD flag flips and not when the car merely becomes untargetable, so the
// check between the two calls still finds it active.
TEST_F(ReradaduvuvBuffTest, TheGlowHidesWhileTheCarsHudIsHiddenAndUntargetable) {
    BuildKitArena();
    MakeBuff();
    Car* car = PlaceBuffable();
    ReradaduvuvUltimateBuff* buff = NewBuff();
    buff->Apply(car, 0.0f, 0.0f, 0.5f, 5.0f);
    Engine::GameObject* glow = buff->FXInstance()->GetGameObject();
    EXPECT_TRUE(glow->ActiveSelf());
    // Untargetable alone changes nothing until the HUD flag flips (as a raid sets both).
    car->SetIsTargetable(false);
    EXPECT_TRUE(glow->ActiveSelf());
    car->SetISHUDHidden(true);
    EXPECT_FALSE(glow->ActiveSelf());
    // The car is made targetable first, so that the flip of the HUD flag that follows finds it
    // visible in both respects and shows the glow again.
    car->SetIsTargetable(true);
    car->SetISHUDHidden(false);
    EXPECT_TRUE(glow->ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// Special

class ReradaduvuvSpecialTest : public ReradaduvuvBuffTest {
protected:
    // Without a buff the template pointer stays unset, which is what the test of the missing
    // template needs.
    Engine::Handle<Engine::GameObject> MakeKitSpecial(bool withBuff) {
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Special");
        auto* s = t->AddComponent<AbilityReradaduvuvSpecial>();
        s->m_skillName = "Special";
        if (withBuff) s->m_buffTemplate = MakeBuff();
        return Engine::Handle<Engine::GameObject>(t);
    }
    // A thrower carrying the special, full of energy.
    Car* PlaceCaster(bool ally, bool withBuff) {
        // These weapons get a hammer but no turret, spawn point or held model, so this car is
        // meant for casting and not for throwing.
        CombatCar thrower;
        thrower.weapons = false;
        thrower.setup.ally = ally;
        thrower.setup.startEnergy = 100.0f;
        thrower.setup.abilities = {MakeKitSpecial(withBuff)};
        HammerProjectile* hammer = MakeHammer(10.0f);
        thrower.customize = [hammer](CarContainer* container) {
            auto* w = container->GetCar()->GetGameObject()->AddComponent<CarWeaponsReradaduvuv>();
            w->m_hammerProjectile = hammer;
        };
        Car* car = PlaceCombatCar(thrower);
        StartWeapons(car);
        // Filled again once the weapons have started, so a cast cannot fail for lack of energy.
        car->SetEnergy(100.0f);
        return car;
    }
    // Reading the list with at() makes a car without skills fail with an exception instead of
    // reading past its end.
    static AbilityReradaduvuvSpecial* Special(Car* car) {
        return dynamic_cast<AbilityReradaduvuvSpecial*>(car->InstantiatedSkills().at(0));
    }
};

// No ability record is given, so the default amounts apply: PhysDmg rises by 10, from 40 to 50,
// the cooldown multiplier is 0.5 and the buff lasts 5 s. The caster counts as a member of its own
// team; the fallen car and the enemy keep a multiplier of 1.
TEST_F(ReradaduvuvSpecialTest, TheSpecialBuffsEveryLivingTeamMateWithTheDefaults) {
    BuildKitArena();
    Car* caster = PlaceCaster(true, true);
    Car* mate = PlaceBuffable();
    Car* fallen = PlaceBuffable();
    fallen->SetIsDead(true);
    Car* enemy = PlaceCombatCar(false, 4);
    EXPECT_FLOAT_EQ(100.0f, caster->Energy());
    ASSERT_TRUE(Special(caster)->Cast(false));
    // The cast is under way as soon as Cast returns and blocks a second one; within three steps it
    // has to be over.
    EXPECT_TRUE(caster->IsCastingSkill());
    EXPECT_FALSE(Special(caster)->CanCast());
    StepFrames(3, kDt);
    EXPECT_FALSE(caster->IsCastingSkill());
    EXPECT_FLOAT_EQ(50.0f, mate->MetaStats()->BaseStats().PhysDmg);
    for (Car* c : {caster, mate}) EXPECT_FLOAT_EQ(0.5f, CarWeapons::Of(c)->GetAttackSequence().SequenceCooldownMultiplier());
    for (Car* c : {fallen, enemy}) EXPECT_FLOAT_EQ(1.0f, CarWeapons::Of(c)->GetAttackSequence().SequenceCooldownMultiplier());
    StepSeconds(5.1f, kDt);
    for (Car* c : {caster, mate}) EXPECT_FLOAT_EQ(1.0f, CarWeapons::Of(c)->GetAttackSequence().SequenceCooldownMultiplier());
    // One buff each for the caster and its mate, both back after 5.1 s.
    EXPECT_EQ(2u, PoolCount(buffTemplate));
}

// A missing template costs only a warning. The cast must still reach its end, or the car would be
// left casting for good.
TEST_F(ReradaduvuvSpecialTest, AMissingBuffTemplateStillEndsTheCast) {
    BuildKitArena();
    Car* caster = PlaceCaster(true, false);
    ASSERT_TRUE(Special(caster)->Cast(false));
    StepFrames(3, kDt);
    EXPECT_FALSE(caster->IsCastingSkill());
    // Energy is filled up again so that the CanCast below cannot be refused for lack of it.
    caster->SetEnergy(100.0f);
    EXPECT_TRUE(Special(caster)->CanCast());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "AbilityReradaduvuvSpecial 'Special' has no buff template"));
}

// With the setting on, an enemy does the whole special inside Cast, buff and end of the cast
// included. That is why the checks follow without a single step.
TEST_F(ReradaduvuvSpecialTest, AnEnemyCastingWithoutPreparationEndsItsCast) {
    settings.ignoreSkillPreparationForEnemies = true;
    BuildKitArena();
    Car* caster = PlaceCaster(false, true);
    ASSERT_TRUE(Special(caster)->Cast(false));
    EXPECT_FALSE(caster->IsCastingSkill());
    EXPECT_FLOAT_EQ(0.5f, CarWeapons::Of(caster)->GetAttackSequence().SequenceCooldownMultiplier());
}

// The refusal must come before anything is spent or set: the energy stays at 100, the casting flag
// stays clear and exactly one error is logged.
TEST_F(ReradaduvuvSpecialTest, ACastOnACarWithOtherWeaponsIsRefused) {
    BuildKitArena();
    CombatCar other;
    other.setup.startEnergy = 100.0f;
    other.setup.abilities = {MakeKitSpecial(true)};
    Car* car = PlaceCombatCar(other);
    car->SetEnergy(100.0f);
    EXPECT_FALSE(Special(car)->Cast(false));
    EXPECT_FALSE(car->IsCastingSkill());
    EXPECT_FLOAT_EQ(100.0f, car->Energy());
    ASSERT_EQ(1u, log.Errors().size());
    EXPECT_NE(std::string::npos, log.Errors()[0].find("has no Reradaduvuv weapons"));
}

TEST_F(ReradaduvuvSpecialTest, AnInterruptEndsTheCast) {
    BuildKitArena();
    Car* caster = PlaceCaster(true, true);
    ASSERT_TRUE(Special(caster)->Cast(false));
    EXPECT_TRUE(caster->IsCastingSkill());
    // No step has run since Cast, so the cast is still open and the interrupt itself has to clear
    // the flag.
    EXPECT_TRUE(Special(caster)->Interrupt());
    EXPECT_FALSE(caster->IsCastingSkill());
}

// ---------------------------------------------------------------------------------------------
// A battle

class ReradaduvuvBattleTest : public KitTest::KitBattleFixture {};

TEST_F(ReradaduvuvBattleTest, TwoReradaduvuvsWinAWaveWithTheirSpecialsAndLeaveNothingBehind) {
    CastBySelf();
    CarContainer* t = CarTemplateLibrary::CarTemplate("Reradaduvuv");
    ASSERT_NE(nullptr, t);
    // The templates are fetched before the battle because the pools checked at the end are found
    // through them.
    auto* special = CarTemplateLibrary::AbilityTemplate("AbilityReradaduvuvSpecial")->GetComponent<AbilityReradaduvuvSpecial>();
    ReradaduvuvUltimateBuff* buff = special->m_buffTemplate.Get();
    HammerProjectile* hammer = t->GetCar()->GetGameObject()->GetComponent<CarWeaponsReradaduvuv>()->m_hammerProjectile.Get();
    lineUp = {KitRecord(t), KitRecord(t)};
    WaveSetup wave;
    // The enemy of this kit starts with 100 energy, so any value below that later on shows that it
    // has cast. The other enemy is an ordinary one.
    wave.records = {KitRecord(t, 100.0f), Record("Foe")};
    int allyCasts = 0;
    BuildBattle(2, {wave});
    match->SetAutoPlay(true);
    // Enemies skip the preparation and do not raise this event, so what it counts are casts of the
    // allies.
    bus->OnCarBeginSkillPreparation.Add([&allyCasts](Car*) { ++allyCasts; });
    // The enemy casts without preparation: its energy is spent.
    bool enemyCast = false;
    // The enemy's energy is sampled at every poll because it could fill up again before the battle
    // ends. The name is compared to leave the other enemy out.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Car* c : match->EnemyCars())
                if (c && c->ToString().find("Reradaduvuv") != std::string::npos && c->Energy() < 100.0f) enemyCast = true;
            return !results.empty();
        },
        180.0f));
    ASSERT_EQ(1u, results.size());
    EXPECT_TRUE(results[0].win);
    EXPECT_GE(allyCasts, 1);
    EXPECT_TRUE(enemyCast);
    EXPECT_TRUE(StuckCars().empty()) << ::testing::PrintToString(StuckCars());
    // Both errors and warnings must be absent, so a missing template or refused cast during the
    // battle fails the test even if the wave is won.
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    EXPECT_TRUE(log.Warnings().empty()) << ::testing::PrintToString(log.Warnings());
    // Once every buff has run out, each is back in its pool once.
    StepSeconds(6.0f);
    // The wait of 6 s is longer than the 5 s a buff lasts, so one applied at the very end has run
    // out too.
    EXPECT_GE(PoolCount(buff), 1u);
    // Buff and hammer have different types, so the list names their common base; the compiler
    // could not deduce an element type from the bare braces.
    for (VL::Utils::PooledObject* pooled : std::initializer_list<VL::Utils::PooledObject*>{buff, hammer}) {
        const std::size_t idle = PoolCount(pooled);
        // Equal numbers mean that no instance lies in its pool twice, where two users could later
        // be handed the same object.
        EXPECT_EQ(idle, DistinctIdle(pooled));
    }
}

}  // namespace
