/*
 * Exercises the string, time, list and shuffle helpers, which need no running engine. Tables of
 * input and expected output cover the text functions, while the list tests also check what must
 * stay unchanged: the list after a failed removal, the source of a clone and the seed of the
 * separate Rand generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/utils/Extensions.h"
#include "framework/utils/Pair.h"
#include "framework/utils/Rand.h"

using VL::Utils::Extensions;
using VL::Utils::Pair;
using VL::Utils::Rand;

namespace {

TEST(ExtensionsTest, EmptyOrWhitespace) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {" \t", true},
        {" a ", false},
        {"\r\n\v\f", true},
        {"\xC2\xA0\xE3\x80\x80", true},   // no-break space, ideographic space
        {"\xE2\x80\x8B", false},          // zero-width space is not white space
        {"\xE0\x80\xA0", false},          // an overlong space is not valid UTF-8
        {"\xC2", false},                  // truncated sequence
        {"x", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Extensions::IsEmptyOrWhitespace(text), expected) << '"' << text << '"';
    }
}

TEST(ExtensionsTest, EqualsIgnoreCaseFoldsAsciiOnly) {
    EXPECT_TRUE(Extensions::EqualsIgnoreCase("StarLevel", "starlevel"));
    EXPECT_TRUE(Extensions::EqualsIgnoreCase("", ""));
    EXPECT_FALSE(Extensions::EqualsIgnoreCase("count", "counts"));
    // These two characters differ by 0x20, just as upper and lower case letters do, so folding by
    // that bit without a range check would wrongly match them.
    EXPECT_FALSE(Extensions::EqualsIgnoreCase("a[", "A{"));
}

TEST(ExtensionsTest, TimeFormat) {
    // The time is rounded to whole milliseconds before it is split: 0.0004 becomes 0, and 59.9996
    // becomes 60.000 and carries into the minutes. A fraction is printed with seven digits or left
    // out when zero, and days appear only when there are some: 90061.25 is 86400 + 3600 + 60 +
    // 1.25, hence 1.01:01:01.2500000.
    const std::pair<float, const char*> cases[] = {
        {-1.0f, ""},
        {0.0f, "00:00:00"},
        {65.0f, "00:01:05"},
        {1.5f, "00:00:01.5000000"},
        {0.0004f, "00:00:00"},
        {0.0006f, "00:00:00.0010000"},
        {59.9996f, "00:01:00"},
        {3599.0f, "00:59:59"},
        {86399.0f, "23:59:59"},
        {90061.25f, "1.01:01:01.2500000"},
        {864000.0f, "10.00:00:00"},
    };
    for (const auto& [time, expected] : cases) {
        EXPECT_EQ(Extensions::ToTimeFormatString(time), expected) << time;
    }
    EXPECT_THROW(Extensions::ToTimeFormatString(std::nanf("")), std::out_of_range);
    EXPECT_THROW(Extensions::ToTimeFormatString(std::numeric_limits<float>::infinity()), std::out_of_range);
    EXPECT_THROW(Extensions::ToTimeFormatString(1e30f), std::out_of_range);
}

TEST(ExtensionsTest, ListHelpers) {
    std::vector<std::string> list = {"a", "b", "c"};
    EXPECT_EQ(Extensions::RemoveAndGet(list, 1), "b");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "c"}));
    EXPECT_THROW(Extensions::RemoveAndGet(list, 2), std::out_of_range);
    EXPECT_EQ(list.size(), 2u);

    EXPECT_EQ(Extensions::IndexOf(list, std::string("c")), 1);
    EXPECT_EQ(Extensions::IndexOf(list, std::string("C")), -1);
    // Stored as a std::function with its full type, so the element type of the comparer does not
    // have to be deduced from a lambda.
    const std::function<bool(const std::string&, const std::string&)> ignoreCase =
        [](const std::string& l, const std::string& r) { return Extensions::EqualsIgnoreCase(l, r); };
    EXPECT_EQ(Extensions::IndexOf(list, std::string("C"), ignoreCase), 1);

    int shared = 1;
    const std::vector<Pair<int*, int>> pairs = {{&shared, 2}, {&shared, 3}};
    // The pairs are copied but what they point to is not: changing a clone's Second leaves the
    // source at 2, while First still points to the same int.
    std::vector<Pair<int*, int>> clones = Extensions::Clone(pairs);
    clones[0].Second = 9;
    EXPECT_EQ(pairs[0].Second, 2);
    EXPECT_EQ(clones[0].First, &shared);
    EXPECT_EQ(clones[1], pairs[1]);
}

TEST(ExtensionsTest, ShuffleKeepsTheElementsAndLeavesRandAlone) {
    // Set first so that the check at the end can show that shuffling draws from a generator of its
    // own.
    Rand::SetSeed(12345);
    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i) {
        list[i] = i;
    }
    const std::vector<int> before = list;
    Extensions::Shuffle(list);
    EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), before.begin()));
    EXPECT_NE(list, before);  // 1 in 50! of staying put
    EXPECT_EQ(Rand::seed(), 12345);
}

TEST(ExtensionsTest, ShufflesRepeatFromTheSameShuffleSeed) {
    std::vector<int> before(50);
    for (int i = 0; i < 50; ++i) before[i] = i;
    // Shuffles twice after one seeding, so the second shuffle depends on the state the first one
    // left behind and not just on the seed.
    auto shuffledTwice = [&](uint32_t seed) {
        Extensions::SeedShuffle(seed);
        std::vector<int> list = before;
        Extensions::Shuffle(list);
        Extensions::Shuffle(list);
        return list;
    };
    const std::vector<int> first = shuffledTwice(7);
    EXPECT_EQ(shuffledTwice(7), first);
    EXPECT_NE(shuffledTwice(8), first);
}

}  // namespace
