#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/battle/CameraManager.h"
#include "game/battle/CarMovement.h"
#include "game/battle/LaneManager.h"
#include "tests/game/support/ArenaFixture.h"
#include "tests/game/support/VectorExpect.h"

namespace {

using ArenaTest::ArenaFixture;
using ArenaTest::ExpectNear;

template <class E>
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    } catch (...) {
        return "<other exception>";
    }
    return "<none>";
}

class LaneManagerTest : public ArenaFixture {
protected:
    void SetUp() override {
        BuildArena();
        BuildLaneGrid();
        // A rig looking straight down at (0, 0, 0), in the idle mode so that it stays.
        Engine::GameObject* rig = Engine::GameObject::Create("Rig");
        rig->GetTransform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
        {
            Engine::DeferActivation defer;
            camera = Engine::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
            camera->m_cameraToMove = rig;
            camera->m_followMode = CameraManagerMode::IDLE;
        }
        Step();
    }
    // How often the collapse switched the camera to follow all cars since the last call.
    int Follows() {
        const bool switched = camera->FollowMode() == CameraManagerMode::CAR_CENTER;
        camera->m_followMode = CameraManagerMode::IDLE;
        return switched ? 1 : 0;
    }

    Car* Put(bool ally, int position, CarLane lane = CarLane::Front, int range = 1) {
        CarSetup s;
        s.ally = ally;
        s.model = ally ? "Tank" : "Raider";
        s.realMovement = true;
        s.lanePosition = position;
        s.lane = lane;
        s.range = range;
        return PlaceCar(s);
    }
    static int Pos(const Car* c) { return c->Movement()->LanePosition(); }

    CameraManager* camera = nullptr;
};

TEST_F(LaneManagerTest, AnchorsSitMidLaneAloneAndAQuarterWidthAsideWithANeighbour) {
    // Lane length 10.5: the lane of position p is centred at 10.5 * (p / 2 + 0.5).
    for (int p = 0; p <= LaneManager::MAX_POSITION_NUMBER; ++p) {
        SCOPED_TRACE(p);
        const float z = 10.5f * (static_cast<float>(p / 2) + 0.5f);
        ExpectNear(lanes->GetAnchorPosition(p, false), {0.0f, 0.0f, z});
        ExpectNear(lanes->GetAnchorPosition(p, true), {p % 2 == 0 ? -4.75f : 4.75f, 0.0f, z});
    }
    Put(true, 5);
    ExpectNear(lanes->GetAnchorPosition(4, false), {-4.75f, 0.0f, 26.25f});
    ExpectNear(lanes->GetAnchorPosition(5, false), {0.0f, 0.0f, 26.25f});
    Put(true, 4);
    ExpectNear(lanes->GetAnchorPosition(5, false), {4.75f, 0.0f, 26.25f});
    lanes->GetTransform()->SetPosition({1.0f, 2.0f, 3.0f});
    lanes->m_laneOriginOffset = {0.0f, 0.0f, -3.0f};
    ExpectNear(lanes->LaneOrigin(), {1.0f, 2.0f, 0.0f});
    ExpectNear(lanes->LaneCenter(), {1.0f, 2.0f, 31.5f});
    EXPECT_FLOAT_EQ(lanes->LaneRadius(), 5.25f);
}

TEST_F(LaneManagerTest, BothPositionsOfALaneShareItsBox) {
    const Engine::Bounds six = lanes->GetLaneBounds(6), seven = lanes->GetLaneBounds(7);
    ExpectNear(six.center, {0.0f, 0.0f, 36.75f});
    ExpectNear(six.Size(), {19.0f, 0.0f, 10.5f});
    ExpectNear(seven.center, six.center);
    ExpectNear(seven.Size(), six.Size());
}

TEST_F(LaneManagerTest, InvalidPositionsAreRefusedByEveryCheckedOperation) {
    Car* car = Put(true, 0);
    const std::vector<std::pair<const char*, std::function<void(int)>>> ops = {
        {"GetAnchorPosition", [&](int p) { lanes->GetAnchorPosition(p, false); }},
        {"TakeLanePosition", [&](int p) { lanes->TakeLanePosition(p, car); }},
        {"FreeLanePosition", [&](int p) { lanes->FreeLanePosition(p); }},
        {"IsLanePositionTaken", [&](int p) { lanes->IsLanePositionTaken(p); }},
        {"AtPosition", [&](int p) { lanes->AtPosition(p); }},
        {"GetNeighborPos", [&](int p) { lanes->GetNeighborPos(p); }},
        {"GetNeighbor", [&](int p) { lanes->GetNeighbor(p); }},
        {"HasNeighbor", [&](int p) { lanes->HasNeighbor(p); }},
    };
    for (const auto& [name, op] : ops)
        for (int p : {-999, -1, 16}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(p));
            EXPECT_EQ(ErrorOf<std::out_of_range>([&] { op(p); }), "Invalid lane position.");
        }
    EXPECT_EQ(lanes->TryAtPosition(-999), nullptr);
    EXPECT_EQ(lanes->TryGetNeighbor(16), nullptr);
    EXPECT_EQ(lanes->AtPosition(12), nullptr);  // a spare slot
    EXPECT_EQ(lanes->GetNeighborPos(15), 14);
    EXPECT_EQ(lanes->AtPosition(0), car);
}

TEST_F(LaneManagerTest, OccupancyReplacesOnlyDeadOccupants) {
    Car* first = Put(true, 3);
    Car* second = Put(true, -999);
    EXPECT_TRUE(lanes->IsLanePositionTaken(3));
    EXPECT_EQ(lanes->GetNeighbor(2), first);
    EXPECT_TRUE(lanes->HasNeighbor(2));
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { lanes->TakeLanePosition(3, second); }),
              "Position 3 is already taken by Ally_0_Tank - car Ally_1_Tank can not take it.");
    EXPECT_EQ(lanes->AtPosition(3), first);
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { lanes->TakeLanePosition(3, nullptr); }), "Invalid car provided.");
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { lanes->FreeLanePosition(static_cast<Car*>(nullptr)); }),
              "No car provided.");

    first->SetIsDead(true);
    EXPECT_TRUE(lanes->IsLanePositionTaken(3));  // dead, but still there until freed
    lanes->TakeLanePosition(3, second);
    EXPECT_EQ(lanes->AtPosition(3), second);

    lanes->FreeLanePosition(first);  // holds no slot: nothing happens
    EXPECT_EQ(lanes->AtPosition(3), second);
    lanes->FreeLanePosition(second);
    EXPECT_FALSE(lanes->IsLanePositionTaken(3));
    lanes->TakeLanePosition(7, second);
    lanes->TakeLanePosition(8, second);
    lanes->FreeAllLanePositions();
    for (int p = 0; p < LaneManager::SlotCount; ++p) EXPECT_FALSE(lanes->IsLanePositionTaken(p)) << p;
}

TEST_F(LaneManagerTest, MoveByShiftsTheGridFromItsOwnPositionOrTheCameraGroundPoint) {
    lanes->GetTransform()->SetPosition({0.0f, 1.0f, 2.0f});
    camera->MainCameraContainer()->SetPosition({3.0f, 9.0f, 20.0f});
    lanes->MoveBy(7, std::nullopt, true);
    ExpectNear(lanes->LaneOrigin(), {3.0f, 1.0f, 93.5f});  // 7 lane lengths = 73.5 ahead, at the camera's x
    lanes->MoveBy(2, Engine::Vector3(1.0f, 0.0f, 0.0f), false);
    ExpectNear(lanes->LaneOrigin(), {24.0f, 1.0f, 93.5f});
    Engine::Object::Destroy(camera->GetGameObject());
    Step();
    lanes->MoveBy(-1, std::nullopt, true);  // no camera: from its own position
    ExpectNear(lanes->LaneOrigin(), {24.0f, 1.0f, 83.0f});
}

TEST_F(LaneManagerTest, MovementTakesFreePositionsOnlyAndMirrorsItsAnchorOffset) {
    Car* car = Put(true, 2);
    auto* m = dynamic_cast<CarMovement*>(car->Movement());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(lanes->AtPosition(2), car);
    log.Clear();
    EXPECT_FALSE(m->SetLanePosition(2));  // its own position counts as taken
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "[Ally_0_Tank] Can't set anchor position to 2 - that position is already taken."}));
    EXPECT_TRUE(m->SetLanePosition(9));
    EXPECT_EQ(lanes->AtPosition(2), nullptr);
    EXPECT_EQ(lanes->AtPosition(9), car);
    EXPECT_EQ(m->Lane(), 4);
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { m->SetLanePosition(16); }), "Invalid lane position.");

    m->SetAnchorOffset({1.0f, 0.0f, 2.0f});
    ExpectNear(m->GetAnchorPosition(), {1.0f, 0.0f, 47.25f - 2.0f});  // z mirrored on the far side
    m->SetPositionWorld({7.0f, 3.0f, 7.0f});
    m->SetPositionToAnchor();
    ExpectNear(car->PositionWorld(), {1.0f, 3.0f, 45.25f});
    ASSERT_TRUE(m->SetLanePosition(4));
    ExpectNear(m->GetAnchorPosition(), {1.0f, 0.0f, 26.25f + 2.0f});

    EXPECT_TRUE(m->FreeLanePosition());
    EXPECT_EQ(m->LanePosition(), -999);
    EXPECT_EQ(lanes->AtPosition(4), nullptr);
    EXPECT_FALSE(m->FreeLanePosition());
}

TEST_F(LaneManagerTest, MovementLeavesAnOtherCarsSlotAloneWhenFreeing) {
    Car* a = Put(true, 0);
    Car* b = Put(true, -999);
    auto* ma = dynamic_cast<CarMovement*>(a->Movement());
    a->SetIsDead(true);
    lanes->TakeLanePosition(0, b);  // b replaced the dead a in the grid
    EXPECT_TRUE(ma->FreeLanePosition());
    EXPECT_EQ(lanes->AtPosition(0), b);
}

TEST_F(LaneManagerTest, SortCarsPlacesTheTeamOnItsSideAndRefusesBadLists) {
    std::vector<Car*> team{Put(true, -999, CarLane::Back), Put(true, -999, CarLane::Back), Put(true, -999, CarLane::Back)};
    std::vector<Car*> left = team, right = team;
    EXPECT_EQ(lanes->SortCars(left, true), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(lanes->SortCars(right, false), (std::vector<int>{10, 11, 9}));
    EXPECT_EQ(lanes->MaxEmptyLanesBetweenTeams(), 2);  // only back-row allies
    EXPECT_FALSE(lanes->IsLanePositionTaken(0));        // the sort does not touch the grid

    std::vector<Car*> none;
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { lanes->SortCars(none, true); }), "Can only sort up to 6 cars.");
    std::vector<Car*> seven(7, team[0]);
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { lanes->SortCars(seven, true); }), "Can only sort up to 6 cars.");
    std::vector<Car*> holed{team[0], nullptr};
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { lanes->SortCars(holed, true); }), "Car array contains null values.");

    LaneManager::SetLanePrioritiesBasedOnPosition(left);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(left[i]->CarLanePriority(), i);
}

// Over many seeded line-ups: sorting a team, freeing its positions and taking the results
// through the movement components leaves every car on its own slot, recorded in the grid.
TEST_F(LaneManagerTest, PlacementThroughTheGridNeverGivesTwoCarsOneSlot) {
    std::mt19937 rng(4242);
    const CarLane classes[] = {CarLane::Front, CarLane::Middle, CarLane::Back};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const bool leftSide = round % 2 == 0;
        const int size = 1 + static_cast<int>(rng() % 6);
        std::vector<int> slots = leftSide ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{6, 7, 8, 9, 10, 11};
        std::shuffle(slots.begin(), slots.end(), rng);
        std::vector<Car*> team;
        for (int i = 0; i < size; ++i) {
            const int position = rng() % 3 == 0 ? -999 : slots[i];
            Car* c = Put(leftSide, position, classes[rng() % 3]);
            c->SetCarLanePriority(static_cast<int>(rng() % 4));
            team.push_back(c);
        }
        const std::vector<int> positions = lanes->SortCars(team, leftSide);
        for (Car* c : team) dynamic_cast<CarMovement*>(c->Movement())->FreeLanePosition();
        for (std::size_t i = 0; i < team.size(); ++i)
            EXPECT_TRUE(dynamic_cast<CarMovement*>(team[i]->Movement())->SetLanePosition(positions[i]));
        std::set<int> seen;
        for (Car* c : team) {
            const int p = Pos(c);
            EXPECT_TRUE(leftSide ? (p >= 0 && p <= 5) : (p >= 6 && p <= 11)) << p;
            EXPECT_TRUE(seen.insert(p).second) << "two cars on " << p;
            EXPECT_EQ(lanes->AtPosition(p), c);
        }
        for (Car* c : team) {
            dynamic_cast<CarMovement*>(c->Movement())->FreeLanePosition();
            c->GetGameObject()->SetActive(false);
        }
        director.allies.clear();
        director.enemies.clear();
    }
}

TEST_F(LaneManagerTest, MoveTeamBackPutsTheRearmostCarOnTheSidesRearmostLane) {
    struct Case {
        bool leftSide;
        std::vector<int> before, after;
    };
    const Case cases[] = {
        {true, {4, 5, 3}, {2, 3, 1}},
        {true, {0, 5}, {0, 5}},
        {false, {6, 7}, {10, 11}},
        {false, {7, 9, 8}, {9, 11, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before[0]);
        std::vector<Car*> team;
        for (int p : c.before) team.push_back(Put(c.leftSide, p));
        const std::vector<Car*> moved = lanes->MoveTeamBack(team, c.leftSide);
        EXPECT_EQ(moved, team);
        for (std::size_t i = 0; i < team.size(); ++i) {
            EXPECT_EQ(Pos(team[i]), c.after[i]);
            EXPECT_EQ(lanes->AtPosition(c.after[i]), team[i]);
        }
        for (int p : c.before)
            if (std::find(c.after.begin(), c.after.end(), p) == c.after.end()) EXPECT_FALSE(lanes->IsLanePositionTaken(p));
        lanes->FreeAllLanePositions();
        for (Car* car : team) dynamic_cast<CarMovement*>(car->Movement())->SetLanePositionRaw(-999);
        director.allies.clear();
        director.enemies.clear();
    }
}

TEST_F(LaneManagerTest, GapIsMeasuredBetweenTheFrontmostLivingCars) {
    Put(true, 0, CarLane::Back);
    Car* front = Put(true, 5, CarLane::Front);
    Put(false, 10);
    Put(false, 11);
    EXPECT_EQ(lanes->GetEmptyLanesBetweenTeams(), 2);
    front->SetIsDead(true);
    EXPECT_EQ(lanes->GetEmptyLanesBetweenTeams(), 4);
    director.approach = ApproachDirection::Back;  // allies now the right side: front is the lowest
    EXPECT_EQ(lanes->GetEmptyLanesBetweenTeams(), 4);
    director.enemies.clear();
    EXPECT_EQ(lanes->GetEmptyLanesBetweenTeams(), 0);  // no enemies: lane 1 against the ally on lane 0
}

TEST_F(LaneManagerTest, ToleratedGapFollowsTheAlliesLineUp) {
    Car* back = Put(true, 0, CarLane::Back);
    lanes->RecalculateMaxEmptyLanes();
    EXPECT_EQ(lanes->MaxEmptyLanesBetweenTeams(), 2);
    Car* middle = Put(true, 2, CarLane::Middle);
    lanes->RecalculateMaxEmptyLanes();
    EXPECT_EQ(lanes->MaxEmptyLanesBetweenTeams(), 1);
    Put(true, 4, CarLane::Front)->SetIsDead(true);  // a dead front-row car does not count
    lanes->RecalculateMaxEmptyLanes();
    EXPECT_EQ(lanes->MaxEmptyLanesBetweenTeams(), 1);
    Put(false, 6, CarLane::Front);  // nor do the enemies
    middle->SetIsDead(true);
    lanes->RecalculateMaxEmptyLanes();
    EXPECT_EQ(lanes->MaxEmptyLanesBetweenTeams(), 2);
    (void)back;
}

TEST_F(LaneManagerTest, MovingForwardNeedsTheWholeLaneAheadFree) {
    Car* a = Put(true, 8);
    EXPECT_TRUE(lanes->TryToMoveTeamForwardOneLane(true));  // 8 -> 10
    EXPECT_EQ(Pos(a), 10);
    EXPECT_EQ(lanes->AtPosition(10), a);
    EXPECT_FALSE(lanes->IsLanePositionTaken(8));
    EXPECT_FALSE(lanes->TryToMoveTeamForwardOneLane(true));  // target 13 is off the grid
    EXPECT_EQ(Pos(a), 10);

    Car* e = Put(false, 1);
    EXPECT_FALSE(lanes->TryToMoveTeamForwardOneLane(false));  // the right side moves down: 1 - 2 < 0
    EXPECT_EQ(Pos(e), 1);
    director.allies.clear();
    director.enemies.clear();
    lanes->FreeAllLanePositions();

    Car* b = Put(true, 2);
    Put(false, 4);  // the other slot of the target lane
    EXPECT_FALSE(lanes->TryToMoveTeamForwardOneLane(true));
    EXPECT_EQ(Pos(b), 2);
    EXPECT_EQ(lanes->AtPosition(2), b);
    director.enemies.clear();
    EXPECT_FALSE(lanes->TryToMoveTeamForwardOneLane(false));  // no enemies left
}

TEST_F(LaneManagerTest, CollapseAdvancesTheAlliesUntilTheGapClosesOrTheLaneAheadIsBlocked) {
    Car* front = Put(true, 5, CarLane::Front);
    Car* back = Put(true, 0, CarLane::Back);
    Put(false, 10, CarLane::Back);
    Put(false, 11, CarLane::Back);
    lanes->CollapseLanes(true, false, false);
    EXPECT_EQ(lanes->MaxEmptyLanesBetweenTeams(), 0);
    EXPECT_EQ(Pos(front), 9);
    EXPECT_EQ(Pos(back), 4);
    EXPECT_EQ(lanes->GetEmptyLanesBetweenTeams(), 0);
    EXPECT_EQ(Follows(), 1);  // once per move that advanced a team
    for (int p : {0, 5, 2, 7}) EXPECT_FALSE(lanes->IsLanePositionTaken(p)) << p;
    EXPECT_EQ(lanes->AtPosition(9), front);
    EXPECT_EQ(lanes->AtPosition(4), back);
}

TEST_F(LaneManagerTest, CollapseKeepsAGapOfTwoForBackRowAlliesInRange) {
    Car* a = Put(true, 4, CarLane::Back, 3);
    Car* e = Put(false, 10, CarLane::Back, 3);
    lanes->CollapseLanes(true, false, false);
    EXPECT_EQ(Pos(a), 4);
    EXPECT_EQ(Pos(e), 10);
    EXPECT_EQ(lanes->GetEmptyLanesBetweenTeams(), 2);
    EXPECT_EQ(Follows(), 0);
}

TEST_F(LaneManagerTest, CollapseAfterAKillLetsTheKillingSideCloseTheGap) {
    // Back-row allies, everyone in range: tolerated gap 2, actual gap 4. The enemies made the
    // kill, so they close the gap lane by lane.
    Car* a = Put(true, 0, CarLane::Back, 5);
    Car* e = Put(false, 10, CarLane::Back, 5);
    lanes->CollapseLanes(false, true, false);
    EXPECT_EQ(Pos(a), 0);
    EXPECT_EQ(Pos(e), 6);  // 10 -> 8 -> 6
    EXPECT_EQ(lanes->GetEmptyLanesBetweenTeams(), 2);
    EXPECT_EQ(Follows(), 0);  // nobody needed to move; the gap was closed
    lanes->CollapseLanes(false, true, true);
    EXPECT_EQ(Pos(a), 0);  // already within tolerance: nothing moves
    EXPECT_EQ(Pos(e), 6);
}

// A car whose movement never takes the position it is given keeps its team "needing to move":
// the collapse still ends, after as many moves as the grid can hold, and the camera follows.
TEST_F(LaneManagerTest, CollapseEndsWhenACarsMovementNeverTakesItsNewPosition) {
    CarSetup s;
    s.model = "Tank";
    s.lanePosition = 0;
    s.lane = CarLane::Front;
    Car* stuck = PlaceCar(s);  // fake movement: it reports lane position 0 for good
    lanes->TakeLanePosition(0, stuck);
    Car* e = Put(false, 10, CarLane::Front);
    lanes->CollapseLanes(true, false, false);
    EXPECT_EQ(Pos(stuck), 0);
    EXPECT_EQ(Pos(e), 10);  // the allies are asked first and always "move"
    EXPECT_FALSE(lanes->IsLanePositionTaken(0));
    EXPECT_EQ(lanes->AtPosition(10), e);
    EXPECT_EQ(Follows(), 1);

    // The same after a kill: the killers' movement never moves them, the dead car's team is
    // still re-placed.
    director.allies.clear();
    director.enemies.clear();
    lanes->FreeAllLanePositions();
    Car* a = Put(true, 0, CarLane::Back);
    Car* c = Put(true, 5, CarLane::Front);
    s.ally = false;
    s.lanePosition = 6;
    Car* killer = PlaceCar(s);
    lanes->TakeLanePosition(6, killer);
    c->Die();
    EXPECT_EQ(Pos(a), 0);
    EXPECT_EQ(Pos(killer), 6);
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

TEST_F(LaneManagerTest, ADestroyedAllysTeamIsReSortedAndTheKillersAdvance) {
    Car* a = Put(true, 0, CarLane::Back);
    Car* b = Put(true, 1, CarLane::Back);
    Car* c = Put(true, 5, CarLane::Front);
    Car* e1 = Put(false, 6, CarLane::Front);
    Car* e2 = Put(false, 7, CarLane::Front);
    c->Die();
    // Both back-row allies keep their slots; the one nearer the centre is placed first.
    EXPECT_EQ(Pos(a), 0);
    EXPECT_EQ(Pos(b), 1);
    EXPECT_EQ(b->CarLanePriority(), 0);
    EXPECT_EQ(a->CarLanePriority(), 1);
    // The enemies made the kill: their front-row cars advance until the gap is gone.
    EXPECT_EQ(Pos(e1), 2);
    EXPECT_EQ(Pos(e2), 3);
    EXPECT_EQ(lanes->AtPosition(2), e1);
    EXPECT_EQ(lanes->AtPosition(3), e2);
    for (int p : {4, 5, 6, 7}) EXPECT_FALSE(lanes->IsLanePositionTaken(p)) << p;
    EXPECT_EQ(Follows(), 1);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LaneManagerTest, ADestroyedEnemysTeamReturnsToItsRowOnTheRightSide) {
    Put(true, 5, CarLane::Front);
    Car* e1 = Put(false, 6, CarLane::Front);
    Car* e2 = Put(false, 7, CarLane::Front);
    e1->Die();
    // Shifted back to 11, then sorted into the front row on its own half: 7 again.
    EXPECT_EQ(Pos(e2), 7);
    EXPECT_EQ(lanes->AtPosition(7), e2);
    EXPECT_EQ(lanes->AtPosition(6), nullptr);
    EXPECT_EQ(lanes->AtPosition(11), nullptr);
}

// A car that dies without a position must not stop the bus's later handlers (the director's
// check for the end of the match runs after the grid's).
TEST_F(LaneManagerTest, ADestroyedCarWithoutAPositionIsLoggedAndTheRaiseGoesOn) {
    Put(true, 0, CarLane::Back);
    Car* lost = Put(true, -999, CarLane::Back);
    int later = 0;
    bus->OnCarDestroyed.Add([&](Car*) { ++later; });
    log.Clear();
    lost->Die();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Destroyed car Ally_1_Tank held no lane position."}));
}

}  // namespace
