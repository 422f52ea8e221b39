#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/meta_system/MetaTime.h"
#include "framework/meta_system/MetaType.h"

namespace VL::MetaSystem {

class MetaLink;

// A value of an enumeration: its members and the number.
struct MetaEnumValue {
    const MetaEnumInfo* info = nullptr;
    int32_t value = 0;

    friend bool operator==(const MetaEnumValue& a, const MetaEnumValue& b) {
        return a.info == b.info && a.value == b.value;
    }
};

// A dynamically typed value: what GetPropertyValue returns, what links carry and what the
// descriptors read and write. Values are immutable; arrays and links inside are shared between
// copies, as the original boxed references were.
//
// A reference to a meta object is kept as a Handle: once the object is destroyed the value
// is empty, as a destroyed object equals an empty reference.
class MetaValue {
public:
    MetaValue() = default;
    MetaValue(int32_t value) : m_data(value) {}
    MetaValue(float value) : m_data(value) {}
    MetaValue(bool value) : m_data(value) {}
    MetaValue(std::string value) : m_data(std::move(value)) {}
    // A string; no value for a null pointer.
    MetaValue(const char* value) {
        if (value) m_data = std::string(value);
    }
    MetaValue(MetaEnumValue value) : m_data(value) {}
    MetaValue(DateTime value) : m_data(value) {}
    MetaValue(TimeSpan value) : m_data(value) {}
    // An object reference; empty when `object` is null.
    MetaValue(MetaObject* object);
    MetaValue(const MetaLink& link);
    // An array or a list (as `type` says) holding `items`.
    static MetaValue Sequence(const MetaType& type, std::vector<MetaValue> items);

    // The kind of the value held; Empty for no value and for a destroyed object.
    MetaKind Kind() const;
    bool IsEmpty() const { return Kind() == MetaKind::Empty; }

    // The value of one kind, or null when the value is of another kind.
    const int32_t* Int32() const { return std::get_if<int32_t>(&m_data); }
    const float* Float() const { return std::get_if<float>(&m_data); }
    const bool* Bool() const { return std::get_if<bool>(&m_data); }
    const std::string* String() const { return std::get_if<std::string>(&m_data); }
    const MetaEnumValue* Enum() const { return std::get_if<MetaEnumValue>(&m_data); }
    const DateTime* Date() const { return std::get_if<DateTime>(&m_data); }
    const TimeSpan* Span() const { return std::get_if<TimeSpan>(&m_data); }
    MetaObject* Object() const;
    const MetaLink* Link() const;
    // The array or list type and its items; null and empty for any other kind.
    const MetaType* SequenceType() const;
    const std::vector<MetaValue>& Items() const;

    // The full type name of the value held (MetaType lists them); for an object, the printed
    // name of the object's own class. Empty for no value.
    std::string TypeName() const;
    // The text form: decimal integers; floats with up to 7 significant digits and a point
    // ("1.5", "1E+08"); "True"/"False"; the string itself; an enumeration's member name (its
    // number when it has none); dates and spans as MetaTime gives them; an object's asset name;
    // a link as "VL.MetaSystem.MetaLink"; a sequence as its type name. Empty for no value.
    std::string ToText() const;

    // Same kind and equal content: numbers, booleans, strings, enumerations, dates and spans by
    // value (NaN equals NaN), objects by identity, links by identity, sequences element-wise.
    friend bool operator==(const MetaValue& a, const MetaValue& b);

private:
    struct SequenceData {
        const MetaType* type = nullptr;
        std::shared_ptr<const std::vector<MetaValue>> items;
    };
    using Data = std::variant<std::monostate, int32_t, float, bool, std::string, MetaEnumValue, DateTime, TimeSpan,
                              Engine::Handle<MetaObject>, std::shared_ptr<const MetaLink>, SequenceData>;
    Data m_data;
};

}  // namespace VL::MetaSystem
