#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Gradient.h"

namespace VL::Utils {

// The blend mode of a colour gradient: interpolating between keys, or holding each key's value
// up to the next key.
using GradientMode = Engine::GradientMode;

// A gradient type SerializableGradient can copy: public members `alphaKeys` (a vector of keys
// with float `alpha` and `time`), `colorKeys` (keys with `color`, having float r, g, b, a, and
// `time`) and `mode` (a GradientMode or an enum of the same values).
template <class G>
concept GradientLike = requires(G g) {
    g.alphaKeys.front().alpha;
    g.alphaKeys.front().time;
    g.colorKeys.front().color.r;
    g.colorKeys.front().time;
    g.mode;
};

// A plain, storable copy of a colour gradient.
struct SerializableGradient {
    struct SerializableGradientAlphaKey {
        float alpha = 0.0f;
        // 0..1 along the gradient.
        float time = 0.0f;
        bool operator==(const SerializableGradientAlphaKey&) const = default;
    };
    struct SerializableGradientColorKey {
        struct Rgba {
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            bool operator==(const Rgba&) const = default;
        };
        Rgba color;
        float time = 0.0f;
        bool operator==(const SerializableGradientColorKey&) const = default;
    };

    std::vector<SerializableGradientAlphaKey> alphaKeys;
    std::vector<SerializableGradientColorKey> colorKeys;
    GradientMode mode = GradientMode::Blend;

    bool operator==(const SerializableGradient&) const = default;

    // A record holding copies of the gradient's keys, in their order, and its mode.
    template <GradientLike G>
    static SerializableGradient From(const G& gradient) {
        SerializableGradient record;
        for (const auto& k : gradient.alphaKeys) record.alphaKeys.push_back({k.alpha, k.time});
        for (const auto& k : gradient.colorKeys)
            record.colorKeys.push_back({{k.color.r, k.color.g, k.color.b, k.color.a}, k.time});
        record.mode = static_cast<GradientMode>(gradient.mode);
        return record;
    }

    // Writes the record's keys and mode into `gradient` and returns it.
    template <GradientLike G>
    G& To(G& gradient) const {
        using AlphaKey = typename decltype(gradient.alphaKeys)::value_type;
        using ColorKey = typename decltype(gradient.colorKeys)::value_type;
        gradient.alphaKeys.clear();
        for (const auto& k : alphaKeys) {
            AlphaKey key{};
            key.alpha = k.alpha;
            key.time = k.time;
            gradient.alphaKeys.push_back(key);
        }
        gradient.colorKeys.clear();
        for (const auto& k : colorKeys) {
            ColorKey key{};
            key.color.r = k.color.r;
            key.color.g = k.color.g;
            key.color.b = k.color.b;
            key.color.a = k.color.a;
            key.time = k.time;
            gradient.colorKeys.push_back(key);
        }
        gradient.mode = static_cast<decltype(gradient.mode)>(mode);
        return gradient;
    }

    // As To(gradient), into a new gradient (the engine's Engine::Gradient unless asked otherwise).
    template <GradientLike G = Engine::Gradient>
    G To() const {
        G gradient{};
        To(gradient);
        return gradient;
    }
};

}  // namespace VL::Utils
