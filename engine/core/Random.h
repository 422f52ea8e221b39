#pragma once
#include <cstdint>
#include <random>

namespace Engine {

// The engine's uniform random source, for combat rolls and cosmetic variation. It is distinct
// from the game's reproducible source (VL::Utils::Rand): nothing that must repeat after a
// restart may draw from it. Seeded from the system at first use; tests fix it with InitState.
// Main thread only.
class Random {
public:
    static void InitState(uint32_t seed);
    // A value in [0, 1].
    static float Value();
    // A float in [min, max]; an int in [min, maxExclusive), min when the range is empty.
    static float Range(float min, float max);
    static int32_t Range(int32_t min, int32_t maxExclusive);
    // The generator itself, for standard distributions and shuffles.
    static std::mt19937& Generator();
};

}  // namespace Engine
