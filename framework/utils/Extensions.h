#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class GameObject;
class ScrollRect;
}  // namespace Engine

namespace VL::Utils {

// A type whose Clone() gives a new, independent copy of it.
template <class T>
concept Clonable = requires(const T& value) {
    { value.Clone() } -> std::convertible_to<T>;
};

// General helpers on strings, lists and sequences.
class Extensions {
public:
    // True when `str` holds nothing but white space (Unicode white space, read as UTF-8), the
    // empty string included. This is the test for a missing key, name or scene name.
    static bool IsEmptyOrWhitespace(std::string_view str);

    // Equality ignoring case. Only ASCII letters are folded: the one fixed rule of the program,
    // independent of the machine's locale.
    static bool EqualsIgnoreCase(std::string_view str, std::string_view other);

    // `time` seconds, rounded to whole milliseconds, as [d.]hh:mm:ss[.fffffff]: 65 gives
    // "00:01:05", 1.5 gives "00:00:01.5000000", 90000 gives "1.01:00:00". A negative `time`
    // gives the empty string. std::out_of_range for NaN and for values beyond the range of a
    // time span (about 29,000 years).
    static std::string ToTimeFormatString(float time);

    // "/" followed by the names of the object's ancestors from the root down and of the object
    // itself, joined by "/": Button under Panel under the root Canvas gives "/Canvas/Panel/Button".
    // The empty string for a null object.
    static std::string GetSceneObjectPath(const Engine::GameObject* object);

    // Removes and returns the element at `index`; std::out_of_range outside the list.
    template <class T>
    static T RemoveAndGet(std::vector<T>& list, int32_t index) {
        if (index < 0 || static_cast<size_t>(index) >= list.size()) {
            throw std::out_of_range("Extensions: index " + std::to_string(index) + " is out of range");
        }
        T value = std::move(list[static_cast<size_t>(index)]);
        list.erase(list.begin() + index);
        return value;
    }

    // A new list holding a clone of each element, in order.
    template <Clonable T>
    static std::vector<T> Clone(const std::vector<T>& list) {
        std::vector<T> result;
        result.reserve(list.size());
        for (const T& element : list) {
            result.push_back(element.Clone());
        }
        return result;
    }

    // The zero-based position of the first element equal to `value`, by `comparer` or, when it
    // is empty, by T's operator==; -1 when there is none.
    template <class Sequence, class T>
    static int32_t IndexOf(const Sequence& sequence, const T& value,
                           const std::function<bool(const T&, const T&)>& comparer = {}) {
        int32_t index = 0;
        for (const auto& element : sequence) {
            if (comparer ? comparer(element, value) : element == value) {
                return index;
            }
            ++index;
        }
        return -1;
    }

    // Shuffles in place with a clock-seeded generator of its own; never touches Rand.
    template <class List>
    static void Shuffle(List& list) {
        std::mt19937& rng = Rng();
        size_t n = list.size();
        while (n > 1) {
            std::uniform_int_distribution<size_t> pick(0, n - 1);
            const size_t k = pick(rng);
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }

    // Sets the shuffle generator's state from `seed`, so that its shuffles repeat: for runs
    // that must give the same battle from the same seed. The game itself leaves it clock-seeded.
    static void SeedShuffle(uint32_t seed);

    // Set the view's normalised scroll position (both axes) to (0, 1), (0, 0), (0, 0) and
    // (1, 0) respectively. Nothing for a null view.
    static void ScrollToTop(Engine::ScrollRect* view);
    static void ScrollToBottom(Engine::ScrollRect* view);
    static void ScrollToLeft(Engine::ScrollRect* view);
    static void ScrollToRight(Engine::ScrollRect* view);

private:
    // Created at first use and seeded from the clock.
    static std::mt19937& Rng();
};

}  // namespace VL::Utils
