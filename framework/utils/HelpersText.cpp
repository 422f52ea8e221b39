#include <climits>
#include <cmath>

#include <fmt/format.h>

#include "framework/utils/Helpers.h"
#include "framework/utils/NumberFormat.h"

namespace Utils {
namespace {

// channel x 255 truncated toward zero, as a 32-bit integer. Values that no int can hold (NaN
// included) give INT_MIN, the integer the processor's truncating conversion yields for them.
int32_t ChannelToInt(float channel) {
    const float scaled = channel * 255.0f;
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

std::string Hex(int32_t value) { return fmt::format("{:02X}", static_cast<uint32_t>(value)); }

}  // namespace

std::string Helpers::ColorToHexString(Engine::Color color) {
    return "#" + Hex(ChannelToInt(color.r)) + Hex(ChannelToInt(color.g)) + Hex(ChannelToInt(color.b)) +
           Hex(ChannelToInt(color.a));
}

std::string Helpers::ColorTag(Engine::Color color) {
    return std::string(ColorBeginTag) + ColorToHexString(color) + std::string(ColorBeginTagEnd);
}

std::string Helpers::SpriteTag(std::string_view spriteName) {
    return std::string(SpriteBeginTag) + std::string(spriteName) + std::string(SpriteBeginTagEnd);
}

std::string Helpers::ToPrettyString(float value) {
    const float rounded = std::nearbyint(value);
    if (std::fabs(value - rounded) < 0.02f) return VL::Utils::NumberFormat::N(rounded, 0);
    return VL::Utils::NumberFormat::N(value, 1);
}

}  // namespace Utils
