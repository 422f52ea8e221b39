/*
 * Checks that reseeding the generator with the same number repeats its draws and that both forms
 * of Range keep their bounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

TEST(RandomTest, SameSeedSameDrawsAndRangesHold) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) out.push_back(Engine::Random::Range(-2.0f, 3.0f));
        for (int i = 0; i < 50; ++i) out.push_back(static_cast<float>(Engine::Random::Range(4, 9)));
        return out;
    };
    Engine::Random::InitState(1234);
    auto first = draw();
    Engine::Random::InitState(1234);
    EXPECT_EQ(draw(), first);
    // Entries 0 to 49 are the float draws, where the upper bound 3 is accepted; entries 50 to 99
    // are the integer draws, where 9 is not.
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(first[i], -2.0f);
        EXPECT_LE(first[i], 3.0f);
        EXPECT_GE(first[50 + i], 4.0f);
        EXPECT_LT(first[50 + i], 9.0f);
    }
    EXPECT_EQ(Engine::Random::Range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(Engine::Random::Range(2.0f, 1.0f), 2.0f);
}
