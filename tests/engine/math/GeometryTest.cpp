/*
 * Tests rectangles, axis-aligned boxes, rays and planes, mostly at the edges where a shape stops
 * containing, touching or being hit. Rectangles and boxes differ there: a rectangle leaves out its
 * maximum edges and needs shared area to overlap, while a box includes its surface and counts
 * touching as intersecting. Rays normalise their direction, so the distances reported by boxes and
 * planes are real lengths. Several tests change one shape step by step, so the order of their
 * lines matters.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"

using Engine::Bounds;
using Engine::Plane;
using Engine::Ray;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct PointCase {
    Vector2 point;
    bool inside;
};

TEST(RectTest, ContainsIncludesTheMinimumEdgesOnly) {
    // The arguments are position and size, so it spans x from 10 to 40 and y from 20 to 60. The
    // cases at exactly x = 40 and y = 60 are outside.
    const Rect rect(10.0f, 20.0f, 30.0f, 40.0f);
    const PointCase cases[] = {{{10.0f, 20.0f}, true},  {{39.99f, 59.99f}, true}, {{40.0f, 30.0f}, false},
                               {{20.0f, 60.0f}, false}, {{9.99f, 30.0f}, false},  {{25.0f, 19.99f}, false}};
    for (const PointCase& c : cases) EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;

    // A negative size makes this cover 5 to 10 on both axes. It contains points only when the
    // second argument allows inverted rectangles.
    const Rect inverted(10.0f, 10.0f, -5.0f, -5.0f);
    EXPECT_FALSE(inverted.Contains({7.0f, 7.0f}));
    EXPECT_TRUE(inverted.Contains({7.0f, 7.0f}, true));
    EXPECT_TRUE(inverted.Contains({5.0f, 5.0f}, true));
}

TEST(RectTest, OverlapsNeedsSharedArea) {
    const Rect a(0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_TRUE(a.Overlaps(Rect(9.0f, 9.0f, 5.0f, 5.0f)));
    // Touching along x = 10 shares an edge but no area, so it is not an overlap.
    EXPECT_FALSE(a.Overlaps(Rect(10.0f, 0.0f, 5.0f, 5.0f)));
    EXPECT_FALSE(a.Overlaps(Rect(0.0f, -5.0f, 5.0f, 5.0f)));
    EXPECT_TRUE(a.Overlaps(Rect(2.0f, 2.0f, 1.0f, 1.0f)));
    // A width of -10 from x = 15 covers 5 to 15. That is counted only with the flag, as on the
    // next line.
    EXPECT_FALSE(a.Overlaps(Rect(15.0f, 5.0f, -10.0f, 1.0f)));
    EXPECT_TRUE(a.Overlaps(Rect(15.0f, 5.0f, -10.0f, 1.0f), true));
}

TEST(RectTest, EdgeSettersKeepTheOppositeEdge) {
    Rect rect = Rect::MinMaxRect(1.0f, 2.0f, 11.0f, 22.0f);
    EXPECT_EQ(rect, Rect(1.0f, 2.0f, 10.0f, 20.0f));
    // Moving one edge changes the size and leaves the opposite edge: the left edge goes from 1 to
    // 5, the right stays at 11, so the width drops from 10 to 6.
    rect.SetXMin(5.0f);
    rect.SetYMax(30.0f);
    EXPECT_EQ(rect.XMax(), 11.0f);
    EXPECT_EQ(rect.YMin(), 2.0f);
    EXPECT_EQ(rect, Rect(5.0f, 2.0f, 6.0f, 28.0f));
    // Setting the centre moves the rectangle and keeps its size.
    rect.SetCenter({0.0f, 0.0f});
    EXPECT_EQ(rect, Rect(-3.0f, -14.0f, 6.0f, 28.0f));
    // The rectangle now spans y from -14 to 14, so y = 100 lies beyond it and the result is
    // limited to 1.
    const Vector2 normalized = rect.PointToNormalized({0.0f, 100.0f});
    EXPECT_FLOAT_EQ(normalized.x, 0.5f);
    EXPECT_FLOAT_EQ(normalized.y, 1.0f);
    EXPECT_FLOAT_EQ(rect.NormalizedToPoint({0.25f, 0.5f}).x, -1.5f);
}

TEST(BoundsTest, EncapsulateAndExpandGrowTheBox) {
    // Built from centre and full size, so it reaches from -1 to 1 on each axis.
    Bounds box(Vector3::Zero(), Vector3(2.0f, 2.0f, 2.0f));
    box.Encapsulate(Vector3(3.0f, 0.0f, 0.0f));
    ExpectNear(box.Min(), {-1.0f, -1.0f, -1.0f});
    ExpectNear(box.Max(), {3.0f, 1.0f, 1.0f});
    ExpectNear(box.center, {1.0f, 0.0f, 0.0f});
    // The added box is centred at z = -5 with size 1, so its near and far faces are at -4.5 and
    // -5.5, and the minimum follows the outer one.
    box.Encapsulate(Bounds(Vector3(0.0f, 0.0f, -5.0f), Vector3(1.0f, 1.0f, 1.0f)));
    ExpectNear(box.Min(), {-1.0f, -1.0f, -5.5f});
    box.Encapsulate(Vector3(0.0f, 0.0f, 0.0f));
    ExpectNear(box.Max(), {3.0f, 1.0f, 1.0f});
    // The amount is added to the full size, half on each side: 4, 2, 6.5 becomes 6, 4, 8.5, and
    // the maximum moves out by 1.
    box.Expand(2.0f);
    ExpectNear(box.Size(), {6.0f, 4.0f, 8.5f});
    // The maximum stays where the expansion left it, at 4, 2, 2, so only the size and centre
    // adapt.
    box.SetMin(Vector3(0.0f, 0.0f, 0.0f));
    ExpectNear(box.Max(), {4.0f, 2.0f, 2.0f});
}

TEST(BoundsTest, ContainmentIntersectionAndDistance) {
    const Bounds box(Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 4.0f, 6.0f));
    EXPECT_TRUE(box.Contains(Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_FALSE(box.Contains(Vector3(1.0f, 2.0f, 3.001f)));
    // The second box starts at x = 1, exactly where the first ends, and touching is enough. Moved
    // by 0.1 it no longer intersects.
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(2.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f))));
    EXPECT_FALSE(box.Intersects(Bounds(Vector3(2.1f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f))));
    // Each axis is limited on its own: 5 goes to 1, 0.5 is already inside, and -10 goes to -3. A
    // point inside the box comes back unchanged.
    ExpectNear(box.ClosestPoint(Vector3(5.0f, 0.5f, -10.0f)), {1.0f, 0.5f, -3.0f});
    ExpectNear(box.ClosestPoint(Vector3(0.5f, 0.5f, 0.5f)), {0.5f, 0.5f, 0.5f});
    // The gaps are 4 - 1 = 3 in x and 6 - 2 = 4 in y. Points inside have distance 0.
    EXPECT_FLOAT_EQ(box.SqrDistance(Vector3(4.0f, 6.0f, 0.0f)), 9.0f + 16.0f);
    EXPECT_EQ(box.SqrDistance(Vector3(0.5f, -1.0f, 2.0f)), 0.0f);
}

struct RayCase {
    const char* what;
    Vector3 origin;
    Vector3 direction;
    bool hit;
    float distance;
};

TEST(BoundsTest, IntersectRayReportsTheEntryDistance) {
    const Bounds box(Vector3(0.0f, 0.0f, 10.0f), Vector3(2.0f, 2.0f, 2.0f));
    // The box spans z from 9 to 11. The diagonal ray covers 4 in x and 4 in z before it enters, a
    // length of 4 * sqrt(2). A ray starting inside gets the distance back to its entry face as a
    // negative number: 9 - 10.5 = -1.5.
    const RayCase cases[] = {
        {"straight on", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, true, 9.0f},
        {"unnormalised direction", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, true, 9.0f},
        {"from the far side", {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f}, true, 9.0f},
        {"diagonal", {-5.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 1.0f}, true, 4.0f * 1.41421356f},
        {"misses beside", {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, 0.0f},
        {"points away", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, false, 0.0f},
        {"starts inside", {0.0f, 0.0f, 10.5f}, {0.0f, 0.0f, 1.0f}, true, -1.5f},
        {"grazes an edge", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, true, 9.0f},
        {"no direction, inside", {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, true, 0.0f},
        {"no direction, outside", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, 0.0f},
    };
    for (const RayCase& c : cases) {
        // Starts at a value no case expects, so a miss has to write 0 and not just leave the
        // variable as it was.
        float distance = 123.0f;
        EXPECT_EQ(box.IntersectRay(Ray(c.origin, c.direction), distance), c.hit) << c.what;
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.what;
        EXPECT_EQ(box.IntersectRay(Ray(c.origin, c.direction)), c.hit) << c.what;
    }
}

TEST(RayTest, DirectionIsNormalised) {
    // The direction has length 5 and becomes 0, 0.6, 0.8, so GetPoint(5) advances exactly 3 and 4.
    Ray ray(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 3.0f, 4.0f));
    ExpectNear(ray.Direction(), {0.0f, 0.6f, 0.8f});
    ExpectNear(ray.GetPoint(5.0f), {1.0f, 3.0f, 4.0f});
    ray.SetDirection(Vector3(0.0f, 0.0f, -2.0f));
    ExpectNear(ray.GetPoint(2.0f), {1.0f, 0.0f, -2.0f});
}

TEST(PlaneTest, RaycastFindsTheCrossingInFrontOnly) {
    // The normal comes first, then a point on the plane, so this is the plane y = 1.
    const Plane ground(Vector3(0.0f, 2.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    float enter = 99.0f;
    EXPECT_TRUE(ground.Raycast(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, -1.0f, 1.0f)), enter));
    EXPECT_NEAR(enter, 4.0f * 1.41421356f, 1e-4f);
    // A false result still writes the distance: -4 means the plane lies 4 behind the ray. For a
    // parallel ray it is 0, so callers must check the return value before using it.
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)), enter));
    EXPECT_NEAR(enter, -4.0f, 1e-5f);
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)), enter));
    EXPECT_EQ(enter, 0.0f);
    // A hit from below counts too; the normal's side does not matter.
    EXPECT_TRUE(ground.Raycast(Ray(Vector3(0.0f, -3.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)), enter));
    EXPECT_NEAR(enter, 4.0f, 1e-5f);
}

TEST(PlaneTest, SidesAndDistancesAreSignedByTheNormal) {
    // The order of the three points decides the normal: (0, 0, 1) cross (1, 0, 0) points up, and
    // swapping the last two points would turn it down.
    const Plane plane(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f));
    ExpectNear(plane.normal, Vector3::Up());
    // The normal is brought to length 1 but the distance is taken as given, so this is the plane y
    // = 6 and a point at y = 8 is 2 above it.
    const Plane raised(Vector3(0.0f, 3.0f, 0.0f), -6.0f);
    EXPECT_FLOAT_EQ(raised.GetDistanceToPoint(Vector3(5.0f, 8.0f, 1.0f)), 2.0f);
    EXPECT_FLOAT_EQ(raised.GetDistanceToPoint(Vector3(0.0f, 0.0f, 0.0f)), -6.0f);
    EXPECT_TRUE(raised.GetSide(Vector3(0.0f, 6.1f, 0.0f)));
    // A point exactly on the plane is not on its positive side.
    EXPECT_FALSE(raised.GetSide(Vector3(0.0f, 6.0f, 0.0f)));
    EXPECT_FALSE(raised.Flipped().GetSide(Vector3(0.0f, 7.0f, 0.0f)));
    ExpectNear(raised.ClosestPointOnPlane(Vector3(1.0f, -2.0f, 3.0f)), {1.0f, 6.0f, 3.0f});
}

}  // namespace
