/*
 * Converts colours between float channels, bytes and text. Float colours become bytes through the
 * Color32 constructor, which the hex writers use as well, so the text shows the same bytes that a
 * Color32 would hold. Parsing goes the other way: a leading '#' selects ParseHex, anything else is
 * looked up in the name table, and the resulting Color32 is converted back to floats.
 */
#include "engine/math/Color.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace Engine {
namespace {

std::uint8_t ToByte(float channel) {
    // Converting NaN to an integer is undefined behaviour, so it is handled before the cast.
    if (std::isnan(channel)) return 0;
    return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}

std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
    // The bytes promote to int, so the difference may be negative: 200 to 100 at t = 0.5 gives
    // 150. LerpUnclamped can overshoot, as 100 to 200 at t = 2 gives 300, which the clamp below
    // brings to 255.
    const float value = static_cast<float>(from) + static_cast<float>(to - from) * t;
    if (std::isnan(value)) return 0;
    return static_cast<std::uint8_t>(Mathf::Clamp(value, 0.0f, 255.0f));
}

// The optional keeps the digit 0 apart from a character that is no digit.
std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Writes the high half first and always two digits, so 10 becomes "0A".
void AppendHex(std::string& out, std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[value >> 4];
    out += kDigits[value & 0x0F];
}

struct NamedColor {
    std::string_view name;
    Color32 value;
};

// Names must be in lower case, because EqualsIgnoreCase folds only the other text. Some values
// differ from the Color constants of the same name: "green" is (0, 128, 0), while Color::Green()
// has full green, called "lime" here.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"red", {255, 0, 0, 255}},         {"cyan", {0, 255, 255, 255}},      {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},    {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},    {"lime", {0, 255, 0, 255}},        {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}},   {"silver", {192, 192, 192, 255}},  {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},         {"orange", {255, 165, 0, 255}},    {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},      {"green", {0, 128, 0, 255}},       {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},        {"teal", {0, 128, 128, 255}},      {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
}};

bool EqualsIgnoreCase(std::string_view text, std::string_view lowerName) {
    if (text.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Folds ASCII letters only, so the result does not depend on the locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerName[i]) return false;
    }
    return true;
}

std::optional<Color32> ParseHex(std::string_view digits) {
    // Also guarantees that the loop below stays within the eight slots of values.
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return std::nullopt;
    std::array<int, 8> values{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::optional<int> digit = HexDigit(digits[i]);
        if (!digit) return std::nullopt;
        values[i] = *digit;
    }
    // Alpha starts opaque and keeps 255 when the text has only three channels.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    switch (digits.size()) {
        case 3:
        case 4:
            // Multiplying by 17 repeats the digit, as d * 16 + d: 'A' is 10 and gives 170, which
            // is AA in hex.
            for (std::size_t i = 0; i < digits.size(); ++i) channels[i] = static_cast<std::uint8_t>(values[i] * 17);
            break;
        default:
            for (std::size_t i = 0; i < digits.size() / 2; ++i)
                channels[i] = static_cast<std::uint8_t>(values[i * 2] * 16 + values[i * 2 + 1]);
            break;
    }
    return Color32(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace

float& Color::operator[](int index) {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color index");
    }
}

// The other overload only selects a member and the result is returned by value, so the const
// object is not modified.
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 from, Color32 to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }

Color32 Color32::LerpUnclamped(Color32 from, Color32 to, float t) {
    return {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t),
            LerpByte(from.a, to.a, t)};
}

std::string ColorUtility::ToHtmlStringRGB(Color color) {
    const Color32 c(color);
    std::string out;
    out.reserve(6);
    AppendHex(out, c.r);
    AppendHex(out, c.g);
    AppendHex(out, c.b);
    return out;
}

std::string ColorUtility::ToHtmlStringRGBA(Color color) {
    const Color32 c(color);
    std::string out = ToHtmlStringRGB(color);
    AppendHex(out, c.a);
    return out;
}

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    std::optional<Color32> parsed;
    // The '#' decides the form for good: "#red" is not tried as a name, and "FF0000" without it is
    // not tried as hex.
    if (!text.empty() && text.front() == '#') {
        parsed = ParseHex(text.substr(1));
    } else {
        for (const NamedColor& named : kNamedColors) {
            if (EqualsIgnoreCase(text, named.name)) {
                parsed = named.value;
                break;
            }
        }
    }
    if (!parsed) return false;
    // The implicit conversion divides by 255, so a byte of 128 becomes about 0.502.
    color = *parsed;
    return true;
}

}  // namespace Engine
