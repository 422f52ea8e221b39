/*
 * Answers point, overlap and ray queries on rectangles and maps between points and normalised
 * coordinates. Queries that accept negative sizes first pass the rectangle through OrderMinMax, so
 * the edge comparisons can rely on minimum before maximum.
 */
#include "engine/math/Rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

// The same area with a non-negative width and height.
Rect OrderMinMax(Rect rect) {
    // Moves the corner to the other edge before flipping the sign: x = 5, width = -3 becomes x =
    // 2, width = 3.
    if (rect.width < 0.0f) {
        rect.x += rect.width;
        rect.width = -rect.width;
    }
    if (rect.height < 0.0f) {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}

}  // namespace

bool Rect::Contains(Vector2 point, bool allowInverse) const {
    const Rect r = allowInverse ? OrderMinMax(*this) : *this;
    return point.x >= r.XMin() && point.x < r.XMax() && point.y >= r.YMin() && point.y < r.YMax();
}

std::optional<float> Rect::RayEntry(Vector2 from, Vector2 direction) const {
    float enter = 0.0f, leave = std::numeric_limits<float>::max();
    // Narrows [enter, leave] to the steps at which the ray is between two parallel edges. A ray
    // parallel to them cannot be divided by step; if it starts outside, leave = -1 forces a miss,
    // since enter is never below 0.
    const auto slab = [&enter, &leave](float start, float step, float low, float high) {
        if (std::fabs(step) < 1e-6f) {
            if (start < low || start > high) leave = -1.0f;
            return;
        }
        const float a = (low - start) / step, b = (high - start) / step;
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    };
    slab(from.x, direction.x, XMin(), XMax());
    slab(from.y, direction.y, YMin(), YMax());
    if (enter > leave) return std::nullopt;
    return enter;
}

bool Rect::OverlapsEitherWay(const Rect& other) const { return OrderMinMax(*this).Overlaps(OrderMinMax(other)); }

Vector2 Rect::NormalizedToPoint(Vector2 normalizedCoordinates) const {
    return {Mathf::Lerp(XMin(), XMax(), normalizedCoordinates.x), Mathf::Lerp(YMin(), YMax(), normalizedCoordinates.y)};
}

Vector2 Rect::PointToNormalized(Vector2 point) const {
    return {Mathf::InverseLerp(XMin(), XMax(), point.x), Mathf::InverseLerp(YMin(), YMax(), point.y)};
}

}  // namespace Engine
