/*
 * Moves one battle car: Update picks a destination and steps towards it, then LateUpdate separates
 * overlapping colliders. Update does nothing until StartRoutineBody has seen the director,
 * settings and lane grid ready. The lane position gives an anchor, and the anchor with the cached
 * wander range gives the box that decides between driving back and wandering. m_performedAvoidance
 * links the cars: cleared in Update and set in LateUpdate, it tells a neighbour whether this car
 * still has its avoidance turn ahead.
 */
#include "game/battle/CarMovement.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "framework/utils/Rand.h"
#include "game/battle/BattleServices.h"
#include "game/battle/BattleSettings.h"
#include "game/battle/CarContainer.h"
#include "game/battle/LaneManager.h"

namespace {

// Overlaps up to this much on an axis are tolerated.
constexpr float kOverlapSlack = 0.05f;
// The push resolves 5% more than the overlap.
constexpr float kPushSpare = 1.05f;
// A wander point counts as reached within this distance.
constexpr float kArrived = 0.01f;

}  // namespace

// Members missing from this list take the header's initialisers: the copy has no lane position or
// follow target, no computed wander range, and stays uninitialised until its own Start routine
// finishes.
CarMovement::CarMovement(const CarMovement& other)
    : Engine::Component(other),
      m_velocity(other.m_velocity),
      m_anchorOffset(other.m_anchorOffset),
      m_randomMovement(other.m_randomMovement),
      m_perpendicularFreedom(other.m_perpendicularFreedom),
      m_parallelFreedom(other.m_parallelFreedom),
      m_avoidance(other.m_avoidance),
      m_avoidanceSpeed(other.m_avoidanceSpeed) {}

void CarMovement::Awake() { m_carManager = Engine::Handle<Car>(GetGameObject()->GetComponent<Car>()); }

void CarMovement::Start() { StartRoutine(StartRoutineBody()); }

Engine::Routine CarMovement::StartRoutineBody() {
    // The component may be destroyed during the waits, so a handle is taken first and tested
    // before the member write at the end.
    Engine::Handle<CarMovement> self(this);
    Engine::WaitUntil directorReady([] { return BattleServices::DirectorReady(); });
    co_await directorReady;
    co_await GameSettingsManager::WaitUntilInitialized();
    co_await LaneManager::WaitUntilInitialized();
    if (self) m_initialized = true;
}

bool CarMovement::SetLanePosition(int lanePosition) {
    if (!LaneManager::Initialized()) return false;
    LaneManager* grid = LaneManager::Instance();
    // The new slot is tested before the old one is given up, so a refused move leaves the car's
    // current place on the grid intact.
    if (grid->IsLanePositionTaken(lanePosition)) {
        const Car* car = CarManager();
        Engine::Log::Error("[" + (car ? car->ToString() : GetGameObject()->Name()) + "] Can't set anchor position to " +
                               std::to_string(lanePosition) + " - that position is already taken.",
                           GetGameObject());
        return false;
    }
    FreeLanePosition();
    m_lanePosition = lanePosition;
    grid->TakeLanePosition(lanePosition, CarManager());
    return true;
}

bool CarMovement::FreeLanePosition() {
    if (m_lanePosition < -899) return false;
    if (LaneManager::Initialized()) {
        LaneManager* grid = LaneManager::Instance();
        // SetLanePositionRaw can change the field without touching the grid, so the slot may hold
        // another car; clearing it unchecked would erase that car's place.
        if (grid->TryAtPosition(m_lanePosition) == CarManager()) grid->FreeLanePosition(m_lanePosition);
    }
    m_lanePosition = NoPosition;
    return true;
}

Engine::Vector3 CarMovement::GetAnchorPosition() const {
    Engine::Vector3 offset = m_anchorOffset;
    if (m_lanePosition > 5) offset.z = -offset.z;
    if (!LaneManager::Initialized()) throw std::logic_error("The lane grid is not initialised.");
    return LaneManager::Instance()->GetAnchorPosition(m_lanePosition, false) + offset;
}

void CarMovement::SetPositionToAnchor() {
    const Engine::Vector3 anchor = GetAnchorPosition();
    const Engine::Vector3 here = PositionWorld();
    SetPositionWorld(Engine::Vector3(anchor.x, here.y, anchor.z));
}

void CarMovement::SetMinMaxMovementValues() {
    float width = 19.0f, length = 10.5f;
    if (LaneManager::Initialized()) {
        width = LaneManager::Instance()->LaneWidth();
        length = LaneManager::Instance()->LaneLength();
    }
    float sx = 0.0f, sz = 0.0f;
    if (const Car* car = CarManager())
        if (const Engine::Collider* box = car->Collider()) {
            const Engine::Vector3 size = box->GetBounds().Size();
            sx = size.x;
            sz = size.z;
        }
    // With the fallback lane of 19 by 10.5 and a box 2 wide and 4 long, max is 19/4 - 1 = 3.75
    // across and 10.5/2 - 2 = 3.25 along the road, and min is the negative of both.
    Engine::Vector3 min(-width / 4.0f + sx / 2.0f, -length / 2.0f + sz / 2.0f, 0.0f);
    Engine::Vector3 max(width / 4.0f - sx / 2.0f, length / 2.0f - sz / 2.0f, 0.0f);
    m_minRandom = Engine::Vector3(std::min(kArrived, min.x), std::min(kArrived, min.y), std::min(kArrived, min.y));
    m_maxRandom = Engine::Vector3(std::max(kArrived, max.x), std::max(kArrived, max.y), std::max(kArrived, max.y));
}

Engine::Bounds CarMovement::GetLaneMovementBounds() {
    return LaneMovementBoundsAround(GetAnchorPosition());
}

Engine::Bounds CarMovement::LaneMovementBoundsAround(const Engine::Vector3& anchor) {
    // Computed on first use and then kept: after a change of lane size or collider,
    // SetMinMaxMovementValues has to be called again for the box to follow.
    if (!m_maxRandom) SetMinMaxMovementValues();
    Engine::Bounds b;
    b.center = anchor;
    b.extents = Engine::Vector3(m_maxRandom->x * m_perpendicularFreedom, 0.0f, m_maxRandom->y * m_parallelFreedom);
    return b;
}

bool CarMovement::IsWithinAnchor() { return IsWithin(PositionWorld(), GetAnchorPosition()); }

bool CarMovement::IsWithin(const Engine::Vector3& p, const Engine::Vector3& anchor) {
    const Engine::Bounds b = LaneMovementBoundsAround(anchor);
    const Engine::Vector3 lo = b.Min(), hi = b.Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

float CarMovement::DistanceToAnchor() {
    const Engine::Vector3 model = CarManager() ? CarManager()->PositionModel() : PositionWorld();
    Engine::Vector3 centre = GetLaneMovementBounds().center;
    centre.y = model.y;
    return Engine::Vector3::Distance(model, centre);
}

Engine::Vector3 CarMovement::GetRandomPosRelative() {
    if (!m_minRandom || !m_maxRandom) SetMinMaxMovementValues();
    // Two separate statements fix the order of the draws; as arguments of one constructor call
    // their order would be unspecified.
    const float x = VL::Utils::Rand::UniformRange(m_minRandom->x, m_maxRandom->x) * m_perpendicularFreedom;
    const float z = VL::Utils::Rand::UniformRange(m_minRandom->y, m_maxRandom->y) * m_parallelFreedom;
    return Engine::Vector3(x, 0.0f, z);
}

bool CarMovement::StartFollowing(Car* target, float minDistance, float maxDistance) {
    if (!target || target == CarManager() || target->IsDead()) return false;
    if (minDistance > maxDistance)
        throw std::invalid_argument("Minimal follow distance can not be greater than max following distance.");
    m_followTarget = Engine::Handle<Car>(target);
    m_minFollowDistance = minDistance;
    m_maxFollowDistance = maxDistance;
    m_movementMode = CarMovementMode::FOLLOWING;
    return true;
}

bool CarMovement::StopFollowing() {
    const bool had = static_cast<bool>(m_followTarget);
    // Handle and mode are reset together, because Update throws in FOLLOWING mode when the handle
    // is empty.
    m_followTarget = {};
    m_movementMode = CarMovementMode::REGULAR;
    return had;
}

bool CarMovement::CanMove() const {
    const Car* car = CarManager();
    return car && car->CanMove();
}

Engine::Transform* CarMovement::Mover() const {
    if (const Car* car = CarManager())
        if (CarContainer* c = car->Container()) return c->GetTransform();
    return GetTransform();
}

Engine::Vector3 CarMovement::PositionWorld() const { return Mover()->Position(); }
void CarMovement::SetPositionWorld(const Engine::Vector3& position) { Mover()->SetPosition(position); }

bool CarMovement::Pause(bool) {
    m_isPaused = true;
    return true;
}

void CarMovement::Unpause() { m_isPaused = false; }

void CarMovement::Update() {
    if (m_isPaused || !m_initialized) return;
    // Cleared before the returns below, so a stunned or held car still counts as having its
    // avoidance turn ahead and takes its half of a push.
    m_performedAvoidance = false;
    const Car* car = CarManager();
    // CanMove is false without a car, so car is not null when IsStunned is reached.
    if (!BattleServices::Director() || !CanMove() || car->IsStunned()) return;
    // A car without a place on the grid has no anchor: it stays where it is.
    if (!LaneManager::IsValidPosition(m_lanePosition) || !LaneManager::Initialized()) return;

    // The mover and the anchor stay the same through the step: each is found once.
    Engine::Transform* mover = Mover();
    const Engine::Vector3 pos = mover->Position();
    const Engine::Vector3 anchor = GetAnchorPosition();
    const GameSettingsData* settings = BattleSettings();
    const float driveSpeed = settings ? settings->globalMovementVelocity : 10.0f;
    float speed = m_velocity;
    Engine::Vector3 destination = pos;

    if (m_movementMode == CarMovementMode::REGULAR) {
        // Outside the box the car drives back at the global speed. Zeroing the wander point makes
        // a wandering car go on to the anchor itself once inside, before a new point is drawn.
        if (!IsWithin(pos, anchor)) {
            speed = driveSpeed;
            destination = anchor;
            m_lastRelativePos = Engine::Vector3::Zero();
        } else if (m_randomMovement) {
            destination = anchor + m_lastRelativePos;
            if (Engine::Vector3::Distance(pos, destination) <= kArrived) {
                m_lastRelativePos = GetRandomPosRelative();
                destination = anchor + m_lastRelativePos;
            }
        }
    } else {
        speed = IsWithin(pos, anchor) ? m_velocity : driveSpeed;
        if (!m_followTarget) throw std::logic_error("Trying to follow a null target");
        Car* target = m_followTarget.Get();
        // The destination is still pos here, so after the target's death the car stands for this
        // frame and takes up the regular mode in the next.
        if (target->IsDead()) {
            StopFollowing();
        } else {
            const Engine::Vector3 there = target->PositionWorld();
            const float d = Engine::Vector3::Distance(pos, there);
            const Engine::Vector3 dir = (there - pos).Normalized();
            // Inside the band the destination stays at pos. With a band of 4 to 8, a target 10
            // away gives a point 8 ahead, and one 3 away gives a point 4 behind. The frame's step
            // covers just part of that way, 0.2 at speed 10 and 0.02 s, and the distance is
            // measured anew next frame.
            if (d > m_maxFollowDistance)
                destination = pos + dir * m_maxFollowDistance;
            else if (d < m_minFollowDistance)
                destination = pos - dir * m_minFollowDistance;
        }
    }
    mover->SetPosition(Engine::Vector3::MoveTowards(pos, destination, speed * Engine::Time::DeltaTime()));
    m_lastMovementDestination = destination;
}

void CarMovement::LateUpdate() {
    if (m_isPaused) return;
    if (m_avoidance) Avoid();
    m_performedAvoidance = true;
}

void CarMovement::Avoid() {
    IMatchDirector* director = BattleServices::Director();
    const Car* self = CarManager();
    if (!director || !self || !self->Collider()) return;
    const Engine::Bounds a = self->Collider()->GetBounds();
    const float step = m_avoidanceSpeed * Engine::Time::DeltaTime();
    for (const std::vector<Car*>* side : {&director->AllyCars(), &director->EnemyCars()})
        for (Car* other : *side)
            if (other && other != self && !other->IsDead() && other->Collider()) PushApartFrom(a, *other, step);
}

void CarMovement::PushApartFrom(const Engine::Bounds& a, Car& other, float step) {
    const Engine::Bounds b = other.Collider()->GetBounds();
    const float dx = std::abs(a.center.x - b.center.x);
    // Negative means overlap: centres 1.5 apart with half widths of 1 each give -0.5. The negated
    // test below also returns on a NaN.
    const float ox = dx - (a.extents.x + b.extents.x);
    if (!(ox < -kOverlapSlack)) return;
    const float dz = std::abs(a.center.z - b.center.z);
    const float oz = dz - (a.extents.z + b.extents.z);
    if (!(oz < -kOverlapSlack)) return;
    Engine::Vector3 push;
    if (dx + dz > 0.0f) {
        // The push points away from the other car, each axis weighted by its share of dx + dz.
        // With dx 1.5, dz 0.5, ox -0.5, oz -3.5 and this car lower on both axes, it is (-0.375, 0,
        // -0.875) before the factor 1.05.
        const float sx = a.center.x < b.center.x ? ox : -ox;
        const float sz = a.center.z < b.center.z ? oz : -oz;
        push = Engine::Vector3(dx * sx / (dx + dz), 0.0f, dz * sz / (dx + dz)) * kPushSpare;
    } else {
        // Coincident centres give no direction: part the cars across the road, the car with
        // the lower id towards -x, by the whole overlap across.
        const float side = CarManager()->CarID() < other.CarID() ? 1.0f : -1.0f;
        push = Engine::Vector3(side * ox, 0.0f, 0.0f) * kPushSpare;
    }
    CarMovement* theirs = Of(&other);
    // A neighbour whose turn is still ahead shares the push, each car taking half in opposite
    // directions. One that has had its turn or does not avoid is left in place, and this car takes
    // the whole push.
    if (theirs && theirs->m_avoidance && !theirs->m_performedAvoidance) {
        push = push * 0.5f;
        const Engine::Vector3 p = theirs->PositionWorld();
        theirs->SetPositionWorld(Engine::Vector3::MoveTowards(p, p - push, step));
    }
    const Engine::Vector3 mine = PositionWorld();
    SetPositionWorld(Engine::Vector3::MoveTowards(mine, mine + push, step));
}
