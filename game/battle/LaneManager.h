#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "framework/utils/Singleton.h"
#include "game/battle/Car.h"

class CarMovement;

// The lane grid of the arena scene: six lanes stacked along +z, two positions per lane (even
// positions the -x half, odd the +x half), positions 0..5 one side and 6..11 the other. It
// holds which car stands where (cars it does not own), the anchor each car drives to, the
// shift of the whole grid before a wave, and the placement of whole teams: the re-sort after a
// loss, the shift back and the collapse that closes the gap between the teams.
// Errors: an invalid position (below 0 or above 15) throws std::out_of_range
// "Invalid lane position.". Main thread only.
class LaneManager : public VL::Utils::SceneSingleton<LaneManager> {
public:
    static constexpr int MAX_POSITION_NUMBER = 11;
    static constexpr int SlotCount = 16;
    static constexpr int NoPosition = -999;
    static constexpr int POS_ALLY_BACK_LEFT = 0;
    static constexpr int POS_ALLY_BACK_RIGHT = 1;
    static constexpr int POS_ALLY_MID_LEFT = 2;
    static constexpr int POS_ALLY_MID_RIGHT = 3;
    static constexpr int POS_ALLY_FRONT_LEFT = 4;
    static constexpr int POS_ALLY_FRONT_RIGHT = 5;
    static constexpr int POS_ENEMY_FRONT_LEFT = 6;
    static constexpr int POS_ENEMY_FRONT_RIGHT = 7;
    static constexpr int POS_ENEMY_MID_LEFT = 8;
    static constexpr int POS_ENEMY_MID_RIGHT = 9;
    static constexpr int POS_ENEMY_BACK_LEFT = 10;
    static constexpr int POS_ENEMY_BACK_RIGHT = 11;

    LaneManager() = default;
    LaneManager(const LaneManager& other);

    // Scene settings.
    Engine::Vector3 m_laneOriginOffset{0.0f, 0.0f, 0.0f};
    Engine::Vector3 m_laneSize{19.0f, 0.0f, 10.5f};

    // Geometry.
    float LaneWidth() const { return m_laneSize.x; }
    float LaneLength() const { return m_laneSize.z; }
    float LaneRadius() const;
    Engine::Vector3 LaneOrigin() const;
    // The boundary between the two sides.
    Engine::Vector3 LaneCenter() const;
    // The box of the position's lane; both positions of a lane give the same box. Any integer.
    Engine::Bounds GetLaneBounds(int carPosition) const;
    // The lane's centre when the neighbour is empty and not ignored; else the centre moved a
    // quarter of the lane width to the position's half.
    Engine::Vector3 GetAnchorPosition(int position, bool ignoreNeighbor) const;

    // Occupancy. A dead occupant still counts as taken until freed, but a take replaces it.
    // Throws std::invalid_argument "Invalid car provided." without a car, and
    // "Position {p} is already taken by {occupant} - car {car} can not take it." over a living one.
    void TakeLanePosition(int position, Car* car);
    void FreeLanePosition(int position);
    // Clears the first slot holding the car; std::invalid_argument "No car provided." without one.
    void FreeLanePosition(const Car* car);
    void FreeAllLanePositions();
    bool IsLanePositionTaken(int position) const;
    Car* AtPosition(int position) const;
    // None for an invalid position.
    Car* TryAtPosition(int position) const;
    int GetNeighborPos(int position) const;
    Car* GetNeighbor(int position) const;
    bool HasNeighbor(int position) const { return GetNeighbor(position) != nullptr; }
    Car* TryGetNeighbor(int position) const;
    static bool IsValidPosition(int position) { return position >= 0 && position < SlotCount; }

    // Moves the grid by whole lane lengths along direction (default +z), from its own position
    // or, with fromCameraCenter and a battle camera, from the camera's ground point (keeping
    // the grid's height). Cars are not moved; they drive to their new anchors.
    void MoveBy(int numberOfLanes, std::optional<Engine::Vector3> direction = std::nullopt,
                bool fromCameraCenter = false);

    // Team placement. SortCars reorders `cars` and returns their positions (right side already
    // converted); std::out_of_range "Can only sort up to 6 cars." for none or more than six,
    // std::invalid_argument "Car array contains null values.". It does not touch the grid.
    std::vector<int> SortCars(std::vector<Car*>& cars, bool leftSide);
    static void SetLanePrioritiesBasedOnPosition(const std::vector<Car*>& team);
    // Shifts the team by whole lanes so that its rearmost car stands on the side's rearmost
    // lane (0 on the left, 5 on the right), keeping the spacing, and records the new slots.
    // Cars without a real movement component or a position are left as they are.
    std::vector<Car*> MoveTeamBack(const std::vector<Car*>& team, bool leftSide);
    // 0 with a living front-row ally, else 1 with a living middle-row ally, else 2.
    void RecalculateMaxEmptyLanes();
    int MaxEmptyLanesBetweenTeams() const { return m_maxEmptyLanesBetweenTeams; }
    // Empty lanes between the frontmost living ally and the frontmost living enemy.
    int GetEmptyLanesBetweenTeams() const;
    bool TeamNeedsToMoveForward(bool isAlly) const;
    // Advances the side's living cars one lane when the whole lane ahead of its front is free.
    bool TryToMoveTeamForwardOneLane(bool isAlly);
    // Moves the teams toward each other until every car has an opponent in range, no front-row
    // ally has an empty lane before it and the gap is within the tolerated one. Each move takes a
    // team's front one lane forward and no front crosses more lanes than the grid has, so the
    // collapse ends after at most MaxCollapseMoves moves; a car whose movement never takes the
    // position it is given (its team would need to move for ever) stops it there.
    void CollapseLanes(bool isAlly, bool afterKill, bool alliesKilledLast);
    static constexpr int MaxCollapseMoves = 2 * ((MAX_POSITION_NUMBER + 1) / 2 - 1);

    // The bus's car-destroyed handler: frees the car's slot, re-places its team and collapses.
    // It never throws: a car without a valid position or a failed re-sort is logged, so the
    // handlers after it (the director's end-of-match check) always run.
    void OnCarDestroyed(Car* deadCar);

protected:
    Engine::Routine OnInitialize() override;

private:
    static void CheckPosition(int position);
    // Whether the allies hold the left side: for a Front wave, or when no director runs.
    static bool AllyOnLeft();

    int m_numberOfLanes = 3;
    std::array<Engine::Handle<Car>, SlotCount> m_lanePositions{};
    int m_maxEmptyLanesBetweenTeams = 0;
};
