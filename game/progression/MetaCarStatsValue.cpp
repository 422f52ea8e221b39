/*
 * Does arithmetic and indexed access on the stat vector through one table of member pointers,
 * kFields. The index operator, Set and Combine all go through that table, so its order decides
 * which field a stat number means. A new stat needs its entry at the matching index: std::array
 * accepts a short list and fills the rest with null member pointers.
 */
#include "game/progression/MetaCarStatsValue.h"

#include <array>
#include <cmath>

namespace {

using Member = float MetaCarStatsValue::*;
// The fields in stat order.
constexpr std::array<Member, MetaCarStatsValue::StatsCount> kFields{
    &MetaCarStatsValue::Health,           &MetaCarStatsValue::PhysDmg,       &MetaCarStatsValue::SpecDmg,
    &MetaCarStatsValue::CritDmg,          &MetaCarStatsValue::Armor,         &MetaCarStatsValue::Resistance,
    &MetaCarStatsValue::CritChance,       &MetaCarStatsValue::ArmorPenetration, &MetaCarStatsValue::ResistPenetration,
    &MetaCarStatsValue::PhysAccu,         &MetaCarStatsValue::SpecAccu,      &MetaCarStatsValue::CritAvoidance,
    &MetaCarStatsValue::EvasionChance,    &MetaCarStatsValue::DeflectionChance};

// Guards the table lookups: index 4 reaches Armor, while -1 and 14 are turned away.
bool InRange(int32_t stat) { return stat >= 0 && stat < MetaCarStatsValue::StatsCount; }

// Applies op to the same field of both operands and collects the results in a new vector, so an
// operand may be passed twice.
template <class Op>
MetaCarStatsValue Combine(const MetaCarStatsValue& a, const MetaCarStatsValue& b, Op op) {
    MetaCarStatsValue result;
    for (Member field : kFields) result.*field = op(a.*field, b.*field);
    return result;
}

}  // namespace

const MetaCarStatsValue MetaCarStatsValue::Zero{};

// The other fields are already 0 from their initialisers when Set runs.
MetaCarStatsValue::MetaCarStatsValue(CarStat stat, float value) { Set(stat, value); }

float MetaCarStatsValue::operator[](int32_t stat) const { return InRange(stat) ? this->*kFields[stat] : 0.0f; }

void MetaCarStatsValue::Set(int32_t stat, float value) {
    if (InRange(stat)) this->*kFields[stat] = value;
}

MetaCarStatsValue operator+(const MetaCarStatsValue& a, const MetaCarStatsValue& b) {
    return Combine(a, b, [](float x, float y) { return x + y; });
}

MetaCarStatsValue operator-(const MetaCarStatsValue& a, const MetaCarStatsValue& b) {
    return Combine(a, b, [](float x, float y) { return x - y; });
}

MetaCarStatsValue operator*(const MetaCarStatsValue& a, const MetaCarStatsValue& b) {
    return Combine(a, b, [](float x, float y) { return x * y; });
}

MetaCarStatsValue operator*(const MetaCarStatsValue& a, float s) {
    // Combine wants two vectors, so a is passed twice and the second value is ignored.
    return Combine(a, a, [s](float x, float) { return x * s; });
}

MetaCarStatsValue operator^(const MetaCarStatsValue& a, float e) {
    // A negative field with a fractional exponent, such as -4 to the power 0.5, gives NaN, which
    // is stored in the result.
    return Combine(a, a, [e](float x, float) { return std::pow(x, e); });
}
