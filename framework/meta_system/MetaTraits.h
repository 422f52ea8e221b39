#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/TypeName.h"
#include "framework/meta_system/MetaValue.h"

namespace VL::MetaSystem {

// A list, as opposed to an array (std::vector): the two differ in their type name and in the
// reset of persisted fields, which gives arrays their declared length and leaves lists alone.
template <class T>
struct MetaList : std::vector<T> {
    using std::vector<T>::vector;
};

// The error of assigning a value to a member that cannot hold it.
[[noreturn]] void ThrowCannotConvert(const MetaValue& value, const MetaType& type);

// How a C++ member type maps to meta values: Type() its declared type, ToValue and FromValue
// the conversions (FromValue throws MetaError for a value the type cannot hold; no value gives
// the zero value of a value type and an empty string, array or list), and Same() the equality
// of the change step: value equality, except that arrays and lists are the same only when they
// are the same instance. Defined for int32_t, float, bool, std::string, DateTime, TimeSpan,
// enumerations with DescribeEnum, Engine::Handle<C> of meta object classes, MetaLink (in MetaLink.h),
// std::optional of a value type, std::vector and MetaList of these.
template <class T>
struct MetaTraits;

namespace Detail {

template <class T, MetaKind K>
struct ScalarTraits {
    static const MetaType& Type() {
        static const MetaType type = MetaType::Of(K);
        return type;
    }
    static MetaValue ToValue(const T& value) { return MetaValue(value); }
    static bool Same(const T& a, const T& b) { return a == b; }
};

template <class T, class Item>
T ToSequence(const MetaValue& value, const MetaType& type) {
    if (value.IsEmpty()) return T{};
    if (value.Kind() != type.kind) ThrowCannotConvert(value, type);
    T result;
    result.reserve(value.Items().size());
    for (const MetaValue& item : value.Items()) result.push_back(MetaTraits<Item>::FromValue(item));
    return result;
}

template <class T, class Item>
MetaValue FromSequence(const T& sequence, const MetaType& type) {
    std::vector<MetaValue> items;
    items.reserve(sequence.size());
    for (const Item& item : sequence) items.push_back(MetaTraits<Item>::ToValue(item));
    return MetaValue::Sequence(type, std::move(items));
}

}  // namespace Detail

template <>
struct MetaTraits<int32_t> : Detail::ScalarTraits<int32_t, MetaKind::Int32> {
    static int32_t FromValue(const MetaValue& value) {
        if (value.IsEmpty()) return 0;
        if (const int32_t* v = value.Int32()) return *v;
        ThrowCannotConvert(value, Type());
    }
};

template <>
struct MetaTraits<float> : Detail::ScalarTraits<float, MetaKind::Float> {
    static float FromValue(const MetaValue& value) {
        if (value.IsEmpty()) return 0.0f;
        if (const float* v = value.Float()) return *v;
        ThrowCannotConvert(value, Type());
    }
    static bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};

template <>
struct MetaTraits<bool> : Detail::ScalarTraits<bool, MetaKind::Bool> {
    static bool FromValue(const MetaValue& value) {
        if (value.IsEmpty()) return false;
        if (const bool* v = value.Bool()) return *v;
        ThrowCannotConvert(value, Type());
    }
};

template <>
struct MetaTraits<std::string> : Detail::ScalarTraits<std::string, MetaKind::String> {
    static std::string FromValue(const MetaValue& value) {
        if (value.IsEmpty()) return {};
        if (const std::string* v = value.String()) return *v;
        ThrowCannotConvert(value, Type());
    }
};

template <>
struct MetaTraits<DateTime> : Detail::ScalarTraits<DateTime, MetaKind::DateTime> {
    static DateTime FromValue(const MetaValue& value) {
        if (value.IsEmpty()) return {};
        if (const DateTime* v = value.Date()) return *v;
        ThrowCannotConvert(value, Type());
    }
};

template <>
struct MetaTraits<TimeSpan> : Detail::ScalarTraits<TimeSpan, MetaKind::TimeSpan> {
    static TimeSpan FromValue(const MetaValue& value) {
        if (value.IsEmpty()) return {};
        if (const TimeSpan* v = value.Span()) return *v;
        ThrowCannotConvert(value, Type());
    }
};

template <class E>
    requires std::is_enum_v<E>
struct MetaTraits<E> {
    static const MetaType& Type() {
        static const MetaType type = MetaType::Of(MetaKind::Enum, nullptr, &DescribeEnum(E{}));
        return type;
    }
    static MetaValue ToValue(E value) { return MetaValue(MetaEnumValue{Type().enumInfo, static_cast<int32_t>(value)}); }
    static E FromValue(const MetaValue& value) {
        if (value.IsEmpty()) return E{};
        const MetaEnumValue* v = value.Enum();
        if (!v || v->info != Type().enumInfo) ThrowCannotConvert(value, Type());
        return static_cast<E>(v->value);
    }
    static bool Same(E a, E b) { return a == b; }
};

template <class C>
struct MetaTraits<Engine::Handle<C>> {
    static const MetaType& Type() {
        static const MetaType type = [] {
            MetaType t = MetaType::Of(MetaKind::Object);
            t.className = Engine::TypeNameOf<C>();
            t.isInstance = [](const MetaObject& object) { return dynamic_cast<const C*>(&object) != nullptr; };
            return t;
        }();
        return type;
    }
    static MetaValue ToValue(const Engine::Handle<C>& value) { return MetaValue(static_cast<MetaObject*>(value.Get())); }
    static Engine::Handle<C> FromValue(const MetaValue& value) {
        if (value.IsEmpty()) return {};
        C* object = value.Object() ? dynamic_cast<C*>(value.Object()) : nullptr;
        if (!object) ThrowCannotConvert(value, Type());
        return Engine::Handle<C>(object);
    }
    static bool Same(const Engine::Handle<C>& a, const Engine::Handle<C>& b) { return a == b; }
};

template <class T>
struct MetaTraits<std::optional<T>> {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, DateTime> ||
                      std::is_same_v<T, TimeSpan>,
                  "only value types have a nullable form");
    static const MetaType& Type() {
        static const MetaType type = [] {
            MetaType t = MetaTraits<T>::Type();
            t.nullable = true;
            return t;
        }();
        return type;
    }
    static MetaValue ToValue(const std::optional<T>& value) {
        return value ? MetaTraits<T>::ToValue(*value) : MetaValue();
    }
    static std::optional<T> FromValue(const MetaValue& value) {
        if (value.IsEmpty()) return std::nullopt;
        if (!Type().CanHold(value)) ThrowCannotConvert(value, Type());
        return MetaTraits<T>::FromValue(value);
    }
    static bool Same(const std::optional<T>& a, const std::optional<T>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || MetaTraits<T>::Same(*a, *b);
    }
};

template <class T>
struct MetaTraits<std::vector<T>> {
    static const MetaType& Type() {
        static const MetaType type = MetaType::Of(MetaKind::Array, &MetaTraits<T>::Type());
        return type;
    }
    static MetaValue ToValue(const std::vector<T>& value) { return Detail::FromSequence<std::vector<T>, T>(value, Type()); }
    static std::vector<T> FromValue(const MetaValue& value) { return Detail::ToSequence<std::vector<T>, T>(value, Type()); }
    static bool Same(const std::vector<T>& a, const std::vector<T>& b) { return &a == &b; }
};

template <class T>
struct MetaTraits<MetaList<T>> {
    static const MetaType& Type() {
        static const MetaType type = MetaType::Of(MetaKind::List, &MetaTraits<T>::Type());
        return type;
    }
    static MetaValue ToValue(const MetaList<T>& value) { return Detail::FromSequence<MetaList<T>, T>(value, Type()); }
    static MetaList<T> FromValue(const MetaValue& value) { return Detail::ToSequence<MetaList<T>, T>(value, Type()); }
    static bool Same(const MetaList<T>& a, const MetaList<T>& b) { return &a == &b; }
};

template <class T>
MetaValue ToMetaValue(const T& value) {
    return MetaTraits<T>::ToValue(value);
}

template <class T>
T FromMetaValue(const MetaValue& value) {
    return MetaTraits<T>::FromValue(value);
}

}  // namespace VL::MetaSystem
