#pragma once
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Handle.h"

namespace VL::Utils {

// The identity of a generic class (a class template such as MetaComponent) at run time.
template <template <class...> class G>
struct GenericTag {};

template <template <class...> class G>
std::type_index GenericId() {
    return typeid(GenericTag<G>);
}

namespace ReflectionDetail {

template <class B>
struct GenericOf {
    static std::optional<std::type_index> Id() { return std::nullopt; }
};
template <template <class...> class G, class... A>
struct GenericOf<G<A...>> {
    static std::optional<std::type_index> Id() { return GenericId<G>(); }
};

template <class T>
struct IsNullableTemplate : std::false_type {};
template <class T>
struct IsNullableTemplate<std::optional<T>> : std::true_type {};
template <class T>
struct IsNullableTemplate<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsNullableTemplate<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct IsNullableTemplate<std::weak_ptr<T>> : std::true_type {};
template <class T>
struct IsNullableTemplate<std::vector<T>> : std::true_type {};
template <class T>
struct IsNullableTemplate<std::function<T>> : std::true_type {};
template <class T>
struct IsNullableTemplate<Engine::Handle<T>> : std::true_type {};

}  // namespace ReflectionDetail

// Whether a value of T can be empty: pointers, handles, owning and weak pointers, strings,
// lists (arrays and lists are reference values in the data model), callbacks, std::any and
// optional values; not plain numbers, enumerations or other value records.
template <class T>
inline constexpr bool IsTypeNullable =
    std::is_pointer_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, std::any> ||
    std::is_null_pointer_v<T> || ReflectionDetail::IsNullableTemplate<std::remove_cv_t<T>>::value;

// T itself when it can be empty, else std::optional<T>. There is no nullable form of void.
template <class T, class = void>
struct NullableType {
    using type = std::conditional_t<IsTypeNullable<T>, T, std::optional<T>>;
};
template <>
struct NullableType<void> {};

template <class T>
using NullableTypeOf = typename NullableType<T>::type;

}  // namespace VL::Utils
