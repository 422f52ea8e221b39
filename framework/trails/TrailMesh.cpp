#include "framework/trails/TrailMesh.h"

#include "engine/core/Object.h"
#include "framework/trails/TrailRenderer.h"

namespace VL::Trails {

using Engine::Vector2;
using Engine::Vector3;

TrailMesh::TrailMesh(int32_t capacity)
    : Points(std::make_unique<Utils::CircularBuffer<TrailPoint>>(capacity)),
      Mesh(Engine::Mesh::Create("Trail")),
      verticies(static_cast<size_t>(capacity) * 2),
      normals(static_cast<size_t>(capacity) * 2),
      uvs(static_cast<size_t>(capacity) * 2),
      colors(static_cast<size_t>(capacity) * 2),
      indicies(static_cast<size_t>(capacity) * 6) {}

TrailMesh::~TrailMesh() { Dispose(); }

void TrailMesh::Dispose() {
    // A strip submitted this frame must not be drawn after it is gone.
    TrailRenderer::Forget(this);
    if (Engine::Mesh* mesh = Mesh.Get()) Engine::Object::Destroy(mesh);
    Mesh = nullptr;
    if (Points) Points->Clear();
    Points.reset();
}

int TrailMesh::NumberOfActivePoints(float lifetime) const {
    if (!Points) return 0;
    int count = 0;
    for (int i = 0; i < Points->Count(); ++i) {
        if ((*Points)[i].TimeActive < lifetime) ++count;
    }
    return count;
}

void TrailMesh::GenerateMesh(const TrailDesc& desc, Vector3 cameraForward) {
    Engine::Mesh* mesh = Mesh.Get();
    if (!mesh || !Points) return;
    mesh->Rewrite(true, true, true);
    vertexCount = indexCount = 0;

    Vector3 facing = desc.UseForwardOverride ? desc.ForwardOverride.Normalized() : cameraForward;
    const Utils::CircularBuffer<TrailPoint>& points = *Points;
    activePointCount = NumberOfActivePoints(desc.Lifetime);
    const int active = activePointCount;
    if (active < 2) return;

    const float count = static_cast<float>(active);
    int v = 0;
    for (int i = 0; i < points.Count(); ++i) {
        const TrailPoint& point = points[i];
        // Only the points counted as live are drawn, so the triangles below, which cover
        // exactly the live points, never drop the head of the strip for an older point whose
        // age equals the lifetime.
        if (point.TimeActive >= desc.Lifetime) continue;
        const float k = static_cast<float>(v / 2);
        if (desc.UseForwardOverride && desc.ForwardOverrideRelative) facing = point.Forward;

        const Vector3 direction = i < points.Count() - 1 ? (points[i + 1].Position - point.Position).Normalized()
                                                         : (point.Position - points[i - 1].Position).Normalized();
        const Vector3 side = Vector3::Cross(direction, facing).Normalized();

        const float life = point.TimeActive / desc.Lifetime;
        const float stretched = 1.0f - k / count;
        const Engine::Color color = desc.EvaluateColor(desc.StretchColorToFit ? stretched : life);
        const float width = desc.EvaluateSize(desc.StretchSizeToFit ? stretched : life);

        float u0 = k / count;
        float u1 = (2.0f * k + 1.0f) / (2.0f * count);
        if (desc.MaterialTileLength > 0.0f) u0 = u1 = point.Distance / desc.MaterialTileLength;

        const size_t slot = static_cast<size_t>(v);
        verticies[slot] = point.Position + side * width;
        verticies[slot + 1] = point.Position - side * width;
        uvs[slot] = Vector2(u0, 0.0f);
        uvs[slot + 1] = Vector2(u1, 1.0f);
        normals[slot] = normals[slot + 1] = facing;
        colors[slot] = colors[slot + 1] = color;
        v += 2;
    }

    size_t index = 0;
    for (int j = 0; j <= 2 * active - 3; ++j) {
        const bool even = j % 2 == 0;
        indicies[index++] = even ? j : j + 2;
        indicies[index++] = j + 1;
        indicies[index++] = even ? j + 2 : j;
    }
    vertexCount = v;
    indexCount = static_cast<int>(index);
    const auto vertices = static_cast<size_t>(v);
    mesh->Append(std::span(verticies).first(vertices), std::span(normals).first(vertices), std::span(uvs).first(vertices),
                 std::span(colors).first(vertices), std::span(indicies).first(index));
}

}  // namespace VL::Trails
