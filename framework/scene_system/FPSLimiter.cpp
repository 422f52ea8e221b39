/*
 * Swaps the engine-wide target frame rate on enable and restores it on disable.
 */
#include "framework/scene_system/FPSLimiter.h"

#include "engine/core/Time.h"

namespace VL::SceneSystem {

void FPSLimiter::OnEnable() {
    // Read before the rate is overwritten, or OnDisable would restore the limiter's own value.
    previousFrameRate = Engine::Time::TargetFrameRate();
    Engine::Time::SetTargetFrameRate(targetFrameRate);
}

void FPSLimiter::OnDisable() { Engine::Time::SetTargetFrameRate(previousFrameRate); }

}  // namespace VL::SceneSystem
