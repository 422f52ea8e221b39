#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "game/battle/Car.h"
#include "game/battle/CarCompanions.h"
#include "game/battle/IPausable.h"

enum class CarMovementMode : int { REGULAR = 0, FOLLOWING = 1 };

// The movement component of a battle car: it holds the car's position on the lane grid, drives
// the car to that position's anchor at the battle's global speed, lets it wander slowly inside
// a small area around the anchor, can follow another car at a distance band, and in the late
// step pushes overlapping cars apart. It moves only while the car may move, and stands still
// under either pause level. Lane positions run 0..11; -999 means none. Main thread only.
class CarMovement : public Engine::Component, public ICarMovement, public IPausable {
public:
    static constexpr int NoPosition = -999;

    CarMovement() = default;
    // A copy carries the template's tuning only.
    CarMovement(const CarMovement& other);

    // Tuning.
    float m_velocity = 2.0f;
    Engine::Vector3 m_anchorOffset{0.0f, 0.0f, 0.0f};
    bool m_randomMovement = true;
    float m_perpendicularFreedom = 1.0f;
    float m_parallelFreedom = 1.0f;
    bool m_avoidance = false;
    float m_avoidanceSpeed = 30.0f;

    int LanePosition() const override { return m_lanePosition; }
    // The raw write: changes only this field (the team shift records the grid itself).
    void SetLanePositionRaw(int position) { m_lanePosition = position; }
    // Takes a grid position, giving up the current one. False when the grid is not initialised
    // or the position is taken by any car (alive, dead or this one), logging
    // "[<car>] Can't set anchor position to <p> - that position is already taken.". An invalid
    // position throws the grid's std::out_of_range "Invalid lane position.".
    bool SetLanePosition(int lanePosition);
    // Gives up the position (clearing the grid slot when it holds this car); false without one.
    bool FreeLanePosition();
    // The grid's anchor plus the offset, the offset's z mirrored on positions 6..11.
    Engine::Vector3 GetAnchorPosition() const;
    // Puts the car at the anchor's x and z, keeping its height.
    void SetPositionToAnchor();
    const Engine::Vector3& AnchorOffset() const { return m_anchorOffset; }
    void SetAnchorOffset(const Engine::Vector3& offset) { m_anchorOffset = offset; }

    // The wander range around the anchor from the lane size and the car's collider box: x
    // across the road, y along it (z a copy of y), at least 0.01 either way.
    void SetMinMaxMovementValues();
    const std::optional<Engine::Vector3>& MinRandom() const { return m_minRandom; }
    const std::optional<Engine::Vector3>& MaxRandom() const { return m_maxRandom; }
    // The area around the anchor the car wanders in (no height).
    Engine::Bounds GetLaneMovementBounds();
    bool IsWithinAnchor();
    // Horizontal distance from the car's model to the anchor.
    float DistanceToAnchor();
    // A wander point relative to the anchor, x drawn before z from the program-wide source.
    Engine::Vector3 GetRandomPosRelative();
    const Engine::Vector3& LastRelativePos() const { return m_lastRelativePos; }

    // False for a missing, own or dead target; std::invalid_argument
    // "Minimal follow distance can not be greater than max following distance." for a bad band.
    bool StartFollowing(Car* target, float minDistance, float maxDistance);
    bool StopFollowing();
    bool IsFollowing() const { return static_cast<bool>(m_followTarget); }
    CarMovementMode MovementMode() const { return m_movementMode; }
    bool PerformedAvoidance() const { return m_performedAvoidance; }

    bool CanMove() const;
    // The car's position: its container's (the object the whole car moves with).
    Engine::Vector3 PositionWorld() const override;
    void SetPositionWorld(const Engine::Vector3& position) override;

    Car* CarManager() const { return m_carManager.Get(); }
    // The car's movement component when it is this class; null otherwise or without a car.
    static CarMovement* Of(const Car* car) { return car ? dynamic_cast<CarMovement*>(car->Movement()) : nullptr; }
    bool Initialized() const { return m_initialized; }

    // Either pause level stops both steps.
    bool Pause(bool isComplete) override;
    void Unpause() override;
    bool IsPaused() const override { return m_isPaused; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    Engine::Transform* Mover() const;
    // GetLaneMovementBounds and IsWithinAnchor for a car at here whose anchor is already known.
    Engine::Bounds LaneMovementBoundsAround(const Engine::Vector3& anchor);
    bool IsWithin(const Engine::Vector3& here, const Engine::Vector3& anchor);
    Engine::Routine StartRoutineBody();
    // The push away from overlapping cars.
    void Avoid();
    // The push away from one other car, whose box overlaps this car's box a.
    void PushApartFrom(const Engine::Bounds& a, Car& other, float step);

    int m_lanePosition = NoPosition;
    Engine::Handle<Car> m_carManager;
    CarMovementMode m_movementMode = CarMovementMode::REGULAR;
    std::optional<Engine::Vector3> m_minRandom;
    std::optional<Engine::Vector3> m_maxRandom;
    Engine::Handle<Car> m_followTarget;
    float m_minFollowDistance = 0.0f;
    float m_maxFollowDistance = 0.0f;
    Engine::Vector3 m_lastRelativePos{0.0f, 0.0f, 0.0f};
    Engine::Vector3 m_lastMovementDestination{0.0f, 0.0f, 0.0f};
    bool m_performedAvoidance = true;
    bool m_isPaused = false;
    bool m_initialized = false;
};
