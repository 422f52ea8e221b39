/*
 * Turns boxes, wedges, cylinders and quads into flat-shaded triangle data. Each solid works out
 * its corners in its own space and passes them face by face to AddFace, which applies the
 * placement and appends to the vertex, normal, UV and colour lists in step, so one index means the
 * same vertex in all four. Placement, colour and sub-mesh are read as a face is added, so they
 * must be set before the solid. WriteTo and Build leave the builder unchanged, so more can be
 * added afterwards.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void MeshBuilder::AddFace(const std::vector<Vector3>& corners, const std::vector<Vector2>& uvs) {
    std::vector<Vector3> placed;
    placed.reserve(corners.size());
    for (const Vector3& c : corners) placed.push_back(m_placement.MultiplyPoint3x4(c));
    // Needs at least three corners. The first three fix the plane, and their order makes the cross
    // product point outwards.
    Vector3 normal = Vector3::Cross(placed[1] - placed[0], placed[2] - placed[0]);
    // A mirroring placement turns the face inside out: turn it back.
    if (m_placement.Determinant() < 0.0f) {
        std::reverse(placed.begin(), placed.end());
        normal = -normal;
    }
    // Corners that coincide or lie on one line give a zero normal with no direction to normalize,
    // so such a face takes the up vector.
    normal = normal.SqrMagnitude() > 0.0f ? normal.Normalized() : Vector3::Up();
    const auto base = static_cast<int32_t>(m_vertices.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        m_vertices.push_back(placed[i]);
        m_normals.push_back(normal);
        m_uvs.push_back(i < uvs.size() ? uvs[i] : Vector2(0.0f, 0.0f));
        m_colors.push_back(m_color);
    }
    // Grows the list up to the current sub-mesh; those skipped stay empty. Starting with sub-mesh
    // 2 makes three lists, with 0 and 1 empty.
    if (m_subMeshes.size() <= static_cast<std::size_t>(m_subMesh)) m_subMeshes.resize(static_cast<std::size_t>(m_subMesh) + 1);
    auto& triangles = m_subMeshes[static_cast<std::size_t>(m_subMesh)];
    // A fan around the first corner, which fits convex faces only: a quad gives (0, 1, 2) and (0,
    // 2, 3), and n corners give n - 2 triangles.
    for (std::size_t i = 1; i + 1 < placed.size(); ++i)
        triangles.insert(triangles.end(), {base, base + static_cast<int32_t>(i), base + static_cast<int32_t>(i + 1)});
}

void MeshBuilder::AddBox(Vector3 center, Vector3 size) { AddWedge(center, size, 1.0f); }

void MeshBuilder::AddWedge(Vector3 center, Vector3 size, float topRatio) {
    const Vector3 h = size * 0.5f;
    topRatio = std::clamp(topRatio, 0.0f, 1.0f);
    // With a height of 2 and a ratio of 0.5 the front edge lies at -1 + 1 = 0, halfway up; a ratio
    // of 1 puts it level with the back and gives a box.
    const float frontTop = -h.y + size.y * topRatio;
    // Corners: bottom (y = -h) and top, back (z = -h) and front, left (x = -h) and right.
    const Vector3 bbl = center + Vector3(-h.x, -h.y, -h.z), bbr = center + Vector3(h.x, -h.y, -h.z);
    const Vector3 bfl = center + Vector3(-h.x, -h.y, h.z), bfr = center + Vector3(h.x, -h.y, h.z);
    const Vector3 tbl = center + Vector3(-h.x, h.y, -h.z), tbr = center + Vector3(h.x, h.y, -h.z);
    const Vector3 tfl = center + Vector3(-h.x, frontTop, h.z), tfr = center + Vector3(h.x, frontTop, h.z);
    const std::vector<Vector2> uv{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // At ratio 0 the top front corners fall onto the bottom ones: the front face would have no
    // area and the sides become triangles.
    const bool wedge = topRatio <= 0.0f;
    AddFace({bbl, tbl, tbr, bbr}, uv);  // back, seen from -z
    AddFace({bbr, bfr, bfl, bbl}, uv);  // bottom, seen from below
    AddFace({tbl, tfl, tfr, tbr}, uv);  // top (the slope of a wedge)
    if (wedge) {
        AddFace({bfl, tbl, bbl});  // left side, seen from -x
        AddFace({bbr, tbr, bfr});  // right side, seen from +x
    } else {
        AddFace({bfr, tfr, tfl, bfl}, uv);  // front, seen from +z
        AddFace({bfl, tfl, tbl, bbl}, uv);  // left
        AddFace({bbr, tbr, tfr, bfr}, uv);  // right
    }
}

void MeshBuilder::AddCylinder(Vector3 from, Vector3 to, float radius, int segments) {
    segments = std::max(3, segments);
    const Vector3 axis = to - from;
    if (axis.SqrMagnitude() <= 0.0f) return;
    const Vector3 along = axis.Normalized();
    // The helper must not be nearly parallel to the axis, or the cross product below would shrink
    // towards zero and give no usable direction.
    const Vector3 helper = std::fabs(along.y) < 0.9f ? Vector3::Up() : Vector3::Right();
    const Vector3 u = Vector3::Cross(helper, along).Normalized();
    const Vector3 v = Vector3::Cross(along, u);
    std::vector<Vector3> ring;
    for (int i = 0; i < segments; ++i) {
        const float a = 6.28318531f * static_cast<float>(i) / static_cast<float>(segments);
        ring.push_back((u * std::cos(a) + v * std::sin(a)) * radius);
    }
    std::vector<Vector3> startCap, endCap;
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % segments;
        const Vector3 ri = ring[static_cast<std::size_t>(i)], rj = ring[static_cast<std::size_t>(j)];
        AddFace({from + ri, from + rj, to + rj, to + ri});
        // The start cap looks the other way, so it takes the ring backwards (3, 2, 1, 0 for four
        // segments) to face outwards.
        startCap.push_back(from + ring[static_cast<std::size_t>(segments - 1 - i)]);
        endCap.push_back(to + ri);
    }
    AddFace(startCap);
    AddFace(endCap);
}

void MeshBuilder::AddQuad(Vector3 center, Vector2 size) {
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    AddFace({center + Vector3(-hx, 0.0f, -hz), center + Vector3(-hx, 0.0f, hz), center + Vector3(hx, 0.0f, hz),
             center + Vector3(hx, 0.0f, -hz)},
            {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
}

int MeshBuilder::TriangleCount() const {
    std::size_t indices = 0;
    for (const auto& triangles : m_subMeshes) indices += triangles.size();
    return static_cast<int>(indices / 3);
}

void MeshBuilder::WriteTo(Mesh& mesh) const {
    mesh.Clear();
    mesh.SetVertices(m_vertices);
    mesh.SetNormals(m_normals);
    mesh.SetUvs(m_uvs);
    mesh.SetColors(m_colors);
    // An empty builder still leaves the mesh with one sub-mesh, without triangles.
    mesh.SetSubMeshCount(static_cast<int>(std::max<std::size_t>(1, m_subMeshes.size())));
    for (std::size_t s = 0; s < m_subMeshes.size(); ++s) mesh.SetTriangles(m_subMeshes[s], static_cast<int>(s));
}

Mesh* MeshBuilder::Build(std::string name) const {
    Mesh* mesh = Mesh::Create(std::move(name));
    WriteTo(*mesh);
    return mesh;
}

}  // namespace Engine
