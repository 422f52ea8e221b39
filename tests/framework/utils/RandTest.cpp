/*
 * Pins the exact output of the random generator and the number of steps each kind of draw
 * consumes, so that a seed keeps reproducing the same sequence. The generator is static state
 * shared by the whole process: a current seed plus an optional spare normal value, both reset
 * before each test. Expected states come from a separate 64-bit calculation that can step the
 * generator forwards, or backwards to the state that produces a wanted draw. Results are compared
 * with exact equality in most places, so a change in rounding or in the order of draws shows up as
 * a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "framework/utils/Rand.h"

using VL::Utils::BadSeedError;
using VL::Utils::Rand;

namespace {

// The modulus 2^31 - 1 is prime, which is what makes the inverse in Predecessor work.
constexpr int64_t M = 2147483647;

// The generator's step computed independently, in 64 bits: seed * 16807 mod (2^31 - 1).
int32_t Step(int32_t seed, int steps = 1) {
    int64_t value = seed;
    for (int i = 0; i < steps; ++i) {
        // The value stays below 2^31 and 16807 is below 2^15, so the product stays below 2^46 and
        // cannot overflow 64 bits.
        value = value * 16807 % M;
    }
    return static_cast<int32_t>(value);
}

// The state whose next step gives `target` (16807 has the inverse 16807^(M-2) mod M).
int32_t Predecessor(int32_t target) {
    int64_t inverse = 1;
    int64_t base = 16807;
    // Raises 16807 to the power M - 2 by repeated squaring; by Fermat's little theorem that is its
    // inverse for a prime M. Both factors stay below 2^31, so each product fits in 64 bits.
    for (int64_t e = M - 2; e > 0; e >>= 1) {
        if (e & 1) {
            inverse = inverse * base % M;
        }
        base = base * base % M;
    }
    return static_cast<int32_t>(target * inverse % M);
}

// Every test starts from a known seed and an empty normal spare.
class RandTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rand::SetSeed(1);
        // SetSeed leaves the spare in place, so without this call a normal value left by an
        // earlier test would be the first one handed out.
        Rand::ClearNormalDistributionSpare();
    }
};

TEST_F(RandTest, SeedOneGivesTheMinimalStandardCheckValues) {
    const int32_t seeds[] = {16807, 282475249, 1622650073};
    // Each value is the new state times 2^-31, for example 16807 / 2147483648 = 7.826369e-06.
    // Scaling by a power of two is exact, so the one rounding happens when the state becomes a
    // float and exact comparison is justified.
    const float values[] = {7.826369255781174e-06f, 0.1315377950668335f, 0.7556053400039673f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Rand::uniform(), values[i]) << "draw " << i;
        EXPECT_EQ(Rand::seed(), seeds[i]) << "draw " << i;
    }
    EXPECT_NEAR(values[0], 7.826369e-06f, 1e-12f);
    EXPECT_NEAR(values[1], 0.1315378f, 1e-7f);
    EXPECT_NEAR(values[2], 0.7556053f, 1e-7f);

    Rand::SetSeed(1);
    for (int i = 0; i < 10000; ++i) {
        Rand::uniform();
    }
    // This is the well-known check value for the multiplier 16807: the state after 10000 steps
    // from seed 1.
    EXPECT_EQ(Rand::seed(), 1043618065);
}

TEST_F(RandTest, ExactlyTheTopSixtyThreeStatesGiveOne) {
    // Just below 2^31 neighbouring floats are 128 apart, so 2147483584 lies halfway between
    // 2147483520 and 2147483648. The tie rounds to the even neighbour, which is 2^31, and the draw
    // becomes exactly 1. From there to the largest state, 2147483646, there are 63 states.
    for (int32_t state = 2147483584; state <= 2147483646; ++state) {
        Rand::SetSeed(Predecessor(state));
        ASSERT_EQ(Rand::uniform(), 1.0f) << state;
        ASSERT_EQ(Rand::seed(), state);
    }
    // One state lower is nearer to 2147483520 and therefore stays below 1.
    Rand::SetSeed(Predecessor(2147483583));
    EXPECT_LT(Rand::uniform(), 1.0f);
}

TEST_F(RandTest, UniformExclusiveSkipsADrawOfOne) {
    const int32_t start = Predecessor(2147483600);
    Rand::SetSeed(start);
    const float value = Rand::uniformExclusive();
    EXPECT_LT(value, 1.0f);
    // The first step lands on a state that rounds to 1 and is thrown away, so the returned value
    // belongs to the second step. Callers can thus consume more than one step per value.
    EXPECT_EQ(Rand::seed(), Step(start, 2));
    EXPECT_EQ(value, static_cast<float>(Step(start, 2)) * 4.656612873077392578125e-10f);
}

TEST_F(RandTest, BadSeedsAreRefusedAndKeepTheState) {
    Rand::SetSeed(4242);
    // A state of 0 would stay 0 for ever, INT_MAX equals the modulus and so is 0 as well, and
    // negative numbers lie outside the state range. The refusal has to come before the state is
    // touched, which is why 4242 must still be there after each attempt.
    for (int32_t bad : {0, -1, INT_MIN, INT_MAX}) {
        try {
            Rand::SetSeed(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const BadSeedError& error) {
            EXPECT_STREQ(error.what(), "Bad seed");
        }
        EXPECT_EQ(Rand::seed(), 4242);
    }
    EXPECT_THROW(Rand::LehmerRng::SetSeed(0), BadSeedError);
    // The smallest and the largest state that are accepted.
    for (int32_t good : {1, 2147483646}) {
        Rand::SetSeed(good);
        EXPECT_EQ(Rand::seed(), good);
        Rand::uniform();
        EXPECT_EQ(Rand::seed(), Step(good));
    }
}

TEST_F(RandTest, FirstSeedComesFromTheHashBroughtIntoRange) {
    struct Case {
        int32_t hash;
        std::optional<int32_t> seed;
    };
    // A negative hash has 2147483647 added: -1 becomes 2147483646 and -2147483646 becomes 1. What
    // still falls outside 1 to 2147483646 gives no seed, as with -2147483647, which becomes 0, and
    // INT_MIN, which becomes -1.
    const Case cases[] = {
        {1, 1},
        {123456789, 123456789},
        {2147483646, 2147483646},
        {-1, 2147483646},
        {-2147483646, 1},
        {0, std::nullopt},
        {-2147483647, std::nullopt},
        {INT_MIN, std::nullopt},
        {INT_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rand::LehmerRng::SeedFromHash(c.hash), c.seed) << c.hash;
    }
}

TEST_F(RandTest, DrawsFromAFixedSeedMatchThePinnedTable) {
    // From here on each call continues from the state left by the one before, so inserting,
    // removing or reordering a call changes the expected values after it.
    Rand::SetSeed(20240601);
    // Elements of a braced list are evaluated from left to right, so the four draws come in the
    // written order.
    const std::vector<float> uniforms = {Rand::uniform(), Rand::uniform(), Rand::uniform(), Rand::uniform()};
    EXPECT_EQ(uniforms, (std::vector<float>{0.41041746735572815f, 0.8862283825874329f, 0.8400261402130127f,
                                            0.31885990500450134f}));
    EXPECT_EQ(Rand::uniformSymetric(), -0.8433359861373901f);
    EXPECT_EQ(Rand::uniformSymetric(), 0.05150306224822998f);
    EXPECT_EQ(Rand::normal(), -0.4027986526489258f);
    EXPECT_EQ(Rand::normal(), 0.7622054815292358f);
    EXPECT_EQ(Rand::normal(), 0.01319216564297676f);
    EXPECT_EQ(Rand::normalSymetric(), 0.18110476434230804f);
    EXPECT_EQ(Rand::normalSymetric(), 0.6412774324417114f);
    // A fractional argument can land on either neighbouring integer, as the results 3, 2 and 2 for
    // 2.25 show.
    EXPECT_EQ(Rand::UniformInt(2.25f), 3);
    EXPECT_EQ(Rand::UniformInt(2.25f), 2);
    EXPECT_EQ(Rand::UniformInt(2.25f), 2);
    EXPECT_EQ(Rand::UniformRange(-5.0f, 5.0f), -2.3708012104034424f);
    EXPECT_EQ(Rand::UniformRange(-5.0f, 5.0f), 3.9450321197509766f);
    EXPECT_EQ(Rand::UniformRangeInt(0, 10), 9);
    EXPECT_EQ(Rand::UniformRangeInt(0, 10), 2);
    EXPECT_EQ(Rand::UniformRangeInt(0, 10), 0);
    EXPECT_EQ(Rand::UniformRangeInt(1.5f, 4.5f), 2);
    EXPECT_EQ(Rand::UniformRangeInt(1.5f, 4.5f), 2);
    EXPECT_EQ(Rand::NormalRange(10.0f, 20.0f), 18.859561920166016f);
    EXPECT_EQ(Rand::NormalRange(10.0f, 20.0f), 14.55146312713623f);
    EXPECT_EQ(Rand::NormalRangeInt(0.0f, 100.0f), 32);
    EXPECT_EQ(Rand::NormalRangeInt(0.0f, 100.0f), 35);
    std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7};
    Rand::Shuffle(list);
    EXPECT_EQ(list, (std::vector<int>{5, 1, 6, 7, 0, 4, 3, 2}));
    // The elements are all zeros and the result holds positions in the list, not elements.
    EXPECT_EQ(Rand::PickIndicesUnique(std::vector<int>(6), 4), (std::vector<int32_t>{0, 5, 3, 1}));
    EXPECT_EQ(Rand::PickIndicesUniqueByWeight({1.0f, 0.0f, 3.0f, 0.5f, 2.0f}, 3), (std::vector<int32_t>{0, 3, 2}));
    // The final state and spare catch a change in the number of steps even where the values above
    // happen to agree.
    EXPECT_EQ(Rand::seed(), 86941987);
    EXPECT_EQ(Rand::NormalDistributionSpare(), -1.6837279796600342f);
}

TEST_F(RandTest, SameSeedAndSpareRepeatTheSameDraws) {
    auto script = [] {
        std::vector<float> out;
        out.push_back(Rand::normal());
        out.push_back(static_cast<float>(Rand::UniformRangeInt(-3, 7)));
        out.push_back(Rand::NormalRange(0.0f, 1.0f));
        out.push_back(Rand::normal());
        out.push_back(Rand::uniformExclusive());
        return out;
    };
    Rand::SetSeed(777);
    const std::vector<float> first = script();
    Rand::SetSeed(777);
    // The first run can leave a spare behind that reseeding does not drop; the second run would
    // then begin with that value instead of a fresh one.
    Rand::ClearNormalDistributionSpare();
    EXPECT_EQ(script(), first);
}

TEST_F(RandTest, NormalSpareSurvivesANewSeedAndCostsNoDraw) {
    Rand::SetSeed(99);
    Rand::normal();
    const std::optional<float> spare = Rand::NormalDistributionSpare();
    ASSERT_TRUE(spare.has_value());
    Rand::SetSeed(5);
    EXPECT_EQ(Rand::normal(), *spare);
    // The state is still the new seed, since handing out the spare takes no step; doing so also
    // empties it.
    EXPECT_EQ(Rand::seed(), 5);
    EXPECT_FALSE(Rand::NormalDistributionSpare().has_value());
}

TEST_F(RandTest, DrawCountsAndResultsOfTheEdgeCases) {
    struct Case {
        const char* name;
        std::function<void()> run;
        int draws;
    };
    // Each entry states how many steps a call may take, including calls with nothing to choose. A
    // shuffle of n elements takes n - 1 steps, hence 4 for five and 0 for one or none. The float
    // form of UniformRangeInt takes two steps where the integer form takes one. Asking for more
    // indices than can be chosen shortens the result.
    const std::vector<Case> cases = {
        {"UniformRangeInt(3, 3)", [] { EXPECT_EQ(Rand::UniformRangeInt(3, 3), 3); }, 1},
        {"UniformInt(2.0)", [] { EXPECT_EQ(Rand::UniformInt(2.0f), 2); }, 1},
        {"UniformInt(-0.5)", [] { EXPECT_GE(Rand::UniformInt(-0.5f), -1); }, 1},
        {"UniformRangeInt(1.0f, 1.0f)", [] { EXPECT_EQ(Rand::UniformRangeInt(1.0f, 1.0f), 1); }, 2},
        {"Shuffle of none", [] { std::vector<int> none; Rand::Shuffle(none); }, 0},
        {"Shuffle of one", [] { std::vector<int> one{7}; Rand::Shuffle(one); EXPECT_EQ(one[0], 7); }, 0},
        {"Shuffle of five", [] { std::vector<int> five(5); Rand::Shuffle(five); }, 4},
        {"PickIndicesUnique count 0", [] { EXPECT_TRUE(Rand::PickIndicesUnique(std::vector<int>(4), 0).empty()); }, 0},
        {"PickIndicesUnique of one", [] { EXPECT_EQ(Rand::PickIndicesUnique(std::vector<int>(1), 3), std::vector<int32_t>{0}); }, 0},
        {"PickIndicesUnique count 1 of 5", [] { EXPECT_EQ(Rand::PickIndicesUnique(std::vector<int>(5), 1).size(), 1u); }, 5},
        {"PickIndicesUniqueByWeight all zero", [] { EXPECT_TRUE(Rand::PickIndicesUniqueByWeight({0.0f, 0.0f}, 2).empty()); }, 0},
        {"PickIndicesUniqueByWeight one entry", [] { EXPECT_EQ(Rand::PickIndicesUniqueByWeight({2.0f}, 2), std::vector<int32_t>{0}); }, 0},
        {"PickIndicesUniqueByWeight (0, 2, 0, 1)", [] {
             // Three indices are requested but entries of weight zero cannot be picked, so two
             // come back. They are sorted because their order depends on the draws.
             std::vector<int32_t> picked = Rand::PickIndicesUniqueByWeight({0.0f, 2.0f, 0.0f, 1.0f}, 3);
             std::sort(picked.begin(), picked.end());
             EXPECT_EQ(picked, (std::vector<int32_t>{1, 3}));
         }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rand::SetSeed(31337);
        c.run();
        // Comparing states counts the steps without any hook in the generator.
        EXPECT_EQ(Rand::seed(), Step(31337, c.draws));
    }
}

TEST_F(RandTest, IntegerRangesStayInsideTheirBounds) {
    Rand::SetSeed(2024);
    for (int i = 0; i < 2000; ++i) {
        // The upper bound of the integer form is exclusive, so 0 is the single possible result
        // here, and -4 to 4 gives at most 3. The normal ranges below include both ends.
        ASSERT_EQ(Rand::UniformRangeInt(0, 1), 0);
        const int32_t value = Rand::UniformRangeInt(-4, 4);
        ASSERT_GE(value, -4);
        ASSERT_LE(value, 3);
        const int32_t wide = Rand::UniformRangeInt(INT_MIN, INT_MAX);
        ASSERT_GE(wide, INT_MIN);
        ASSERT_LE(wide, INT_MAX);
        const float normal = Rand::normalSymetric();
        ASSERT_GE(normal, -1.0f);
        ASSERT_LE(normal, 1.0f);
        const float range = Rand::NormalRange(2.0f, 3.0f);
        ASSERT_GE(range, 2.0f);
        ASSERT_LE(range, 3.0f);
    }
}

}  // namespace
