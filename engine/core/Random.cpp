/*
 * Draws every value from one shared generator, so each draw advances the sequence the others see.
 */
#include "engine/core/Random.h"

namespace Engine {

std::mt19937& Random::Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

float Random::Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator()); }

float Random::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    return std::uniform_real_distribution<float>(min, max)(Generator());
}

int32_t Random::Range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes its upper bound: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int32_t>(min, maxExclusive - 1)(Generator());
}

}  // namespace Engine
