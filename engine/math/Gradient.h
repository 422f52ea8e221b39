#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

// Blend: colours and alphas are interpolated linearly between neighbouring keys. Fixed: each
// key's value holds from its time up to the next key.
enum class GradientMode : int32_t { Blend = 0, Fixed = 1 };

// A colour key of a gradient: its colour (the alpha channel is not used; alpha keys give the
// alpha) at a time in 0..1.
struct GradientColorKey {
    Color color;
    float time = 0.0f;
    bool operator==(const GradientColorKey&) const = default;
};

// An alpha key of a gradient: its alpha at a time in 0..1.
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    bool operator==(const GradientAlphaKey&) const = default;
};

// A colour gradient over 0..1: colour keys give red, green and blue, alpha keys give alpha,
// each evaluated on its own. Before the first key of a kind its value holds, and after the
// last one. A gradient without colour keys is white, one without alpha keys opaque. Members are
// public so that stored copies (VL::Utils::SerializableGradient) can read and fill them; keys
// are expected in time order (SetKeys sorts them; Evaluate sorts a copy when they are not).
struct Gradient {
    std::vector<GradientColorKey> colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};
    GradientMode mode = GradientMode::Blend;

    // Replaces both key lists, each sorted by time (equal times keep their order).
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // The colour at time (clamped to 0..1).
    Color Evaluate(float time) const;

    bool operator==(const Gradient&) const = default;
};

}  // namespace Engine
