/*
 * Keeps the point history of one strip and turns its live points into a ribbon inside a mesh
 * shared with other strips. GenerateMesh counts the live points first, because that number fixes
 * the space it asks the mesh for, then fills two vertices per point and joins them with triangles.
 * Dispose ends the strip's use: it withdraws it from TrailRenderer and drops the history, after
 * which the other methods treat it as empty.
 */
#include "framework/trails/TrailMesh.h"

#include "framework/trails/TrailRenderer.h"

namespace VL::Trails {

using Engine::Vector2;
using Engine::Vector3;

TrailMesh::TrailMesh(int32_t capacity) : Points(std::make_unique<Utils::CircularBuffer<TrailPoint>>(capacity)) {}

TrailMesh::~TrailMesh() { Dispose(); }

void TrailMesh::Dispose() {
    // A strip submitted this frame must not be drawn after it is gone.
    TrailRenderer::Forget(this);
    if (Points) Points->Clear();
    Points.reset();
}

int TrailMesh::NumberOfActivePoints(float lifetime) const {
    if (!Points) return 0;
    const auto points = Points->Entries();
    int count = 0;
    // The strict comparison must match the one in GenerateMesh, which writes into space sized by
    // this count.
    for (const TrailPoint& point : points.first) count += point.TimeActive < lifetime ? 1 : 0;
    for (const TrailPoint& point : points.second) count += point.TimeActive < lifetime ? 1 : 0;
    return count;
}

void TrailMesh::GenerateMesh(const TrailDesc& desc, Vector3 cameraForward, Engine::Mesh& into) {
    // Cleared first, so that each early return below leaves an empty range behind.
    vertexCount = indexCount = 0;
    firstVertex = into.VertexCount();
    firstIndex = static_cast<int>(into.GetTriangles(0).size());
    if (!Points) return;

    Vector3 facing = desc.UseForwardOverride ? desc.ForwardOverride.Normalized() : cameraForward;
    const auto points = Points->Entries();
    const int count = Points->Count();
    activePointCount = NumberOfActivePoints(desc.Lifetime);
    const int active = activePointCount;
    // Two live points are the least that make a ribbon. This also ensures that the last point has
    // a predecessor to take its direction from.
    if (active < 2) return;

    const float live = static_cast<float>(active);
    const auto vertices = static_cast<std::size_t>(2 * active);
    // Three live points give 6 vertices and 4 triangles, so 12 indices.
    const auto indices = static_cast<std::size_t>(6 * active - 6);
    const bool written = into.AppendInPlace(vertices, indices, [&](Engine::Mesh::Slots& out) {
        // A mesh rewritten without some stream takes only the others.
        const bool withNormals = !out.normals.empty(), withUvs = !out.uvs.empty(), withColors = !out.colors.empty();
        std::size_t v = 0;
        for (int i = 0; i < count; ++i) {
            const TrailPoint& point = points[static_cast<std::size_t>(i)];
            // Only the points counted as live are drawn, so the triangles below, which cover
            // exactly the live points, never drop the head of the strip for an older point
            // whose age equals the lifetime.
            if (!(point.TimeActive < desc.Lifetime)) continue;
            // Position among the live points only, since v grows by 2 for each one written;
            // skipped points leave no gap.
            const float k = static_cast<float>(v / 2);
            if (desc.UseForwardOverride && desc.ForwardOverrideRelative) facing = point.Forward;

            const Vector3 direction =
                i < count - 1 ? (points[static_cast<std::size_t>(i) + 1].Position - point.Position).Normalized()
                              : (point.Position - points[static_cast<std::size_t>(i) - 1].Position).Normalized();
            // When the direction is zero or parallel to the facing, side is zero and both vertices
            // fall on the point, closing the ribbon there.
            const Vector3 side = Vector3::Cross(direction, facing).Normalized();

            const float life = point.TimeActive / desc.Lifetime;
            const float stretched = 1.0f - k / live;
            const Engine::Color color = desc.EvaluateColor(desc.StretchColorToFit ? stretched : life);
            const float width = desc.EvaluateSize(desc.StretchSizeToFit ? stretched : life);

            float u0 = k / live;
            // The second edge runs half a step ahead of the first: with 4 live points, k = 1 gives
            // 0.25 and 0.375.
            float u1 = (2.0f * k + 1.0f) / (2.0f * live);
            // Tied to the length along the strip, the texture does not slide as old points expire:
            // distance 3 with tile length 2 reads 1.5.
            if (desc.MaterialTileLength > 0.0f) u0 = u1 = point.Distance / desc.MaterialTileLength;

            out.vertices[v] = point.Position + side * width;
            out.vertices[v + 1] = point.Position - side * width;
            if (withUvs) {
                out.uvs[v] = Vector2(u0, 0.0f);
                out.uvs[v + 1] = Vector2(u1, 1.0f);
            }
            if (withNormals) out.normals[v] = out.normals[v + 1] = facing;
            if (withColors) out.colors[v] = out.colors[v + 1] = color;
            v += 2;
        }

        std::size_t index = 0;
        // Each triangle shares two vertices with the one before. Swapping the outer indices on odd
        // turns, as in 0,1,2 then 3,2,1, keeps the winding the same throughout. The numbers start
        // at 0 for each strip, not at firstVertex.
        for (int32_t j = 0; j <= 2 * active - 3; ++j) {
            const bool even = j % 2 == 0;
            out.triangles[index++] = even ? j : j + 2;
            out.triangles[index++] = j + 1;
            out.triangles[index++] = even ? j + 2 : j;
        }
    });
    // Without an append the counts stay 0, although activePointCount is already set.
    if (!written) return;
    vertexCount = static_cast<int>(vertices);
    indexCount = static_cast<int>(indices);
}

}  // namespace VL::Trails
