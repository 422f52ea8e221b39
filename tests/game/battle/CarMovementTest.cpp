#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/utils/Rand.h"
#include "game/battle/CarMovement.h"
#include "game/battle/LaneManager.h"
#include "tests/game/support/ArenaFixture.h"
#include "tests/game/support/VectorExpect.h"

namespace {

using ArenaTest::ArenaFixture;
using ArenaTest::ExpectNear;
using Engine::Vector3;

class CarMovementTest : public ArenaFixture {
protected:
    void SetUp() override {
        BuildArena();
        BuildLaneGrid();
    }

    // A car of the real movement on `position`, free to move, standing on its anchor.
    CarMovement* Put(bool ally, int position, Vector3 collider = {1.0f, 1.0f, 1.0f}) {
        CarSetup s;
        s.ally = ally;
        s.realMovement = true;
        s.lanePosition = position;
        s.colliderSize = collider;
        Car* car = PlaceCar(s);
        car->SetCanMove(true);
        auto* m = dynamic_cast<CarMovement*>(car->Movement());
        if (m->LanePosition() >= 0) m->SetPositionToAnchor();
        return m;
    }
};

TEST_F(CarMovementTest, TheWanderRangeKeepsTheCarInItsShareOfTheLane) {
    CarMovement* m = Put(true, 2);
    ASSERT_TRUE(m->Initialized());
    m->SetMinMaxMovementValues();
    // W/4 - sx/2 across and L/2 - sz/2 along, for a 1 x 1 car on a 19 x 10.5 lane.
    ExpectNear(*m->MinRandom(), {-4.25f, -4.75f, -4.75f});
    ExpectNear(*m->MaxRandom(), {4.25f, 4.75f, 4.75f});
    for (int i = 0; i < 200; ++i) {
        const Vector3 p = m->GetRandomPosRelative();
        ASSERT_LE(std::abs(p.x), 4.25f);
        ASSERT_LE(std::abs(p.z), 4.75f);
        ASSERT_EQ(p.y, 0.0f);
    }
    const Engine::Bounds area = m->GetLaneMovementBounds();
    ExpectNear(area.center, {0.0f, 0.0f, 15.75f});
    ExpectNear(area.extents, {4.25f, 0.0f, 4.75f});

    // A car larger than its share of the lane gets 0.01 either way.
    CarMovement* big = Put(true, 8, {12.0f, 1.0f, 12.0f});
    big->SetMinMaxMovementValues();
    ExpectNear(*big->MinRandom(), {0.01f, 0.01f, 0.01f});
    ExpectNear(*big->MaxRandom(), {0.01f, 0.01f, 0.01f});
}

TEST_F(CarMovementTest, OnItsAnchorACarCrawlsToSeededWanderPointsAndDrawsTheNextOnArrival) {
    CarMovement* m = Put(true, 4);
    const Vector3 anchor = m->GetAnchorPosition();
    VL::Utils::Rand::SetSeed(777);
    Step();
    // The first step stands on the wander point zero (the anchor), so it draws the next, x then z.
    VL::Utils::Rand::SetSeed(777);
    const float x = VL::Utils::Rand::UniformRange(-4.25f, 4.25f);
    const float z = VL::Utils::Rand::UniformRange(-4.75f, 4.75f);
    ExpectNear(m->LastRelativePos(), {x, 0.0f, z});
    // ... and crawls towards it at 2 units a second.
    EXPECT_NEAR(Vector3::Distance(m->PositionWorld(), anchor), 2.0f * kFrame, 1e-4f);

    const Vector3 first = m->LastRelativePos();
    const float frames = Vector3::Distance(Vector3::Zero(), first) / (2.0f * kFrame);
    StepFrames(static_cast<int>(frames) + 2);
    EXPECT_NE(m->LastRelativePos().x, first.x);  // arrived and drew again
    EXPECT_TRUE(m->IsWithinAnchor());
}

TEST_F(CarMovementTest, OutsideItsAreaACarDrivesStraightToTheAnchorAtTheBattleSpeed) {
    CarMovement* m = Put(true, 0);
    const Vector3 anchor = m->GetAnchorPosition();
    m->SetPositionWorld(anchor + Vector3(0.0f, 0.0f, -30.0f));
    EXPECT_FALSE(m->IsWithinAnchor());
    EXPECT_NEAR(m->DistanceToAnchor(), 30.0f, 1e-3f);
    Step();
    ExpectNear(m->PositionWorld(), anchor + Vector3(0.0f, 0.0f, -30.0f + 10.0f * kFrame));
    ExpectNear(m->LastRelativePos(), Vector3::Zero());
    StepSeconds(3.0f);
    EXPECT_TRUE(m->IsWithinAnchor());

    // Without leave to move, or stunned, it stays.
    m->SetPositionWorld(anchor + Vector3(0.0f, 0.0f, -30.0f));
    m->CarManager()->SetCanMove(false);
    Step();
    ExpectNear(m->PositionWorld(), anchor + Vector3(0.0f, 0.0f, -30.0f));
    m->CarManager()->SetCanMove(true);
    m->CarManager()->SetIsStunned(true);
    Step();
    ExpectNear(m->PositionWorld(), anchor + Vector3(0.0f, 0.0f, -30.0f));
}

TEST_F(CarMovementTest, EitherPauseStopsBothStepsUntilUnpaused) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        CarMovement* m = Put(true, complete ? 6 : 0);
        const Vector3 start = m->GetAnchorPosition() + Vector3(0.0f, 0.0f, 20.0f);
        m->SetPositionWorld(start);
        EXPECT_TRUE(m->Pause(complete));
        EXPECT_TRUE(m->IsPaused());
        StepFrames(10);
        ExpectNear(m->PositionWorld(), start);
        m->Unpause();
        EXPECT_FALSE(m->IsPaused());
        Step();
        ExpectNear(m->PositionWorld(), start - Vector3(0.0f, 0.0f, 10.0f * kFrame));
    }
}

TEST_F(CarMovementTest, FollowingKeepsTheCarWithinItsBandAndEndsWithTheTarget) {
    CarMovement* m = Put(true, 0);
    CarMovement* target = Put(false, 10);
    Car* other = target->CarManager();
    EXPECT_EQ([&]() -> std::string {
                  try {
                      m->StartFollowing(other, 5.0f, 3.0f);
                  } catch (const std::invalid_argument& e) {
                      return e.what();
                  }
                  return "<none>";
              }(),
              "Minimal follow distance can not be greater than max following distance.");
    EXPECT_FALSE(m->IsFollowing());
    EXPECT_FALSE(m->StartFollowing(nullptr, 1.0f, 2.0f));
    EXPECT_FALSE(m->StartFollowing(m->CarManager(), 1.0f, 2.0f));

    target->CarManager()->SetCanMove(false);  // the target stands still
    m->m_randomMovement = false;
    ASSERT_TRUE(m->StartFollowing(other, 3.0f, 5.0f));
    EXPECT_EQ(m->MovementMode(), CarMovementMode::FOLLOWING);
    // Far away (beyond 5): it closes in, at the battle speed while outside its own area.
    const Vector3 there = other->PositionWorld();
    m->SetPositionWorld(there + Vector3(0.0f, 0.0f, -20.0f));
    Step();
    ExpectNear(m->PositionWorld(), there + Vector3(0.0f, 0.0f, -20.0f + 10.0f * kFrame));
    // Within the band: it stays.
    m->SetPositionWorld(there + Vector3(0.0f, 0.0f, -4.0f));
    Step();
    ExpectNear(m->PositionWorld(), there + Vector3(0.0f, 0.0f, -4.0f));
    // Too near (below 3): it backs off.
    m->SetPositionWorld(there + Vector3(0.0f, 0.0f, -1.0f));
    Step();
    ExpectNear(m->PositionWorld(), there + Vector3(0.0f, 0.0f, -1.0f - 10.0f * kFrame));

    other->SetIsDead(true);
    EXPECT_FALSE(m->StartFollowing(other, 1.0f, 2.0f));  // a dead target is refused
    const Vector3 before = m->PositionWorld();
    Step();
    EXPECT_FALSE(m->IsFollowing());
    EXPECT_EQ(m->MovementMode(), CarMovementMode::REGULAR);
    ExpectNear(m->PositionWorld(), before);  // the frame the target is found dead it stays
    EXPECT_FALSE(m->StopFollowing());
}

// The push apart, run by hand: both update steps clear the cars' flags, then the first car's
// late step moves both by half of the enlarged push.
TEST_F(CarMovementTest, TwoAvoidingCarsSplitThePushInTheFirstOnesLateStep) {
    CarMovement* a = Put(true, 0);
    CarMovement* b = Put(true, 1);
    for (CarMovement* m : {a, b}) {
        m->m_avoidance = true;
        m->CarManager()->SetCanMove(false);
    }
    a->SetPositionWorld({0.0f, 0.0f, 0.0f});
    b->SetPositionWorld({0.5f, 0.0f, 0.2f});
    a->Update();
    b->Update();
    EXPECT_FALSE(b->PerformedAvoidance());
    a->LateUpdate();
    // dx 0.5, dz 0.2, overlaps 0.5 and 0.8: push (0.5 * -0.5, 0, 0.2 * -0.8) / 0.7 * 1.05, halved.
    const Vector3 half(-0.1875f, 0.0f, -0.12f);
    ExpectNear(a->PositionWorld(), half);
    ExpectNear(b->PositionWorld(), Vector3(0.5f, 0.0f, 0.2f) - half);
    EXPECT_TRUE(a->PerformedAvoidance());

    // A car that does not avoid is not moved by the other; the avoiding one takes the whole push.
    b->m_avoidance = false;
    a->SetPositionWorld({0.0f, 0.0f, 0.0f});
    b->SetPositionWorld({0.5f, 0.0f, 0.2f});
    a->Update();
    a->LateUpdate();
    ExpectNear(a->PositionWorld(), half * 2.0f);
    ExpectNear(b->PositionWorld(), {0.5f, 0.0f, 0.2f});
}

TEST_F(CarMovementTest, CarsOnOnePointArePartedAcrossTheRoadWithoutNaN) {
    CarMovement* a = Put(true, 0);
    CarMovement* b = Put(true, 1);
    for (CarMovement* m : {a, b}) {
        m->m_avoidance = true;
        m->CarManager()->SetCanMove(false);
        m->SetPositionWorld({2.0f, 0.0f, 3.0f});
    }
    Step();
    const Vector3 pa = a->PositionWorld(), pb = b->PositionWorld();
    for (float v : {pa.x, pa.y, pa.z, pb.x, pb.y, pb.z}) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LT(pa.x, 2.0f);  // the lower id goes to -x
    EXPECT_GT(pb.x, 2.0f);
    EXPECT_FLOAT_EQ(pa.z, 3.0f);
    EXPECT_FLOAT_EQ(pb.z, 3.0f);
    StepFrames(10);
    EXPECT_GE(b->PositionWorld().x - a->PositionWorld().x, 1.0f);  // no longer overlapping
}

TEST_F(CarMovementTest, AFollowedCarThatIsGoneIsReportedEachFrameUntilFollowingStops) {
    CarMovement* m = Put(true, 0);
    CarMovement* target = Put(false, 10);
    ASSERT_TRUE(m->StartFollowing(target->CarManager(), 1.0f, 2.0f));
    Engine::Object::Destroy(target->CarManager()->Container()->GetGameObject());
    Step();
    log.Clear();
    StepFrames(2);
    int reports = 0;
    for (const std::string& e : log.Errors()) reports += e.find("Trying to follow a null target") != std::string::npos;
    EXPECT_EQ(reports, 2);
    EXPECT_FALSE(m->StopFollowing());  // the target is gone
    log.Clear();
    Step();
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CarMovementTest, WithoutAnInitialisedGridNoPositionIsTaken) {
    CarMovement* m = Put(true, 3);
    Engine::Object::Destroy(lanes->GetGameObject());
    Step();
    EXPECT_FALSE(m->SetLanePosition(4));
    EXPECT_EQ(m->LanePosition(), 3);
    EXPECT_TRUE(m->FreeLanePosition());  // its own record goes, whatever the grid
    EXPECT_EQ(m->LanePosition(), -999);
}

TEST_F(CarMovementTest, ACarWithoutAPlaceStaysAndItsAnchorIsInvalid) {
    CarMovement* m = Put(true, -999);
    EXPECT_EQ(m->LanePosition(), -999);
    m->SetPositionWorld({1.0f, 0.0f, 1.0f});
    Step();
    ExpectNear(m->PositionWorld(), {1.0f, 0.0f, 1.0f});
    EXPECT_THROW(m->GetAnchorPosition(), std::out_of_range);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
