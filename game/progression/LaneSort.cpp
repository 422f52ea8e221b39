/*
 * Gives cars their lane positions from preference tables, once for the battle and once for the
 * line-up. Both sorts order the cars by lane group and priority, then offer each the first free
 * entry of its lane type's table, with one cursor per lane type and one shared list of taken
 * positions. The battle sort also weighs where a car stands now, so a car may keep its slot or its
 * side, and an earlier car may be moved to make room.
 */
#include "game/progression/LaneSort.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "game/progression/MetaConsts.h"

namespace {

using Table = std::array<int32_t, 6>;

// Preference tables per lane type, best first, in the left numbering.
constexpr Table kBackLeft{0, 1, 3, 2, 4, 5}, kBackRight{0, 1, 2, 3, 4, 5};
// Each table lists all six positions, its own lane first and the others as fallbacks: a middle car
// on the left tries 2 and 3, then 1 and 0, then 5 and 4.
constexpr Table kMiddleLeft{2, 3, 1, 0, 5, 4}, kMiddleRight{2, 3, 0, 1, 5, 4};
constexpr Table kFrontLeft{5, 4, 2, 3, 1, 0}, kFrontRight{5, 4, 3, 2, 1, 0};
constexpr Table kBackLineUp{0, 1, 2, 3, 4, 5}, kMiddleLineUp{2, 3, 0, 1, 4, 5}, kFrontLineUp{4, 5, 3, 2, 1, 0};

// Back first, then Front, then Middle.
int32_t GroupKey(CarLane lane) {
    // Earlier groups choose first and can spill into other lanes: of three back cars without a
    // position on the left, the third gets 3, before any middle car has been placed.
    switch (lane) {
        case CarLane::Back: return 1;
        case CarLane::Front: return 2;
        case CarLane::Middle: return 3;
    }
    // A value outside the three sorts last and is later skipped for want of a table.
    return 4;
}

// The lane type's table, or null for a value outside the three.
const Table* TableOf(CarLane lane, const Table& back, const Table& middle, const Table& front) {
    switch (lane) {
        case CarLane::Back: return &back;
        case CarLane::Middle: return &middle;
        case CarLane::Front: return &front;
    }
    return nullptr;
}

bool Taken(const std::vector<int32_t>& taken, int32_t position) {
    return std::find(taken.begin(), taken.end(), position) != taken.end();
}

// The first free entry from the cursor on, moving the cursor past taken entries.
int32_t Candidate(const Table& table, std::size_t& cursor, const std::vector<int32_t>& taken) {
    while (cursor < table.size() && Taken(taken, table[cursor])) ++cursor;
    // Each placed car uses up one of six positions, so a seventh car with a known lane type ends
    // here.
    if (cursor >= table.size()) throw std::runtime_error("Not enough positions to sort cars.");
    // The cursor stays on the returned entry, because the battle sort may place the car elsewhere
    // and leave this one free for the next.
    return table[cursor];
}

}  // namespace

const VL::MetaSystem::MetaEnumInfo& DescribeEnum(CarLane) {
    static const VL::MetaSystem::MetaEnumInfo info{"CarLane", {{"Front", 0}, {"Middle", 1}, {"Back", 2}}};
    return info;
}

namespace LaneSort {

BattleResult Battle(const std::vector<BattleEntry>& cars, bool leftSide) {
    BattleResult result;
    result.order.resize(cars.size());
    for (std::size_t i = 0; i < cars.size(); ++i) result.order[i] = i;
    const auto distance = [](const BattleEntry& car) {
        return car.position < 0 ? 2.0f : static_cast<float>(MetaConsts::DistanceFromCenter(car.position));
    };
    // The sort is stable, so cars equal in group, priority and distance keep their input order.
    std::stable_sort(result.order.begin(), result.order.end(), [&](std::size_t a, std::size_t b) {
        const BattleEntry& x = cars[a];
        const BattleEntry& y = cars[b];
        if (GroupKey(x.lane) != GroupKey(y.lane)) return GroupKey(x.lane) < GroupKey(y.lane);
        if (x.priority != y.priority) return x.priority < y.priority;
        return distance(x) < distance(y);
    });

    const Table& back = leftSide ? kBackLeft : kBackRight;
    const Table& middle = leftSide ? kMiddleLeft : kMiddleRight;
    const Table& front = leftSide ? kFrontLeft : kFrontRight;
    // Indexed by the CarLane value, so the enum must stay within 0 to 2.
    std::size_t cursors[3] = {0, 0, 0};
    std::vector<int32_t> taken;
    result.positions.assign(cars.size(), -1);
    // Parity tells the two slots of a lane apart; for the right side it is taken in the right
    // numbering.
    const auto side = [leftSide](int32_t position) {
        return (leftSide ? position : MetaConsts::GetRightPosition(position)) % 2;
    };

    for (std::size_t n = 0; n < result.order.size(); ++n) {
        const BattleEntry& car = cars[result.order[n]];
        const Table* table = TableOf(car.lane, back, middle, front);
        // The car keeps its -1 and uses up no position.
        if (!table) continue;
        int32_t p = car.position;
        if (!leftSide && p > 0) p = MetaConsts::GetLeftPosition(p);
        const int32_t b = Candidate(*table, cursors[static_cast<int32_t>(car.lane)], taken);
        int32_t given;
        if (p < 0) {
            given = b;
            taken.push_back(b);
        } else if (p / 2 == b / 2 && !Taken(taken, p)) {
            // Already in the candidate's lane: the car keeps its slot, and b stays free.
            given = p;
            taken.push_back(p);
        } else if (side(p) == side(b)) {
            // The car changes lane or has lost its slot, and the candidate is already on its side.
            given = b;
            taken.push_back(b);
        } else {
            // The other slot of the candidate's lane: 3 for 2, and 4 for 5.
            const int32_t a = b % 2 == 0 ? b + 1 : b - 1;
            if (Taken(taken, a)) {
                // The wanted slot belongs to an earlier car, which moves over to b. On the left,
                // if an earlier middle car holds 2 and the next comes from 4, the candidate is 3
                // on the wrong side, so the earlier car goes to 3 and the new one gets 2.
                const auto holder = std::find(result.positions.begin(), result.positions.end(), a);
                if (holder != result.positions.end()) *holder = b;
                // Only b is new to the list, since a was entered when the earlier car took it.
                taken.push_back(b);
            } else {
                taken.push_back(a);
            }
            given = a;
        }
        result.positions[n] = given;
    }
    return result;
}

std::vector<int32_t> LineUp(const std::vector<LineUpEntry>& cars) {
    std::vector<std::size_t> order(cars.size());
    for (std::size_t i = 0; i < cars.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (GroupKey(cars[a].lane) != GroupKey(cars[b].lane)) return GroupKey(cars[a].lane) < GroupKey(cars[b].lane);
        return cars[a].priority < cars[b].priority;
    });
    std::vector<int32_t> positions(cars.size(), -1);
    std::size_t cursors[3] = {0, 0, 0};
    std::vector<int32_t> taken;
    for (std::size_t index : order) {
        const Table* table = TableOf(cars[index].lane, kBackLineUp, kMiddleLineUp, kFrontLineUp);
        if (!table) continue;
        // Entries are skipped whichever lane type took them: with a back car on 0, three middle
        // cars get 2, 3 and 1.
        const int32_t b = Candidate(*table, cursors[static_cast<int32_t>(cars[index].lane)], taken);
        taken.push_back(b);
        // Stored by input index, unlike the battle result, which is stored by placing order.
        positions[index] = b;
    }
    return positions;
}

}  // namespace LaneSort
