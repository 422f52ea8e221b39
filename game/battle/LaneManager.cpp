/*
 * Keeps the record of which car stands in which slot and re-places whole teams on it. Position p
 * lies in lane p / 2, and p ^ 1 is the other half of that lane. A car's place is held twice, in
 * the slot array here and in its movement component, so team moves must change both and clear the
 * old slots before filling new ones. When a car is destroyed, its slot is freed, the rest of its
 * team is shifted back and sorted anew, and the collapse then closes the gap. Who is in a team
 * comes from the match director, not from the slots.
 */
#include "game/battle/LaneManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleServices.h"
#include "game/battle/CameraManager.h"
#include "game/battle/CarMovement.h"
#include "game/battle/EventDispatcher.h"
#include "game/progression/MetaConsts.h"

namespace {

const char* const kInvalidPosition = "Invalid lane position.";

// A missing car or movement component gives NoPosition, which IsValidPosition rejects, so callers
// can test the result instead of the pointers.
int PositionOf(const Car* car) {
    ICarMovement* m = car ? car->Movement() : nullptr;
    return m ? m->LanePosition() : LaneManager::NoPosition;
}

// Drops null entries as well as dead cars and keeps the order, so callers may dereference the
// result unchecked.
std::vector<Car*> Living(const std::vector<Car*>& cars) {
    std::vector<Car*> out;
    for (Car* c : cars)
        if (c && c->IsAlive()) out.push_back(c);
    return out;
}

}  // namespace

// Copies the scene settings only. The slots start empty, so a copied grid does not claim the cars
// of the original.
LaneManager::LaneManager(const LaneManager& other)
    : VL::Utils::SceneSingleton<LaneManager>(other),
      m_laneOriginOffset(other.m_laneOriginOffset),
      m_laneSize(other.m_laneSize) {}

Engine::Routine LaneManager::OnInitialize() {
    // The handler can be added only once the dispatcher exists, hence the wait before Instance()
    // is used.
    co_await EventDispatcher::WaitUntilInitialized();
    EventDispatcher::Instance()->OnCarDestroyed.Add(this, &LaneManager::OnCarDestroyed);
}

void LaneManager::CheckPosition(int position) {
    if (!IsValidPosition(position)) throw std::out_of_range(kInvalidPosition);
}

float LaneManager::LaneRadius() const { return std::min(LaneWidth(), LaneLength()) * 0.5f; }

Engine::Vector3 LaneManager::LaneOrigin() const { return GetTransform()->Position() + m_laneOriginOffset; }

// With three lanes of the default length 10.5 this lies 31.5 along z from the origin, where lane 2
// ends and lane 3 begins.
Engine::Vector3 LaneManager::LaneCenter() const {
    return LaneOrigin() + Engine::Vector3(0.0f, 0.0f, static_cast<float>(m_numberOfLanes) * LaneLength());
}

Engine::Bounds LaneManager::GetLaneBounds(int carPosition) const {
    // The integer division picks the lane and the half moves to its middle: position 5 gives lane
    // 2 and 2.5 lane lengths, 26.25 at the default size.
    const float lanes = static_cast<float>(carPosition / 2) + 0.5f;
    return Engine::Bounds(LaneOrigin() + Engine::Vector3(0.0f, 0.0f, LaneLength() * lanes), m_laneSize);
}

Engine::Vector3 LaneManager::GetAnchorPosition(int position, bool ignoreNeighbor) const {
    CheckPosition(position);
    Engine::Vector3 centre = GetLaneBounds(position).center;
    // A car alone in its lane drives in the middle. A dead neighbour whose slot has not been freed
    // still counts as present.
    if (!ignoreNeighbor && !IsLanePositionTaken(GetNeighborPos(position))) return centre;
    // At the default width of 19 the shift is 4.75, towards -x for even positions and +x for odd
    // ones.
    centre.x += (position % 2 == 0 ? -0.25f : 0.25f) * LaneWidth();
    return centre;
}

void LaneManager::TakeLanePosition(int position, Car* car) {
    CheckPosition(position);
    if (!car) throw std::invalid_argument("Invalid car provided.");
    // A living occupant blocks the slot even when it is the same car, so a car must free its slot
    // before taking it again.
    if (Car* occupant = m_lanePositions[position].Get(); occupant && occupant->IsAlive())
        throw std::invalid_argument("Position " + std::to_string(position) + " is already taken by " +
                                    occupant->ToString() + " - car " + car->ToString() + " can not take it.");
    m_lanePositions[position] = Engine::Handle<Car>(car);
}

void LaneManager::FreeLanePosition(int position) {
    CheckPosition(position);
    m_lanePositions[position] = {};
}

// Searches by identity, for cases where the car's own position cannot be relied on. A car that is
// in no slot is not an error.
void LaneManager::FreeLanePosition(const Car* car) {
    if (!car) throw std::invalid_argument("No car provided.");
    for (auto& slot : m_lanePositions)
        if (slot.Get() == car) {
            slot = {};
            return;
        }
}

void LaneManager::FreeAllLanePositions() {
    for (auto& slot : m_lanePositions) slot = {};
}

bool LaneManager::IsLanePositionTaken(int position) const { return AtPosition(position) != nullptr; }

Car* LaneManager::AtPosition(int position) const {
    CheckPosition(position);
    return m_lanePositions[position].Get();
}

Car* LaneManager::TryAtPosition(int position) const {
    return IsValidPosition(position) ? m_lanePositions[position].Get() : nullptr;
}

int LaneManager::GetNeighborPos(int position) const {
    CheckPosition(position);
    // Flipping the lowest bit pairs 4 with 5 and 10 with 11. Since SlotCount is even, the
    // neighbour of a valid position is valid too.
    return position ^ 1;
}

Car* LaneManager::GetNeighbor(int position) const { return AtPosition(GetNeighborPos(position)); }

Car* LaneManager::TryGetNeighbor(int position) const { return IsValidPosition(position) ? GetNeighbor(position) : nullptr; }

void LaneManager::MoveBy(int numberOfLanes, std::optional<Engine::Vector3> direction, bool fromCameraCenter) {
    Engine::Transform* t = GetTransform();
    Engine::Vector3 start = t->Position();
    if (fromCameraCenter && CameraManager::Initialized()) {
        const Engine::Vector3 c = CameraManager::Instance()->GetCameraCenter();
        start = Engine::Vector3(c.x, start.y, c.z);
    }
    const Engine::Vector3 dir = direction.value_or(Engine::Vector3(0.0f, 0.0f, 1.0f));
    t->SetPosition(start + dir * (static_cast<float>(numberOfLanes) * LaneLength()));
}

// After the call, the returned entry i belongs to cars[i] in its new order, so the two must be
// used together. The tolerated gap is refreshed on the way.
std::vector<int> LaneManager::SortCars(std::vector<Car*>& cars, bool leftSide) {
    if (cars.empty() || cars.size() > 6) throw std::out_of_range("Can only sort up to 6 cars.");
    if (std::find(cars.begin(), cars.end(), nullptr) != cars.end())
        throw std::invalid_argument("Car array contains null values.");
    const std::vector<int32_t> positions = MetaConsts::SortCars(cars, leftSide);
    std::vector<int> out(positions.begin(), positions.end());
    // The sort's results are converted to the right side here; negative entries are passed through
    // unconverted.
    if (!leftSide)
        for (int& p : out)
            if (p >= 0) p = MetaConsts::GetRightPosition(p);
    RecalculateMaxEmptyLanes();
    return out;
}

// The priority is the index in the vector, so the team must already be in sorted order.
void LaneManager::SetLanePrioritiesBasedOnPosition(const std::vector<Car*>& team) {
    for (std::size_t i = 0; i < team.size(); ++i)
        if (team[i]) team[i]->SetCarLanePriority(static_cast<int>(i));
}

// The shift is the smallest distance of a car from its side's rear lane. On the left, cars at 2
// and 5 stand in lanes 1 and 2, so both move back one lane to 0 and 3. On the right, cars at 6 and
// 8 are two lanes and one lane from lane 5, so they move to 8 and 10.
std::vector<Car*> LaneManager::MoveTeamBack(const std::vector<Car*>& team, bool leftSide) {
    std::vector<CarMovement*> movers;
    int shift = INT_MAX;
    for (Car* car : team) {
        CarMovement* m = CarMovement::Of(car);
        if (!m || !IsValidPosition(m->LanePosition())) continue;
        movers.push_back(m);
        const int lane = m->LanePosition() / 2;
        shift = std::min(shift, leftSide ? lane : std::abs(lane - 5));
    }
    // Also keeps the INT_MAX start value of shift out of the arithmetic below.
    if (movers.empty()) return team;
    if (leftSide) shift = -shift;
    // Every old slot is cleared before any new one is filled: clearing and filling car by car
    // would clear a slot a team mate had just moved into and lose that car from the grid.
    for (CarMovement* m : movers)
        if (TryAtPosition(m->LanePosition()) == m->CarManager()) FreeLanePosition(m->LanePosition());
    for (CarMovement* m : movers) {
        // One lane is two positions, so adding an even number keeps each car on its half of the
        // lane.
        m->SetLanePositionRaw(m->LanePosition() + 2 * shift);
        m_lanePositions[m->LanePosition()] = Engine::Handle<Car>(m->CarManager());
    }
    return team;
}

bool LaneManager::AllyOnLeft() {
    IMatchDirector* d = BattleServices::Director();
    return !d || d->CurrentWaveApproach() == ApproachDirection::Front;
}

void LaneManager::RecalculateMaxEmptyLanes() {
    IMatchDirector* d = BattleServices::Director();
    // Without a director there are no allies to look at, and the tolerance becomes 2.
    const std::vector<Car*> allies = d ? Living(d->AllyCars()) : std::vector<Car*>{};
    auto any = [&](CarLane lane) {
        return std::any_of(allies.begin(), allies.end(), [&](const Car* c) { return c->GetCarLane() == lane; });
    };
    m_maxEmptyLanesBetweenTeams = any(CarLane::Front) ? 0 : any(CarLane::Middle) ? 1 : 2;
}

// The front is the highest position for the team on the left and the lowest for the team on the
// right. With fronts at 3 and 8, the lanes are 1 and 4, which leaves two empty lanes between them.
int LaneManager::GetEmptyLanesBetweenTeams() const {
    IMatchDirector* d = BattleServices::Director();
    const bool front = AllyOnLeft();
    auto frontLane = [](const std::vector<Car*>& cars, bool highest) {
        if (cars.empty()) return 1;
        int best = PositionOf(cars.front());
        for (const Car* c : cars) best = highest ? std::max(best, PositionOf(c)) : std::min(best, PositionOf(c));
        return best / 2;
    };
    const int allyLane = frontLane(d ? Living(d->AllyCars()) : std::vector<Car*>{}, front);
    const int enemyLane = frontLane(d ? Living(d->EnemyCars()) : std::vector<Car*>{}, !front);
    const int gap = std::abs(allyLane - enemyLane);
    return gap > 0 ? gap - 1 : 0;
}

// One car is enough: a front-row car with an empty lane ahead, or a car that reaches no living
// opponent. Range is compared in lanes, so a car in lane 1 with range 1 does not reach an enemy in
// lane 3. With no opponents left, a team that has living cars is told to move.
bool LaneManager::TeamNeedsToMoveForward(bool isAlly) const {
    IMatchDirector* d = BattleServices::Director();
    if (!d) return false;
    const int gap = GetEmptyLanesBetweenTeams();
    const std::vector<Car*> team = Living(isAlly ? d->AllyCars() : d->EnemyCars());
    const std::vector<Car*> opponents = Living(isAlly ? d->EnemyCars() : d->AllyCars());
    for (const Car* car : team) {
        if (car->GetCarLane() == CarLane::Front && gap >= 1) return true;
        const int lane = PositionOf(car) / 2;
        const bool reaches = std::any_of(opponents.begin(), opponents.end(), [&](const Car* e) {
            return car->Range() >= std::abs(lane - PositionOf(e) / 2);
        });
        if (!reaches) return true;
    }
    return false;
}

bool LaneManager::TryToMoveTeamForwardOneLane(bool isAlly) {
    IMatchDirector* d = BattleServices::Director();
    if (!d) return false;
    const std::vector<Car*> team = Living(isAlly ? d->AllyCars() : d->EnemyCars());
    if (team.empty()) return false;
    const bool left = isAlly == AllyOnLeft();
    const int direction = left ? 2 : -2;
    int frontmost = PositionOf(team.front());
    for (const Car* c : team) frontmost = left ? std::max(frontmost, PositionOf(c)) : std::min(frontmost, PositionOf(c));
    int target = frontmost + direction;
    // Rounds up to the odd half of the lane, so a front at 2 or 3 both give 5. The range check
    // then covers the whole lane, and target ^ 1 is its other half.
    if (target % 2 == 0) target += 1;
    if (target < 0 || target > MAX_POSITION_NUMBER) return false;
    // Only the lane ahead of the front is tested; the cars behind move into lanes their own team
    // has just left. A dead car that still holds a slot blocks the move.
    if (IsLanePositionTaken(target) || IsLanePositionTaken(target ^ 1)) return false;
    // Positions are saved before the slots are freed, and old[i] belongs to team[i]. Freeing them
    // together lets a car at 2 move to 4 while the team mate from 4 goes on to 6.
    std::vector<int> old;
    for (const Car* c : team) old.push_back(PositionOf(c));
    for (int p : old)
        if (IsValidPosition(p)) FreeLanePosition(p);
    for (std::size_t i = 0; i < team.size(); ++i)
        if (CarMovement* m = CarMovement::Of(team[i]); m && IsValidPosition(old[i])) m->SetLanePosition(old[i] + direction);
    return true;
}

void LaneManager::CollapseLanes(bool isAlly, bool afterKill, bool alliesKilledLast) {
    // A move a team needed starts the collapse over and, once the collapse ends, has the camera
    // follow all cars.
    bool neededMove = false;
    for (int moves = 0;; ++moves) {
        // Runs before the limit is checked, so the tolerated gap is up to date however the loop
        // ends.
        RecalculateMaxEmptyLanes();
        if (moves == MaxCollapseMoves) break;
        // The short-circuit allows at most one move per pass, and the team named by isAlly is
        // asked first. If it needs no move or cannot make one, the other team gets its turn.
        if ((TeamNeedsToMoveForward(isAlly) && TryToMoveTeamForwardOneLane(isAlly)) ||
            (TeamNeedsToMoveForward(!isAlly) && TryToMoveTeamForwardOneLane(!isAlly))) {
            neededMove = true;
            continue;
        }
        if (GetEmptyLanesBetweenTeams() <= m_maxEmptyLanesBetweenTeams) break;
        // With the needs met, a gap that is still too wide is closed by the team that made the
        // last kill, or by the team on the left when no kill led here.
        const bool closer = afterKill ? alliesKilledLast : AllyOnLeft();
        if (!TryToMoveTeamForwardOneLane(closer)) break;
        // The team that closed the gap is asked first in the next pass.
        isAlly = closer;
    }
    if (neededMove && CameraManager::Initialized()) CameraManager::Instance()->FollowAllCars();
}

void LaneManager::OnCarDestroyed(Car* deadCar) {
    if (!deadCar) return;
    try {
        const int deadPosition = PositionOf(deadCar);
        if (IsValidPosition(deadPosition)) {
            FreeLanePosition(deadPosition);
        } else {
            Engine::Log::Error("Destroyed car " + deadCar->ToString() + " held no lane position.", GetGameObject());
            // With no usable position on the car, the grid is searched for it, so that its slot
            // does not stay taken.
            FreeLanePosition(deadCar);
        }
        IMatchDirector* d = BattleServices::Director();
        if (!d) return;
        std::vector<Car*> team;
        for (Car* c : deadCar->IsAlly() ? d->AllyCars() : d->EnemyCars())
            if (c && c != deadCar && c->IsAlive() && IsValidPosition(PositionOf(c))) team.push_back(c);
        // With no team mates left to place, the collapse is skipped as well.
        if (team.empty()) return;
        const bool left = deadCar->IsAlly() == AllyOnLeft();
        MoveTeamBack(team, left);
        // Reorders `team` itself, so the loops below pair positions[i] with the new team[i].
        const std::vector<int> positions = SortCars(team, left);
        // The whole team gives up its slots before new ones are handed out, because two cars may
        // swap places in the sort.
        for (Car* c : team)
            if (CarMovement* m = CarMovement::Of(c)) m->FreeLanePosition();
        for (std::size_t i = 0; i < team.size(); ++i)
            if (CarMovement* m = CarMovement::Of(team[i])) m->SetLanePosition(positions[i]);
        SetLanePrioritiesBasedOnPosition(team);
        // A dead enemy counts as a kill by the allies, so the killers' side is asked first and
        // also closes the remaining gap.
        const bool enemyDied = deadCar->IsEnemy();
        CollapseLanes(enemyDied, true, enemyDied);
    } catch (const std::exception& e) {
        // Reached, for example, when SortCars refuses a team of more than six. The dead car's slot
        // has normally been freed by then.
        Engine::Log::Error(std::string("Lane grid could not re-place the team of a destroyed car: ") + e.what(),
                           GetGameObject());
    }
}
