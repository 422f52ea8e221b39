#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaTraits.h"
#include "framework/meta_system/MetaValue.h"

namespace VL::MetaSystem {

// A sum of amounts held at the int range instead of wrapping, so that a huge grant leaves a
// balance at its maximum rather than turning it negative. Links, products and crafts add
// amounts through it.
int32_t Saturate(int64_t value);
int32_t SaturatingAdd(int32_t a, int32_t b);

class MetaObject;

// How a link's pairs are applied to its object.
enum class MetaActionType { Inc = 0, Dec = 1, Set = 2 };

// One meta object and an ordered set of property/value pairs: the unit of rewards, costs,
// chest contents and display overrides. Names are compared ignoring ASCII case ("Count" and
// "count" are one key); pairs keep the order in which they were added. A link is a plain value;
// copies share the values but not the pairs, so adding to a copy leaves the original as it was.
// The object is held by a Handle: once it is destroyed the link has no object.
class MetaLink {
public:
    using Pair = std::pair<std::string, MetaValue>;

    // A link to `metaObject` (which may be null) without pairs.
    explicit MetaLink(MetaObject* metaObject);
    // A link with one pair.
    MetaLink(MetaObject* metaObject, std::string property, MetaValue value);

    // The linked object, or null. (The original's property `MetaObject`.)
    MetaObject* GetMetaObject() const;
    // The number of pairs.
    int32_t Count() const { return static_cast<int32_t>(m_Properties.size()); }

    // Adds a pair; MetaError "An item with the same key has already been added. Key: {name}"
    // when a pair of that name (case ignored) exists, and the link keeps its pairs.
    void Add(std::string property, MetaValue value);
    // Removes the pair of that name (case ignored) when there is one.
    void Remove(std::string_view property);
    bool Contains(std::string_view metaProperty) const { return Find(metaProperty) != nullptr; }
    // The value of the pair of that name (case ignored), or null when there is none.
    const MetaValue* Find(std::string_view metaProperty) const;

    // The pair's value as a T: T{} when there is no such pair; MetaError "Specified cast is not
    // valid." when the value is of another type, or empty while T is a (non-nullable) value type.
    template <class T>
    T Get(std::string_view metaProperty) const {
        const MetaValue* value = Find(metaProperty);
        if (!value) return T{};
        if (!MetaTraits<T>::Type().CanHold(*value)) throw MetaError("Specified cast is not valid.");
        return MetaTraits<T>::FromValue(*value);
    }

    // Applies every pair to the object, in pair order: Set assigns the value through
    // SetProperty (a name the object lacks is ignored); Inc and Dec read the current value,
    // combine it with the pair's value (Inc and Dec below) and assign the result. Each changed
    // property runs its whole change step. An error (MetaError) ends the application and
    // leaves the pairs before it applied; a missing object or a missing or empty current value
    // is an error.
    void Invoke(MetaActionType actionType) const;

    auto begin() const { return m_Properties.begin(); }
    auto end() const { return m_Properties.end(); }

    // By the linked objects (MetaObject::CompareTo), then by the number of pairs, fewer
    // first. A link without object sorts before one with an object.
    int CompareTo(const MetaLink& other) const;
    // As above when `obj` holds a link; otherwise MetaError "Argument is not MetaLink".
    int CompareTo(const MetaValue& obj) const;

    // Addition of values of exactly the same type: int + int (saturating at the int range,
    // never wrapping), float + float, bool + bool gives `a` unchanged. Anything else is
    // MetaError "Cannot add '{type of a}' to '{type of b}'".
    static MetaValue Inc(const MetaValue& a, const MetaValue& b);
    // Subtraction: int - int (saturating), float - float; anything else is MetaError
    // "Cannot sub '{type of a}' from '{type of b}'".
    static MetaValue Dec(const MetaValue& a, const MetaValue& b);

private:
    Engine::Handle<MetaObject> m_MetaObject;
    std::vector<Pair> m_Properties;
};

template <>
struct MetaTraits<MetaLink> {
    static const MetaType& Type() {
        static const MetaType type = MetaType::Of(MetaKind::Link);
        return type;
    }
    static MetaValue ToValue(const MetaLink& value) { return MetaValue(value); }
    // A link cannot be empty; no value is a MetaError.
    static MetaLink FromValue(const MetaValue& value) {
        if (const MetaLink* link = value.Link()) return *link;
        ThrowCannotConvert(value, Type());
    }
    static bool Same(const MetaLink& a, const MetaLink& b) { return &a == &b; }
};

}  // namespace VL::MetaSystem
