#pragma once
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace VL::Utils {

// Thrown when a seed outside 1 .. 2147483646 is given; the generator keeps its old state.
class BadSeedError : public std::invalid_argument {
public:
    BadSeedError() : std::invalid_argument("Bad seed") {}
};

// The program's deterministic random source: one global generator state and a family of draws
// built on `uniform`. Reading `seed()` before a run of draws and setting it back later repeats
// the very same values, bit for bit, so outcomes such as chest contents can be drawn again after
// a restart. Every float operation is rounded to single precision on its own (the build turns
// off fused multiply-add). The normal spare is not part of the seed: it survives `SetSeed`.
// Main thread only.
class Rand {
public:
    // Park and Miller's minimal standard generator, stepped with Schrage's factorisation.
    class LehmerRng {
    public:
        static constexpr int32_t a = 16807;
        static constexpr int32_t m = 2147483647;
        static constexpr int32_t q = 127773;
        static constexpr int32_t r = 2836;

        // The generator state, 1 .. 2147483646. Seeded on first use from a fresh random id.
        static int32_t Seed();
        // Throws BadSeedError for 0, negative values and 2147483647.
        static void SetSeed(int32_t value);
        // One step; returns float(state) * 2^-31, in (0, 1]. The 63 states from 2147483584
        // upwards round to exactly 1.0.
        static float Next();

        // Maps the 32-bit hash of a random id to a starting state: values below 1 get
        // 2147483647 added. The three hashes that still give no valid state (0, -2147483647,
        // -2147483648) give nothing, and the caller draws a new id.
        static std::optional<int32_t> SeedFromHash(int32_t hash);

    private:
        static int32_t& State();
    };

    static int32_t seed() { return LehmerRng::Seed(); }
    // Throws BadSeedError for 0, negative values and 2147483647; the normal spare stays.
    static void SetSeed(int32_t value) { LehmerRng::SetSeed(value); }

    // One draw, in (0, 1].
    static float uniform() { return LehmerRng::Next(); }
    // Draws until the value is not 1.0, in (0, 1).
    static float uniformExclusive();
    // u + u - 1 with one draw, in (-1, 1].
    static float uniformSymetric();
    // Standard normal value by Marsaglia's polar method; every second call returns the spare
    // of the previous pair without drawing.
    static float normal();
    // A normal value rejected outside [-3, 3], divided by 3 and clamped to [-1, 1].
    static float normalSymetric();

    // Stochastic rounding of `expected` with one draw: 2.25 gives 3 with probability about
    // one quarter; an integral value comes back unchanged but still consumes the draw.
    // `expected` must lie within the range of int32_t.
    static int32_t UniformInt(float expected);
    // (max - min) * u + min with one draw; max itself is possible.
    static float UniformRange(float min, float max);
    // min + floor(float(max - min) * uniformExclusive()): min .. max - 1 for max > min, and
    // min when max equals min.
    static int32_t UniformRangeInt(int32_t min, int32_t max);
    // Stochastic rounding of UniformRange(min, max); two draws.
    static int32_t UniformRangeInt(float min, float max);
    static float Normal(float stdev) { return normal() * stdev; }
    // Bell-shaped value between min and max, centred on their middle.
    static float NormalRange(float min, float max);
    // Stochastic rounding of NormalRange(min, max).
    static int32_t NormalRangeInt(float min, float max);

    // In-place Fisher-Yates shuffle of any indexable list; n entries take n - 1 integer draws.
    template <class List>
    static void Shuffle(List& list);

    // Up to `count` distinct indices of `list` in random order. With at least two entries every
    // index draws one key, in index order, whatever `count` is.
    template <class List>
    static std::vector<int32_t> PickIndicesUnique(const List& list, int32_t count);

    // Up to `count` distinct indices of entries with positive weight, larger weights more likely
    // first. With at least two entries every index draws one key (uniform * weight), in index
    // order; entries of weight 0 are never returned.
    static std::vector<int32_t> PickIndicesUniqueByWeight(const std::vector<float>& list, int32_t count);

    // The spare of the last normal pair, for tests that must start from the same spare state.
    static std::optional<float> NormalDistributionSpare() { return normalDistributionSpare; }
    static void ClearNormalDistributionSpare() { normalDistributionSpare.reset(); }

private:
    static int32_t StochasticRound(float value);
    static std::vector<int32_t> OrderByKeys(const std::vector<float>& keys, bool descending);

    static inline std::optional<float> normalDistributionSpare;
};

template <class List>
void Rand::Shuffle(List& list) {
    for (int32_t i = 0; i < static_cast<int32_t>(list.size()) - 1; ++i) {
        const int32_t j = UniformRangeInt(i, static_cast<int32_t>(list.size()));
        using std::swap;
        swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

template <class List>
std::vector<int32_t> Rand::PickIndicesUnique(const List& list, int32_t count) {
    const int32_t size = static_cast<int32_t>(list.size());
    const int32_t n = std::min(size, count);
    if (n < 1) {
        return {};
    }
    std::vector<int32_t> order;
    if (size >= 2) {
        std::vector<float> keys(static_cast<size_t>(size));
        for (float& key : keys) {
            key = uniform();
        }
        order = OrderByKeys(keys, false);
    } else {
        order.resize(static_cast<size_t>(size));
        std::iota(order.begin(), order.end(), 0);
    }
    order.resize(static_cast<size_t>(n));
    return order;
}

}  // namespace VL::Utils
