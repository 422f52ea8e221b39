#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "framework/meta_system/MetaValue.h"

namespace VL::MetaSystem {

class IMetaTarget;

// The values a persisted whole number may hold, both bounds included.
struct MetaIntRange {
    int32_t min = std::numeric_limits<int32_t>::min();
    int32_t max = std::numeric_limits<int32_t>::max();
};

// Counts, totals and other numbers that never go below zero.
inline constexpr MetaIntRange kNotNegative{0, std::numeric_limits<int32_t>::max()};

// The mark of a persisted field: the field is written to and read from the save file, and
// reset to its default when the hub loads. DefaultValue is empty when none is given; Count is
// the length a persisted array is reset to (0 when not given). The forms in use:
// MetaDataAttribute(), MetaDataAttribute(1) and MetaDataAttribute({}, 6), each optionally
// followed by .Range(...) or .Rule(...).
class MetaDataAttribute {
public:
    // The range of one object's field, asked when its saved value is read.
    using RangeRule = std::function<MetaIntRange(const IMetaTarget&)>;

    MetaDataAttribute() = default;
    MetaDataAttribute(MetaValue defaultValue, int32_t count = 0) : m_DefaultValue(std::move(defaultValue)), m_Count(count) {}

    const MetaValue& DefaultValue() const { return m_DefaultValue; }
    void SetDefaultValue(MetaValue value) { m_DefaultValue = std::move(value); }
    int32_t Count() const { return m_Count; }
    void SetCount(int32_t count) { m_Count = count; }

    // A whole number read from the save file outside its range is read as the nearer bound,
    // with a warning naming the field: a damaged or edited file never reaches the arithmetic
    // with a value the game could not have written. A range whose min is above its max keeps
    // the value.
    MetaDataAttribute& Range(MetaIntRange range) {
        return Range([range](const IMetaTarget&) { return range; });
    }
    MetaDataAttribute& Range(int32_t min, int32_t max) { return Range(MetaIntRange{min, max}); }
    MetaDataAttribute& Range(RangeRule rule) {
        m_Range = std::move(rule);
        return *this;
    }
    // Empty when the field takes any value of its type.
    const RangeRule& RangeOf() const { return m_Range; }

    // A rule the saved value of a field of another kind keeps (a name's length, a list's cap, a
    // span the clock can add): asked with the value read from the save file, it returns nullopt
    // to keep it, or the value to use instead with `why` saying what the file held and what is
    // used ("holds ...; it is read as ..."), which the reader warns with, naming the field.
    using ReadRule = std::function<std::optional<MetaValue>(const IMetaTarget&, const MetaValue& saved, std::string& why)>;
    MetaDataAttribute& Rule(ReadRule rule) {
        m_Rule = std::move(rule);
        return *this;
    }
    // Empty when the field takes any value of its type.
    const ReadRule& RuleOf() const { return m_Rule; }

private:
    MetaValue m_DefaultValue;
    int32_t m_Count = 0;
    RangeRule m_Range;
    ReadRule m_Rule;
};

}  // namespace VL::MetaSystem
