#include "engine/math/Rect.h"

namespace Engine {
namespace {

// The same area with a non-negative width and height.
Rect OrderMinMax(Rect rect) {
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

bool Rect::OverlapsEitherWay(const Rect& other) const { return OrderMinMax(*this).Overlaps(OrderMinMax(other)); }

Vector2 Rect::NormalizedToPoint(Vector2 normalizedCoordinates) const {
    return {Mathf::Lerp(XMin(), XMax(), normalizedCoordinates.x), Mathf::Lerp(YMin(), YMax(), normalizedCoordinates.y)};
}

Vector2 Rect::PointToNormalized(Vector2 point) const {
    return {Mathf::InverseLerp(XMin(), XMax(), point.x), Mathf::InverseLerp(YMin(), YMax(), point.y)};
}

}  // namespace Engine
