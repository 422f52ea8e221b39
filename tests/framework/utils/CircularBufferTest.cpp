/*
 * Checks a fixed-capacity buffer that keeps its newest entries, mostly with int entries and a
 * capacity of 3. Buffers are filled past their capacity so that the oldest entry no longer sits at
 * the start of the storage, and the results are then read through enumeration, indexing,
 * searching, copying and the two storage runs, which must agree on an order from oldest to newest.
 * Further tests cover changes made while an iterator is live and the release of entries that leave
 * the buffer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/utils/CircularBuffer.h"

using VL::Utils::CapacityError;
using VL::Utils::CircularBuffer;
using VL::Utils::CollectionChangedError;

namespace {

// Reads through the iterators and not the indexer, so enumeration and indexing can be checked
// independently of each other.
std::vector<int> Entries(const CircularBuffer<int>& buffer) {
    std::vector<int> out;
    for (int value : buffer) {
        out.push_back(value);
    }
    return out;
}

// A buffer of capacity 3 filled from `adds`.
CircularBuffer<int> Filled(const std::vector<int>& adds) {
    // Each add past the third displaces the oldest entry, so four adds are enough to wrap the
    // storage: 1, 2, 3, 4 leaves 2, 3, 4.
    CircularBuffer<int> buffer(3);
    for (int value : adds) {
        buffer.Add(value);
    }
    return buffer;
}

TEST(CircularBufferTest, CapacityMustBePositive) {
    for (int32_t capacity : {0, -1}) {
        try {
            CircularBuffer<int> buffer(capacity);
            // Reached only when the constructor does not throw. A try block is used in place of
            // EXPECT_THROW because the message and the parameter name are checked too.
            ADD_FAILURE() << "accepted " << capacity;
        } catch (const CapacityError& error) {
            EXPECT_STREQ(error.what(), "Must be greater than zero");
            EXPECT_STREQ(error.ParamName(), "capacity");
        }
    }
    EXPECT_EQ(CircularBuffer<int>(1).Capacity(), 1);
}

TEST(CircularBufferTest, OperationsGiveTheExpectedEntries) {
    struct Case {
        const char* name;
        std::vector<int> adds;
        std::function<void(CircularBuffer<int>&)> change;
        std::vector<int> expected;
    };
    // Which entry a full buffer gives up depends on the insert position. With 2, 3, 4 held,
    // inserting 9 at index 0 pushes out the newest and gives 9, 2, 3. With 1, 2, 3 held, inserting
    // 9 at index 3, the count, pushes out the oldest and gives 2, 3, 9.
    const std::vector<Case> cases = {
        {"adds below capacity", {1, 2}, [](auto&) {}, {1, 2}},
        {"add past capacity drops the oldest", {1, 2, 3, 4}, [](auto&) {}, {2, 3, 4}},
        {"wraps many times", {1, 2, 3, 4, 5, 6, 7, 8}, [](auto&) {}, {6, 7, 8}},
        {"insert at front when full drops the newest", {1, 2, 3, 4}, [](auto& b) { b.Insert(0, 9); }, {9, 2, 3}},
        {"insert in the middle when full", {1, 2, 3, 4}, [](auto& b) { b.Insert(1, 9); }, {2, 9, 3}},
        {"insert at count when full is an add", {1, 2, 3}, [](auto& b) { b.Insert(3, 9); }, {2, 3, 9}},
        {"insert into a wrapped buffer with room", {1, 2, 3, 4}, [](auto& b) { b.RemoveAt(0); b.Insert(1, 9); }, {3, 9, 4}},
        {"insert at front with room", {5}, [](auto& b) { b.Insert(0, 4); }, {4, 5}},
        {"insert into empty", {}, [](auto& b) { b.Insert(0, 7); }, {7}},
        {"remove oldest of a wrapped buffer", {1, 2, 3, 4}, [](auto& b) { b.RemoveAt(0); }, {3, 4}},
        {"remove middle", {1, 2, 3, 4}, [](auto& b) { b.RemoveAt(1); }, {2, 4}},
        {"remove newest then add", {1, 2, 3, 4}, [](auto& b) { b.RemoveAt(2); b.Add(5); }, {2, 3, 5}},
        {"remove by value", {1, 2, 3, 4}, [](auto& b) { EXPECT_TRUE(b.Remove(3)); EXPECT_FALSE(b.Remove(1)); }, {2, 4}},
        {"set replaces", {1, 2, 3, 4}, [](auto& b) { b.Set(1, 9); }, {2, 9, 4}},
        {"clear then add", {1, 2, 3, 4}, [](auto& b) { b.Clear(); b.Add(6); }, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CircularBuffer<int> buffer = Filled(c.adds);
        c.change(buffer);
        EXPECT_EQ(Entries(buffer), c.expected);
        // This one is an ASSERT because the loop below indexes the expected vector by the buffer's
        // count, and a larger count would read past its end.
        ASSERT_EQ(buffer.Count(), static_cast<int32_t>(c.expected.size()));
        for (int32_t i = 0; i < buffer.Count(); ++i) {
            EXPECT_EQ(buffer[i], c.expected[i]);
            // Works as a check on position because no row expects the same value twice; with
            // duplicates a search could stop at an earlier index.
            EXPECT_EQ(buffer.IndexOf(c.expected[i]), i);
        }
        EXPECT_EQ(buffer.Capacity(), 3);
    }
}

TEST(CircularBufferTest, IndexOutsideTheEntriesIsAnError) {
    CircularBuffer<int> buffer = Filled({1, 2});
    EXPECT_THROW(buffer[-1], std::out_of_range);
    EXPECT_THROW(buffer[2], std::out_of_range);
    EXPECT_THROW(buffer.RemoveAt(2), std::out_of_range);
    EXPECT_THROW(buffer.Set(2, 0), std::out_of_range);
    // Index 2 would be allowed here, since an insert at the count is an add; 3 is the first index
    // beyond that.
    EXPECT_THROW(buffer.Insert(3, 0), std::out_of_range);
    EXPECT_THROW(buffer.Insert(-1, 0), std::out_of_range);
    // A rejected call must leave the entries as they were, so the contents are compared after all
    // six failures.
    EXPECT_EQ(Entries(buffer), (std::vector<int>{1, 2}));
    EXPECT_FALSE(buffer.Contains(3));
    EXPECT_EQ(buffer.IndexOf(3), -1);
}

TEST(CircularBufferTest, CopyToWritesOldestFirstOrNothing) {
    CircularBuffer<int> buffer = Filled({1, 2, 3, 4});
    std::vector<int> target(5, 0);
    buffer.CopyTo(target, 1);
    EXPECT_EQ(target, (std::vector<int>{0, 2, 3, 4, 0}));
    std::vector<int> small(3, 0);
    // Three entries starting at index 1 need a target of four, and this one has three. The zeros
    // checked below show that the size is tested before the first write, so no partial copy is
    // left behind.
    EXPECT_THROW(buffer.CopyTo(small, 1), std::out_of_range);
    EXPECT_THROW(buffer.CopyTo(small, -1), std::out_of_range);
    EXPECT_EQ(small, (std::vector<int>{0, 0, 0}));
}

// The runs give the entries in the order enumeration gives them, wrapped or not, and writing
// through the mutable ones is a change.
TEST(CircularBufferTest, EntriesRunOldestToNewestAcrossTheStoragesEnd) {
    auto flattened = [](const auto& runs) {
        std::vector<int> out;
        for (size_t i = 0; i < runs.size(); ++i) out.push_back(runs[i]);
        return out;
    };
    for (const std::vector<int>& adds : std::vector<std::vector<int>>{{}, {1}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4, 5, 6, 7}}) {
        CircularBuffer<int> buffer = Filled(adds);
        EXPECT_EQ(flattened(buffer.Entries()), Entries(buffer)) << adds.size() << " added";
    }
    CircularBuffer<int> wrapped = Filled({1, 2, 3, 4, 5});  // 3, 4, 5 stored as [4, 5, 3]
    // The first run holds the oldest entry, 3, up to the end of the storage, and the second holds
    // 4 and 5 from its start.
    EXPECT_EQ(wrapped.Entries().first.size(), 1u);
    EXPECT_EQ(wrapped.Entries().second.size(), 2u);

    auto it = wrapped.begin();
    const auto runs = wrapped.MutableEntries();
    // Index 0 spans the runs in entry order, so this replaces the oldest entry, 3, although it is
    // last in the storage. The iterator taken before the write must then refuse to advance.
    runs[0] = 30;
    EXPECT_THROW(++it, CollectionChangedError);
    EXPECT_EQ(Entries(wrapped), (std::vector<int>{30, 4, 5}));
}

TEST(CircularBufferTest, ChangeDuringEnumerationFailsAtTheNextStep) {
    CircularBuffer<int> buffer = Filled({1, 2});
    std::vector<int> seen;
    try {
        for (int value : buffer) {
            seen.push_back(value);
            // There is room for one more entry, so the add of 11 displaces nothing. The loop body
            // still finishes, and the failure comes when the iterator advances, which is why only
            // 1 is seen.
            buffer.Add(10 + value);
        }
        ADD_FAILURE() << "enumeration went on after a change";
    } catch (const CollectionChangedError& error) {
        EXPECT_STREQ(error.what(), "Collection changed");
    }
    EXPECT_EQ(seen, std::vector<int>{1});

    // At the last entry of a full buffer the next step is the end: no failure.
    CircularBuffer<int> full = Filled({1, 2, 3});
    seen.clear();
    for (int value : full) {
        seen.push_back(value);
        if (value == 3) {
            full.Add(4);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    // A change before the enumeration begins is not a change during it.
    CircularBuffer<int> later = Filled({1});
    auto it = later.begin();
    EXPECT_EQ(*it, 1);
    // The add raises the count from 1 to 2, so the iterator's next step no longer lands on the end
    // and fails, unlike the full buffer above, whose count stays at 3.
    later.Add(2);
    EXPECT_THROW(++it, CollectionChangedError);
    EXPECT_EQ(Entries(later), (std::vector<int>{1, 2}));
}

TEST(CircularBufferTest, RemovedAndClearedEntriesAreReleased) {
    auto shared = std::make_shared<int>(5);
    CircularBuffer<std::shared_ptr<int>> buffer(2);
    buffer.Add(shared);
    buffer.Add(shared);
    // One reference is the local pointer and two are the buffer's entries.
    EXPECT_EQ(shared.use_count(), 3);
    buffer.RemoveAt(0);
    // The count falls only if the vacated slot is reset; a slot that was merely left out of the
    // range would keep the object alive.
    EXPECT_EQ(shared.use_count(), 2);
    buffer.Clear();
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(buffer.Count(), 0);
}

}  // namespace
