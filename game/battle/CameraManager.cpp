/*
 * Slides a camera rig along z until the ground point it looks at reaches a target worked out from
 * the cars' positions. LateUpdate picks the clock and calls UpdatePosition, which asks FramingZ
 * for the target of the current mode; FramingZ in turn gathers the living cars that hold a lane
 * into one box through LivingBox. The car lists come from the director in BattleServices, so
 * initialisation waits for it, and a step without a rig or a director does nothing. The starting
 * pose is set apart from this, by SetInitialCameraPos on the allies-spawned event.
 */
#include "game/battle/CameraManager.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "game/battle/BattleQueryHooks.h"
#include "game/battle/BattleServices.h"
#include "game/battle/Car.h"
#include "game/battle/CarMovement.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/LaneManager.h"
#include "game/shell/NamedObject.h"

// The pause state, the tween's start distance and the remembered camera are left at their
// defaults, so a copy starts unpaused and searches for its own camera.
CameraManager::CameraManager(const CameraManager& other)
    : VL::Utils::SceneSingleton<CameraManager>(other),
      m_cameraToMove(other.m_cameraToMove),
      m_cameraAnimator(other.m_cameraAnimator),
      m_useUnscaledTime(other.m_useUnscaledTime),
      m_frontCameraPos(other.m_frontCameraPos),
      m_backCameraPos(other.m_backCameraPos),
      m_followMode(other.m_followMode),
      m_cameraVelocity(other.m_cameraVelocity),
      m_frameInBand(other.m_frameInBand),
      m_bandBottom(other.m_bandBottom),
      m_bandTop(other.m_bandTop) {}

Engine::Routine CameraManager::OnInitialize() {
    // The rig has to be settled first, because the animator is searched for under it.
    if (!m_cameraToMove)
        if (Engine::Camera* main = Engine::Camera::Main()) m_cameraToMove = main->GetGameObject();
    if (!m_cameraAnimator && m_cameraToMove) m_cameraAnimator = m_cameraToMove->GetComponentInChildren<Engine::Animator>(true);
    if (!m_frontCameraPos) m_frontCameraPos = NamedObject::Find("CameraFrontPos");
    if (!m_backCameraPos) m_backCameraPos = NamedObject::Find("CameraBackPos");
    co_await EventDispatcher::WaitUntilInitialized();
    EventDispatcher* bus = EventDispatcher::Instance();
    // Removing before adding keeps a single subscription should this run again. It comes before
    // the wait for the director, so a spawn announced during that wait still reaches the handler.
    bus->OnAllyCarsSpawned.Remove(this, &CameraManager::SetInitialCameraPos);
    bus->OnAllyCarsSpawned.Add(this, &CameraManager::SetInitialCameraPos);
    Engine::WaitUntil directorReady([] { return BattleServices::DirectorReady(); });
    co_await directorReady;
}

void CameraManager::OnAfterInitialize() { BattleQueryHooks::Install(); }

Engine::Camera* CameraManager::MainCamera() const {
    Engine::GameObject* rig = m_cameraToMove.Get();
    if (!rig) return nullptr;
    // The remembered camera counts only while it is alive, the rig is the one it was found under
    // and it still hangs below that rig. Assigning another object to m_cameraToMove therefore
    // leads to a new search without any explicit reset.
    if (Engine::Camera* known = m_mainCamera.Get())
        if (m_mainCameraRig.Get() == rig && known->GetTransform()->IsChildOf(rig->GetTransform())) return known;
    Engine::Camera* found = rig->GetComponentInChildren<Engine::Camera>(true);
    m_mainCamera = found;
    m_mainCameraRig = rig;
    return found;
}

Engine::Transform* CameraManager::MainCameraContainer() const {
    return m_cameraToMove ? m_cameraToMove->GetTransform() : nullptr;
}

// The distance becomes the divisor of the blend in UpdatePosition, so it has to be measured at the
// time of the call. With 40 here and the farthest enemy now 10 from its anchor, t is 0.25.
void CameraManager::FollowAllCarsSoftTween(float startMaxDistance) {
    m_startMaxDistance = startMaxDistance;
    m_followMode = CameraManagerMode::TWEEN;
}

void CameraManager::LateUpdate() {
    if (m_isPaused || !IsInitialized()) return;
    // On the unscaled clock the rig keeps sliding while the battle's time is slowed or stopped.
    UpdatePosition(m_useUnscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime());
}

void CameraManager::UpdatePosition(float delta) {
    if (m_followMode == CameraManagerMode::IDLE) return;
    Engine::Transform* rig = MainCameraContainer();
    IMatchDirector* d = BattleServices::Director();
    if (!rig || !d) return;
    // These are the full lists, dead cars included, so the guards below hold the rig still only
    // when a side has no cars listed.
    const std::size_t allies = d->AllyCars().size(), enemies = d->EnemyCars().size();
    float target = 0.0f;
    switch (m_followMode) {
        case CameraManagerMode::CAR_CENTER:
            if (allies + enemies == 0) return;
            target = FramingZ(true, true);
            break;
        case CameraManagerMode::FOLLOW_ALLIES:
            if (allies == 0) return;
            target = FramingZ(true, false);
            break;
        case CameraManagerMode::FOLLOW_ENEMIES:
            if (enemies == 0) return;
            target = FramingZ(false, true);
            break;
        case CameraManagerMode::TWEEN: {
            if (allies == 0 || enemies == 0) return;
            float largest = 0.0f;
            // The largest remaining distance decides, so one enemy that lags behind holds the
            // blend back for all. Enemies without a movement or a valid lane position do not take
            // part.
            for (Car* e : d->EnemyCars()) {
                CarMovement* m = CarMovement::Of(e);
                if (!m || !LaneManager::IsValidPosition(m->LanePosition()) || !LaneManager::Initialized()) continue;
                largest = std::max(largest, m->DistanceToAnchor());
            }
            // A tween begun with the enemies already at their anchors (start distance 0) has
            // nothing left to blend: it follows the centre of all cars.
            const float t = m_startMaxDistance > 0.0f ? Engine::Mathf::Clamp01(largest / m_startMaxDistance) : 0.0f;
            target = Engine::Mathf::LerpUnclamped(FramingZ(true, true), FramingZ(true, false), t);
            break;
        }
        case CameraManagerMode::IDLE:
            return;
    }
    // The rig keeps its height and rotation, so its ground point shifts by as much as the rig
    // does: looking at z 12 with a target of 20, the rig has 8 to go.
    const float dz = target - GetCameraCenter().z;
    const Engine::Vector3 here = rig->Position();
    const Engine::Vector3 destination = here + Engine::Vector3(0.0f, 0.0f, dz);
    // A NaN written to the rig would stay, since each later step starts from the rig's own
    // position.
    if (std::isnan(destination.z)) return;
    // MoveTowards stops at the destination instead of passing it. At a velocity of 10 and a delta
    // of 0.02 the step is at most 0.2.
    rig->SetPosition(Engine::Vector3::MoveTowards(here, destination, m_cameraVelocity * delta));
}

Engine::Vector3 CameraManager::GetCameraCenter() const {
    const Engine::Transform* rig = MainCameraContainer();
    if (!rig) return Engine::Vector3::Zero();
    const Engine::Vector3 origin = rig->Position();
    if (auto ground = Engine::Camera::GroundPoint(Engine::Ray(origin, rig->Forward()))) return *ground;
    return Engine::Vector3(origin.x, 0.0f, origin.z);
}

std::optional<std::array<Engine::Vector3, 4>> CameraManager::GetVisibleArea() const {
    const Engine::Camera* camera = MainCamera();
    if (!camera) return std::nullopt;
    static constexpr float corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    std::array<Engine::Vector3, 4> out;
    for (int i = 0; i < 4; ++i) {
        const Engine::Ray ray = camera->ViewportPointToRay(Engine::Vector3(corners[i][0], corners[i][1], 0.0f));
        float enter = 0.0f;
        Engine::Camera::RaycastGroundPlane(ray, enter);
        out[i] = ray.GetPoint(enter);
    }
    return out;
}

Engine::Vector3 CameraManager::GetLeftMinVisiblePoint() const {
    const auto area = GetVisibleArea();
    if (!area) return Engine::Vector3(kHuge, kHuge, kHuge);
    Engine::Vector3 best = (*area)[0];
    // The strict comparison keeps the earlier corner on a tie: when (0,0) and (1,0) see the same
    // z, the point of (0,0) is returned.
    for (const Engine::Vector3& p : *area)
        if (p.z < best.z) best = p;
    return best;
}

Engine::Vector3 CameraManager::GetRightMaxVisiblePoint() const {
    const auto area = GetVisibleArea();
    if (!area) return Engine::Vector3(-kHuge, -kHuge, -kHuge);
    Engine::Vector3 best = (*area)[0];
    for (const Engine::Vector3& p : *area)
        if (p.z > best.z) best = p;
    return best;
}

// The centres are asked every frame: the director's lists are walked in place (the living
// allies, then the living enemies) instead of being copied.
Engine::Vector3 CameraManager::LivingCentre(bool allies, bool enemies) {
    const std::optional<Engine::Bounds> box = LivingBox(allies, enemies);
    return box ? box->center : Engine::Vector3::Zero();
}

std::optional<Engine::Bounds> CameraManager::LivingBox(bool allies, bool enemies) {
    IMatchDirector* d = BattleServices::Director();
    std::optional<Engine::Bounds> box;
    if (!d) return box;
    if (allies) EncapsulateLiving(d->AllyCars(), box);
    if (enemies) EncapsulateLiving(d->EnemyCars(), box);
    return box;
}

float CameraManager::FramingZ(bool allies, bool enemies) const {
    const std::optional<Engine::Bounds> box = LivingBox(allies, enemies);
    if (!box) return 0.0f;
    const Engine::Camera* camera = MainCamera();
    // Without the band, or without a camera to project with, the middle of the range is the
    // target: cars from z 10 to z 30 give 20.
    if (!m_frameInBand || !camera) return box->center.z;
    // The rig moves along z only, so moving it by s shows a point where the point moved by -s
    // shows now. A point's height on the screen falls as it moves back toward the camera (and
    // one at or behind the camera's plane counts as below everything), so the sum of the near
    // and far cars' heights falls with s: halve the interval until it meets the band's middle.
    const Engine::Vector3 nearCar(box->center.x, box->center.y, box->Min().z);
    const Engine::Vector3 farCar(box->center.x, box->center.y, box->Max().z);
    // The camera stands still while the framing is sought: its matrices are built once.
    const Engine::ViewportProjection projection = camera->GetViewportProjection();
    // The large negative height outweighs the other car's, so a shift that puts either car behind
    // the camera counts as too far and lowers the upper end of the search.
    auto height = [&projection](Engine::Vector3 p) {
        const Engine::Vector3 v = projection.WorldToViewportPoint(p);
        return v.z > 0.01f ? v.y : -1.0e6f;
    };
    // Equally far inside the band means near - bottom = top - far, which is near + far = bottom +
    // top. For a band from 0.25 to 0.75 the two heights must add up to 1.
    const float wanted = m_bandBottom + m_bandTop;
    float low = -1000.0f, high = 1000.0f;
    // A step depends on nothing but the two ends, so a step that leaves both as they were
    // (the ends a float apart) would be repeated unchanged by every later one: stop there.
    auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    // The first s is 0, the rig where it stands. If the cars show too high there, low becomes 0
    // and the next try is 500; otherwise high becomes 0 and it is -500.
    for (int i = 0; i < 40; ++i) {
        const float s = 0.5f * (low + high);
        const Engine::Vector3 shift(0.0f, 0.0f, s);
        float& end = height(nearCar - shift) + height(farCar - shift) > wanted ? low : high;
        if (same(end, s)) break;
        end = s;
    }
    // The search yields a shift of the rig, but callers expect a ground z, so the present ground
    // point is added. UpdatePosition subtracts it again and is left with the shift.
    return GetCameraCenter().z + 0.5f * (low + high);
}

Engine::Vector3 CameraManager::GetAllyCarsCenter() const { return LivingCentre(true, false); }

Engine::Vector3 CameraManager::GetEnemyCarsCenter() const { return LivingCentre(false, true); }

Engine::Vector3 CameraManager::GetCarsCenter() const { return LivingCentre(true, true); }

// Being alive is not asked for here, unlike in GetCarsCenter: a dead car in the list still widens
// the box.
Engine::Vector3 CameraManager::GetCarsCenterPosition(const std::vector<Car*>& cars) {
    std::optional<Engine::Bounds> box;
    for (const Car* car : cars) EncapsulatePlaced(car, box);
    return box ? box->center : Engine::Vector3::Zero();
}

void CameraManager::EncapsulateLiving(const std::vector<Car*>& cars, std::optional<Engine::Bounds>& box) {
    for (const Car* car : cars)
        if (car && car->IsAlive()) EncapsulatePlaced(car, box);
}

void CameraManager::EncapsulatePlaced(const Car* car, std::optional<Engine::Bounds>& box) {
    if (!car) return;
    // One look-up of the movement serves the lane test and the position (the car's own
    // position is its movement's when it has one).
    const ICarMovement* movement = car->Movement();
    if (!movement || movement->LanePosition() < 0) return;
    const Engine::Vector3 p = movement->PositionWorld();
    // The first car opens a box of zero size at its own position. Widening a default box instead
    // would pull the origin into the range.
    if (!box)
        box = Engine::Bounds(p, Engine::Vector3::Zero());
    else
        box->Encapsulate(p);
}

void CameraManager::SetInitialCameraPos() {
    // The handler unsubscribes before it can return, so a later spawn of allies does not throw the
    // rig back to a starting pose, even if this call finds no rig or director.
    if (EventDispatcher::Initialized())
        EventDispatcher::Instance()->OnAllyCarsSpawned.Remove(this, &CameraManager::SetInitialCameraPos);
    Engine::Transform* rig = MainCameraContainer();
    IMatchDirector* d = BattleServices::Director();
    if (!rig || !d) return;
    // Any approach other than Front takes the back pose; when the chosen pose object is missing
    // the rig stays where it is.
    const Engine::GameObject* pose =
        d->CurrentWaveApproach() == ApproachDirection::Front ? m_frontCameraPos.Get() : m_backCameraPos.Get();
    if (pose) rig->SetPositionAndRotation(pose->GetTransform()->Position(), pose->GetTransform()->Rotation());
}

// A soft pause is refused with false and changes nothing. A complete one notes whether the
// animator was enabled, so that Unpause does not switch on an animator that was off before.
bool CameraManager::Pause(bool isComplete) {
    if (!isComplete) return false;
    m_isPaused = true;
    if (Engine::Animator* a = m_cameraAnimator.Get()) {
        m_animatorWasActive = a->Enabled();
        a->SetEnabled(false);
    }
    return true;
}

void CameraManager::Unpause() {
    m_isPaused = false;
    if (Engine::Animator* a = m_cameraAnimator.Get()) a->SetEnabled(m_animatorWasActive);
}
