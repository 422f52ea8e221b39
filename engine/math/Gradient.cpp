/*
 * Evaluates a gradient by sampling its colour and alpha keys separately and joining the two
 * results. SetKeys stores both lists sorted by time, but Evaluate also copes with lists that were
 * filled directly: Sorted hands back the stored list, or a sorted copy when it is out of order.
 * Sample then finds the keys around the clamped time and holds or mixes them.
 */
#include "engine/math/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

template <class Key>
bool ByTime(const Key& a, const Key& b) {
    return a.time < b.time;
}

// The value of a sorted key list at time t; value(key) reads one key, lerp mixes two.
template <class Key, class Value, class Read, class Mix>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value none, Read read, Mix lerp) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return read(keys.front());
    // Finds the first key strictly later than t. With keys at 0, 0.5, 0.5 and 1, t = 0.5 therefore
    // takes the second of the equal pair.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Key& k) { return time < k.time; });
    if (next == keys.end()) return read(keys.back());
    // next cannot be the first key, because times up to the first key returned above.
    const Key& a = *(next - 1);
    if (mode == GradientMode::Fixed) return read(a);
    const float span = next->time - a.time;
    // Keys at 0.2 and 0.6 with t = 0.3 mix by 0.1 / 0.4 = 0.25.
    return span > 0.0f ? lerp(read(a), read(*next), (t - a.time) / span) : read(*next);
}

template <class Key>
const std::vector<Key>& Sorted(const std::vector<Key>& keys, std::vector<Key>& scratch) {
    // The result refers to either keys or scratch, so both must outlive its use.
    if (std::is_sorted(keys.begin(), keys.end(), ByTime<Key>)) return keys;
    scratch = keys;
    std::stable_sort(scratch.begin(), scratch.end(), ByTime<Key>);
    return scratch;
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    std::stable_sort(colors.begin(), colors.end(), ByTime<GradientColorKey>);
    std::stable_sort(alphas.begin(), alphas.end(), ByTime<GradientAlphaKey>);
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

Color Gradient::Evaluate(float time) const {
    // NaN is caught first because it fails both comparisons in clamp and would come through
    // unchanged.
    const float t = std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, 1.0f);
    std::vector<GradientColorKey> colorScratch;
    std::vector<GradientAlphaKey> alphaScratch;
    const Color rgb = Sample(
        Sorted(colorKeys, colorScratch), t, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float f) { return Color::LerpUnclamped(a, b, f); });
    const float alpha = Sample(
        Sorted(alphaKeys, alphaScratch), t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return a + (b - a) * f; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace Engine
