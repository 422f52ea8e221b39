#pragma once
#include <functional>

namespace Engine {
class Camera;
class GameObject;
class Transform;
}  // namespace Engine

// What the presentation components read of the battle, each as a query the battle sets when
// its managers start: the battle camera, the complete pause, the tire-smoke setting, a car's
// model transform and the car-container test of a collider's object. An unset query answers
// "none", false, or (for the tire-smoke setting) true, so every component works outside a
// battle and in tests.
struct BattleQueries {
    // CameraManager's MainCamera.
    static std::function<Engine::Camera*()> MainCamera;
    // MatchManager's IsPausedSeverly.
    static std::function<bool()> IsPausedSeverly;
    // The battle settings' showTireSmokeFX.
    static std::function<bool()> ShowTireSmokeFX;
    // The model transform of the car on an object (its container's model), or null.
    static std::function<Engine::Transform*(const Engine::GameObject&)> CarModel;
    // Whether an object carries the tag "CarContainer".
    static std::function<bool(const Engine::GameObject&)> IsCarContainer;
    // TimeManager's IsTransitioning: the global time scale is being tweened.
    static std::function<bool()> IsTimeScaleTransitioning;

    static Engine::Camera* GetMainCamera() { return MainCamera ? MainCamera() : nullptr; }
    static bool GetIsPausedSeverly() { return IsPausedSeverly && IsPausedSeverly(); }
    static bool GetShowTireSmokeFX() { return !ShowTireSmokeFX || ShowTireSmokeFX(); }
    static Engine::Transform* GetCarModel(const Engine::GameObject& car) { return CarModel ? CarModel(car) : nullptr; }
    static bool GetIsCarContainer(const Engine::GameObject& object) { return IsCarContainer && IsCarContainer(object); }
    static bool GetIsTimeScaleTransitioning() { return IsTimeScaleTransitioning && IsTimeScaleTransitioning(); }

    // Clears every query.
    static void Reset();
};
