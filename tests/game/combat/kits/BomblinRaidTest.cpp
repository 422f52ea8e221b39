/*
 * Runs a car's bombing raid in a small arena and checks how it starts, drops its bombs, ends early
 * and puts the car back on the road. Most tests call Build, start the raid through Cast or
 * AbilityActivation, and step time at kDt. They then compare the raid's own state with the trace,
 * where damage texts stand for hits and shot sounds for drops, and with the idle counts of the
 * plane and bomb pools. Others call the raid's helpers or inject clip events directly, and one
 * measures the plane's mesh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/battle/CarAnimation.h"
#include "game/progression/MetaAbility.h"
#include "tests/game/support/BomblinKitSupport.h"

namespace {

using BomblinTest::BomblinFixture;

// A power of two, so adding it up in a float loses nothing: 0.5 s is exactly 32 steps.
constexpr float kDt = 1.0f / 64.0f;

// The pointers stay null until Build runs, and RunRaidOut dereferences bomblin and raid, so a test
// that places its own cars must not use it.
class BomblinRaidTest : public BomblinFixture {
protected:
    // A Bomblin on slot 2 and four enemies on 6 to 9.
    void Build() {
        BuildBomblinArena();
        bomblin = PlaceBomblin(true, 2);
        raid = RaidOf(bomblin);
        for (int slot : {6, 7, 8, 9}) enemies.push_back(PlaceTarget(false, slot, 1000.0f));
    }
    // The raid's damage texts, one per bomb that hurt a car, in the order they landed.
    std::vector<std::string> RaidHits() const { return EntriesStartingWith("text SpecialDamage"); }
    // Without an animator the name is empty, which does not match "Idle", so RunRaidOut would then
    // step until its time is up.
    std::string StateOf(Car* car) const {
        auto* animator = car->Model()->GetGameObject()->GetComponent<Engine::Animator>();
        return animator ? std::string(animator->GetCurrentStateName(0)) : std::string();
    }
    // Steps until the raid has ended and the car is back on the road (or the time is up).
    void RunRaidOut(float seconds = 20.0f) {
        // All three conditions are needed because the raid can be over while the car is still
        // playing its landing. It returns without stepping if they already hold, and a time-out is
        // not reported, so callers check the state afterwards.
        for (float t = 0.0f; t < seconds; t += kDt) {
            if (!raid->IsRaidRunning() && bomblin->IsTargetable() && StateOf(bomblin) == "Idle") return;
            Step(kDt);
        }
    }

    Car* bomblin = nullptr;
    AbilityBomblinSpecial* raid = nullptr;
    std::vector<Car*> enemies;
};

TEST_F(BomblinRaidTest, ACastFliesOffDropsEveryBombOnEverySlotInTurnAndLandsAgain) {
    Build();
    ASSERT_NE(nullptr, raid);
    DelayedDestroy* planeTemplate = raid->m_planeShadowTemplate.Get();
    RocketRaidBomb* bombTemplate = raid->m_bombTemplate.Get();
    // Nothing was warmed up: every plane and bomb of the raid comes fresh from its pool.
    EXPECT_EQ(0u, PoolCount(planeTemplate));
    EXPECT_EQ(0u, PoolCount(bombTemplate));
    bomblin->SetEnergy(100.0f);
    ASSERT_TRUE(raid->CanCast());
    ASSERT_TRUE(raid->Cast(false));
    EXPECT_FLOAT_EQ(0.0f, bomblin->Energy());

    // The two refusal flags start true and are and-ed, so one step that allows a cast or an
    // interrupt turns them false for good. wasAway starts false and shows that the checks in the
    // loop were reached.
    bool wasAway = false, castRefusedWhileOut = true, interruptRefusedWhileAway = true;
    for (float t = 0.0f; t < 20.0f && !(wasAway && !raid->IsRaidRunning() && bomblin->IsTargetable()); t += kDt) {
        Step(kDt);
        if (!bomblin->IsTargetable()) {
            wasAway = true;
            EXPECT_TRUE(bomblin->IsDamageImmune());
            EXPECT_FALSE(bomblin->CanAttack());
            EXPECT_TRUE(bomblin->ISHUDHidden());
            // Full energy rules out a lack of it as the reason for CanCast to refuse. It is
            // emptied again before the next step so that the refill cannot pay for a second raid.
            bomblin->SetEnergy(100.0f);
            // The raid may end before the car is targetable again, so the refusal is only required
            // while it runs.
            if (raid->IsRaidRunning()) castRefusedWhileOut = castRefusedWhileOut && !raid->CanCast();
            interruptRefusedWhileAway = interruptRefusedWhileAway && !raid->CanInterrupt() && !bomblin->TryToInterrupt();
            bomblin->SetEnergy(0.0f);
        }
    }
    EXPECT_TRUE(wasAway);
    EXPECT_TRUE(castRefusedWhileOut);
    EXPECT_TRUE(interruptRefusedWhileAway);
    // The car can be targetable before its landing clip is over; this waits for "Idle".
    RunRaidOut();
    EXPECT_FALSE(raid->IsRaidRunning());
    EXPECT_TRUE(bomblin->IsTargetable());
    EXPECT_FALSE(bomblin->IsDamageImmune());
    EXPECT_TRUE(bomblin->CanAttack());
    EXPECT_FALSE(bomblin->ISHUDHidden());
    EXPECT_EQ("Idle", StateOf(bomblin));

    // Nine bombs without progression data; each slot once before any slot twice.
    const std::vector<std::string> hits = RaidHits();
    ASSERT_EQ(9u, hits.size());
    // Hits 1 to 4 must name four different cars, and so must hits 5 to 8; the ninth may fall on
    // any of them. That gives each car at least two hits and one car three.
    EXPECT_EQ(4u, std::set<std::string>(hits.begin(), hits.begin() + 4).size());
    EXPECT_EQ(4u, std::set<std::string>(hits.begin() + 4, hits.begin() + 8).size());
    for (Car* e : enemies) EXPECT_GE(std::count(hits.begin(), hits.end(), "text SpecialDamage " + e->ToString() + " 1"), 2);
    // The plane and every bomb are back in their pools, each once.
    StepSeconds(0.5f, kDt);
    EXPECT_EQ(nullptr, raid->Plane());
    EXPECT_EQ(1u, PoolCount(planeTemplate));
    const std::size_t bombs = PoolCount(bombTemplate);
    EXPECT_GE(bombs, 1u);
    std::set<RocketRaidBomb*> distinct;
    // Instances are taken out and not given back, so a bomb listed twice would come out twice and
    // make the set smaller than the count.
    for (std::size_t i = 0; i < bombs; ++i) distinct.insert(bombTemplate->GetPooledInstance<RocketRaidBomb>());
    EXPECT_EQ(bombs, distinct.size());
}

TEST_F(BomblinRaidTest, TheBombCountIsTheFlooredSecondParameter) {
    // The bomb count comes from param2 rounded down, 9.7 giving 9, but only with ability data;
    // without it param2 is ignored and the count is 9.
    struct Case {
        float param2;
        bool withMeta;
        int bombs;
    };
    Build();
    MetaAbility record;
    auto copy = std::make_shared<MetaAbilityData>();
    copy->abilityType = MetaAbilityType::Special;
    copy->abilityDamageType = MetaAbilityDamageType::Special;
    // A raw pointer to the local record, so changing param2 in the loop reaches the raid without
    // new data. The raid must let go of the data before the record goes out of scope.
    copy->record = &record;
    for (const Case& c : {Case{9.7f, true, 9}, Case{3.0f, true, 3}, Case{0.0f, false, 9}}) {
        SCOPED_TRACE(c.param2);
        record.param2 = c.param2;
        raid->SetMetaAbility(c.withMeta ? copy : nullptr);
        EXPECT_EQ(c.bombs, raid->BombCount());
        trace.Take();
        raid->AbilityActivation();
        RunRaidOut();
        StepSeconds(1.0f, kDt);
        const auto now = trace.Take();
        EXPECT_EQ(c.bombs, std::count_if(now.begin(), now.end(),
                                         [](const std::string& e) { return e.rfind("text SpecialDamage", 0) == 0; }));
    }
    raid->SetMetaAbility(nullptr);
}

TEST_F(BomblinRaidTest, ARaidWithoutLiveTargetsEndsAtOnceWithoutAPlane) {
    Build();
    for (Car* e : enemies) e->SetIsTargetable(false);
    raid->AbilityActivation();
    EXPECT_FALSE(raid->IsRaidRunning());
    EXPECT_EQ(nullptr, raid->Plane());
    StepFrames(8, kDt);
    // Told to fly back at once (the car never left, so it only plays its landing).
    EXPECT_EQ("Return", StateOf(bomblin));
    RunRaidOut();
    EXPECT_TRUE(RaidHits().empty());
    // An idle count of zero shows that no plane was spawned and quickly returned either.
    EXPECT_EQ(0u, PoolCount(raid->m_planeShadowTemplate.Get()));
}

TEST_F(BomblinRaidTest, TheLastOpponentDyingDuringTheApproachSendsThePlaneBackWithoutBombs) {
    Build();
    raid->AbilityActivation();
    ASSERT_NE(nullptr, raid->Plane());
    StepSeconds(0.5f, kDt);
    for (Car* e : enemies) e->Die();
    StepFrames(2, kDt);
    EXPECT_EQ(nullptr, raid->Plane());
    EXPECT_FALSE(raid->IsRaidRunning());
    StepSeconds(1.0f, kDt);
    EXPECT_EQ(1u, PoolCount(raid->m_planeShadowTemplate.Get()));
    // A bomb dropped before the deaths would be idle here by now, so zero means none was released.
    EXPECT_EQ(0u, PoolCount(raid->m_bombTemplate.Get()));
}

TEST_F(BomblinRaidTest, TheLastOpponentDyingDuringTheBombingEndsTheRaidAndFallingBombsHurtNobody) {
    Build();
    raid->AbilityActivation();
    for (float t = 0.0f; t < 10.0f && RaidHits().empty(); t += kDt) Step(kDt);
    ASSERT_EQ(1u, RaidHits().size());
    // Further bombs are already falling when every opponent dies: they land and hurt nobody.
    const int drops = Count("play Audio/Samples/Shot");
    // Only one bomb has hurt anybody so far, so a second shot sound means that at least one more
    // is on its way down.
    EXPECT_GT(drops, 1);
    for (Car* e : enemies) e->Die();
    RunRaidOut();
    StepSeconds(1.5f, kDt);
    EXPECT_FALSE(raid->IsRaidRunning());
    EXPECT_EQ(drops, Count("play Audio/Samples/Shot"));
    EXPECT_EQ(1u, RaidHits().size());
    // Bombs that hurt nobody must still go back: with 3 drops, 1 hit is logged but 3 bombs end up
    // idle.
    EXPECT_EQ(static_cast<std::size_t>(drops), PoolCount(raid->m_bombTemplate.Get()));
    EXPECT_EQ(1u, PoolCount(raid->m_planeShadowTemplate.Get()));
}

TEST_F(BomblinRaidTest, DropsPauseWhileEveryOpponentIsUntargetableAndThePlaneLeavesAfterAWhile) {
    Build();
    raid->AbilityActivation();
    StepSeconds(raid->m_timeToArrive + 0.1f, kDt);
    for (Car* e : enemies) e->SetIsTargetable(false);
    StepSeconds(2.0f, kDt);
    const std::size_t hitsWhileHidden = RaidHits().size();
    EXPECT_TRUE(raid->IsRaidRunning());
    // Back in sight: the drops go on, and the bombs hurt again.
    for (Car* e : enemies) e->SetIsTargetable(true);
    StepSeconds(1.5f, kDt);
    EXPECT_GT(RaidHits().size(), hitsWhileHidden);
    // Hidden for good: the plane gives up after m_maxWaitForTargets with bombs left.
    for (Car* e : enemies) e->SetIsTargetable(false);
    const std::size_t before = RaidHits().size();
    StepSeconds(raid->m_maxWaitForTargets + 2.0f, kDt);
    EXPECT_FALSE(raid->IsRaidRunning());
    // Fewer than nine hits before the targets vanished, so the raid ended through the wait limit
    // and not by finishing its hits.
    EXPECT_LT(before, 9u);
    EXPECT_EQ(before, RaidHits().size());
}

TEST_F(BomblinRaidTest, TemplatesThatHandThemselvesBackStillCompleteTheRaidAndLoseNoBomb) {
    Build();
    // The delayed-return defaults: hand back 2 s after the first start, killing the object's
    // tweens; and a fall that outlasts them by far (27.5 units at 5 per second).
    raid->m_planeShadowTemplate->m_activateOnStart = true;
    raid->m_planeShadowTemplate->m_destroyTime = 2.0f;
    raid->m_bombTemplate->m_activateOnStart = true;
    raid->m_bombTemplate->m_destroyTime = 2.0f;
    // 27.5 units at 5 per second take 5.5 s, well past the 2 s return. The 8 s stepped after the
    // raid therefore also cover a bomb released at its very end.
    raid->m_bombDropSpeed = 5.0f;
    raid->AbilityActivation();
    RunRaidOut(30.0f);
    StepSeconds(8.0f, kDt);
    EXPECT_FALSE(raid->IsRaidRunning());
    EXPECT_EQ(9u, RaidHits().size());
    EXPECT_EQ(1u, PoolCount(raid->m_planeShadowTemplate.Get()));
}

TEST_F(BomblinRaidTest, AnApproachCutShortEndsAtItsTimeOut) {
    Build();
    raid->AbilityActivation();
    StepSeconds(0.5f, kDt);
    ASSERT_NE(nullptr, raid->Plane());
    // Stops the plane in mid-approach, so its tween can no longer report the arrival. The raid has
    // to move on through m_approachTimeout and still drop all nine bombs.
    Engine::Tween::KillTarget(raid->Plane()->GetTransform());
    StepSeconds(raid->m_timeToArrive + raid->m_approachTimeout, kDt);
    RunRaidOut();
    EXPECT_FALSE(raid->IsRaidRunning());
    EXPECT_EQ(9u, RaidHits().size());
}

TEST_F(BomblinRaidTest, TheHoverOffsetSignFollowsTheApproachAndTheTeam) {
    struct Case {
        bool ally;
        ApproachDirection approach;
        float offset;
    };
    BuildBomblinArena();
    Car* ally = PlaceBomblin(true, 2);
    Car* enemy = PlaceBomblin(false, 8);
    // Approaching from the front flips the sign and so does being an enemy; for an enemy from the
    // front the two flips cancel out, giving +3 again.
    for (const Case& c : {Case{true, ApproachDirection::Back, 3.0f}, Case{true, ApproachDirection::Front, -3.0f},
                          Case{false, ApproachDirection::Back, -3.0f}, Case{false, ApproachDirection::Front, 3.0f}}) {
        director.approach = c.approach;
        AbilityBomblinSpecial* r = RaidOf(c.ally ? ally : enemy);
        r->m_planeExtraZOffset = 3.0f;
        EXPECT_FLOAT_EQ(c.offset, r->ExtraZOffset()) << c.ally << " " << static_cast<int>(c.approach);
    }
}

TEST_F(BomblinRaidTest, ABombHurtsAnOpponentInItsSlotWithinThreeLaneWidths) {
    Build();
    Car* ally = PlaceTarget(true, 4);
    const float reach = AbilityBomblinSpecial::ImpactRadiusLaneWidths * lanes->LaneWidth();
    struct Case {
        const char* name;
        int slot;
        float distance;
        bool untargetable;
        bool hurt;
    };
    // The first two cases lie 0.1 either side of the reach; the others put the bomb right on its
    // slot, so distance cannot be what spares the car. Slot 10 holds nobody and checks the null
    // victim.
    for (const Case& c : {Case{"inside", 6, reach - 0.1f, false, true}, Case{"outside", 6, reach + 0.1f, false, false},
                          Case{"untargetable", 7, 0.0f, true, false}, Case{"own team", 4, 0.0f, false, false},
                          Case{"empty slot", 10, 0.0f, false, false}}) {
        SCOPED_TRACE(c.name);
        Car* victim = lanes->TryAtPosition(c.slot);
        if (victim) victim->SetIsTargetable(!c.untargetable);
        RocketRaidBomb* bomb = raid->SpawnBomb(c.slot, 0.0f);
        ASSERT_NE(nullptr, bomb);
        EXPECT_EQ(c.slot, bomb->LanePosition());
        const Engine::Vector3 at = victim ? victim->PositionWorld() : lanes->GetAnchorPosition(c.slot, true);
        // The bomb is placed by hand and OnBombReach called directly, so the distance tested is
        // the one in the table and not the result of a fall.
        bomb->GetTransform()->SetPosition(at + Engine::Vector3(c.distance, 0.0f, 0.0f));
        trace.Take();
        raid->OnBombReach(bomb, c.slot);
        const auto now = trace.Take();
        const bool hurt = std::any_of(now.begin(), now.end(), [](const std::string& e) { return e.rfind("text SpecialDamage", 0) == 0; });
        EXPECT_EQ(c.hurt, hurt);
        if (victim) victim->SetIsTargetable(true);
    }
    (void)ally;
}

TEST_F(BomblinRaidTest, TheClipEventsTakeTheCarOffTheFieldAndBackOnIt) {
    Build();
    CarWeapons* weapons = CarWeapons::Of(bomblin);
    // Granted first, so that losing CanAttack below can only come from the clip event.
    bomblin->SetStatus(CarStatus::CAN_ATTACK);
    InjectAnimationEvent(bomblin, "Event_NotifySkills", "BecomeInvincible");
    EXPECT_TRUE(bomblin->HasStatus(CarStatus::UNTARGETABLE | CarStatus::DAMAGE_IMMUNE | CarStatus::HUD_HIDDEN));
    EXPECT_FALSE(bomblin->CanAttack());
    EXPECT_FALSE(raid->CanInterrupt());
    EXPECT_FALSE(bomblin->TryToInterrupt());
    InjectAnimationEvent(bomblin, "Event_NotifySkills", "Landed");
    EXPECT_FALSE(bomblin->HasAnyStatus(CarStatus::UNTARGETABLE | CarStatus::DAMAGE_IMMUNE | CarStatus::HUD_HIDDEN));
    EXPECT_TRUE(bomblin->CanAttack());
    EXPECT_TRUE(raid->CanInterrupt());
    EXPECT_FLOAT_EQ(AbilityBomblinSpecial::LandedAttackCooldown, weapons->AttackCooldown());
    EXPECT_EQ(0, weapons->CurrentSequenceAttackNumber());
}

// The raid's plane passes between the camera and the road, filling the road's width on the
// screen: it has the outline of a bomber (fuselage, wings, tailplane), not a slab over the road,
// and keeps the extent of the 9 x 1.2 x 6 box whose leaving the view ends the raid.
TEST_F(BomblinRaidTest, TheRaidsPlaneIsShapedLikeABomberWithinTheBoxItsTimingUses) {
    Build();
    ASSERT_NE(nullptr, raid);
    DelayedDestroy* plane = raid->m_planeShadowTemplate.Get();
    ASSERT_NE(nullptr, plane);
    const auto* renderer = plane->GetGameObject()->GetComponentInChildren<Engine::MeshRenderer>(true);
    ASSERT_TRUE(renderer && renderer->Mesh());
    const Engine::Mesh& mesh = *renderer->Mesh();
    EXPECT_EQ(mesh.GetBounds().Min(), Engine::Vector3(-4.5f, -0.6f, -3.0f));
    EXPECT_EQ(mesh.GetBounds().Max(), Engine::Vector3(4.5f, 0.6f, 3.0f));
    // Seen from above, the share of the box's footprint its triangles cover.
    const auto& vertices = mesh.Vertices();
    const auto& triangles = mesh.GetTriangles(0);
    // Projects each triangle onto the xz plane and tests the point against its three edges. Equal
    // signs mean inside; both signs are accepted because top and bottom faces wind opposite ways,
    // and zero counts as on the edge. A vertical face shrinks to a line: its three values add up
    // to zero, so it covers no point off that line.
    auto covered = [&](float x, float z) {
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const Engine::Vector3 a = vertices[triangles[t]], b = vertices[triangles[t + 1]], c = vertices[triangles[t + 2]];
            auto cross = [&](Engine::Vector3 p, Engine::Vector3 q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
            const float d0 = cross(a, b), d1 = cross(b, c), d2 = cross(c, a);
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
        }
        return false;
    };
    int inside = 0, samples = 0;
    // Samples the centres of 0.1 x 0.1 cells: 90 columns by 60 rows, 5400 points, so fewer than
    // 2700 may be covered.
    for (float x = -4.45f; x < 4.5f; x += 0.1f)
        for (float z = -2.95f; z < 3.0f; z += 0.1f, ++samples) inside += covered(x, z) ? 1 : 0;
    EXPECT_LT(inside, samples / 2) << "the plane's outline fills most of its box";
    EXPECT_TRUE(covered(0.0f, 2.9f)) << "the nose";
    EXPECT_TRUE(covered(4.4f, 0.75f) && covered(-4.4f, 0.75f)) << "the wing tips";
    EXPECT_TRUE(covered(1.5f, -2.5f)) << "the tailplane";
    // At the same z as the tailplane probe but further out, so the tail must be narrower than the
    // wings.
    EXPECT_FALSE(covered(4.0f, -2.5f)) << "no slab behind the wings";
}

}  // namespace
