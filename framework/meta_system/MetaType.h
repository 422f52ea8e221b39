#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VL::MetaSystem {

class MetaObject;
class MetaValue;

// The kinds of value that meta objects expose by name, store in assets and save.
enum class MetaKind {
    Empty,     // no value (an unset reference, an empty nullable); never the kind of a declared type
    Int32,
    Float,
    Bool,
    String,
    Enum,
    DateTime,
    TimeSpan,
    Object,    // a reference to a meta object
    Link,      // a MetaLink
    Array,
    List,
};

// The errors of the meta system that reach the caller: a value of the wrong type, an
// unsupported class, a bad argument. what() is the message, exactly as callers may show it.
class MetaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The members of one enumeration, for its text form and for reading assets. An enumeration
// becomes usable as a meta value when a function `const MetaEnumInfo& DescribeEnum(E)` can be
// found for it by argument-dependent lookup (a friend of the enclosing class, or a function in
// the enumeration's namespace).
struct MetaEnumInfo {
    // The printed full name, "MetaFight.State" for MetaFight::State.
    std::string name;
    std::vector<std::pair<std::string, int32_t>> members;

    // The name of the member with `value`, or nullopt.
    std::optional<std::string> NameOf(int32_t value) const;
    // The value of the member named exactly `member` (case included), or nullopt.
    std::optional<int32_t> ValueOf(std::string_view member) const;
};

// A declared type: of a field, a property, an array's elements. One instance per C++ type,
// made by MetaTraits<T>::Type(), so types compare by address.
//
// Full type names, as messages print them:
//   int32_t "System.Int32", float "System.Single", bool "System.Boolean",
//   std::string "System.String", DateTime "System.DateTime", TimeSpan "System.TimeSpan",
//   an enumeration its printed name ("MetaFight.State"), a meta-object reference the printed
//   name of its class ("MetaCar"), MetaLink "VL.MetaSystem.MetaLink",
//   std::vector<E> "E[]", MetaList<E> "System.Collections.Generic.List`1[E]",
//   std::optional<E> "System.Nullable`1[E]".
struct MetaType {
    MetaKind kind = MetaKind::Int32;
    // std::optional of a value kind: may hold no value.
    bool nullable = false;
    // Enum: its members.
    const MetaEnumInfo* enumInfo = nullptr;
    // Array and List: the element type.
    const MetaType* element = nullptr;
    // Object: the printed name of the declared class and the test that an object is one.
    std::string className;
    bool (*isInstance)(const MetaObject&) = nullptr;

    std::string FullName() const;
    // Numbers, booleans, enumerations, dates and time spans, nullable or not.
    bool IsValueKind() const;
    // Strings, object references, links, lists and arrays: the kinds whose "no value" is an
    // empty reference rather than a zero.
    bool IsReferenceKind() const { return !IsValueKind(); }
    // True when `value` may be stored in a member of this type without conversion: the exact
    // kind (the same enumeration, an object of the declared class, elements that fit), or no
    // value for a nullable or reference type.
    bool CanHold(const MetaValue& value) const;
    // The zero value: 0, false, the enumeration's value 0, a zero span, the zero date; no value
    // for nullable and reference types.
    MetaValue ZeroValue() const;

    // A declared type of `kind`; `element` for arrays and lists, `info` for enumerations.
    static MetaType Of(MetaKind kind, const MetaType* element = nullptr, const MetaEnumInfo* info = nullptr) {
        MetaType type;
        type.kind = kind;
        type.element = element;
        type.enumInfo = info;
        return type;
    }
};

}  // namespace VL::MetaSystem
