#pragma once
#include <cstdint>
#include <functional>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/utils/Rand.h"

namespace VL::Utils {

// Thrown when a required argument is absent; ParamName() names it.
class NullArgumentError : public std::invalid_argument {
public:
    explicit NullArgumentError(std::string paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          m_paramName(std::move(paramName)) {}
    const std::string& ParamName() const { return m_paramName; }

private:
    std::string m_paramName;
};

// T's natural order as a three-way comparison: negative, 0 or positive. Needs only operator<.
struct NaturalOrder {
    template <class T>
    int operator()(const T& left, const T& right) const {
        return left < right ? -1 : (right < left ? 1 : 0);
    }
};

// Helpers on lists kept sorted by a three-way comparer (anything whose result compares with 0:
// an int as returned by NaturalOrder, or a std ordering), by default T's natural order.
class ListExtensions {
public:
    // The index of an element equal to `value`, or, when there is none, the bitwise complement
    // of the index of the first greater element (its insertion point).
    template <class T, class Compare = NaturalOrder>
    static int32_t BinarySearch(const std::vector<T>& list, const T& value, Compare compare = {}) {
        int32_t lo = 0;
        int32_t hi = static_cast<int32_t>(list.size()) - 1;
        while (lo <= hi) {
            const int32_t mid = lo + ((hi - lo) >> 1);
            const auto order = compare(list[static_cast<size_t>(mid)], value);
            if (order == 0) {
                return mid;
            }
            if (order < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return ~lo;
    }

    // Inserts `value` at its place unless an equal element is there; true when inserted.
    template <class T, class Compare = NaturalOrder>
    static bool SortedUniqueAdd(std::vector<T>& list, const T& value, Compare compare = {}) {
        const int32_t index = BinarySearch(list, value, compare);
        if (index >= 0) {
            return false;
        }
        list.insert(list.begin() + ~index, value);
        return true;
    }

    // Removes the equal element found by binary search; false when there is none.
    template <class T, class Compare = NaturalOrder>
    static bool SortedUniqueRemove(std::vector<T>& list, const T& value, Compare compare = {}) {
        const int32_t index = BinarySearch(list, value, compare);
        if (index < 0) {
            return false;
        }
        list.erase(list.begin() + index);
        return true;
    }

    template <class T, class Compare = NaturalOrder>
    static bool SortedContains(const std::vector<T>& list, const T& value, Compare compare = {}) {
        return BinarySearch(list, value, compare) >= 0;
    }

    // Inserts `item` keeping the natural order; duplicates are allowed. An item equal to the
    // last element goes after it; one not greater than the first goes to the front.
    template <class T>
    static void SortedAdd(std::vector<T>& list, const T& item) {
        const NaturalOrder compare;
        if (list.empty() || compare(list.back(), item) <= 0) {
            list.push_back(item);
        } else if (compare(list.front(), item) < 0) {
            const int32_t index = BinarySearch(list, item, compare);
            list.insert(list.begin() + (index >= 0 ? index : ~index), item);
        } else {
            list.insert(list.begin(), item);
        }
    }

    // Stable in-place sort: equal elements keep their order. Throws NullArgumentError
    // ("comparison") when `comparison` is empty.
    template <class T>
    static void InsertionSort(std::vector<T>& list, const std::function<int(const T&, const T&)>& comparison) {
        if (!comparison) {
            throw NullArgumentError("comparison");
        }
        for (size_t i = 1; i < list.size(); ++i) {
            T held = std::move(list[i]);
            size_t j = i;
            while (j > 0 && comparison(list[j - 1], held) > 0) {
                list[j] = std::move(list[j - 1]);
                --j;
            }
            list[j] = std::move(held);
        }
    }

    // Reorders [start, end) so that the elements for which `predicate` holds come first and
    // returns the index of the first element of the other group. The order inside each group is
    // not kept. std::out_of_range unless 0 <= start <= end <= size.
    template <class T, class Predicate>
    static int32_t Partition(std::vector<T>& list, int32_t start, int32_t end, Predicate predicate) {
        if (start < 0 || end < start || static_cast<size_t>(end) > list.size()) {
            throw std::out_of_range("ListExtensions: partition range is out of range");
        }
        for (;;) {
            while (start < end && predicate(list[static_cast<size_t>(start)])) {
                ++start;
            }
            if (start == end) {
                return start;
            }
            do {
                --end;
            } while (start < end && !predicate(list[static_cast<size_t>(end)]));
            if (start == end) {
                return start;
            }
            using std::swap;
            swap(list[static_cast<size_t>(start)], list[static_cast<size_t>(end)]);
            ++start;
        }
    }
};

// Helpers on any sequence.
class CollectionExtensions {
public:
    // A uniformly chosen element, drawn with Rand::UniformRangeInt(0, count). An empty sequence
    // gives the element type's empty value, and the draw is still made.
    template <std::ranges::forward_range Sequence>
    static std::ranges::range_value_t<Sequence> Random(const Sequence& sequence) {
        const auto count = static_cast<int32_t>(std::ranges::distance(sequence));
        const int32_t index = Rand::UniformRangeInt(0, count);
        if (count == 0) {
            return {};
        }
        return *std::ranges::next(std::ranges::begin(sequence), index);
    }
};

}  // namespace VL::Utils
