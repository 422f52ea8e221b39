/*
 * Flies bullets, arcs, homing shots, lines and laser beams frame by frame and checks when they
 * arrive, what they hit and how they go back to their pools. The base fixture supplies a shooter,
 * a target and a hit effect, and the arc, homing and laser fixtures build on it with a template of
 * their own. A typical test sets up a template, takes an instance, launches it and steps time.
 * PoolCount then tells whether the flight is over: 0 while the instance is out, 1 once it is back.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/ArcProjectile.h"
#include "game/combat/Bullet.h"
#include "game/combat/HomingProjectile.h"
#include "game/effects/StalwartParticleSystem.h"
#include "tests/game/support/CombatFixture.h"

namespace {

using CombatTest::CombatFixture;
using Engine::Vector3;

// A power of two, so adding up frames is exact in a float: 64 of them make exactly 1 second.
constexpr float kDt = 1.0f / 64.0f;

class ProjectileTest : public CombatFixture {
protected:
    void SetUp() override {
        BuildCombatArena();
        source = PlaceCombatCar(true, 0);
        target = PlaceCombatCar(false, 2);
        Engine::GameObject* fxObject = Engine::GameObject::CreateTemplate("HitFX");
        fxObject->AddComponent<Engine::ParticleSystem>();
        hitFx = fxObject->AddComponent<StalwartParticleSystem>();
    }
    // Tests change the returned template before taking an instance from it. Aiming at the root
    // with the Y axis unlocked lets them work out flight times from the target's world position
    // alone.
    Bullet* NewBulletTemplate() {
        // Pools go by template name: each template gets its own.
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Bullet" + std::to_string(m_templates++));
        auto* b = t->AddComponent<Bullet>();
        b->m_fxToSpawnOnHit = hitFx;
        b->m_hitSFX = Sample("hit");
        b->m_travelToTargetRoot = true;
        b->m_lockYAxis = false;
        return b;
    }
    // Hit effects taken out of their pool so far (each is back after its second).
    std::size_t EffectsShown() {
        // The wait moves the whole scene on by 1.1 seconds, so checks that depend on the present
        // moment belong before this call. An effect still playing is not in the pool and would not
        // be counted.
        StepSeconds(1.1f, kDt);
        return PoolCount(hitFx);
    }
    Car* source = nullptr;
    Car* target = nullptr;
    StalwartParticleSystem* hitFx = nullptr;
    // Numbers the names within one test, Bullet0, Bullet1 and so on. GoogleTest builds a new
    // fixture for each test, which starts it at 0 again.
    int m_templates = 0;
};

// One row of the flight table. With `fixed` set, `fixedTime` decides the arrival and `speed`
// matters only by being zero or not: 40 units at speed 1 still arrive after 0.5 seconds.
struct FlightCase {
    const char* name;
    float speed;
    bool fixed;
    float fixedTime;
    float startDelay;
    float distance;
    float arrivesAt;  // seconds; below 0: never
};

TEST_F(ProjectileTest, BulletFlights) {
    // Without a fixed time the arrival is the delay plus distance over speed. The third row gives
    // 0.25 + 5 / 10 = 0.75 seconds.
    const FlightCase cases[] = {
        {"at its speed", 10.0f, false, 0.0f, 0.0f, 10.0f, 1.0f},
        {"in a fixed time whatever the distance", 1.0f, true, 0.5f, 0.0f, 40.0f, 0.5f},
        {"after its start delay", 10.0f, false, 0.0f, 0.25f, 5.0f, 0.75f},
        {"a fixed time of 0 is there at once", 1.0f, true, 0.0f, 0.0f, 40.0f, 0.0f},
        {"a speed of 0 never moves", 0.0f, true, 0.5f, 0.0f, 10.0f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new template for each row means a new pool, so the counts of 0 or 1 below speak of
        // this row's bullet alone.
        Bullet* t = NewBulletTemplate();
        t->m_bulletSpeed = c.speed;
        t->m_useFixedTravelTime = c.fixed;
        t->m_fixedTravelTime = c.fixedTime;
        t->m_startDelay = c.startDelay;
        // The rows share one target. Its hit points are filled up again because any drop below 100
        // is what marks the arrival.
        target->SetHitPoints(100.0f);
        target->SetPositionWorld({0, 0, c.distance});
        Bullet* b = t->GetPooledInstance<Bullet>();
        b->Initialize(source, target, {0, 0, 0}, {});
        float arrived = -1.0f;
        // `arrived` stays negative until the hit, which also ends the loop. The 2 second limit is
        // there for the row that never arrives and is twice the longest expected flight.
        for (float s = 0.0f; s < 2.0f && arrived < 0.0f; s += kDt) {
            Step(kDt);
            // Looks only at frames that end before the delay is over. For 0.25 seconds those are
            // the first 15, since the 16th ends exactly at 0.25. Until then the bullet waits at
            // its start, already facing the target along +Z.
            if (c.startDelay > 0.0f && s + kDt < c.startDelay) {
                EXPECT_EQ(Vector3(0, 0, 0), b->GetTransform()->Position());
                EXPECT_NEAR(1.0f, Vector3::Dot(b->GetTransform()->Forward(), Vector3::Forward()), 1e-4f);
            }
            if (target->HitPoints() < 100.0f) arrived = s + kDt;
        }
        if (c.arrivesAt < 0.0f) {
            EXPECT_LT(arrived, 0.0f);
            // A bullet that cannot move stays out: nothing has returned it to the pool by the end
            // of the loop.
            EXPECT_EQ(0u, PoolCount(t));
        } else {
            // A hit is noticed only at the end of a frame, hence a tolerance of just over one
            // frame. Even a fixed time of 0 is seen at 1/64 second, not at 0.
            EXPECT_NEAR(c.arrivesAt, arrived, 1.01f * kDt);
            EXPECT_EQ(1u, PoolCount(t));
        }
    }
}

TEST_F(ProjectileTest, AKillingHitEndsTheBulletOnceWithOneEffect) {
    Bullet* t = NewBulletTemplate();
    // 100 units a second is about 1.56 units a frame, so the target 1 unit away is within reach of
    // the first frame. The other two frames would bring out a second ending.
    t->m_bulletSpeed = 100.0f;
    target->SetHitPoints(1.0f);
    target->SetPositionWorld({0, 0, 1});
    Bullet* b = t->GetPooledInstance<Bullet>();
    b->Initialize(source, target, {0, 0, 0}, {});
    // Take() also empties the trace, so the count below covers only what happens from here on.
    trace.Take();
    StepFrames(3, kDt);
    ASSERT_TRUE(target->IsDead());
    const auto entries = trace.Take();
    EXPECT_EQ(1, std::count(entries.begin(), entries.end(), "play hit"));
    EXPECT_TRUE(b->HasEnded());
    EXPECT_EQ(1u, PoolCount(t));
    EXPECT_EQ(1u, EffectsShown());
    // Had the bullet been returned twice, both calls would hand out the same object. The first
    // must give the old bullet back and the second a different one.
    Bullet* first = t->GetPooledInstance<Bullet>();
    Bullet* second = t->GetPooledInstance<Bullet>();
    EXPECT_EQ(b, first);
    EXPECT_NE(first, second);
}

// The hit of a basic shot charges the shooter's special by its ability's energy; the car hit
// gains nothing.
TEST_F(ProjectileTest, AHitGivesItsShooterTheEnergyOfItsAbility) {
    MetaAbilityData basic;
    basic.abilityType = MetaAbilityType::Basic;
    basic.unavoidable = true;
    basic.energyOnHit = 7.0f;
    Bullet* t = NewBulletTemplate();
    t->m_bulletSpeed = 100.0f;
    target->SetHitPoints(100.0f);
    target->SetPositionWorld({0, 0, 1});
    source->SetEnergy(0.0f);
    target->SetEnergy(0.0f);
    Bullet* b = t->GetPooledInstance<Bullet>();
    // The last argument is the ability the hit is credited to, and its 7 energy is what the
    // shooter must end up with.
    b->Initialize(source, target, {0, 0, 0}, {}, &basic);
    StepFrames(3, kDt);
    // Proves that the hit landed before energy is compared. Without it, the target's energy of 0
    // would also fit a bullet that missed.
    ASSERT_LT(target->HitPoints(), 100.0f);
    ASSERT_FALSE(target->IsDead());
    EXPECT_FLOAT_EQ(source->Energy(), 7.0f);
    EXPECT_FLOAT_EQ(target->Energy(), 0.0f);
}

TEST_F(ProjectileTest, ATargetKilledInFlightEndsTheBulletWhereItIsWithoutDamage) {
    Bullet* t = NewBulletTemplate();
    t->m_bulletSpeed = 1.0f;
    target->SetPositionWorld({0, 0, 10});
    Bullet* b = t->GetPooledInstance<Bullet>();
    b->Initialize(source, target, {0, 0, 0}, {});
    // Half a second at speed 1 covers about half a unit of the 10, so the bullet is still well on
    // its way when the target dies.
    StepSeconds(0.5f, kDt);
    const Vector3 where = b->GetTransform()->Position();
    trace.Take();
    target->Die();
    // No frame is stepped after Die(), so the bullet has to end within that call. Neither the hit
    // sound nor an entry starting with "text" may show up.
    const auto entries = trace.Take();
    EXPECT_EQ(0, std::count(entries.begin(), entries.end(), "play hit"));
    EXPECT_EQ(0, std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.rfind("text", 0) == 0; }));
    EXPECT_EQ(1u, PoolCount(t));
    EXPECT_EQ(where, b->GetTransform()->Position());
    // Ending early still shows the hit effect, although no damage is done and no sound played.
    EXPECT_EQ(1u, EffectsShown());
}

TEST_F(ProjectileTest, ARefusedInitializeEndsTheBulletAtOnceAndOverridesAreCleared) {
    Bullet* t = NewBulletTemplate();
    MetaAbilityData ability;
    // The target has to be dead before Initialize, which then ends the bullet and pools it within
    // the same call.
    target->Die();
    Bullet* b = t->GetPooledInstance<Bullet>();
    b->Initialize(source, target, {0, 0, 0}, {}, &ability, 2.0f);
    EXPECT_TRUE(b->HasEnded());
    EXPECT_EQ(1u, PoolCount(t));
    EXPECT_EQ(1u, EffectsShown());
    Car* other = PlaceCombatCar(false, 4);
    // The pool hands out the same object again, and its ended state must have been reset by then.
    Bullet* again = t->GetPooledInstance<Bullet>();
    ASSERT_EQ(b, again);
    EXPECT_FALSE(again->HasEnded());
    again->Initialize(source, other, {0, 0, 0}, {}, &ability, 2.0f);
    // The override is the caller's own pointer, not a copy, so the ability has to outlive the
    // flight.
    EXPECT_EQ(&ability, again->abilityOverride);
    // The death ends the second flight, and with it both overrides must go, or the next user of
    // this pooled bullet would inherit them.
    other->Die();
    EXPECT_EQ(nullptr, again->abilityOverride);
    EXPECT_FALSE(again->multiplierOverride.has_value());
}

// Notes the cars that get through the overlap filter instead of damaging them. The override does
// not call the base OnHit.
class RecordingLine : public LineProjectile {
public:
    RecordingLine() = default;
    // Copies the base part only, so a copy starts with an empty `hits`.
    RecordingLine(const RecordingLine& o) : LineProjectile(o) {}
    std::vector<Car*> hits;
    void OnHit(Car* car, Engine::Collider*) override { hits.push_back(car); }
};

TEST_F(ProjectileTest, OverlapsReachOnHitOnlyForCarLayersUnderACarContainer) {
    // The mask has one bit per layer: 1 << 8 lets layer 8 through and keeps out layer 0.
    settingsManager->Data()->carLayerMask = 1 << 8;
    Engine::GameObject* projectile = Engine::GameObject::Create("Line");
    auto* line = projectile->AddComponent<RecordingLine>();
    Engine::GameObject* loose = Engine::GameObject::Create("Loose");
    Engine::GameObject* looseChild = Engine::GameObject::Create("Collider", loose->GetTransform());
    // On a car layer, but with no CarContainer above it, so this collider passes the first
    // condition and fails the second.
    looseChild->SetLayer(8);
    auto* looseCollider = looseChild->AddComponent<Engine::BoxCollider>();
    Engine::Collider* carCollider = target->Collider();
    ASSERT_NE(nullptr, carCollider);
    line->OnOverlapEnterReceived(looseCollider);
    line->OnOverlapEnterReceived(carCollider);  // layer 0: not a car layer
    // The same collider moves to layer 8 and now meets both conditions. It is the only one of the
    // three direct overlaps to be recorded.
    carCollider->GetGameObject()->SetLayer(8);
    line->OnOverlapEnterReceived(carCollider);
    EXPECT_EQ(std::vector<Car*>{target}, line->hits);
    // A child collider forwards its overlaps to the projectile.
    auto* forwarder = Engine::GameObject::Create("Blade", projectile->GetTransform())->AddComponent<SendCollisionEvents>();
    forwarder->m_target = projectile->GetTransform();
    forwarder->OnTriggerEnter(carCollider);
    // The same car appears twice: the overlap path does not drop repeats by itself.
    EXPECT_EQ((std::vector<Car*>{target, target}), line->hits);
    // The hit list is separate from the overlaps recorded above, so the first add still succeeds.
    // A repeat and a null car are both turned down with false.
    EXPECT_TRUE(line->AddToHitList(target));
    EXPECT_FALSE(line->AddToHitList(target));
    EXPECT_FALSE(line->AddToHitList(nullptr));
}

TEST_F(ProjectileTest, ALaunchFliesOutAndBackAndClearsTheHitsForTheReturn) {
    Engine::GameObject* hand = Engine::GameObject::Create("Hand");
    hand->GetTransform()->SetPosition({1, 0, 0});
    auto* line = Engine::GameObject::Create("Hammer")->AddComponent<RecordingLine>();
    // Stands for a leftover of an earlier throw, which Launch has to clear.
    line->AddToHitList(target);
    line->Launch(hand->GetTransform(), {1, 0, 8}, 0.5f, true, true, [this] { trace.Add("reach"); },
                 [this] { trace.Add("return"); });
    EXPECT_FALSE(line->WasCarAlreadyHit(target));
    EXPECT_EQ(Vector3(1, 0, 0), line->GetTransform()->Position());
    // Added again during the way out, so that the check after the reach shows the list being
    // cleared a second time. This is what lets the return hit the same car again.
    line->AddToHitList(target);
    trace.Take();
    // Each leg lasts 0.5 seconds. The two spare frames get past the turn, yet leave the return far
    // from finished, so only "reach" may be in the trace.
    StepSeconds(0.5f + 2 * kDt, kDt);
    EXPECT_EQ(std::vector<std::string>{"reach"}, trace.Take());
    EXPECT_FALSE(line->WasCarAlreadyHit(target));
    hand->GetTransform()->SetPosition({2, 0, 0});  // the return follows the moving start
    StepSeconds(0.5f + 2 * kDt, kDt);
    EXPECT_EQ(std::vector<std::string>{"return"}, trace.Take());
    EXPECT_EQ(Vector3(2, 0, 0), line->GetTransform()->Position());
}

// Writes the reach and the return to the pool into the test's trace. Both overrides call the base
// first, so whatever the base method itself traces comes before their own entry.
class RecordingArc : public ArcProjectile {
public:
    RecordingArc() = default;
    // `log` must be copied along, or an instance made from the template would have a null log and
    // leave no entries.
    RecordingArc(const RecordingArc& o) : ArcProjectile(o), log(o.log) {}
    TestSupport::Recorder* log = nullptr;
    void OnReach() override {
        ArcProjectile::OnReach();
        if (log) log->Add("OnReach");
    }
    void OnReturnToPool() override {
        ArcProjectile::OnReturnToPool();
        if (log) log->Add("pooled");
    }
};

class ArcTest : public ProjectileTest {
protected:
    RecordingArc* NewArcTemplate() {
        // The name is fixed and pools go by template name, so a test should call this just once.
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Arc");
        auto* a = t->AddComponent<RecordingArc>();
        a->log = &trace;
        a->m_reachSFX = Sample("land");
        return a;
    }
    std::function<void()> Callback() {
        return [this] { trace.Add("callback"); };
    }
};

TEST_F(ArcTest, ATargetFlightStartsAtTheStartLandsOnTheAimAndCallsBackInOrder) {
    RecordingArc* t = NewArcTemplate();
    Engine::Transform* root = target->Container()->GetTransform();
    root->SetPosition({0, 0, 10});
    RecordingArc* arc = t->GetPooledInstance<RecordingArc>();
    // The arguments after the callback are a height of 3 and a flight time of 1 second.
    ASSERT_TRUE(arc->Launch({0, 0, 0}, root, Callback(), 3.0f, 1.0f, source));
    EXPECT_EQ(Vector3(0, 0, 0), arc->GetTransform()->Position());
    trace.Take();
    StepSeconds(0.5f, kDt);
    // Halfway through, the arc is at half the height argument: 3 gives about 1.5, with both ends
    // of the flight at y = 0.
    EXPECT_NEAR(3.0f / 2.0f, arc->GetTransform()->Position().y, 0.2f);
    StepSeconds(0.6f, kDt);
    // The order is part of the contract: the callback runs first and the pool gets the arc last,
    // so it is not free for reuse while the landing is still being handled.
    EXPECT_EQ((std::vector<std::string>{"callback", "play land", "OnReach", "pooled"}), trace.Take());
    EXPECT_EQ(Vector3(0, 0, 10), arc->GetTransform()->Position());
    EXPECT_FALSE(arc->IsLaunched());
    EXPECT_EQ(1u, PoolCount(t));
}

TEST_F(ArcTest, ACarThatDiesHalfWayLeavesTheAimWhereItDied) {
    RecordingArc* t = NewArcTemplate();
    Engine::Transform* root = target->Container()->GetTransform();
    root->SetPosition({0, 0, 10});
    RecordingArc* arc = t->GetPooledInstance<RecordingArc>();
    arc->Launch({0, 0, 0}, root, Callback(), 2.0f, 1.0f, source);
    StepSeconds(0.5f, kDt);
    target->Die();
    // Moved after the death, so an arc still following the transform would land at (5, 0, 20) and
    // not where the car died.
    root->SetPosition({5, 0, 20});
    StepSeconds(0.6f, kDt);
    EXPECT_EQ(Vector3(0, 0, 10), arc->GetTransform()->Position());
    EXPECT_EQ(1, std::count(trace.Entries().begin(), trace.Entries().end(), "callback"));
}

TEST_F(ArcTest, RefusedLaunchesNeverCallBackAndNeverPoisonThePool) {
    RecordingArc* t = NewArcTemplate();
    RecordingArc* arc = t->GetPooledInstance<RecordingArc>();
    // A flight time of 0 is refused, and the instance goes back to the pool without calling back.
    EXPECT_FALSE(arc->Launch({0, 0, 0}, Vector3(0, 0, 5), Callback(), 1.0f, 0.0f, source));
    EXPECT_EQ(1u, PoolCount(t));
    arc = t->GetPooledInstance<RecordingArc>();
    ASSERT_TRUE(arc->Launch({0, 0, 0}, Vector3(0, 0, 5), Callback(), 1.0f, 0.5f, source));
    // A second launch during a flight is refused too, but here the arc must stay out of the pool
    // and keep its first aim, z = 5 and not 9.
    EXPECT_FALSE(arc->Launch({0, 0, 0}, Vector3(0, 0, 9), Callback(), 1.0f, 0.5f, source));
    EXPECT_EQ(0u, PoolCount(t));  // the first flight goes on
    StepSeconds(0.6f, kDt);
    EXPECT_EQ(1, std::count(trace.Entries().begin(), trace.Entries().end(), "callback"));
    EXPECT_EQ(Vector3(0, 0, 5), arc->GetTransform()->Position());
    RecordingArc* reused = t->GetPooledInstance<RecordingArc>();
    ASSERT_EQ(arc, reused);
    EXPECT_FALSE(reused->IsLaunched());
    EXPECT_TRUE(reused->Launch({0, 0, 0}, Vector3(0, 0, 1), Callback(), 1.0f, 0.25f, source));
    StepSeconds(0.3f, kDt);
    // The trace has not been emptied in this test, so the total is 2: one callback for each
    // accepted launch and none for the two refused.
    EXPECT_EQ(2, std::count(trace.Entries().begin(), trace.Entries().end(), "callback"));
}

TEST_F(ArcTest, ATimeScaleIndependentFlightKeepsRealTimeWhileFrozen) {
    RecordingArc* t = NewArcTemplate();
    t->m_timescaleIndependant = true;
    RecordingArc* arc = t->GetPooledInstance<RecordingArc>();
    arc->Launch({0, 0, 0}, Vector3(0, 0, 5), Callback(), 1.0f, 2.0f, source);
    // With game time stopped, only real time can move the arc. It is still flying after 1.9 of its
    // 2 seconds and has landed by 2.05.
    Engine::Time::SetTimeScale(0.0f);
    StepSeconds(1.9f, kDt);
    EXPECT_TRUE(arc->IsLaunched());
    StepSeconds(0.15f, kDt);
    EXPECT_FALSE(arc->IsLaunched());
    // The time scale is global, so it is set back before the test ends.
    Engine::Time::SetTimeScale(1.0f);
}

class HomingTest : public ProjectileTest {
protected:
    HomingProjectile* NewHoming() {
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Ghost");
        homingTemplate = t->AddComponent<HomingProjectile>();
        return homingTemplate->GetPooledInstance<HomingProjectile>();
    }
    // Kept beside the instance because pool counts and later instances are asked for through the
    // template.
    HomingProjectile* homingTemplate = nullptr;
};

TEST_F(HomingTest, ItArrivesWithinItsRadius) {
    HomingProjectile* h = NewHoming();
    h->SetPosition({0, 1, 0});
    // 0.51 away is just too far to arrive. The next target is set exactly 0.5 ahead of wherever
    // the projectile is by then, and that one counts as reached.
    h->SetTarget(Vector3(0, 1, 0.51f));
    Step(kDt);
    EXPECT_EQ(0u, PoolCount(homingTemplate));
    h->SetTarget(Vector3(0, 1, 0.5f + h->position().z));
    Step(kDt);
    EXPECT_EQ(1u, PoolCount(homingTemplate));
    EXPECT_FALSE(h->HasTarget());
}

TEST_F(HomingTest, ItSlowsWhileTurningAwayAndNeverExceedsItsLimits) {
    HomingProjectile* h = NewHoming();
    h->m_linearVelocityStart = 1.0f;
    h->SetStartVelocity();
    h->m_angularVelocityMax = 0.0f;  // never turns
    h->SetPosition({0, 1, 0});
    h->SetTarget(Vector3(0, 1, -50));  // behind it
    StepSeconds(0.5f, kDt);
    // Facing away costs 1 unit of speed per second, so 1 has dropped to about 0.5 after half a
    // second. Another full second would take it below zero, but it stops at 0.
    EXPECT_NEAR(0.5f, h->Velocity(), 1.01f * kDt);
    StepSeconds(1.0f, kDt);
    EXPECT_FLOAT_EQ(0.0f, h->Velocity());
    h->SetTarget(Vector3(0, 1, 50));  // ahead
    StepSeconds(3.0f, kDt);
    // Three seconds facing the target bring the speed back to exactly 1 and not beyond.
    EXPECT_FLOAT_EQ(1.0f, h->Velocity());
    h->m_decelerateIfNotFacingTarget = false;
    h->SetTarget(Vector3(0, 1, -50));
    Step(kDt);
    EXPECT_FLOAT_EQ(1.0f, h->Velocity());
    EXPECT_FLOAT_EQ(0.0f, h->AngularVelocity());
}

TEST_F(HomingTest, ItNeverSinksBelowItsFloor) {
    HomingProjectile* h = NewHoming();
    h->m_linearVelocityStart = 1.0f;
    h->m_angularVelocityStart = 2.0f;
    h->SetStartVelocity();
    h->SetStartAngularVelocity();
    h->SetPosition({0, 1, 0});
    // The target lies below the floor, so the projectile keeps being drawn downwards. Over 200
    // frames, about 3.1 seconds, it must settle at a height of 0.6.
    h->SetTarget(Vector3(0, -5, 3));
    for (int i = 0; i < 200; ++i) {
        Step(kDt);
        ASSERT_GE(h->position().y, 0.6f - 1e-5f);
    }
    EXPECT_NEAR(0.6f, h->position().y, 1e-4f);
}

TEST_F(HomingTest, ADeadTargetIsLeftAtItsLastPointUnlessAskedToFollowIt) {
    HomingProjectile* h = NewHoming();
    CarContainer* container = target->Container();
    container->GetTransform()->SetPosition({0, 1, 20});
    h->SetPosition({0, 1, 0});
    h->SetTarget(container);
    // This frame is needed while the car is alive: it records (0, 1, 20), the point kept after the
    // death.
    Step(kDt);
    target->Die();
    container->GetTransform()->SetPosition({10, 1, 40});
    Step(kDt);
    EXPECT_EQ(Vector3(0, 1, 20), h->LastTargetPosition());
    h->m_goToLastPositionIfNotValidTarget = false;
    Step(kDt);
    EXPECT_EQ(Vector3(10, 1, 40), h->LastTargetPosition());
}

TEST_F(HomingTest, AReusedProjectileStartsFromItsNewTargetNotItsOldFlight) {
    HomingProjectile* h = NewHoming();
    h->SetPosition({0, 1, 0});
    h->SetTarget(Vector3(0, 1, 30));
    Step(kDt);
    // Ends the first flight by hand, which puts the projectile back in the pool with a last point
    // of (0, 1, 30) behind it.
    h->OnReach();
    target->SetIsTargetable(false);
    target->Container()->GetTransform()->SetPosition({7, 1, 7});
    HomingProjectile* again = homingTemplate->GetPooledInstance<HomingProjectile>();
    ASSERT_EQ(h, again);
    again->SetTarget(target->Container());
    Step(kDt);
    // Reading (0, 1, 30) here would mean that the old flight had leaked into the new one.
    EXPECT_EQ(Vector3(7, 1, 7), again->LastTargetPosition());
}

TEST_F(HomingTest, WithoutATargetItReportsAndGoesBack) {
    HomingProjectile* h = NewHoming();
    h->m_spawnOnDestroy = hitFx;
    Step(kDt);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "This projectile has no target - returning to pool."));
    EXPECT_EQ(1u, PoolCount(homingTemplate));
    EXPECT_EQ(1u, EffectsShown());
}

class LaserTest : public ProjectileTest {
protected:
    LaserFX* NewLaser(float duration) {
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Laser");
        // The line sits on a child of the template and exists before LaserFX is added.
        Engine::GameObject::Create("Line", t->GetTransform())->AddComponent<Engine::LineRenderer>();
        laserTemplate = t->AddComponent<LaserFX>();
        laserTemplate->m_fadeDuration = duration;
        return laserTemplate->GetPooledInstance<LaserFX>();
    }
    LaserFX* laserTemplate = nullptr;
};

TEST_F(LaserTest, TheBeamFollowsItsStartAndFadesOutBeforeGoingBack) {
    LaserFX* laser = NewLaser(0.25f);
    Engine::GameObject* muzzle = Engine::GameObject::Create("Muzzle");
    laser->Set(muzzle->GetTransform(), {0, 0, 10});
    // Moved after Set: the beam's first point follows the transform, while its second stays at the
    // position given.
    muzzle->GetTransform()->SetPosition({1, 2, 3});
    StepSeconds(0.125f, kDt);
    Engine::LineRenderer* line = laser->Line();
    EXPECT_EQ(Vector3(1, 2, 3), line->GetPosition(0));
    EXPECT_EQ(Vector3(0, 0, 10), line->GetPosition(1));
    // 0.125 of 0.25 seconds is half the fade, so alpha is about 0.5. One frame changes it by
    // 0.0625, which sets the tolerance.
    EXPECT_NEAR(0.5f, line->StartColor().a, 1.01f * kDt / 0.25f);
    EXPECT_EQ(0u, PoolCount(laserTemplate));
    StepSeconds(0.14f, kDt);
    EXPECT_EQ(1u, PoolCount(laserTemplate));
    EXPECT_FLOAT_EQ(0.0f, line->EndColor().a);
}

TEST_F(LaserTest, AZeroDurationEndsOnTheFirstFrameInTheEndColour) {
    LaserFX* laser = NewLaser(0.0f);
    laser->Set(source->GetTransform(), {0, 0, 1});
    // With no fade time, a single frame must both apply the transparent end colour and return the
    // laser.
    Step(kDt);
    EXPECT_EQ(1u, PoolCount(laserTemplate));
    EXPECT_FLOAT_EQ(0.0f, laser->Line()->StartColor().a);
}

}  // namespace
