#pragma once
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace VL::SceneSystem {

// Sets the engine's target frame rate (Engine::Time) while enabled and puts back, when disabled, exactly the rate that
// was in force when it was enabled.
class FPSLimiter : public Engine::Component {
public:
    int targetFrameRate = 60;

    void OnEnable() override;
    void OnDisable() override;

private:
    int previousFrameRate = -1;
};

}  // namespace VL::SceneSystem
