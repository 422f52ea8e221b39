/*
 * Produces repeatable random values from one Lehmer generator state, seeded on first access. The
 * other draws are built on uniform(), which advances that state by one step, so the number and
 * order of draws are part of the result: an added, dropped or reordered draw shifts what follows.
 * normal() also keeps a spare outside the state, so replaying from a saved seed matches only when
 * the spare is in the same condition too.
 */
#include "framework/utils/Rand.h"

#include <array>
#include <cmath>
#include <random>

namespace VL::Utils {

namespace {

// Exactly 2^-31. Scaling by a power of two adds no rounding, so the only rounding in Next is the
// conversion of the state to float.
constexpr float TwoToMinus31 = 4.656612873077392578125e-10f;

// A fresh random 128-bit identifier folded to 32 bits. Its four words are independent and
// uniform, so their exclusive or is a uniform 32-bit hash.
int32_t HashOfRandomId() {
    std::random_device device;
    std::array<uint32_t, 4> id{};
    for (uint32_t& word : id) {
        word = static_cast<uint32_t>(device());
    }
    return static_cast<int32_t>(id[0] ^ id[1] ^ id[2] ^ id[3]);
}

int32_t InitialSeed() {
    for (;;) {
        if (const std::optional<int32_t> seed = Rand::LehmerRng::SeedFromHash(HashOfRandomId())) {
            return *seed;
        }
    }
}

bool IsValidSeed(int32_t value) {
    // Both 0 and m would step to m and stay there: every draw would be 1.0 and uniformExclusive
    // would never return.
    return value >= 1 && value != Rand::LehmerRng::m;
}

}  // namespace

int32_t& Rand::LehmerRng::State() {
    static int32_t state = InitialSeed();
    return state;
}

std::optional<int32_t> Rand::LehmerRng::SeedFromHash(int32_t hash) {
    int64_t seed = hash;
    if (seed < 1) {
        // A hash of -5 becomes 2147483642; 0 becomes m itself and fails the check below.
        seed += m;
    }
    if (seed < 1 || seed >= m) {
        return std::nullopt;
    }
    return static_cast<int32_t>(seed);
}

int32_t Rand::LehmerRng::Seed() {
    return State();
}

void Rand::LehmerRng::SetSeed(int32_t value) {
    if (!IsValidSeed(value)) {
        throw BadSeedError();
    }
    State() = value;
}

float Rand::LehmerRng::Next() {
    int32_t& state = State();
    const int32_t hi = state / q;
    const int32_t lo = state % q;
    // Since m = a * q + r, this equals a * state modulo m, yet both products fit in 32 bits. State
    // 127773 gives hi 1 and lo 0, hence -2836, which the correction below turns into 2147480811.
    state = a * lo - r * hi;
    if (state <= 0) {
        state += m;
    }
    return static_cast<float>(state) * TwoToMinus31;
}

float Rand::uniformExclusive() {
    float value = uniform();
    // A 1.0 would make UniformRangeInt return max, one past the last index in Shuffle. Each retry
    // uses up another generator step.
    while (value == 1.0f) {
        value = uniform();
    }
    return value;
}

float Rand::uniformSymetric() {
    const float u = uniform();
    return u + u - 1.0f;
}

float Rand::normal() {
    if (normalDistributionSpare) {
        const float spare = *normalDistributionSpare;
        normalDistributionSpare.reset();
        return spare;
    }
    float x = 0.0f;
    float y = 0.0f;
    float s = 0.0f;
    // Keeps only points inside the unit circle and off its centre, where the logarithm and
    // division would fail. The number of draws used therefore varies from pair to pair.
    do {
        const float u1 = uniform();
        x = u1 + u1 - 1.0f;
        const float u2 = uniform();
        y = u2 + u2 - 1.0f;
        s = x * x + y * y;
    } while (s >= 1.0f || s == 0.0f);
    // The logarithm is taken in double and rounded once to single precision: the correctly
    // rounded single-precision value, independent of the C library's logf.
    const float logS = static_cast<float>(std::log(static_cast<double>(s)));
    // s lies between 0 and 1, so its logarithm is negative and the root is real. The one factor
    // scales both x and y into normal values.
    const float f = std::sqrt(logS * -2.0f / s);
    normalDistributionSpare = y * f;
    return x * f;
}

float Rand::normalSymetric() {
    float value = normal();
    while (value < -3.0f || value > 3.0f) {
        value = normal();
    }
    value = value / 3.0f;
    if (value < -1.0f) {
        return -1.0f;
    }
    if (value > 1.0f) {
        return 1.0f;
    }
    return value;
}

int32_t Rand::StochasticRound(float value) {
    // Floor, not truncation, keeps the fraction from being negative: -1.25 gives k = -2 and
    // fraction 0.75, so -1 comes out about three times in four.
    const int32_t k = static_cast<int32_t>(std::floor(static_cast<double>(value)));
    const float fraction = value - static_cast<float>(k);
    // uniform() never returns 0, so a fraction of 0 never rounds up.
    return fraction > uniform() ? k + 1 : k;
}

int32_t Rand::UniformInt(float expected) {
    return StochasticRound(expected);
}

float Rand::UniformRange(float min, float max) {
    return (max - min) * uniform() + min;
}

int32_t Rand::UniformRangeInt(int32_t min, int32_t max) {
    // The difference and the sum are taken in 64 bits: identical results for every range that
    // fits in int32_t, and no overflow for the wider ones.
    const float range = static_cast<float>(static_cast<int64_t>(max) - min);
    const float scaled = range * uniformExclusive();
    return static_cast<int32_t>(min + static_cast<int64_t>(std::floor(scaled)));
}

int32_t Rand::UniformRangeInt(float min, float max) {
    return StochasticRound(UniformRange(min, max));
}

float Rand::NormalRange(float min, float max) {
    const float mid = (min + max) * 0.5f;
    const float half = mid - min;
    // Half the range spans three standard deviations: for 10 to 20, a normal value of 1.5 gives 15
    // + 5 * 0.5 = 17.5. The clamps below catch rounding past the ends.
    const float value = mid + half * normalSymetric();
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

int32_t Rand::NormalRangeInt(float min, float max) {
    return StochasticRound(NormalRange(min, max));
}

std::vector<int32_t> Rand::PickIndicesUniqueByWeight(const std::vector<float>& list, int32_t count) {
    const int32_t positive = static_cast<int32_t>(
        std::count_if(list.begin(), list.end(), [](float weight) { return weight > 0.0f; }));
    const int32_t n = std::min(positive, count);
    // Leaves before drawing, so a request for nothing does not disturb the random sequence.
    if (n < 1) {
        return {};
    }
    std::vector<int32_t> order;
    if (list.size() >= 2) {
        std::vector<float> keys(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            // Zero weights get key 0 and sort behind the positive keys; cutting the order to n, at
            // most the number of positive weights, then drops them.
            keys[i] = uniform() * list[i];
        }
        order = OrderByKeys(keys, true);
    } else {
        order.assign(1, 0);
    }
    order.resize(static_cast<size_t>(n));
    return order;
}

std::vector<int32_t> Rand::OrderByKeys(const std::vector<float>& keys, bool descending) {
    std::vector<int32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort leaves equal keys in index order, so ties come out the same with every
    // standard library.
    std::stable_sort(order.begin(), order.end(), [&](int32_t left, int32_t right) {
        const float leftKey = keys[static_cast<size_t>(left)];
        const float rightKey = keys[static_cast<size_t>(right)];
        return descending ? leftKey > rightKey : leftKey < rightKey;
    });
    return order;
}

}  // namespace VL::Utils
