#pragma once
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace VL::SceneSystem {

// The frame rate the program's loop is asked to keep, per runtime; -1 leaves it to the loop.
class TargetFrameRate : public Engine::RuntimeService {
public:
    static int Get();
    static void Set(int framesPerSecond);

    int value = -1;
};

// Sets the target frame rate while enabled and puts back, when disabled, exactly the rate that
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
