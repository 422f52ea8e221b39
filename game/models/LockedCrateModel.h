#pragma once
#include "engine/core/Component.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

// The crate a locked car waits in, built in code: six plank panels with dark battens, a padlock
// on each long side and on the front. Its animator plays LockedCrateModel::ControllerPath: the
// trigger "Explode" takes layer 3 ("Explosion") into the state "A_Crate_Explosion", whose clip
// fires, in order, "PlayExplosionSFX", "ShowCar", "ShowTopUI" and "ShowBottomUI", and which
// leaves to "Exploded" when it ends. The LockedCrateModelPose on the root blows the panels
// apart while it plays and hides them after.
//
// The crate stands on y = 0 facing +z and covers any car model (3.2 wide, 6 long, 4 high).
class LockedCrateModel {
public:
    static constexpr const char* ControllerPath = "Game/Meta/LockedCrate";
    static constexpr const char* ExplodeTrigger = "Explode";
    static constexpr int ExplosionLayer = 3;
    static constexpr const char* ExplosionState = "A_Crate_Explosion";
    static constexpr const char* ExplodedState = "Exploded";
    static constexpr int PanelCount = 6;
    // The crate covers a car from the battle's camera; the meta showroom's closer view shows it
    // at this scale so that it keeps clear of the header bar.
    static constexpr float ShowroomScale = 0.7f;

    // A crate object named "LockedCrate" with its panels "Panel0".."Panel5" under "Panels", a
    // flash "Glow", an Animator and a LockedCrateModelPose.
    static Engine::GameObject* Create(Engine::Transform* parent = nullptr);
};

// Poses a crate after its animator in the late update: at rest it sways a little; exploding,
// it swells, then its panels fly out, tumble and shrink away behind a flash; exploded, nothing
// of it shows.
class LockedCrateModelPose : public Engine::Component {
public:
    void LateUpdate() override;
};
