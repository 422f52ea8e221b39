/*
 * Fixes the exact text that NumberFormat produces for doubles and 64-bit integers. Two
 * parameterized tables cover the direct calls N and F and the format strings given to Format,
 * which picks a form from a letter and an optional digit count. The remaining tests cover
 * non-finite values, integers that a double cannot hold, signed amounts and refused formats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "framework/utils/NumberFormat.h"

using VL::Utils::NumberFormat;

namespace {

// One value with its expected text from N, which groups thousands with commas, and from F, which
// does not. Both must round to the same digits.
struct FixedCase {
    double value;
    int decimals;
    const char* grouped;
    const char* plain;
};

class NumberFormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(NumberFormatFixedTest, WritesDigitsInTheFixedCulture) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(NumberFormat::N(c.value, c.decimals), c.grouped);
    EXPECT_EQ(NumberFormat::F(c.value, c.decimals), c.plain);
}

// Rounding goes by the exact binary value and not by the decimal literal: -0.05 is stored slightly
// beyond the half and so becomes -0.1. The 1e21 row lies far above the int64_t range, so its
// digits cannot come from a conversion to an integer.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberFormatFixedTest,
    ::testing::Values(FixedCase{0.0, 0, "0", "0"}, FixedCase{1234.0, 0, "1,234", "1234"},
                      FixedCase{1234567.891, 2, "1,234,567.89", "1234567.89"},
                      FixedCase{999.0, 0, "999", "999"}, FixedCase{100000.0, 1, "100,000.0", "100000.0"},
                      FixedCase{-1234.5, 1, "-1,234.5", "-1234.5"},
                      // Halves go away from zero; 2.5 and 0.25 are exact binary values.
                      FixedCase{2.5, 0, "3", "3"}, FixedCase{-2.5, 0, "-3", "-3"}, FixedCase{0.25, 1, "0.3", "0.3"},
                      // Rounding carries through every digit and into a new group.
                      FixedCase{999.96, 1, "1,000.0", "1000.0"}, FixedCase{999999.5, 0, "1,000,000", "1000000"},
                      // 2.97f is 2.9700000286... exactly; 0.15 is 0.1499999999999999944...
                      FixedCase{static_cast<double>(2.97f), 1, "3.0", "3.0"}, FixedCase{0.15, 1, "0.1", "0.1"},
                      // A value that rounds to zero carries no sign.
                      FixedCase{-0.4, 0, "0", "0"}, FixedCase{-0.0, 1, "0.0", "0.0"},
                      FixedCase{-0.05, 1, "-0.1", "-0.1"}, FixedCase{1e21, 0, "1,000,000,000,000,000,000,000",
                                                                  "1000000000000000000000"}));

TEST(NumberFormatTest, NonFiniteValuesHaveNames) {
    EXPECT_EQ(NumberFormat::N(std::numeric_limits<double>::quiet_NaN(), 1), "NaN");
    EXPECT_EQ(NumberFormat::N(std::numeric_limits<double>::infinity(), 0), "Infinity");
    EXPECT_EQ(NumberFormat::F(-std::numeric_limits<double>::infinity(), 2), "-Infinity");
}

// The width counts digits only, so -7 with 3 gives four characters. The smallest int64_t has no
// positive counterpart in its type, so simply negating it to get the digits would overflow.
TEST(NumberFormatTest, IntegerDigitsArePaddedAfterTheSign) {
    EXPECT_EQ(NumberFormat::D(7, 3), "007");
    EXPECT_EQ(NumberFormat::D(-7, 3), "-007");
    EXPECT_EQ(NumberFormat::D(12345, 3), "12345");
    EXPECT_EQ(NumberFormat::D(0, 0), "0");
    EXPECT_EQ(NumberFormat::D(std::numeric_limits<int64_t>::min(), 4), "-9223372036854775808");
}

struct SpecCase {
    const char* format;
    double value;
    const char* expected;
};

class NumberFormatSpecTest : public ::testing::TestWithParam<SpecCase> {};

TEST_P(NumberFormatSpecTest, FormatTextSelectsTheForm) {
    const SpecCase& c = GetParam();
    EXPECT_EQ(NumberFormat::Format(c.value, c.format), c.expected);
}

// A letter without a number means two decimals, and a lower-case letter works like its capital.
// The D rows pass doubles, which is accepted for whole values.
INSTANTIATE_TEST_SUITE_P(Table, NumberFormatSpecTest,
                         ::testing::Values(SpecCase{"N0", 1234.4, "1,234"}, SpecCase{"N1", 1234.44, "1,234.4"},
                                           SpecCase{"N", 1234.5, "1,234.50"}, SpecCase{"n2", 0.005, "0.01"},
                                           SpecCase{"F0", 1234.5, "1235"}, SpecCase{"F2", 3.14159, "3.14"},
                                           SpecCase{"F", 2.0, "2.00"}, SpecCase{"D3", 5.0, "005"},
                                           SpecCase{"D4", -42.0, "-0042"}));

TEST(NumberFormatTest, IntegersFormatExactlyBeyondDoublePrecision) {
    // 9007199254740993 is 2^53 + 1, which a double would round to ...992; the last digit shows
    // that integers are not converted on the way.
    EXPECT_EQ(NumberFormat::Format(int64_t{9007199254740993}, "N0"), "9,007,199,254,740,993");
    EXPECT_EQ(NumberFormat::Format(int64_t{-1234}, "N1"), "-1,234.0");
    EXPECT_EQ(NumberFormat::Format(int64_t{42}, "D5"), "00042");
}

TEST(NumberFormatTest, SignedAmountsCarryASignBeforeZeroAndPositiveOnes) {
    const struct {
        int64_t value;
        const char* expected;
    } cases[] = {{100, "+100"}, {0, "+0"}, {-50, "-50"}, {12345, "+12345"},
                 {std::numeric_limits<int64_t>::min(), "-9223372036854775808"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::Signed(c.value), c.expected) << c.value;
        EXPECT_EQ(NumberFormat::Format(c.value, NumberFormat::SignedFormat), c.expected) << c.value;
    }
    // Even the whole value 1.0 is refused, so the argument's type decides here and not its value.
    EXPECT_THROW(NumberFormat::Format(1.0, NumberFormat::SignedFormat), std::invalid_argument)
        << "the signed form is one of whole amounts";
}

TEST(NumberFormatTest, UnknownOrBadFormatsAreRefused) {
    for (const char* bad : {"", "X2", "N-1", "N16", "Nx", "N1234", "G"})
        EXPECT_THROW(NumberFormat::Format(1.0, bad), std::invalid_argument) << bad;
    // A fraction is refused by the D form and not rounded. The decimal count has the same limit as
    // a number and in the text: 16 is too many both here and as N16.
    EXPECT_THROW(NumberFormat::Format(1.5, "D2"), std::invalid_argument);
    EXPECT_THROW(NumberFormat::N(1.0, -1), std::invalid_argument);
    EXPECT_THROW(NumberFormat::N(1.0, 16), std::invalid_argument);
}

}  // namespace
