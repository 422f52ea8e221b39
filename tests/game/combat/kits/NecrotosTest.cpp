/*
 * Checks a kit that fights with ghosts: basic ghosts that hurt on arrival, and a special that
 * drains its victims in ticks and sends ghosts home to heal the car. A cast first runs its
 * preparation and then the drain; damage comes with the ticks, healing with the ghosts that
 * return, so the two are counted apart and healing may still arrive after the drain has stopped.
 * The tests fire or cast directly, step a fixed time and count entries of the trace. They also
 * cover early ends, a car lacking the return point, and a whole battle with its ghost pools.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/CarMovement.h"
#include "game/combat/kits/AbilityNecrotosSpecial.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/combat/kits/CarWeaponsNecrotos.h"
#include "support/LogCapture.h"
#include "tests/game/support/BattleFixture.h"
#include "tests/game/support/CombatFixture.h"
#include "tests/game/support/IronstrideKitSupport.h"

namespace {

using ArenaTest::FakeSound;
using CombatTest::CombatFixture;
using Engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;

// The arena with the lane grid, a Necrotos of the kit's own template and plain enemies.
class NecrotosTest : public CombatFixture {
protected:
    void SetUp() override {
        BuildCombatArena();
        BuildLaneGrid();
    }
    // Places the car on the ally side and gives its weapons up to six steps to initialize. The
    // pointer is tested first because they may not exist yet.
    Car* PlaceNecrotos(int slot) {
        Car* car = KitTest::SpawnKitCar(*this, "Necrotos", true, slot);
        if (!car) return nullptr;
        for (int i = 0; i < 6 && !(CarWeapons::Of(car) && CarWeapons::Of(car)->Initialized()); ++i) Step(kDt);
        Step(kDt);
        return car;
    }
    // A plain enemy on the grid (the real movement, standing still without CAN_MOVE).
    Car* PlaceEnemy(int slot, float hitPoints = 1000.0f) {
        // Lane position and world position are separate settings. Both are taken from the same
        // slot, so the lane of the car agrees with the place where it stands.
        CombatCar combatCar;
        combatCar.setup.ally = false;
        combatCar.setup.realMovement = true;
        combatCar.hitPoints = hitPoints;
        Car* e = PlaceCombatCar(combatCar);
        CarMovement::Of(e)->SetLanePosition(slot);
        e->SetPositionWorld(lanes->GetAnchorPosition(slot, false));
        return e;
    }
    // Null for cars with other weapons, such as the plain enemies.
    static CarWeaponsNecrotos* Spire(Car* car) { return dynamic_cast<CarWeaponsNecrotos*>(car->Weapons()); }
    static AbilityNecrotosSpecial* Special(Car* car) {
        const auto skills = car->InstantiatedSkills();
        return skills.empty() ? nullptr : dynamic_cast<AbilityNecrotosSpecial*>(skills[0]);
    }
    // Searching backwards from position 0 can match only at the start of the entry, so this is a
    // prefix test. Whatever follows the prefix is ignored.
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(trace.Entries().begin(), trace.Entries().end(),
                                               [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    int HitsOn(Car* car) const { return Count("health " + car->ToString()); }
    // The text after the name varies, so a prefix has to do. The closing space keeps a longer name
    // that begins the same way from being counted too.
    int HealsOf(Car* car) const { return Count("text Heal " + car->ToString() + " "); }
    // The condition is called once per step and once more at a timeout, so one with side effects,
    // like the counter in the battle test, runs that often.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f) {
        for (float t = 0.0f; t < seconds; t += kDt) {
            if (done()) return true;
            Step(kDt);
        }
        return done();
    }
    // Casts the special and steps until the drain runs; the drain's start time.
    float StartDrain(Car* car) {
        // The time returned is that of the poll that first sees the drain, which can be a step
        // late; the tick check allows for it. EXPECT is used since the fatal ASSERT macros return
        // without a value and do not compile in a function that returns a float.
        EXPECT_TRUE(Special(car)->Cast(true));
        EXPECT_TRUE(RunUntil([&] { return Special(car)->IsDraining(); }, 3.0f));
        return Engine::Time::ScaledTime();
    }
    // The drain is over and has left nothing set.
    void ExpectDrainEnded(Car* car) {
        // Skill, weapons and car each keep a flag of their own for the drain, so each is asked.
        // The glyph is asserted before it is used, because a null would crash the next line.
        EXPECT_FALSE(Special(car)->IsDraining());
        EXPECT_FALSE(Spire(car)->IsCastingUlt());
        EXPECT_FALSE(car->IsCastingSkill());
        ASSERT_NE(nullptr, Special(car)->Glyph());
        EXPECT_FALSE(Special(car)->Glyph()->ActiveSelf());
    }
};

// Each ghost carries 1 / AttacksPerSequence of a basic hit, so a sequence adds up to one hit
// whatever its length: four ghosts at 0.25 each make 1.
TEST_F(NecrotosTest, ASequenceOfGhostsDealsOneBasicHitsWorth) {
    Car* car = PlaceNecrotos(2);
    for (int attacks : {1, 3, 4}) {
        SCOPED_TRACE(attacks);
        Spire(car)->GetAttackSequence().AttacksPerSequence = attacks;
        EXPECT_FLOAT_EQ(1.0f / static_cast<float>(attacks), Spire(car)->BasicAttackMultiplier());
    }
}

TEST_F(NecrotosTest, ABasicGhostHurtsOnlyNearItsTargetAndAlwaysSounds) {
    const struct {
        const char* name;
        // Units along x by which the enemy is moved once the ghost is on its way; 0 leaves it
        // alone.
        float driveAway;
        int hits;
    } cases[] = {{"the target stays", 0.0f, 1}, {"the target drove 8 units away", 8.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Car* car = PlaceNecrotos(2);
        Car* enemy = PlaceEnemy(8);
        trace.Clear();
        Spire(car)->SetCurrentTarget(enemy);
        // The ghost is sent before the enemy is hidden and moved, so it starts out towards the old
        // place.
        Spire(car)->AttackTarget();
        if (c.driveAway > 0.0f) {
            // Hidden, the ghost flies on to the last point it took from the car, which drives off.
            enemy->SetIsTargetable(false);
            Engine::Transform* container = enemy->Container()->GetTransform();
            container->SetPosition(container->Position() + Vector3(c.driveAway, 0.0f, 0.0f));
        }
        StepSeconds(3.0f, kDt);
        EXPECT_EQ(c.hits, HitsOn(enemy));
        // Expected in both rows, so the sound must not depend on whether the ghost hurts anyone.
        EXPECT_EQ(1, Count("play Audio/Samples/Click"));
        car->Die();
        enemy->Die();
        Step(kDt);
    }
}

// The first tick falls on the start of the drain and the others follow every 0.75 s, at 0.75, 1.5,
// 2.25, 3.0 and 3.75 s. Both victims are hit on each tick.
TEST_F(NecrotosTest, TheDrainTicksSixTimesAndEveryGhostHeals) {
    Car* car = PlaceNecrotos(2);
    Car* first = PlaceEnemy(8);
    Car* second = PlaceEnemy(9);
    std::vector<float> hitTimes;
    // Only the first victim's hits are timed; the second is checked by count alone.
    bus->OnCarHealthChanged.Add([&](Car* c) {
        if (c == first) hitTimes.push_back(Engine::Time::ScaledTime());
    });
    trace.Clear();
    const float start = StartDrain(car);
    EXPECT_TRUE(Spire(car)->IsCastingUlt());
    EXPECT_TRUE(car->IsCastingSkill());
    EXPECT_TRUE(Special(car)->Glyph()->ActiveSelf());
    // The drain blocks the basic attack as well as a second cast.
    EXPECT_FALSE(Spire(car)->CanAttack());
    EXPECT_FALSE(Special(car)->CanCast());
    ASSERT_TRUE(RunUntil([&] { return !Special(car)->IsDraining(); }, 10.0f));
    // The loop below compares tick i with 0.75 * i seconds, so the number of ticks has to be right
    // first. Its tolerance is one step plus a little for rounding.
    ASSERT_EQ(6u, hitTimes.size());
    for (std::size_t i = 0; i < hitTimes.size(); ++i)
        EXPECT_NEAR(0.75f * static_cast<float>(i), hitTimes[i] - start, kDt + 1e-3f) << "tick " << i;
    EXPECT_EQ(6, HitsOn(second));
    // Six ticks on two victims send twelve ghosts, and each heals once. No step runs between the
    // end of the drain and this count, so the last ghosts must already be home by then.
    EXPECT_EQ(12, HealsOf(car));
    ExpectDrainEnded(car);
    // The drain ends with the targeting reset, and the ghosts are all back in their pool.
    EXPECT_EQ(nullptr, Spire(car)->CurrentTarget());
    auto* ghostTemplate = Special(car)->m_ghostTemplate.Get();
    const std::size_t idle = PoolCount(ghostTemplate);
    EXPECT_GE(idle, 1u);
    EXPECT_EQ(idle, KitTest::DistinctIdle<NecrotosSpecialGhost>(ghostTemplate, idle));
}

TEST_F(NecrotosTest, EarlyEndsOfTheDrain) {
    // Each row lets two ticks pass, ends the drain in its own way and then waits. The expectations
    // after the wait are shared, except that a dead car gets no healing.
    enum class End { AllHide, CarDies, VictimsDie, Interrupt };
    const struct {
        const char* name;
        End end;
    } cases[] = {
        {"every victim hides its HUD", End::AllHide},
        {"the car dies", End::CarDies},
        {"every victim dies", End::VictimsDie},
        {"an interrupt", End::Interrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Car* car = PlaceNecrotos(2);
        Car* first = PlaceEnemy(8);
        Car* second = PlaceEnemy(9);
        // Named samples let the trace tell the two sounds apart, as in "stop drain" and "play
        // end".
        Special(car)->m_drainSFX = Sample("drain");
        Special(car)->m_endSFX = Sample("end");
        trace.Clear();
        StartDrain(car);
        // Two ticks, four ghosts in flight or home.
        StepSeconds(0.8f, kDt);
        // The 0.8 s end between the second tick at 0.75 s and the third at 1.5 s. Two ticks on two
        // victims make the four ghosts whose healing is counted later.
        EXPECT_EQ(2, HitsOn(first));
        switch (c.end) {
            case End::AllHide:
                first->SetISHUDHidden(true);
                second->SetISHUDHidden(true);
                break;
            case End::CarDies:
                car->SetIsDead(true);
                break;
            case End::VictimsDie:
                first->SetIsDead(true);
                second->SetIsDead(true);
                break;
            case End::Interrupt:
                // An interrupt has to stop one sound and start the other within the call, so this
                // row checks them before any step. The count of "play end" is taken again after
                // the wait, where a second one would show.
                ASSERT_TRUE(car->TryToInterrupt());
                EXPECT_GE(Count("stop drain"), 1);
                EXPECT_EQ(1, Count("play end"));
                break;
        }
        // With the 0.8 s before, this reaches 3.8 s, past the last regular tick at 3.75 s, so a
        // drain that went on unnoticed would raise the hit count.
        StepSeconds(3.0f, kDt);
        EXPECT_EQ(2, HitsOn(first));
        ExpectDrainEnded(car);
        // The ghosts already sent still heal (a dead car is not healed).
        EXPECT_EQ(c.end == End::CarDies ? 0 : 4, HealsOf(car));
        // The drain sound was stopped (the car's own interrupt may stop it too), the end sound played once.
        EXPECT_GE(Count("stop drain"), 1);
        // The stop entry alone would not reveal a sound that was started again afterwards, so the
        // sounds still playing are searched as well.
        for (FakeSound* sound : PlayingSounds()) EXPECT_NE("drain", sound->Name());
        EXPECT_EQ(1, Count("play end"));
        // Some rows set the death flag by hand. It is cleared so that every car leaves the arena
        // through Die before the next row.
        car->SetIsDead(false);
        car->Die();
        for (Car* e : {first, second}) {
            e->SetIsDead(false);
            e->Die();
        }
        Step(kDt);
    }
}

// A car built without the return point its ghosts need: the drain is refused at its start and
// ends at once, leaving the weapons free and no flag set.
TEST_F(NecrotosTest, AMissingReturnPointEndsTheDrainCleanly) {
    // Created before the car, because the first error is already logged while the car is being
    // built.
    TestSupport::LogCapture log;
    auto* shared = CarTemplateLibrary::AbilityTemplate("AbilityNecrotosSpecial")->GetComponent<AbilityNecrotosSpecial>();
    // The ability template is shared, so its name is kept and put back as soon as this one car
    // exists; otherwise cars built later would lack their return point too.
    const std::string name = shared->m_returnTransformName;
    shared->m_returnTransformName = "Nowhere";
    Car* car = PlaceNecrotos(2);
    shared->m_returnTransformName = name;
    Car* enemy = PlaceEnemy(8);
    EXPECT_EQ(nullptr, Special(car)->ReturnTransform());
    EXPECT_EQ((std::vector<std::string>{
                  "AbilityNecrotosSpecial: no return point named \"Nowhere\" on the car; its drain cannot send ghosts back"}),
              log.Errors());
    log.Clear();
    trace.Clear();
    ASSERT_TRUE(Special(car)->Cast(true));
    StepSeconds(2.0f, kDt);
    // Refused twice: when the activation starts it, and again on the clip's "BeginSpawningGhosts".
    const std::string refused =
        "AbilityNecrotosSpecial: the drain of " + car->ToString() + " has no return point \"Nowhere\"; it ends at once";
    EXPECT_EQ((std::vector<std::string>{refused, refused}), log.Errors());
    ExpectDrainEnded(car);
    EXPECT_EQ(0, HitsOn(enemy));
    // The spire fires again.
    car->SetStatus(CarStatus::CAN_ATTACK);
    // Proves that the refused drain does not keep the weapons blocked: within 3 s the same car
    // must land an ordinary hit.
    Spire(car)->SetAttackCooldown(0.0f);
    StepSeconds(3.0f, kDt);
    EXPECT_GE(HitsOn(enemy), 1);
}

// Two Necrotoses against two: both sides drain through their automatic casters, the battle ends
// with one hand-off, nobody is left casting and the ghost pools are sound.
class NecrotosBattleTest : public KitTest::KitBattleFixture {};

TEST_F(NecrotosBattleTest, ABattleOfNecrotosesEndsCleanly) {
    CastBySelf(false);
    settings.startEnergy = 80.0f;
    const CarToSpawn record = KitRecord(CarTemplateLibrary::CarTemplate("Necrotos"), 80.0f);
    ASSERT_TRUE(record.template_);
    KitTest::FakeMetaCar metaCar(record.template_.Get());
    metaCar.AddBasicAbility(meta, 9.0f);
    lineUp = {record, record};
    WaveSetup wave;
    wave.records = {record, record};
    BuildBattle(2, {wave});
    match->SetAutoPlay(true);
    // Grows by one for each draining skill at each poll, so it measures steps and not casts. Only
    // zero or more than zero means anything.
    int draining = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (bool allies : {true, false})
                for (Car* c : allies ? match->AllyCars() : match->EnemyCars())
                    if (c && !c->IsDead())
                        for (ICarAbility* a : c->InstantiatedSkills())
                            if (auto* s = dynamic_cast<AbilityNecrotosSpecial*>(a); s && s->IsDraining()) ++draining;
            return !results.empty();
        },
        120.0f));
    // Ghosts still in flight when the result arrives get this second to reach their pools before
    // the counts below.
    StepSeconds(1.0f);
    EXPECT_EQ(1u, results.size());
    EXPECT_EQ(std::vector<std::string>{}, StuckCars());
    EXPECT_GT(draining, 0);
    // Basic and special ghosts have separate pools. One is found through the weapons of the
    // template car, the other through the shared ability template. In each, the distinct instances
    // must equal the pool's count, or a ghost was returned twice.
    auto* spire = dynamic_cast<CarWeaponsNecrotos*>(record.template_->GetCar()->GetGameObject()->GetComponent<CarWeapons>());
    ASSERT_NE(nullptr, spire);
    const std::size_t ghosts = PoolCount(spire->m_bullet.Get());
    EXPECT_GE(ghosts, 1u);
    EXPECT_EQ(ghosts, KitTest::DistinctIdle<NecrotosBasicGhost>(spire->m_bullet.Get(), ghosts));
    auto* special = CarTemplateLibrary::AbilityTemplate("AbilityNecrotosSpecial")->GetComponent<AbilityNecrotosSpecial>();
    const std::size_t back = PoolCount(special->m_ghostTemplate.Get());
    EXPECT_GE(back, 1u);
    EXPECT_EQ(back, KitTest::DistinctIdle<NecrotosSpecialGhost>(special->m_ghostTemplate.Get(), back));
}

}  // namespace
