/*
 * Holds the parts of MetaValue that build, inspect, print and compare a value. The data sits in a
 * variant, and Kind translates the active alternative into a MetaKind; the other functions switch
 * on Kind first and then dereference the matching accessor, which is not null for that kind. Links
 * and sequence items live behind shared pointers to const data. A sequence also carries a pointer
 * to its declared type, which gives its kind and name.
 */
#include "framework/meta_system/MetaValue.h"

#include <cmath>
#include <cstdio>

#include "engine/core/TypeName.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaTraits.h"

namespace VL::MetaSystem {
namespace {

const std::vector<MetaValue>& NoItems() {
    static const std::vector<MetaValue> none;
    return none;
}

// Seven significant digits: 0.1f prints "0.1", but 16777216 prints "1.677722E+07", so the text may
// not read back to the same float. NaN and the infinities are spelled out because printf writes
// them differently.
std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

void ThrowCannotConvert(const MetaValue& value, const MetaType& type) {
    // TypeName is empty for no value, so the message says null instead. Converting a string to an
    // int32_t gives "Object of type 'System.String' cannot be converted to type 'System.Int32'."
    const std::string from = value.IsEmpty() ? std::string("null") : value.TypeName();
    throw MetaError("Object of type '" + from + "' cannot be converted to type '" + type.FullName() + "'.");
}

MetaValue::MetaValue(MetaObject* object) {
    // A null pointer leaves the variant at its first alternative, which Kind reports as Empty.
    if (object) m_data = Engine::Handle<MetaObject>(object);
}

// Makes a copy of the link on the heap. Two values built separately from one link therefore
// compare unequal, as operator== compares addresses.
MetaValue::MetaValue(const MetaLink& link) : m_data(std::make_shared<const MetaLink>(link)) {}

// Keeps the address of `type`, which must outlive the value; the static types of MetaTraits do.
// Items are not checked here, yet CanHold accepts them unseen when the type matches, so the caller
// must pass items that fit.
MetaValue MetaValue::Sequence(const MetaType& type, std::vector<MetaValue> items) {
    MetaValue value;
    value.m_data = SequenceData{&type, std::make_shared<const std::vector<MetaValue>>(std::move(items))};
    return value;
}

MetaKind MetaValue::Kind() const {
    // The indexes follow the order of the variant's alternatives; reordering those means changing
    // this switch.
    switch (m_data.index()) {
        case 0: return MetaKind::Empty;
        case 1: return MetaKind::Int32;
        case 2: return MetaKind::Float;
        case 3: return MetaKind::Bool;
        case 4: return MetaKind::String;
        case 5: return MetaKind::Enum;
        case 6: return MetaKind::DateTime;
        case 7: return MetaKind::TimeSpan;
        // A handle that yields no object counts as no value, so the kind can be Empty although the
        // variant holds a handle.
        case 8: return std::get<8>(m_data).GetObject() ? MetaKind::Object : MetaKind::Empty;
        case 9: return MetaKind::Link;
        default: return std::get<SequenceData>(m_data).type->kind;
    }
}

MetaObject* MetaValue::Object() const {
    const auto* handle = std::get_if<Engine::Handle<MetaObject>>(&m_data);
    return handle ? handle->Get() : nullptr;
}

const MetaLink* MetaValue::Link() const {
    const auto* link = std::get_if<std::shared_ptr<const MetaLink>>(&m_data);
    return link ? link->get() : nullptr;
}

const MetaType* MetaValue::SequenceType() const {
    const auto* sequence = std::get_if<SequenceData>(&m_data);
    return sequence ? sequence->type : nullptr;
}

const std::vector<MetaValue>& MetaValue::Items() const {
    const auto* sequence = std::get_if<SequenceData>(&m_data);
    // The shared empty vector lets callers loop over the items without testing the kind first.
    return sequence ? *sequence->items : NoItems();
}

std::string MetaValue::TypeName() const {
    switch (Kind()) {
        case MetaKind::Empty: return {};
        case MetaKind::Int32: return "System.Int32";
        case MetaKind::Float: return "System.Single";
        case MetaKind::Bool: return "System.Boolean";
        case MetaKind::String: return "System.String";
        case MetaKind::Enum: return Enum()->info->name;
        case MetaKind::DateTime: return "System.DateTime";
        case MetaKind::TimeSpan: return "System.TimeSpan";
        // Named after the object held, whereas MetaType::FullName prints the declared class.
        case MetaKind::Object: return Engine::TypeNameOf(*Object());
        case MetaKind::Link: return "VL.MetaSystem.MetaLink";
        case MetaKind::Array:
        case MetaKind::List: return SequenceType()->FullName();
    }
    return {};
}

std::string MetaValue::ToText() const {
    switch (Kind()) {
        case MetaKind::Empty: return {};
        case MetaKind::Int32: return std::to_string(*Int32());
        case MetaKind::Float: return FloatText(*Float());
        case MetaKind::Bool: return *Bool() ? "True" : "False";
        case MetaKind::String: return *String();
        case MetaKind::Enum: {
            const MetaEnumValue& e = *Enum();
            // A number that no member has is printed as digits.
            return e.info->NameOf(e.value).value_or(std::to_string(e.value));
        }
        case MetaKind::DateTime: return Date()->ToText();
        case MetaKind::TimeSpan: return Span()->ToText();
        case MetaKind::Object: return Object()->metaID();
        case MetaKind::Link:
        case MetaKind::Array:
        // Links and sequences print their type, not their contents: a MetaList<int32_t> gives
        // "System.Collections.Generic.List`1[System.Int32]".
        case MetaKind::List: return TypeName();
    }
    return {};
}

bool operator==(const MetaValue& a, const MetaValue& b) {
    const MetaKind kind = a.Kind();
    // Values of different kinds are never equal, so an int32_t 1 differs from a float 1.
    if (kind != b.Kind()) return false;
    switch (kind) {
        case MetaKind::Empty: return true;
        // NaN equals NaN here, as in MetaTraits<float>::Same; plain float comparison would make
        // such a value differ from itself.
        case MetaKind::Float: return *a.Float() == *b.Float() || (std::isnan(*a.Float()) && std::isnan(*b.Float()));
        case MetaKind::Object: return a.Object() == b.Object();
        case MetaKind::Link: return a.Link() == b.Link();
        case MetaKind::Array:
        // Items are compared one by one through this same operator, unlike MetaTraits, where Same
        // asks for the same instance. The declared types must match by address, so an array and a
        // list with equal items differ.
        case MetaKind::List: return a.SequenceType() == b.SequenceType() && a.Items() == b.Items();
        case MetaKind::Int32: return *a.Int32() == *b.Int32();
        case MetaKind::Bool: return *a.Bool() == *b.Bool();
        case MetaKind::String: return *a.String() == *b.String();
        case MetaKind::Enum: return *a.Enum() == *b.Enum();
        case MetaKind::DateTime: return *a.Date() == *b.Date();
        case MetaKind::TimeSpan: return *a.Span() == *b.Span();
    }
    return false;
}

}  // namespace VL::MetaSystem
