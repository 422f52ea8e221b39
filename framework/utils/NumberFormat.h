#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace VL::Utils {

// Number texts in the program's one fixed culture, whatever the machine's locale: a point as
// the decimal separator, a comma between groups of three integer digits, a leading "-" for
// negative values. Rounding to the requested decimals is exact (on the value's binary form) and
// takes halves away from zero, so 2.5 with no decimals gives "3" and -2.5 gives "-3". A value
// that rounds to zero carries no sign ("0", never "-0"). Non-finite values give "NaN",
// "Infinity" and "-Infinity".
class NumberFormat {
public:
    // "N<d>": grouped digits with d decimals (1234.56 with 1 gives "1,234.6").
    static std::string N(double value, int decimals);
    // "F<d>": ungrouped digits with d decimals (1234.56 with 1 gives "1234.6").
    static std::string F(double value, int decimals);
    // "D<n>": an integer with at least n digits, padded with zeros after the sign (-7 with 3
    // gives "-007").
    static std::string D(int64_t value, int digits);
    // A whole count as every screen shows one: grouped digits without decimals ("N0"), so 1500
    // gives "1,500".
    static std::string Count(int64_t value) { return N(static_cast<double>(value), 0); }

    // "+0;-#": a signed whole amount, a plus sign before zero and positive amounts, a minus sign
    // before negative ones (100 gives "+100", 0 "+0", -50 "-50"), without groups.
    static std::string Signed(int64_t value);
    static constexpr const char* SignedFormat = "+0;-#";

    // The same by a format text: "N", "N0".."N15", "F", "F0".."F15" ("N" and "F" alone mean two
    // decimals), and for integers also "D", "D0".."D15" and SignedFormat. Letters may be lower
    // case.
    // std::invalid_argument for any other text ("D" with a fractional value included).
    static std::string Format(double value, std::string_view format);
    static std::string Format(int64_t value, std::string_view format);

    // The most decimals or digits a format may ask for.
    static constexpr int kMaxPrecision = 15;

private:
    static std::string Fixed(double value, int decimals, bool grouped);
};

}  // namespace VL::Utils
