#pragma once
#include <cstdint>

#include "framework/meta_system/MetaValue.h"

namespace VL::MetaSystem {

// The mark of a persisted field: the field is written to and read from the save file, and
// reset to its default when the hub loads. DefaultValue is empty when none is given; Count is
// the length a persisted array is reset to (0 when not given). The forms in use:
// MetaDataAttribute(), MetaDataAttribute(1) and MetaDataAttribute({}, 6).
class MetaDataAttribute {
public:
    MetaDataAttribute() = default;
    MetaDataAttribute(MetaValue defaultValue, int32_t count = 0) : m_DefaultValue(std::move(defaultValue)), m_Count(count) {}

    const MetaValue& DefaultValue() const { return m_DefaultValue; }
    void SetDefaultValue(MetaValue value) { m_DefaultValue = std::move(value); }
    int32_t Count() const { return m_Count; }
    void SetCount(int32_t count) { m_Count = count; }

private:
    MetaValue m_DefaultValue;
    int32_t m_Count = 0;
};

}  // namespace VL::MetaSystem
