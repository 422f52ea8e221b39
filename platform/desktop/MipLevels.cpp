/*
 * Shrinks an RGBA picture to its next mip level with a 2x2 box filter over the bytes.
 */
#include "platform/desktop/MipLevels.h"

#include <algorithm>
#include <cstddef>

namespace Desktop {

std::vector<uint8_t> HalvedRgba(const uint8_t* rgba, int width, int height, int& halfWidth, int& halfHeight) {
    halfWidth = std::max(1, width / 2);
    halfHeight = std::max(1, height / 2);
    std::vector<uint8_t> half(static_cast<std::size_t>(halfWidth) * static_cast<std::size_t>(halfHeight) * 4);
    // A side of 1 has no pair to average: its one row (or column) counts twice.
    const auto at = [&](int x, int y, int channel) {
        return static_cast<unsigned>(
            rgba[(static_cast<std::size_t>(std::min(y, height - 1)) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(std::min(x, width - 1))) * 4 + static_cast<std::size_t>(channel)]);
    };
    uint8_t* out = half.data();
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x)
            for (int c = 0; c < 4; ++c) {
                // A 5 x 1 picture gives 2 x 1: the second pixel averages columns 2 and 3 of row 0,
                // each taken twice, and column 4 is not read. Adding 2 rounds to nearest: 10, 10,
                // 11 and 11 sum to 42, and 44 / 4 gives 11.
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                *out++ = static_cast<uint8_t>((sum + 2) / 4);
            }
    return half;
}

}  // namespace Desktop
