/*
 * Pins down the value behaviour of Pair: typed equality through std::any, the text form, the
 * accessor aliases, cloning and a 32-bit hash. The hash starts at 17 and, for each element
 * present, multiplies by 23 and adds that element's hash. The tests build their pairs directly and
 * share no state.
 */
#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/utils/Pair.h"

using VL::Utils::Pair;
using IntPair = Pair<int, int>;
using PointerPair = Pair<int*, int*>;
using SharedPair = Pair<std::shared_ptr<int>, int>;

namespace {

TEST(PairTest, EqualityAndHashOfIntegerPairs) {
    const IntPair a(3, 4);
    EXPECT_TRUE(a.Equals(std::any(IntPair(3, 4))));
    EXPECT_FALSE(a.Equals(std::any(IntPair(4, 3))));
    EXPECT_FALSE(a.Equals(std::any(IntPair(3, 5))));
    EXPECT_FALSE(a.Equals(std::any()));
    EXPECT_FALSE(a.Equals(std::any(7)));
    EXPECT_FALSE(a.Equals(std::any(Pair<int, int64_t>(3, 4))));
    // ((17 * 23) + 3) * 23 + 4 = 9066, so swapping the elements would change the result.
    EXPECT_EQ(a.GetHashCode(), 9066);
    EXPECT_EQ(IntPair(3, 4).GetHashCode(), a.GetHashCode());
    EXPECT_EQ(IntPair(-1, 0).GetHashCode(), 8993 - 23);
    // The arithmetic wraps in 32 bits.
    EXPECT_EQ(IntPair(INT_MAX, 0).GetHashCode(), static_cast<int32_t>(8993u + 23u * 2147483647u));
}

TEST(PairTest, AbsentElementsAreLeftOutOfTheHash) {
    int value = 0;
    const PointerPair none(nullptr, nullptr);
    EXPECT_EQ(none.GetHashCode(), 17);
    // A null first element skips its multiplication too, so only one round with 5 is left: 396.
    EXPECT_EQ(SharedPair(nullptr, 5).GetHashCode(), 17 * 23 + 5);
    EXPECT_TRUE(none == PointerPair());
    EXPECT_FALSE(none == PointerPair(&value, nullptr));
}

TEST(PairTest, TextForm) {
    EXPECT_EQ(IntPair(3, 4).ToString(), "[3 , 4]");
    EXPECT_EQ((Pair<std::string, float>("speed", 0.5f).ToString()), "[speed , 0.5]");
    EXPECT_EQ((Pair<bool, const char*>(true, nullptr).ToString()), "[True , ]");
    EXPECT_EQ((Pair<IntPair, int>({1, 2}, 3).ToString()), "[[1 , 2] , 3]");
}

TEST(PairTest, AliasesCloneAndFrom) {
    IntPair pair = IntPair::From(1, 2);
    pair.x() = 5;
    pair.y() = 6;
    EXPECT_EQ(pair.First, 5);
    EXPECT_EQ(pair.Item1(), 5);
    EXPECT_EQ(pair.Second, 6);
    EXPECT_EQ(pair.Item2(), 6);

    auto shared = std::make_shared<std::string>("car");
    const Pair<std::shared_ptr<std::string>, int> original(shared, 1);
    Pair<std::shared_ptr<std::string>, int> clone = original.Clone();
    // The clone copies the pointer, not the string behind it, while Second is independent.
    EXPECT_EQ(clone.First, shared);
    clone.Second = 2;
    EXPECT_EQ(original.Second, 1);
}

}  // namespace
