#pragma once
#include <algorithm>

namespace Desktop {

// A rectangle of whole pixels in a framebuffer, counted from its bottom-left corner as OpenGL
// counts them (x right, y up). One without area is empty.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixels in both (empty when they do not overlap).
    PixelRect Intersect(const PixelRect& other) const {
        const int x0 = std::max(x, other.x), y0 = std::max(y, other.y);
        const int x1 = std::min(x + width, other.x + other.width), y1 = std::min(y + height, other.y + other.height);
        return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect Union(const PixelRect& other) const {
        if (other.Empty()) return *this;
        if (Empty()) return other;
        const int x0 = std::min(x, other.x), y0 = std::min(y, other.y);
        const int x1 = std::max(x + width, other.x + other.width), y1 = std::max(y + height, other.y + other.height);
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
    bool Contains(const PixelRect& other) const {
        return other.Empty() || (other.x >= x && other.y >= y && other.x + other.width <= x + width &&
                                 other.y + other.height <= y + height);
    }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace Desktop
