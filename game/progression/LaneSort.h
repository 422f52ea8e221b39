#pragma once
#include <cstdint>
#include <vector>

#include "framework/meta_system/MetaType.h"

// The row a car prefers on its side of the lane grid.
enum class CarLane : int32_t { Front = 0, Middle = 1, Back = 2 };
const VL::MetaSystem::MetaEnumInfo& DescribeEnum(CarLane);

// What the battle sort reads of a car. The battle's car implements it.
class ILaneSortable {
public:
    virtual ~ILaneSortable() = default;
    virtual CarLane GetCarLane() const = 0;
    // Tie-break within a lane type, lower first.
    virtual int32_t GetCarLanePriority() const = 0;
    // The current lane position, negative when the car has none.
    virtual int32_t GetLanePosition() const = 0;
};

// The lane-position rules of both sorts, on plain keys. Positions are in the left numbering
// 0..5 (lane = position / 2, 4 and 5 the front lane).
namespace LaneSort {

struct BattleEntry {
    CarLane lane = CarLane::Back;
    int32_t priority = 0;
    int32_t position = -1;
};

struct BattleResult {
    // order[n]: the input index of the car placed n-th.
    std::vector<std::size_t> order;
    // positions[n]: the position of the car placed n-th; -1 for a lane type outside the three.
    std::vector<int32_t> positions;
};

// The battle's lane assignment. No two cars ever get one position: a car keeps its current
// position in its candidate's lane only while no earlier car was given that position;
// otherwise it is placed as a car from another lane would be (its side of the road kept).
// Throws std::runtime_error "Not enough positions to sort cars." when a table runs out.
BattleResult Battle(const std::vector<BattleEntry>& cars, bool leftSide);

struct LineUpEntry {
    CarLane lane = CarLane::Back;
    int32_t priority = 0;
};

// The meta game's line-up of a selected team: entry i is the position of input car i.
std::vector<int32_t> LineUp(const std::vector<LineUpEntry>& cars);

}  // namespace LaneSort
