/*
 * Checks the list helpers on small literal lists, comparing both the returned value and the list
 * left behind. Several tests are tables whose rows hold an input, a call or its arguments, and the
 * expected outcome, and a loop runs the helper on a fresh copy of each row. The search and sorted
 * operations get input already in the order of their comparison. The last test seeds Rand first,
 * because its picks depend on the exact draws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "framework/utils/ListExtensions.h"
#include "framework/utils/Rand.h"

using VL::Utils::CollectionExtensions;
using VL::Utils::ListExtensions;
using VL::Utils::NullArgumentError;
using VL::Utils::Rand;

namespace {

// A miss returns the bitwise complement of the index where the value would go, so a result is
// negative exactly when nothing was found, even at index 0, where ~0 is -1. Searching {1, 3, 5, 7}
// for 4 gives ~2 = -3, and complementing again yields the insertion index 2.
TEST(ListExtensionsTest, BinarySearchGivesIndexOrComplementOfInsertionPoint) {
    const std::vector<int> list = {1, 3, 5, 7};
    const std::pair<int, int32_t> cases[] = {{1, 0}, {7, 3}, {0, ~0}, {4, ~2}, {8, ~4}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(ListExtensions::BinarySearch(list, value), expected) << value;
    }
    EXPECT_EQ(ListExtensions::BinarySearch(std::vector<int>{}, 3), ~0);
}

TEST(ListExtensionsTest, SortedUniqueOperations) {
    struct Case {
        const char* name;
        std::vector<int> list;
        std::function<bool(std::vector<int>&)> run;
        bool result;
        std::vector<int> expected;
    };
    // The result tells whether add or remove changed the list, and for contains whether the value
    // was found. The descending row compares with b - a: for 5 and 4 that is -1, so 5 stays ahead
    // and 4 lands at index 1.
    const std::vector<Case> cases = {
        {"add an existing value", {1, 3, 5}, [](auto& l) { return ListExtensions::SortedUniqueAdd(l, 3); }, false, {1, 3, 5}},
        {"add in the middle", {1, 3, 5}, [](auto& l) { return ListExtensions::SortedUniqueAdd(l, 4); }, true, {1, 3, 4, 5}},
        {"add at the front", {1, 3, 5}, [](auto& l) { return ListExtensions::SortedUniqueAdd(l, 0); }, true, {0, 1, 3, 5}},
        {"add at the end", {1, 3, 5}, [](auto& l) { return ListExtensions::SortedUniqueAdd(l, 9); }, true, {1, 3, 5, 9}},
        {"add to empty", {}, [](auto& l) { return ListExtensions::SortedUniqueAdd(l, 2); }, true, {2}},
        {"remove a present value", {1, 3, 5}, [](auto& l) { return ListExtensions::SortedUniqueRemove(l, 3); }, true, {1, 5}},
        {"remove a missing value", {1, 3, 5}, [](auto& l) { return ListExtensions::SortedUniqueRemove(l, 4); }, false, {1, 3, 5}},
        {"contains", {1, 3, 5}, [](auto& l) { return ListExtensions::SortedContains(l, 5); }, true, {1, 3, 5}},
        {"does not contain", {1, 3, 5}, [](auto& l) { return ListExtensions::SortedContains(l, 2); }, false, {1, 3, 5}},
        {"descending comparer", {5, 3, 1},
         [](auto& l) { return ListExtensions::SortedUniqueAdd(l, 4, [](int a, int b) { return b - a; }); }, true, {5, 4, 3, 1}},
    };
    // Each row is copied because run may change its list and the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(c.list), c.result);
        EXPECT_EQ(c.list, c.expected);
    }
}

// The place of an equal item depends on where its equal sits: 5x goes behind 5b at the end of the
// list, but 1x goes in front of 1a at the start.
TEST(ListExtensionsTest, SortedAddKeepsDuplicatesInArrivalOrder) {
    using Item = std::pair<int, char>;
    // Only the number orders; the letter shows where an equal item went.
    struct ByNumber {
        Item item;
        bool operator<(const ByNumber& other) const { return item.first < other.item.first; }
    };
    struct Case {
        std::vector<Item> list;
        Item added;
        std::vector<Item> expected;
    };
    const std::vector<Case> cases = {
        {{}, {3, 'x'}, {{3, 'x'}}},
        {{{1, 'a'}, {5, 'b'}}, {5, 'x'}, {{1, 'a'}, {5, 'b'}, {5, 'x'}}},
        {{{1, 'a'}, {5, 'b'}}, {0, 'x'}, {{0, 'x'}, {1, 'a'}, {5, 'b'}}},
        {{{1, 'a'}, {5, 'b'}}, {1, 'x'}, {{1, 'x'}, {1, 'a'}, {5, 'b'}}},
        {{{1, 'a'}, {5, 'b'}}, {3, 'x'}, {{1, 'a'}, {3, 'x'}, {5, 'b'}}},
    };
    for (const Case& c : cases) {
        std::vector<ByNumber> list;
        for (const Item& item : c.list) {
            list.push_back({item});
        }
        ListExtensions::SortedAdd(list, ByNumber{c.added});
        std::vector<Item> result;
        for (const ByNumber& entry : list) {
            result.push_back(entry.item);
        }
        EXPECT_EQ(result, c.expected) << "adding " << c.added.first << c.added.second;
    }
}

TEST(ListExtensionsTest, InsertionSortIsStableAndNeedsAComparison) {
    using Item = std::pair<int, char>;
    std::vector<Item> list = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {0, 'd'}, {1, 'e'}};
    const std::function<int(const Item&, const Item&)> byNumber = [](const Item& l, const Item& r) {
        return l.first - r.first;
    };
    ListExtensions::InsertionSort(list, byNumber);
    EXPECT_EQ(list, (std::vector<Item>{{0, 'd'}, {1, 'b'}, {1, 'e'}, {2, 'a'}, {2, 'c'}}));

    // Caught by hand instead of with EXPECT_THROW so that the reported parameter name can be
    // checked too; reaching ADD_FAILURE means an empty std::function was accepted.
    try {
        ListExtensions::InsertionSort(list, std::function<int(const Item&, const Item&)>());
        ADD_FAILURE() << "sorted without a comparison";
    } catch (const NullArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "comparison");
    }
}

// The range is half-open, and the result is the index where the non-matching elements begin. For
// {9, 1, 2, 3, 4, 5, 9} with start 1 and end 6, the evens are 2 and 4, so the split is 1 + 2 = 3
// and both nines stay put.
TEST(ListExtensionsTest, PartitionPutsMatchingElementsFirst) {
    struct Case {
        std::vector<int> list;
        int32_t start;
        int32_t end;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{1, 3, 5}, 0, 3},
        {{2, 4, 6}, 0, 3},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 0, 8},
        {{2, 1, 1, 2, 2, 1}, 0, 6},
        {{9, 1, 2, 3, 4, 5, 9}, 1, 6},
        {{1, 2}, 1, 1},
    };
    const auto isEven = [](int value) { return value % 2 == 0; };
    for (Case c : cases) {
        const std::vector<int> before = c.list;
        const int32_t split = ListExtensions::Partition(c.list, c.start, c.end, isEven);
        int32_t evens = 0;
        for (int32_t i = c.start; i < c.end; ++i) {
            evens += isEven(before[i]) ? 1 : 0;
        }
        EXPECT_EQ(split, c.start + evens);
        for (int32_t i = c.start; i < c.end; ++i) {
            EXPECT_EQ(isEven(c.list[i]), i < split) << "index " << i;
        }
        for (int32_t i = 0; i < static_cast<int32_t>(before.size()); ++i) {
            if (i < c.start || i >= c.end) {
                EXPECT_EQ(c.list[i], before[i]) << "outside the range at " << i;
            }
        }
        EXPECT_TRUE(std::is_permutation(c.list.begin(), c.list.end(), before.begin()));
    }
    std::vector<int> list = {1, 2};
    EXPECT_THROW(ListExtensions::Partition(list, 0, 3, isEven), std::out_of_range);
    EXPECT_THROW(ListExtensions::Partition(list, 2, 1, isEven), std::out_of_range);
}

TEST(ListExtensionsTest, RandomElementDrawsOnceFromRand) {
    Rand::SetSeed(1);
    const std::vector<std::string> empty;
    // Even an empty collection uses up a draw: the seed has moved on from 1 afterwards. The picks
    // below continue from this state.
    EXPECT_EQ(CollectionExtensions::Random(empty), "");
    EXPECT_EQ(Rand::seed(), 16807);

    // From seed 1 the next draw is 0.1315378: index floor(4 * 0.1315378) = 0; then 0.7556053: 3.
    const std::list<int> sequence = {10, 20, 30, 40};
    EXPECT_EQ(CollectionExtensions::Random(sequence), 10);
    EXPECT_EQ(CollectionExtensions::Random(sequence), 40);
}

}  // namespace
