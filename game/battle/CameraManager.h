#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "framework/utils/Singleton.h"
#include "game/battle/IPausable.h"

class Car;

enum class CameraManagerMode : int { IDLE = 0, CAR_CENTER = 1, FOLLOW_ALLIES = 2, FOLLOW_ENEMIES = 3, TWEEN = 4 };

// The arena's battle camera: it slides the camera rig along the road (z only) so that the cars
// of its mode stay centred, at most m_cameraVelocity units a second on real time by default,
// sets the rig's starting pose from the first wave's approach, and answers where the camera
// looks at the ground and which part of the ground is visible. A complete pause stops it and
// its animator; a soft pause does not. Main thread only.
class CameraManager : public VL::Utils::SceneSingleton<CameraManager>, public IPausable {
public:
    // The largest finite float: the far corners reported without a camera.
    static constexpr float kHuge = 3.4028235e38f;

    CameraManager() = default;
    CameraManager(const CameraManager& other);

    // Scene settings; unset references are filled in at initialisation: the rig from the main
    // camera's object, the animator from the rig, the poses from the named objects
    // "CameraFrontPos" and "CameraBackPos".
    Engine::Handle<Engine::GameObject> m_cameraToMove;
    Engine::Handle<Engine::Animator> m_cameraAnimator;
    bool m_useUnscaledTime = true;
    Engine::Handle<Engine::GameObject> m_frontCameraPos;
    Engine::Handle<Engine::GameObject> m_backCameraPos;
    CameraManagerMode m_followMode = CameraManagerMode::FOLLOW_ALLIES;
    float m_cameraVelocity = 10.0f;
    // The band of the screen (viewport heights, 0 at the bottom) the followed cars are framed in.
    // Off, the camera looks at the middle of the cars' range on the ground; on, it places the
    // nearest and the farthest of them equally far inside the band on the screen, so that the
    // perspective, which shows much less ground below the screen's centre than above it, keeps
    // the near cars clear of what covers the screen's bottom.
    bool m_frameInBand = false;
    float m_bandBottom = 0.0f;
    float m_bandTop = 1.0f;

    // The first camera under the rig (inactive ones included); null without a rig. The answer
    // is kept while that camera lives under the same rig, so asking every frame costs no search.
    Engine::Camera* MainCamera() const;
    Engine::Transform* MainCameraContainer() const;

    void FollowAllCars() { m_followMode = CameraManagerMode::CAR_CENTER; }
    void FollowAllies() { m_followMode = CameraManagerMode::FOLLOW_ALLIES; }
    void FollowEnemies() { m_followMode = CameraManagerMode::FOLLOW_ENEMIES; }
    // Blends from the allies' centre to the centre of all cars as the enemies close on their
    // anchors; startMaxDistance is the enemies' largest anchor distance now.
    void FollowAllCarsSoftTween(float startMaxDistance);
    CameraManagerMode FollowMode() const { return m_followMode; }
    float StartMaxDistance() const { return m_startMaxDistance; }

    // One follow step of at most m_cameraVelocity * delta along z.
    void UpdatePosition(float delta);
    // The point where the rig's forward ray meets the ground y = 0. A rig that does not look
    // down at the ground gives the point below it; no rig gives zero.
    Engine::Vector3 GetCameraCenter() const;
    // The ground points seen at the viewport corners (0,0), (0,1), (1,1), (1,0); none without
    // a camera.
    std::optional<std::array<Engine::Vector3, 4>> GetVisibleArea() const;
    // The visible corner with the smallest z (kHuge in every component without a camera).
    Engine::Vector3 GetLeftMinVisiblePoint() const;
    // The visible corner with the largest z (-kHuge in every component without a camera).
    Engine::Vector3 GetRightMaxVisiblePoint() const;

    Engine::Vector3 GetAllyCarsCenter() const;
    Engine::Vector3 GetEnemyCarsCenter() const;
    Engine::Vector3 GetCarsCenter() const;
    // The centre of the box around the listed cars that exist and hold a lane position; zero
    // when there is none.
    static Engine::Vector3 GetCarsCenterPosition(const std::vector<Car*>& cars);
    // The ground z the camera looks at to frame the living cars of the teams asked for: the middle
    // of their range, or with m_frameInBand the z that puts their range in the band's middle.
    float FramingZ(bool allies, bool enemies) const;

    // The allies-spawned handler: copies the front or back pose (by the current wave's approach)
    // to the rig, once.
    void SetInitialCameraPos();

    bool Pause(bool isComplete) override;
    void Unpause() override;
    bool IsPaused() const override { return m_isPaused; }

    void LateUpdate() override;

protected:
    Engine::Routine OnInitialize() override;
    // Answers the presentation's battle queries from now on.
    void OnAfterInitialize() override;

private:
    // The centre of the living cars of the teams asked for (zero without a director or a
    // living car).
    static Engine::Vector3 LivingCentre(bool allies, bool enemies);
    // The box around the living placed cars of the teams asked for; none without one.
    static std::optional<Engine::Bounds> LivingBox(bool allies, bool enemies);
    // Widens box by the living cars of cars that hold a lane position.
    static void EncapsulateLiving(const std::vector<Car*>& cars, std::optional<Engine::Bounds>& box);
    static void EncapsulatePlaced(const Car* car, std::optional<Engine::Bounds>& box);

    bool m_isPaused = false;
    bool m_animatorWasActive = false;
    float m_startMaxDistance = 0.0f;
    // MainCamera's last answer and the rig it was found under.
    mutable Engine::Handle<Engine::Camera> m_mainCamera;
    mutable Engine::Handle<Engine::GameObject> m_mainCameraRig;
};
