/*
 * Turns numbers into text by working on strings of decimal digits. Format reads its format text
 * through ParseSpec and then chooses D or Fixed, the routine that N and F share and that does the
 * rounding. The int64_t overload of Format assembles its digits itself, without Fixed.
 */
#include "framework/utils/NumberFormat.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace VL::Utils {
namespace {

// Enough fraction digits to write any double exactly (the smallest subnormal has 1074).
constexpr int kExactDigits = 1100;

// A parsed format text: the kind is upper case, and the precision means decimals for N and F but
// the least number of digits for D.
struct FormatCode {
    char kind = 0;
    int precision = 0;
};

FormatCode ParseSpec(std::string_view format) {
    if (format.empty()) throw std::invalid_argument("NumberFormat: empty format");
    FormatCode code;
    const char letter = format[0];
    code.kind = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (code.kind != 'N' && code.kind != 'F' && code.kind != 'D')
        throw std::invalid_argument("NumberFormat: unsupported format \"" + std::string(format) + "\"");
    if (format.size() == 1) {
        code.precision = code.kind == 'D' ? 0 : 2;
        return code;
    }
    // One letter and at most two digits, which also keeps the sum below from overflowing; "N007"
    // is refused here for its length, "N99" further down for its size.
    if (format.size() > 3) throw std::invalid_argument("NumberFormat: bad precision in \"" + std::string(format) + "\"");
    int precision = 0;
    for (char c : format.substr(1)) {
        if (c < '0' || c > '9')
            throw std::invalid_argument("NumberFormat: bad precision in \"" + std::string(format) + "\"");
        precision = precision * 10 + (c - '0');
    }
    if (precision > NumberFormat::kMaxPrecision)
        throw std::invalid_argument("NumberFormat: precision too large in \"" + std::string(format) + "\"");
    code.precision = precision;
    return code;
}

void CheckPrecision(int precision) {
    if (precision < 0 || precision > NumberFormat::kMaxPrecision)
        throw std::invalid_argument("NumberFormat: precision must lie in 0..15");
}

// Adds one unit in the last place of a string of decimal digits; returns true on a carry out.
bool IncrementDigits(std::string& digits) {
    // Works from the last digit: a 9 turns to 0 and passes the carry on, so "199" becomes "200",
    // while "99" becomes "00" and returns true. An empty string returns true at once, which Fixed
    // relies on when no decimals are wanted.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

std::string Group(const std::string& integer) {
    std::string out;
    out.reserve(integer.size() + integer.size() / 3);
    // The first group takes the one or two digits left over, or three when the length divides
    // evenly, so no comma can lead: "1234567" starts with "1" and gives "1,234,567".
    const size_t first = integer.size() % 3 == 0 ? 3 : integer.size() % 3;
    out.append(integer, 0, first);
    for (size_t i = first; i < integer.size(); i += 3) {
        out.push_back(',');
        out.append(integer, i, 3);
    }
    return out;
}

}  // namespace

std::string NumberFormat::Fixed(double value, int decimals, bool grouped) {
    CheckPrecision(decimals);
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const bool negative = std::signbit(value);
    // The exact decimal expansion of |value|; rounding it by hand keeps halves away from zero.
    const std::string exact = fmt::format("{:.{}f}", std::fabs(value), kExactDigits);
    const size_t point = exact.find('.');
    std::string integer = exact.substr(0, point);
    std::string fraction = exact.substr(point + 1, static_cast<size_t>(decimals));
    // The first dropped digit alone decides, because the expansion is exact: 5 or more means at
    // least half. It exists for each permitted precision, as kExactDigits is far larger than 15.
    const char next = exact[point + 1 + static_cast<size_t>(decimals)];
    if (next >= '5') {
        // The carry runs from fraction to integer: 9.96 with one decimal has "9" and "9" with next
        // digit 6, both become "0", and the inserted 1 gives "10.0".
        if (IncrementDigits(fraction) && IncrementDigits(integer)) integer.insert(integer.begin(), '1');
    }
    // Tested after rounding, so that -0.04 with one decimal gives "0.0" without a sign.
    bool zero = true;
    for (char c : integer + fraction) zero = zero && c == '0';
    std::string out = (negative && !zero) ? "-" : "";
    out += grouped ? Group(integer) : integer;
    if (decimals > 0) out += "." + fraction;
    return out;
}

std::string NumberFormat::N(double value, int decimals) { return Fixed(value, decimals, true); }

std::string NumberFormat::F(double value, int decimals) { return Fixed(value, decimals, false); }

std::string NumberFormat::D(int64_t value, int digits) {
    CheckPrecision(digits);
    // Negated as unsigned, since the smallest int64_t has no positive counterpart and negating it
    // as signed would overflow.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return fmt::format("{}{:0{}}", value < 0 ? "-" : "", magnitude, digits);
}

std::string NumberFormat::Signed(int64_t value) {
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return fmt::format("{}{}", value < 0 ? "-" : "+", magnitude);
}

std::string NumberFormat::Format(double value, std::string_view format) {
    const FormatCode code = ParseSpec(format);
    if (code.kind == 'D') {
        // The bound lies just under 2^63 (about 9.22e18), so the cast below stays within int64_t.
        if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 9.2e18)
            throw std::invalid_argument("NumberFormat: \"D\" needs an integer");
        return D(static_cast<int64_t>(value), code.precision);
    }
    return Fixed(value, code.precision, code.kind == 'N');
}

std::string NumberFormat::Format(int64_t value, std::string_view format) {
    // Compared before ParseSpec, which would refuse the leading '+'.
    if (format == SignedFormat) return Signed(value);
    const FormatCode code = ParseSpec(format);
    if (code.kind == 'D') return D(value, code.precision);
    // Integers beyond 2^53 would lose digits through a double; write them exactly.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = fmt::format("{}", magnitude);
    std::string out = value < 0 ? "-" : "";
    out += code.kind == 'N' ? Group(digits) : digits;
    // An integer has no fraction to round, so the decimals are plain zeros: 1500 with "N" gives
    // "1,500.00".
    if (code.precision > 0) out += "." + std::string(static_cast<size_t>(code.precision), '0');
    return out;
}

}  // namespace VL::Utils
