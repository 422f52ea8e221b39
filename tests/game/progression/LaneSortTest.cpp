/*
 * Checks how MetaConsts turns a team of cars into lane positions. The battle form of SortCars
 * reorders the caller's vector of pointers and returns positions that match the new order,
 * numbered 0 to 5 for both sides; GetRightPosition then maps them to 6 to 11 for the right side.
 * The line-up form answers in input order. A table of hand-made teams covers the placing rules,
 * and a seeded random run checks that no two cars share a position. The last test covers the
 * mapping helpers.
 */
#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/progression/LaneSort.h"
#include "game/progression/MetaConsts.h"

namespace {

struct FakeCar : ILaneSortable {
    FakeCar(const char* n, CarLane l, int32_t prio, int32_t pos) : name(n), lane(l), priority(prio), position(pos) {}
    CarLane GetCarLane() const override { return lane; }
    int32_t GetCarLanePriority() const override { return priority; }
    int32_t GetLanePosition() const override { return position; }
    std::string name;
    CarLane lane;
    int32_t priority;
    // Counted in the numbering of the car's own side, 0 to 5 on the left and 6 to 11 on the right;
    // -1 stands for a car without a position.
    int32_t position;
};

struct FakeMetaCar {
    CarLane carLane;
    int32_t priority;
};

constexpr CarLane B = CarLane::Back, M = CarLane::Middle, F = CarLane::Front;

struct SortCase {
    const char* name;
    bool leftSide;
    std::vector<FakeCar> cars;
    std::vector<std::string> expectedOrder;
    std::vector<int32_t> expectedPositions;  // left numbering
};

class BattleSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(BattleSortTest, PlacesEachCarByItsLaneType) {
    // A copy, since GetParam gives a const reference while the vector below needs pointers to cars
    // that aren't const.
    SortCase c = GetParam();
    std::vector<FakeCar*> cars;
    for (FakeCar& car : c.cars) cars.push_back(&car);
    // Reorders cars in place, so the names are collected only after this call and line up with
    // positions by index.
    const std::vector<int32_t> positions = MetaConsts::SortCars(cars, c.leftSide);
    std::vector<std::string> order;
    for (const FakeCar* car : cars) order.push_back(car->name);
    EXPECT_EQ(order, c.expectedOrder);
    EXPECT_EQ(positions, c.expectedPositions);
}

// A car is written as name, lane, priority and current position. Cars are grouped back, front,
// middle, then ordered by lower priority and smaller distance from the centre: near on 4 is 1 away
// and far on 0 is 5 away, so near comes first at equal priority. The current position also steers
// the result, with 1, 3 and 5 on one side and 0, 2 and 4 on the other: a lone back car on 5 goes
// to 1, and a lone front car on 0 goes to 4.
const SortCase kSortCases[] = {
    {"ThreeBackCarsLeft", true, {{"a", B, 0, -1}, {"b", B, 1, -1}, {"c", B, 2, -1}}, {"a", "b", "c"}, {0, 1, 3}},
    {"ThreeBackCarsRight", false, {{"a", B, 0, -1}, {"b", B, 1, -1}, {"c", B, 2, -1}}, {"a", "b", "c"}, {0, 1, 2}},
    // The sides' front tables differ in their third entry only.
    {"ThreeFrontCarsLeft", true, {{"a", F, 0, -1}, {"b", F, 1, -1}, {"c", F, 2, -1}}, {"a", "b", "c"}, {5, 4, 2}},
    {"ThreeFrontCarsRight", false, {{"a", F, 0, -1}, {"b", F, 1, -1}, {"c", F, 2, -1}}, {"a", "b", "c"}, {5, 4, 3}},
    {"BackPlacedBeforeFront", true, {{"front", F, 0, -1}, {"back", B, 0, -1}}, {"back", "front"}, {0, 5}},
    {"GroupsBackFrontMiddle", true, {{"m", M, 0, -1}, {"f", F, 0, -1}, {"b", B, 0, -1}}, {"b", "f", "m"}, {0, 5, 2}},
    {"PriorityThenDistanceFromCentre", true, {{"far", B, 1, 0}, {"near", B, 1, 4}, {"first", B, 0, -1}},
     {"first", "near", "far"}, {1, 0, 2}},
    {"MiddleAtThreeKeepsIt", true, {{"m", M, 0, 3}}, {"m"}, {3}},
    {"BackOnFiveTakesTheFreeSlotOnItsSide", true, {{"b", B, 0, 5}}, {"b"}, {1}},
    {"BackOnFivePushesAsideTheHolder", true, {{"held", B, 0, 1}, {"b", B, 1, 5}}, {"held", "b"}, {0, 1}},
    {"LoneFrontOnOneGetsFive", true, {{"f", F, 0, 1}}, {"f"}, {5}},
    {"LoneFrontOnZeroGetsFour", true, {{"f", F, 0, 0}}, {"f"}, {4}},
    {"BackOnOneKeepsItAndZeroStaysFree", true, {{"kept", B, 0, 1}, {"next", B, 1, -1}}, {"kept", "next"}, {1, 0}},
    {"NeighbourGivenSlotIsSwapped", true, {{"first", B, 0, 3}, {"second", B, 1, 5}}, {"first", "second"}, {0, 1}},
    // Without the guard the second car would keep 1, which the first was already given.
    {"SameLaneKeepsOnlyAFreeSlot", true, {{"x", B, 0, 3}, {"y", B, 1, 1}}, {"x", "y"}, {0, 1}},
    {"RightSideKeepsItsSlot", false, {{"b", B, 0, 11}}, {"b"}, {1}},
    {"RightSideMiddleSideIsMirrored", false, {{"m", M, 0, 11}}, {"m"}, {2}},
    {"UnknownLaneTypeGetsNone", true, {{"odd", static_cast<CarLane>(7), 0, -1}, {"b", B, 0, -1}}, {"b", "odd"}, {0, -1}},
};

INSTANTIATE_TEST_SUITE_P(Table, BattleSortTest, ::testing::ValuesIn(kSortCases),
                         [](const auto& param) { return std::string(param.param.name); });

// TEST derives from plain testing::Test, not from the class above; the table's cases run as
// Table/BattleSortTest, so sharing the name doesn't clash.
TEST(BattleSortTest, RightSideResultsMapToTheOtherSide) {
    FakeCar a("a", B, 0, -1), b("b", B, 1, -1), c("c", B, 2, -1);
    std::vector<FakeCar*> cars{&a, &b, &c};
    std::vector<int32_t> mapped;
    for (int32_t p : MetaConsts::SortCars(cars, false)) mapped.push_back(MetaConsts::GetRightPosition(p));
    EXPECT_EQ(mapped, (std::vector<int32_t>{10, 11, 9}));
}

TEST(BattleSortTest, MoreCarsThanPositionsAreRefused) {
    std::vector<FakeCar> storage;
    for (int i = 0; i < 7; ++i) storage.emplace_back("c", B, i, -1);
    std::vector<FakeCar*> cars;
    for (FakeCar& car : storage) cars.push_back(&car);
    try {
        MetaConsts::SortCars(cars, true);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not enough positions to sort cars.");
    }
}

// Any team of up to six cars on distinct current positions (or none) of its side gets
// distinct positions 0..5, and the result is a reordering of the team.
TEST(BattleSortTest, NoSortEverGivesTwoCarsOnePosition) {
    // The fixed seed gives the same teams in each run, so a reported round can be replayed.
    std::mt19937 random(20);
    for (int round = 0; round < 20000; ++round) {
        const bool left = round % 2 == 0;
        const int count = 1 + static_cast<int>(random() % 6);
        std::vector<int32_t> free{0, 1, 2, 3, 4, 5};
        std::shuffle(free.begin(), free.end(), random);
        std::vector<FakeCar> storage;
        for (int i = 0; i < count; ++i) {
            int32_t position = -1;
            // The shuffled list has no repeats, so the cars that do have a position never share
            // one; about a quarter stay at -1.
            if (random() % 4 != 0) position = left ? free[i] : MetaConsts::GetRightPosition(free[i]);
            // Three priorities for up to six cars make ties common. The cast needs the lanes to
            // have the values 0 to 2, as an unknown lane gets -1 and would fail the range check.
            storage.emplace_back("c", static_cast<CarLane>(random() % 3), static_cast<int32_t>(random() % 3), position);
        }
        std::vector<FakeCar*> cars;
        for (FakeCar& car : storage) cars.push_back(&car);
        const std::vector<FakeCar*> before = cars;
        const std::vector<int32_t> positions = MetaConsts::SortCars(cars, left);
        ASSERT_EQ(positions.size(), cars.size());
        EXPECT_TRUE(std::is_permutation(cars.begin(), cars.end(), before.begin()));
        std::set<int32_t> seen;
        for (int32_t p : positions) {
            ASSERT_GE(p, 0);
            ASSERT_LE(p, 5);
            ASSERT_TRUE(seen.insert(p).second) << "position " << p << " given twice in round " << round;
        }
    }
}

TEST(LineUpSortTest, PositionsFollowTheInputOrder) {
    FakeMetaCar front{F, 0}, back{B, 0}, middle{M, 0};
    EXPECT_EQ(MetaConsts::SortCars(std::vector<FakeMetaCar*>{&front, &back, &middle}), (std::vector<int32_t>{4, 0, 2}));
    // Within a lane the lower priority is placed first: f1 takes 4 and f2 takes 5, m1 takes 2 and
    // m2 takes 3. The third middle car ends up on 1, next to b1 on 0.
    FakeMetaCar f2{F, 1}, f1{F, 0}, m1{M, 0}, m2{M, 5}, m3{M, 6}, b1{B, 0};
    EXPECT_EQ(MetaConsts::SortCars(std::vector<FakeMetaCar*>{&f2, &f1, &m1, &m2, &m3, &b1}),
              (std::vector<int32_t>{5, 4, 2, 3, 1, 0}));
    FakeMetaCar odd{static_cast<CarLane>(9), 0};
    EXPECT_EQ(MetaConsts::SortCars(std::vector<FakeMetaCar*>{&odd, &back}), (std::vector<int32_t>{-1, 0}));
}

TEST(LaneMirrorTest, MapsAndRanges) {
    const int32_t right[] = {10, 11, 9, 8, 6, 7};
    for (int32_t left = 0; left < 6; ++left) {
        EXPECT_EQ(MetaConsts::GetRightPosition(left), right[left]);
        EXPECT_EQ(MetaConsts::GetLeftPosition(right[left]), left);
    }
    for (int32_t bad : {-1, 6, 11}) {
        try {
            MetaConsts::GetRightPosition(bad);
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Position must be between 0 and 5.");
        }
    }
    for (int32_t bad : {5, 12, -1}) {
        try {
            MetaConsts::GetLeftPosition(bad);
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Position must be between 6 and 11.");
        }
    }
    const int32_t distances[] = {5, 4, 3, 2, 1, 0};
    for (int32_t p = 0; p < 6; ++p) EXPECT_EQ(MetaConsts::DistanceFromCenter(p), distances[p]);
    EXPECT_EQ(MetaConsts::DistanceFromCenter(7), 0);
    EXPECT_EQ(MetaConsts::DistanceFromCenter(10), 5);
    // The largest value puts a car without a position behind placed cars of the same lane and
    // priority.
    EXPECT_EQ(MetaConsts::DistanceFromCenter(-1), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(MetaConsts::DistanceFromCenter(-999), 2147483647);
    EXPECT_EQ(MetaConsts::SortBackEnd, 2);
    EXPECT_EQ(MetaConsts::SortMiddleEnd, 4);
    EXPECT_EQ(MetaConsts::SortFrontEnd, 6);
}

}  // namespace
