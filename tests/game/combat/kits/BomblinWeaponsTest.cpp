#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/Transform.h"
#include "game/battle/CarAnimation.h"
#include "game/progression/MetaAbility.h"
#include "tests/game/support/BomblinKitSupport.h"
#include "tests/game/support/KitBattleSupport.h"

namespace {

using BomblinTest::BomblinFixture;
using BomblinTest::TracedBomb;

constexpr float kDt = 1.0f / 64.0f;

std::string Fixed(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::fabs(v) < 0.005f ? 0.0f : v);
    return text;
}

std::string Land(const char* kind, Engine::Vector3 p) { return std::string("land ") + kind + " " + Fixed(p.x) + " " + Fixed(p.z); }

class BomblinWeaponsTest : public BomblinFixture {
protected:
    // Throws one primary bomb at `target` and steps until every bomb of the throw has landed.
    void ThrowAndLand(Car* bomblin, Car* target) {
        WeaponsOf(bomblin)->ThrowBomb(target);
        StepSeconds(WeaponsOf(bomblin)->m_projectileTravelTime + WeaponsOf(bomblin)->m_secondaryProjectileTravelTime + 0.2f,
                    kDt);
    }
    std::vector<std::string> Hits() const { return EntriesStartingWith("text PhysicalDamage"); }
    static std::string HitOf(Car* car) { return "text PhysicalDamage " + car->ToString() + " 1"; }
};

// What the primary bomb finds in the slot it was aimed at when it lands.
struct PrimaryCase {
    const char* name;
    // What stands in the aimed slot 7 at landing: nothing, the aimed enemy, a newcomer, an ally.
    enum class Occupant { Empty, Aimed, Newcomer, Ally } occupant;
    bool throwerCharmed;
    bool waveChanged;
    bool primaryHurt;
    int secondaryLandings;
};

class BomblinPrimaryLanding : public BomblinWeaponsTest, public ::testing::WithParamInterface<PrimaryCase> {};

TEST_P(BomblinPrimaryLanding, HurtsWhoeverStandsInTheSlotWhenItLands) {
    const PrimaryCase& c = GetParam();
    BuildBomblinArena();
    Car* bomblin = PlaceBomblin(true, 2);
    TraceBombs(bomblin);
    Car* aimed = PlaceTarget(false, 7);
    Car* other = nullptr;
    WeaponsOf(bomblin)->ThrowBomb(aimed);
    StepSeconds(0.5f, kDt);
    switch (c.occupant) {
        case PrimaryCase::Occupant::Empty: MoveTarget(aimed, 11); break;
        case PrimaryCase::Occupant::Aimed: break;
        case PrimaryCase::Occupant::Newcomer:
            MoveTarget(aimed, 11);
            other = PlaceTarget(false, 7);
            break;
        case PrimaryCase::Occupant::Ally:
            MoveTarget(aimed, 11);
            other = PlaceTarget(true, 7);
            break;
    }
    if (c.throwerCharmed) bomblin->SetIsCharmed(true);
    if (c.waveChanged) wave = 2;
    StepSeconds(2.0f, kDt);

    Car* inSlot = other ? other : (c.occupant == PrimaryCase::Occupant::Aimed ? aimed : nullptr);
    std::vector<std::string> expected;
    if (c.primaryHurt) expected.push_back(HitOf(inSlot));
    EXPECT_EQ(expected, Hits());
    EXPECT_EQ(1, Count("land primary"));
    EXPECT_EQ(c.secondaryLandings, Count("land secondary"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BomblinPrimaryLanding,
    ::testing::Values(PrimaryCase{"EmptySlot", PrimaryCase::Occupant::Empty, false, false, false, 0},
                      PrimaryCase{"AimedCarStillThere", PrimaryCase::Occupant::Aimed, false, false, true, 2},
                      PrimaryCase{"NewcomerIsHit", PrimaryCase::Occupant::Newcomer, false, false, true, 2},
                      PrimaryCase{"AllySpared", PrimaryCase::Occupant::Ally, false, false, false, 0},
                      PrimaryCase{"CharmedThrowerHitsAlly", PrimaryCase::Occupant::Ally, true, false, true, 2},
                      PrimaryCase{"EarlierWaveHurtsNobody", PrimaryCase::Occupant::Aimed, false, true, false, 2}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(BomblinWeaponsTest, TheClipThrowsAtTheCurrentTargetsSlotAnchor) {
    BuildBomblinArena();
    Car* bomblin = PlaceBomblin(true, 2);
    TraceBombs(bomblin);
    Car* target = PlaceTarget(false, 6);
    WeaponsOf(bomblin)->SetCurrentTarget(target);
    InjectAnimationEvent(bomblin, "Event_NotifyCarWeapons", "ThrowBomb");
    const Engine::Vector3 anchor = lanes->GetAnchorPosition(6, false);
    StepSeconds(WeaponsOf(bomblin)->m_projectileTravelTime + 0.1f, kDt);
    EXPECT_EQ((std::vector<std::string>{Land("primary", anchor)}), EntriesStartingWith("land primary"));
    EXPECT_EQ((std::vector<std::string>{HitOf(target)}), Hits());

    // Without a target, a template or a slot nothing is thrown.
    WeaponsOf(bomblin)->SetCurrentTarget(nullptr);
    InjectAnimationEvent(bomblin, "Event_NotifyCarWeapons", "ThrowBomb");
    Car* offGrid = PlaceTarget(false, 8);
    lanes->FreeLanePosition(offGrid);
    dynamic_cast<ArenaTest::FakeMovement*>(offGrid->Movement())->lanePosition = -999;
    WeaponsOf(bomblin)->ThrowBomb(offGrid);
    StepSeconds(3.0f, kDt);
    EXPECT_EQ(1, Count("land primary"));
}

// Where the two secondary bombs land: x and z offsets from the primary landing point S.
struct GeometryCase {
    const char* name;
    int thrower;
    int primary;
    // A team mate of the primary victim in the partner slot, or the thrower there (charmed).
    enum class Partner { None, TeamMate, Thrower } partner;
    // "side": x offsets the side bomb may land at (in lane widths), at S's z.
    std::vector<float> sideDx;
    // The slots the bomb one lane further may aim at; empty: off the grid, one lane length on.
    std::vector<int> beyondSlots;
    float offGridDz;
};

class BomblinSecondaryGeometry : public BomblinWeaponsTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(BomblinSecondaryGeometry, SideAndBeyondBombsLandWhereTheLanesSay) {
    const GeometryCase& c = GetParam();
    BuildBomblinArena();
    Car* bomblin = PlaceBomblin(true, c.thrower);
    TraceBombs(bomblin);
    const bool primaryIsAlly = c.partner == GeometryCase::Partner::Thrower;
    if (primaryIsAlly) bomblin->SetIsCharmed(true);
    Car* primary = PlaceTarget(primaryIsAlly, c.primary);
    if (c.partner == GeometryCase::Partner::TeamMate) PlaceTarget(primaryIsAlly, c.primary ^ 1);
    // Bombs are sent on only while the thrower has opponents.
    if (primaryIsAlly) PlaceTarget(false, 11);
    const Engine::Vector3 s = lanes->GetAnchorPosition(c.primary, false);
    const float width = lanes->LaneWidth();
    // The side bomb.
    std::vector<std::string> side;
    if (c.partner == GeometryCase::Partner::TeamMate) {
        side.push_back(Land("secondary", lanes->GetAnchorPosition(c.primary ^ 1, true)));
    } else {
        for (float dx : c.sideDx) {
            Engine::Vector3 p =
                c.partner == GeometryCase::Partner::Thrower ? lanes->GetAnchorPosition(c.primary ^ 1, true) : s;
            p.x += dx * width;
            side.push_back(Land("secondary", p));
        }
    }
    // The bomb one lane further.
    std::vector<std::string> beyond;
    for (int slot : c.beyondSlots) beyond.push_back(Land("secondary", lanes->GetAnchorPosition(slot, false)));
    if (c.beyondSlots.empty())
        beyond.push_back(Land("secondary", s + Engine::Vector3(0.0f, 0.0f, c.offGridDz * lanes->LaneLength())));
    auto in = [](const std::vector<std::string>& set, const std::string& e) {
        return std::find(set.begin(), set.end(), e) != set.end();
    };
    std::set<std::string> seen;
    for (int round = 0; round < 8; ++round) {
        trace.Take();
        ThrowAndLand(bomblin, primary);
        std::vector<std::string> now;
        for (const std::string& e : trace.Take())
            if (e.rfind("land secondary", 0) == 0) now.push_back(e);
        ASSERT_EQ(2u, now.size()) << round;
        const bool matches = (in(side, now[0]) && in(beyond, now[1])) || (in(side, now[1]) && in(beyond, now[0]));
        EXPECT_TRUE(matches) << now[0] << " / " << now[1];
        seen.insert(now.begin(), now.end());
    }
    // Nobody else stands where these bombs land: only the primary victim was hurt.
    if (c.partner != GeometryCase::Partner::TeamMate) {
        for (const std::string& e : Hits()) EXPECT_EQ(HitOf(primary), e);
    }
    // Both random choices come up over the rounds (alone: the side bomb goes either way).
    if (c.partner == GeometryCase::Partner::None) {
        EXPECT_GE(seen.size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BomblinSecondaryGeometry,
    ::testing::Values(
        GeometryCase{"AloneInItsLane", 2, 6, GeometryCase::Partner::None, {-0.25f, 0.25f}, {8, 9}, 0.0f},
        GeometryCase{"WithATeamMate", 2, 6, GeometryCase::Partner::TeamMate, {}, {8, 9}, 0.0f},
        GeometryCase{"BackLaneGoesOffTheGrid", 2, 10, GeometryCase::Partner::None, {-0.25f, 0.25f}, {}, 1.0f},
        GeometryCase{"SeenFromBehindGoesTheOtherWay", 10, 4, GeometryCase::Partner::None, {-0.25f, 0.25f}, {2, 3}, 0.0f},
        GeometryCase{"FrontOfTheGridGoesBack", 6, 0, GeometryCase::Partner::None, {-0.25f, 0.25f}, {}, -1.0f},
        // Charmed on slot 4 (even), hitting its team mate on 5: pushed half a width to -x.
        GeometryCase{"PartnerIsTheThrowerEven", 4, 5, GeometryCase::Partner::Thrower, {-0.5f}, {3, 2, 7, 6}, 0.0f},
        GeometryCase{"PartnerIsTheThrowerOdd", 5, 4, GeometryCase::Partner::Thrower, {0.5f}, {2, 3, 6, 7}, 0.0f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(BomblinWeaponsTest, SecondaryBombsHurtOnlyThePrimaryVictimsTeamMatesAndGiveNoEnergy) {
    BuildBomblinArena();
    Car* bomblin = PlaceBomblin(true, 2);
    TraceBombs(bomblin);
    Car* primary = PlaceTarget(false, 6);
    Car* partner = PlaceTarget(false, 7);
    Car* beyond = PlaceTarget(false, 8);
    // The hub is not ready from here on, so a hit without an ability gives its energy.
    meta.initialized = false;
    ThrowAndLand(bomblin, primary);
    std::vector<std::string> hits = Hits();
    std::sort(hits.begin(), hits.end());
    std::vector<std::string> expected{HitOf(primary), HitOf(partner), HitOf(beyond)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, hits);
    EXPECT_FLOAT_EQ(Car::DefaultEnergyOnHit, bomblin->Energy());
    EXPECT_FLOAT_EQ(0.5f, WeaponsOf(bomblin)->SecondaryAttackMultiplier());

    // The side bomb finds its slot empty and falls back on the partner slot, the primary victim:
    // spared. The bomb beyond finds an ally of the thrower's: spared too.
    trace.Take();
    MoveTarget(partner, 10);
    MoveTarget(beyond, 11);
    Car* allyBeyond = PlaceTarget(true, 9);
    ThrowAndLand(bomblin, primary);
    std::vector<std::string> later;
    for (const std::string& e : trace.Take())
        if (e.rfind("text PhysicalDamage", 0) == 0) later.push_back(e);
    EXPECT_EQ((std::vector<std::string>{HitOf(primary)}), later);
    EXPECT_LT(allyBeyond->HitPoints(), 100.5f);
    EXPECT_FLOAT_EQ(100.0f, allyBeyond->HitPoints());
}

TEST_F(BomblinWeaponsTest, BombsLandingTogetherMakeOneHitSound) {
    BuildBomblinArena();
    Car* bomblin = PlaceBomblin(true, 2);
    Car* primary = PlaceTarget(false, 6);
    PlaceTarget(false, 7);
    CarWeaponsBomblin* weapons = WeaponsOf(bomblin);
    weapons->m_secondaryProjectileTravelTime = 0.2f;
    const std::string blast = "play Audio/Samples/Explosion";
    weapons->ThrowBomb(primary);
    StepSeconds(weapons->m_projectileTravelTime + 0.4f, kDt);
    EXPECT_EQ(1, Count(blast));
    // The next throw lands well over half a second later: its sound plays.
    weapons->ThrowBomb(primary);
    StepSeconds(weapons->m_projectileTravelTime + 0.4f, kDt);
    EXPECT_EQ(2, Count(blast));
}

}  // namespace

namespace {

TEST_F(BomblinWeaponsTest, TheAttackCycleThrowsThroughTheAttackClipAndReturnsToIdle) {
    BuildBomblinArena();
    Car* bomblin = PlaceBomblin(true, 4);
    TraceBombs(bomblin);
    Car* target = PlaceTarget(false, 6);
    bomblin->SetStatus(CarStatus::CAN_ATTACK);
    WeaponsOf(bomblin)->SetAttackCooldown(0.0f);
    StepSeconds(6.0f, kDt);
    EXPECT_GE(Count("land primary"), 3);
    EXPECT_GE(Count("text PhysicalDamage " + target->ToString()), 3);
    EXPECT_GE(Count("play Audio/Samples/Shot"), 3);
}

}  // namespace

namespace {

TEST_F(BomblinWeaponsTest, SecondaryBombsUseTheSecondParameterOrHalfTheBasicMultiplier) {
    BuildBomblinArena();
    KitTest::FakeMetaCar metaCar;
    metaCar.lane = CarLane::Back;
    metaCar.range = 4;
    MetaAbility record;
    record.param1 = 1.0f;
    record.param1LevelUpAdd = 0.03f;
    record.param2 = 0.4f;
    record.param2LevelUpAdd = 0.012f;
    MetaAbilityData basic;
    basic.owner = &metaCar;
    basic.abilityType = MetaAbilityType::Basic;
    basic.level = 3;
    basic.record = &record;
    meta.abilities = {&basic};
    CarWeaponsBomblin* withData = WeaponsOf(PlaceBomblin(true, 2, &metaCar));
    ASSERT_NE(nullptr, withData->BasicAttackAbility());
    EXPECT_FLOAT_EQ(1.06f, withData->BasicAttackMultiplier());
    EXPECT_FLOAT_EQ(0.424f, withData->SecondaryAttackMultiplier());
    CarWeaponsBomblin* without = WeaponsOf(PlaceBomblin(true, 3));
    ASSERT_EQ(nullptr, without->BasicAttackAbility());
    EXPECT_FLOAT_EQ(0.5f, without->SecondaryAttackMultiplier());
}

TEST_F(BomblinWeaponsTest, AForcedLaunchReplacesTheFlightInAir) {
    BuildBomblinArena();
    Car* bomblin = PlaceBomblin(true, 2);
    TracedBomb* traced = TraceBombs(bomblin);
    BombProjectile* bomb = traced->GetPooledInstance<BombProjectile>();
    bomb->SetWeapons(WeaponsOf(bomblin));
    int firstLanded = 0, secondLanded = 0;
    ASSERT_TRUE(bomb->Launch({0, 0, 0}, {5, 0, 0}, [&] { ++firstLanded; }, 3.0f, 1.0f, bomblin));
    StepSeconds(0.5f, kDt);
    EXPECT_TRUE(bomb->LaunchForce({0, 0, 0}, {0, 0, 8}, [&] { ++secondLanded; }, 3.0f, 1.0f));
    EXPECT_EQ(bomblin, bomb->Owner());
    StepSeconds(1.5f, kDt);
    EXPECT_EQ(0, firstLanded);
    EXPECT_EQ(1, secondLanded);
    EXPECT_EQ((std::vector<std::string>{Land("secondary", {0, 0, 8})}), EntriesStartingWith("land"));
    EXPECT_EQ(1u, PoolCount(traced));
}

}  // namespace
