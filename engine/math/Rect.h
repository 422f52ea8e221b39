#pragma once
#include <optional>

#include "engine/math/Vector2.h"

namespace Engine {

// An axis-aligned 2D rectangle given by its corner (x, y) and its width and height. The y axis
// points up, so (x, y) is the bottom-left corner of a rectangle with positive size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect Zero() { return {}; }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    // The setters move one edge and keep the opposite edge where it was.
    void SetXMin(float value) { const float oldXMax = XMax(); x = value; width = oldXMax - x; }
    void SetYMin(float value) { const float oldYMax = YMax(); y = value; height = oldYMax - y; }
    void SetXMax(float value) { width = value - x; }
    void SetYMax(float value) { height = value - y; }

    constexpr Vector2 Position() const { return {x, y}; }
    void SetPosition(Vector2 position) { x = position.x; y = position.y; }
    constexpr Vector2 Size() const { return {width, height}; }
    void SetSize(Vector2 size) { width = size.x; height = size.y; }
    constexpr Vector2 Center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    // Moves the rectangle so that its centre is at center, keeping its size.
    void SetCenter(Vector2 center) { x = center.x - width / 2.0f; y = center.y - height / 2.0f; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }

    // True when point lies inside; the minimum edges are inside, the maximum edges are not.
    // A rectangle with a negative width or height contains nothing unless allowInverse is set,
    // in which case it is treated as its mirror image with positive size.
    bool Contains(Vector2 point, bool allowInverse = false) const;
    // True when the two rectangles share some area (touching edges do not count). Negative
    // sizes are handled as in Contains. Inline: layouts ask it in their inner loops.
    bool Overlaps(const Rect& other, bool allowInverse = false) const {
        if (allowInverse) return OverlapsEitherWay(other);
        return other.XMax() > XMin() && other.XMin() < XMax() && other.YMax() > YMin() && other.YMin() < YMax();
    }
    // The point at the given normalised (0..1) coordinates inside the rectangle.
    Vector2 NormalizedToPoint(Vector2 normalizedCoordinates) const;
    // The normalised coordinates of point, clamped to 0..1; 0 along an axis of zero size.
    Vector2 PointToNormalized(Vector2 point) const;

    // Overlaps with both rectangles' negative sizes mirrored.
    bool OverlapsEitherWay(const Rect& other) const;

    // How far along the ray from `from` in `direction` (in steps of the direction's length) it
    // enters the rectangle, 0 when it starts inside; none when it misses.
    std::optional<float> RayEntry(Vector2 from, Vector2 direction) const;
    // The smallest rectangle holding both (of positive sizes).
    static Rect Union(const Rect& a, const Rect& b) {
        const float x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
        const float x1 = a.XMax() > b.XMax() ? a.XMax() : b.XMax(), y1 = a.YMax() > b.YMax() ? a.YMax() : b.YMax();
        return MinMaxRect(x0, y0, x1, y1);
    }

    // Exact comparison of all four fields.
    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

}  // namespace Engine
