#pragma once
#include <cmath>

#include "engine/math/Vector3.h"

namespace VL::Trails {

// Vector3::Normalized and Vector3::Distance to the bit, inline: the strips take a few of each
// per point every frame.
inline Engine::Vector3 Unit(Engine::Vector3 v) {
    const float magnitude = std::sqrt(v.SqrMagnitude());
    return magnitude > Engine::Vector3::kEpsilon ? v / magnitude : Engine::Vector3::Zero();
}

inline float Distance(Engine::Vector3 a, Engine::Vector3 b) { return std::sqrt((a - b).SqrMagnitude()); }

}  // namespace VL::Trails
