/*
 * Checks the arithmetic of car stats on plain values, without an engine fixture. It covers the
 * kind and caps of each stat, the display text, the value of fourteen fields with its operators,
 * and the reading of a raw stat against a target level. For that last part a value goes into
 * MetaCarStats together with a level and a mod, and comes back through Item, converted if it is a
 * rating and then held within its caps.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "game/progression/CarStat.h"
#include "game/progression/MetaCarStats.h"
#include "game/progression/MetaCarStatsValue.h"

namespace {

// The extremes of float stand for a missing cap, so clamping to them leaves finite values alone.
// The floor needs lowest(), because min() is the smallest positive normal float.
constexpr float kNoCap = std::numeric_limits<float>::max();
constexpr float kNoFloor = std::numeric_limits<float>::lowest();

// `rating` marks stats that are read as a fraction of a level-dependent sum; `percent` marks the
// one that is shown as a percentage.
struct CapCase {
    CarStat stat;
    bool rating;
    bool percent;
    float minCap;
    float maxCap;
};

TEST(CarStatExtensionsTest, EveryStatHasItsKindAndCaps) {
    const CapCase cases[] = {
        {CarStat::Health, false, false, kNoFloor, kNoCap},
        {CarStat::PhysDmg, false, false, kNoFloor, kNoCap},
        {CarStat::SpecDmg, false, false, kNoFloor, kNoCap},
        {CarStat::CritDmg, false, true, 1.5f, 4.0f},
        {CarStat::Armor, true, false, kNoFloor, 0.75f},
        {CarStat::Resistance, true, false, kNoFloor, 0.75f},
        {CarStat::CritChance, true, false, 0.05f, 0.5f},
        {CarStat::ArmorPenetration, true, false, kNoFloor, 0.75f},
        {CarStat::ResistPenetration, true, false, kNoFloor, 0.75f},
        {CarStat::PhysAccu, true, false, kNoFloor, 0.75f},
        {CarStat::SpecAccu, true, false, kNoFloor, 0.75f},
        {CarStat::CritAvoidance, true, false, kNoFloor, 0.75f},
        {CarStat::EvasionChance, true, false, kNoFloor, 0.75f},
        {CarStat::DeflectionChance, true, false, kNoFloor, 0.75f},
    };
    // The table needs one row per stat, so raising StatsCount without adding a row stops the test
    // here.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(MetaCarStatsValue::StatsCount));
    for (const CapCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stat));
        EXPECT_EQ(CarStatExtensions::IsRating(c.stat), c.rating);
        EXPECT_EQ(CarStatExtensions::IsPercent(c.stat), c.percent);
        EXPECT_EQ(CarStatExtensions::MinCap(c.stat), c.minCap);
        EXPECT_EQ(CarStatExtensions::MaxCap(c.stat), c.maxCap);
    }
    // The indices just outside the range, 14 and -1, must read as uncapped.
    EXPECT_EQ(CarStatExtensions::MaxCap(static_cast<CarStat>(14)), kNoCap);
    EXPECT_EQ(CarStatExtensions::MinCap(static_cast<CarStat>(-1)), kNoFloor);
}

// Critical damage is a multiplier shown times 100, so 1.555 becomes 155.5%. The value's own
// AsString picks the stat's field first; an unset field reads "0", without a decimal.
TEST(CarStatExtensionsTest, DisplayTextShowsCritDamageAsPercent) {
    EXPECT_EQ(CarStatExtensions::AsString(CarStat::CritDmg, 2.0f), "200%");
    EXPECT_EQ(CarStatExtensions::AsString(CarStat::CritDmg, 1.555f), "155.5%");
    EXPECT_EQ(CarStatExtensions::AsString(CarStat::Health, 1234.0f), "1,234");
    EXPECT_EQ(CarStatExtensions::AsString(CarStat::Armor, 2.97f), "3.0");
    MetaCarStatsValue v(CarStat::CritDmg, 1.5f);
    EXPECT_EQ(v.AsString(CarStat::CritDmg), "150%");
    EXPECT_EQ(v.AsString(CarStat::Armor), "0");
}

TEST(MetaCarStatsValueTest, IndexOutsideTheStatsReadsZeroAndChangesNothing) {
    MetaCarStatsValue v(CarStat::Armor, 3.0f);
    EXPECT_EQ(v[CarStat::Armor], 3.0f);
    // Armor is the fifth stat, so index 4, the enum value and the named field must all reach the
    // same number.
    EXPECT_EQ(v[4], 3.0f);
    EXPECT_EQ(v.Armor, 3.0f);
    for (int bad : {14, -1}) {
        EXPECT_EQ(v[bad], 0.0f);
        EXPECT_EQ(v[static_cast<CarStat>(bad)], 0.0f);
        // Writes go to a copy, so comparing it with `v` shows that a bad index altered none of the
        // fields.
        MetaCarStatsValue copy = v;
        copy.Set(bad, 9.0f);
        copy.Set(static_cast<CarStat>(bad), 9.0f);
        EXPECT_EQ(copy, v);
        EXPECT_EQ(MetaCarStatsValue(static_cast<CarStat>(bad), 5.0f), MetaCarStatsValue::Zero);
    }
    EXPECT_EQ(v.Count(), 14);
}

TEST(MetaCarStatsValueTest, FieldIndexFollowsStatOrder) {
    MetaCarStatsValue v;
    // Each field gets its index plus one, so an untouched field, still zero, cannot pass for the
    // first stat.
    for (int i = 0; i < MetaCarStatsValue::StatsCount; ++i) v.Set(i, static_cast<float>(i + 1));
    EXPECT_EQ(v.Health, 1.0f);
    EXPECT_EQ(v.CritDmg, 4.0f);
    EXPECT_EQ(v.CritChance, 7.0f);
    EXPECT_EQ(v.DeflectionChance, 14.0f);
}

TEST(MetaCarStatsValueTest, OperatorsWorkFieldByFieldWithoutChangingOperands) {
    MetaCarStatsValue a;
    MetaCarStatsValue b;
    for (int i = 0; i < 14; ++i) {
        // Field 0 of `a` stays zero on purpose: it is the edge case for the power of 0 below.
        a.Set(i, static_cast<float>(i));
        b.Set(i, 2.0f);
    }
    const MetaCarStatsValue a0 = a;
    const MetaCarStatsValue b0 = b;
    const MetaCarStatsValue sum = a + b, diff = a - b, prod = a * b, scaled = a * 3.0f, scaled2 = 3.0f * a;
    // Here ^ raises each field to a power, but it keeps its C++ precedence, below + and ==, so
    // mixed expressions need parentheses.
    const MetaCarStatsValue squared = a ^ 2.0f, zeroth = a ^ 0.0f, first = a ^ 1.0f;
    for (int i = 0; i < 14; ++i) {
        const float x = static_cast<float>(i);
        EXPECT_EQ(sum[i], x + 2.0f);
        EXPECT_EQ(diff[i], x - 2.0f);
        EXPECT_EQ(prod[i], x * 2.0f);
        EXPECT_EQ(scaled[i], x * 3.0f);
        // A float on the left needs an overload of its own, hence the second scaled value.
        EXPECT_EQ(scaled2[i], x * 3.0f);
        EXPECT_EQ(squared[i], x * x);
        EXPECT_EQ(zeroth[i], 1.0f) << "a power of 0 is one, also for the zero field";
    }
    EXPECT_EQ(first, a);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
}

// `raw` is the stored base stat and `expected` what Item returns after conversion and caps. `name`
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct RatingCase {
    const char* name;
    CarStat stat;
    float raw;
    int targetLevel;
    float mod;
    float expected;
};

class RatingConversionTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingConversionTest, ReadsTheCappedFraction) {
    const RatingCase& c = GetParam();
    MetaCarStats stats;
    stats.SetMod(c.mod);
    // The car's own level is set far from the targets in the table. If it were used by mistake,
    // armour 100 with mod 50 would read 100/5050, about 0.02, instead of 100/600.
    stats.SetLevel(99);
    stats.SetBaseStats(MetaCarStatsValue(c.stat, c.raw));
    const float read = stats.Item(c.stat, c.targetLevel);
    EXPECT_FALSE(std::isnan(read));
    EXPECT_NEAR(read, c.expected, 1e-4f);
}

// Ratings read raw / (raw + level * mod), then the caps apply: evasion 300 against level 10 with
// mod 50 gives 300/800 = 0.375. Armour 10000 at level 1 gives about 0.995 and is cut to 0.75. The
// floor comes after the guards, so a critical chance of 0/0 reads 0.05, not 0. Armour -600 over
// -100 would be 6 and hit the cap; the guard makes it 0.
const RatingCase kRatingCases[] = {
    {"ArmourAgainstLevel10", CarStat::Armor, 100.0f, 10, 50.0f, 100.0f / 600.0f},
    {"ArmourAtUpperCap", CarStat::Armor, 10000.0f, 1, 50.0f, 0.75f},
    {"WorkedTargetArmour", CarStat::Armor, 500.0f, 10, 50.0f, 0.5f},
    {"WorkedPenetration", CarStat::ArmorPenetration, 100.0f, 10, 50.0f, 1.0f / 6.0f},
    {"WorkedEvasion", CarStat::EvasionChance, 300.0f, 10, 50.0f, 0.375f},
    {"WorkedAccuracy", CarStat::PhysAccu, 50.0f, 10, 50.0f, 50.0f / 550.0f},
    {"CritDamageFloor", CarStat::CritDmg, 1.2f, 10, 50.0f, 1.5f},
    {"CritDamageCeiling", CarStat::CritDmg, 5.0f, 10, 50.0f, 4.0f},
    {"CritDamagePlain", CarStat::CritDmg, 2.0f, 10, 50.0f, 2.0f},
    {"CritChanceZeroReadsFloor", CarStat::CritChance, 0.0f, 10, 50.0f, 0.05f},
    {"CritChanceCeiling", CarStat::CritChance, 10000.0f, 1, 50.0f, 0.5f},
    {"ZeroRatingReadsZero", CarStat::Resistance, 0.0f, 1, 50.0f, 0.0f},
    {"ModZeroPositiveReadsCap", CarStat::Armor, 7.0f, 10, 0.0f, 0.75f},
    {"ModZeroCritChanceReadsCap", CarStat::CritChance, 7.0f, 10, 0.0f, 0.5f},
    {"LevelZeroPositiveReadsCap", CarStat::DeflectionChance, 1.0f, 0, 50.0f, 0.75f},
    {"HealthUncapped", CarStat::Health, 123456.0f, 1, 50.0f, 123456.0f},
    {"NegativeDamageUnfloored", CarStat::PhysDmg, -5.0f, 1, 50.0f, -5.0f},
    {"NegativeRatingBelowDenominator", CarStat::Armor, -10.0f, 1, 50.0f, -0.25f},
    // Guards: a denominator of 0 or less reads 0, never NaN or infinity.
    {"GuardZeroOverZeroModZero", CarStat::Armor, 0.0f, 10, 0.0f, 0.0f},
    {"GuardZeroOverZeroLevelZero", CarStat::EvasionChance, 0.0f, 0, 50.0f, 0.0f},
    {"GuardCritChanceZeroOverZero", CarStat::CritChance, 0.0f, 0, 50.0f, 0.05f},
    {"GuardDenominatorExactlyZero", CarStat::Armor, -500.0f, 10, 50.0f, 0.0f},
    {"GuardDenominatorNegative", CarStat::Armor, -600.0f, 10, 50.0f, 0.0f},
    {"GuardNaNRating", CarStat::CritAvoidance, std::numeric_limits<float>::quiet_NaN(), 10, 50.0f, 0.0f},
    {"GuardNaNCritDamage", CarStat::CritDmg, std::numeric_limits<float>::quiet_NaN(), 10, 50.0f, 1.5f},
    {"GuardNaNPlain", CarStat::SpecDmg, std::numeric_limits<float>::quiet_NaN(), 10, 50.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Table, RatingConversionTest, ::testing::ValuesIn(kRatingCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(MetaCarStatsTest, OneArgumentReadUsesOwnLevel) {
    MetaCarStats stats;
    stats.SetLevel(7);
    stats.SetMod(50.0f);
    MetaCarStatsValue v;
    // Raw values differ from stat to stat, so reading the wrong field would show. Armour gets 160
    // and reads 160 / (160 + 7 * 50), about 0.31.
    for (int i = 0; i < 14; ++i) v.Set(i, 40.0f * static_cast<float>(i));
    stats.SetBaseStats(v);
    for (int i = 0; i < 14; ++i) {
        const CarStat stat = static_cast<CarStat>(i);
        EXPECT_EQ(stats.Item(stat), stats.Item(stat, 7));
        EXPECT_EQ(stats[stat], stats.Item(stat, 7));
    }
}

TEST(MetaCarStatsTest, BaseStatsIsACopyWrittenBackWhole) {
    MetaCarStats stats;
    stats.SetBaseStats(MetaCarStatsValue(CarStat::Health, 10.0f));
    MetaCarStatsValue copy = stats.BaseStats();
    // Editing the returned value does not reach the stats; a change takes effect only when the
    // whole value is set again.
    copy.Health = 50.0f;
    EXPECT_EQ(stats.BaseStats().Health, 10.0f);
    stats.SetBaseStats(copy);
    EXPECT_EQ(stats.BaseStats().Health, 50.0f);
    // With level and mod at their default of 0 the denominator is the raw rating alone, so a
    // positive rating reads its cap until both are set.
    EXPECT_EQ(MetaCarStats().Level(), 0);
    EXPECT_EQ(MetaCarStats().Mod(), 0.0f);
    EXPECT_EQ(MetaCarStats().BaseStats(), MetaCarStatsValue::Zero);
}

}  // namespace
