#pragma once
#include <any>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace VL::Utils {

namespace PairDetail {

// Whether an element counts as present for hashing: empty pointers and optionals do not.
template <class V>
bool IsPresent(const V&) {
    return true;
}
template <class V>
bool IsPresent(V* const& value) {
    return value != nullptr;
}
template <class V>
bool IsPresent(const std::shared_ptr<V>& value) {
    return value != nullptr;
}
template <class V>
bool IsPresent(const std::optional<V>& value) {
    return value.has_value();
}

// The 32-bit hash of an element: an integer of at most 32 bits hashes to its value, a type with
// GetHashCode() to that, anything else to std::hash folded to 32 bits.
template <class V>
uint32_t HashOf(const V& value) {
    if constexpr (std::is_integral_v<V> && sizeof(V) <= sizeof(int32_t)) {
        return static_cast<uint32_t>(static_cast<int32_t>(value));
    } else if constexpr (requires { { value.GetHashCode() } -> std::convertible_to<int32_t>; }) {
        return static_cast<uint32_t>(static_cast<int32_t>(value.GetHashCode()));
    } else {
        const size_t hash = std::hash<V>{}(value);
        return static_cast<uint32_t>(hash ^ (static_cast<uint64_t>(hash) >> 32));
    }
}

// The text form of an element: booleans as True/False, floats with seven significant digits,
// strings as they are, types with ToString() through it, an empty pointer as the empty text.
template <class V>
std::string ToText(const V& value) {
    if constexpr (std::is_same_v<V, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_integral_v<V>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
        return text;
    } else if constexpr (std::is_pointer_v<V>) {
        if (value == nullptr) {
            return std::string();
        }
        if constexpr (std::is_convertible_v<V, std::string_view>) {
            return std::string(std::string_view(value));
        } else {
            return ToText(*value);
        }
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (requires { { value.ToString() } -> std::convertible_to<std::string>; }) {
        return value.ToString();
    } else {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }
}

}  // namespace PairDetail

// A small mutable pair of two values with value equality, hashing and a printable form.
// `First` is also reachable as Item1() and x(), `Second` as Item2() and y().
template <class T, class U>
class Pair {
public:
    T First{};
    U Second{};

    Pair() = default;
    Pair(T first, U second) : First(std::move(first)), Second(std::move(second)) {}

    static Pair From(T x, U y) { return Pair(std::move(x), std::move(y)); }

    T& Item1() { return First; }
    const T& Item1() const { return First; }
    T& x() { return First; }
    const T& x() const { return First; }
    U& Item2() { return Second; }
    const U& Item2() const { return Second; }
    U& y() { return Second; }
    const U& y() const { return Second; }

    // A new pair holding the same two values (a shallow copy: pointers still share their targets).
    Pair Clone() const { return *this; }

    // True when the firsts are equal and the seconds are equal; the seconds are compared only
    // when the firsts are. Each comparison is the element of `other` against this one's.
    bool SameAs(const Pair& other) const { return other.First == First && other.Second == Second; }

    // False when `obj` is empty or holds anything but a Pair<T, U>; otherwise SameAs.
    bool Equals(const std::any& obj) const {
        const Pair* other = std::any_cast<Pair>(&obj);
        return other != nullptr && SameAs(*other);
    }

    bool operator==(const Pair& other) const { return SameAs(other); }

    // 17, then 17 * 23 + hash of First when First is present, then * 23 + hash of Second when
    // Second is present, in wrapping 32-bit arithmetic: Pair<int, int>(3, 4) hashes to 9066.
    int32_t GetHashCode() const {
        uint32_t hash = 17;
        if (PairDetail::IsPresent(First)) {
            hash = hash * 23u + PairDetail::HashOf(First);
        }
        if (PairDetail::IsPresent(Second)) {
            hash = hash * 23u + PairDetail::HashOf(Second);
        }
        return static_cast<int32_t>(hash);
    }

    // "[" + First + " , " + Second + "]": Pair<int, int>(3, 4) gives "[3 , 4]".
    std::string ToString() const {
        return "[" + PairDetail::ToText(First) + " , " + PairDetail::ToText(Second) + "]";
    }
};

}  // namespace VL::Utils

template <class T, class U>
struct std::hash<VL::Utils::Pair<T, U>> {
    size_t operator()(const VL::Utils::Pair<T, U>& pair) const {
        return static_cast<size_t>(static_cast<uint32_t>(pair.GetHashCode()));
    }
};
