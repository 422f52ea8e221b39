#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace Engine {
namespace CachedCastDetail {

// One remembered answer: the dynamic type's identity in the upper 48 bits, the offset from the
// source pointer to the target (or kMiss for a failed cast) in the lower 16. One word, so that
// threads racing on a slot read either answer whole, never half of each.
inline constexpr std::uint64_t kOffsetMask = 0xFFFF;
inline constexpr std::int64_t kMiss = -32768;

inline std::uint64_t Pack(const std::type_info* type, std::int64_t offset) {
    return (reinterpret_cast<std::uintptr_t>(type) << 16) | (static_cast<std::uint64_t>(offset) & kOffsetMask);
}

}  // namespace CachedCastDetail

// dynamic_cast<T*>(p), remembering the answer per dynamic type of *p. The answer of a cast from
// a From subobject depends on nothing but the complete object's type when From occurs once in
// it and no class is inherited virtually (true of every class here: an object with two
// Component or Object subobjects could not be added or referenced at all), so after the first
// cast of a type the next ones cost a look-up or two in a small table per target type, where
// dynamic_cast walks the class hierarchy and compares type names. Types whose identity or
// offset does not fit a slot are cast the plain way every time.
template <class T, class From>
T* CachedCast(From* p) {
    static_assert(std::is_polymorphic_v<From>, "CachedCast reads the dynamic type");
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<From>>) {
        return p;
    } else {
        using namespace CachedCastDetail;
        if (!p) return nullptr;
        // Each type has two places, so that the few types cast to T on one object (its
        // components, say) do not keep pushing each other out.
        constexpr std::size_t kSlots = 64;
        static std::atomic<std::uint64_t> slots[kSlots];
        const std::type_info* type = &typeid(*p);
        const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(type);
        std::atomic<std::uint64_t>& first = slots[(id >> 4) % kSlots];
        std::atomic<std::uint64_t>& second = slots[(id >> 10) % kSlots];
        auto* bytes = reinterpret_cast<char*>(const_cast<std::remove_cv_t<From>*>(p));
        const std::uint64_t seenFirst = first.load(std::memory_order_relaxed);
        const std::uint64_t seen = seenFirst != 0 && (seenFirst >> 16) == id ? seenFirst : second.load(std::memory_order_relaxed);
        if (seen != 0 && (seen >> 16) == id) {
            const std::int64_t offset = static_cast<std::int16_t>(seen & kOffsetMask);
            if (offset == kMiss) return nullptr;
            return reinterpret_cast<T*>(bytes + offset);
        }
        T* result = dynamic_cast<T*>(p);
        const std::int64_t offset =
            result ? reinterpret_cast<char*>(const_cast<std::remove_cv_t<T>*>(result)) - bytes : kMiss;
        const bool fits = !result || (offset > kMiss && offset < 32768);
        if ((id >> 48) == 0 && fits) (seenFirst == 0 || second.load(std::memory_order_relaxed) != 0 ? first : second).store(Pack(type, offset), std::memory_order_relaxed);
        return result;
    }
}

}  // namespace Engine
