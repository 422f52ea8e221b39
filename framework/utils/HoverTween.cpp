/*
 * Each frame overwrites the local position with the one captured on enabling plus an eased share
 * of movement, so nothing accumulates.
 */
#include "framework/utils/HoverTween.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/utils/Helpers.h"

namespace VL::Utils {

void HoverTween::OnEnable() { basePosition = GetTransform()->LocalPosition(); }

void HoverTween::Update() {
    const float x = Engine::Time::ScaledTime() * speed;
    // x = 0.5 gives 0.5, x = 1 gives 1 and x = 1.5 gives 0.5.
    const float pingpong = 1.0f - std::fabs(std::fmod(x, 2.0f) - 1.0f);
    const float a = Helpers::simple_smooth_step(pingpong);
    GetTransform()->SetLocalPosition(basePosition + a * movement);
}

void HoverTween::OnDisable() { GetTransform()->SetLocalPosition(basePosition); }

}  // namespace VL::Utils
