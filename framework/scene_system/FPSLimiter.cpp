#include "framework/scene_system/FPSLimiter.h"

namespace VL::SceneSystem {

int TargetFrameRate::Get() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    return runtime ? runtime->GetService<TargetFrameRate>().value : -1;
}

void TargetFrameRate::Set(int framesPerSecond) {
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->GetService<TargetFrameRate>().value = framesPerSecond;
}

void FPSLimiter::OnEnable() {
    previousFrameRate = TargetFrameRate::Get();
    TargetFrameRate::Set(targetFrameRate);
}

void FPSLimiter::OnDisable() { TargetFrameRate::Set(previousFrameRate); }

}  // namespace VL::SceneSystem
