/*
 * Holds triangle geometry in parallel per-vertex streams and index lists, and keeps the box and
 * version in step with them. Whole-stream setters check sizes and indices before they store
 * anything, so vertices must be set before the normals, colours or triangles that refer to them.
 * Per-frame geometry takes another path: Rewrite empties the mesh and picks its streams, then
 * Append copies spans in, or Grow and Grown bracket a writer that fills the new slots directly.
 * Both number new triangles from their own first vertex and then shift them by the vertices
 * already held. There is always at least one sub-mesh, which the rewrite path relies on when it
 * uses sub-mesh 0.
 */
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>

namespace Engine {
namespace {

// Whether the indices make whole triangles, each index under vertexCount. One pass without an
// early exit (a negative index turns into a huge unsigned one), so the check of a long strip's
// indices runs vectorised.
bool WholeTrianglesIn(std::span<const int32_t> triangles, std::size_t vertexCount) {
    bool inRange = triangles.size() % 3 == 0;
    // An index of -1 becomes 4294967295 and fails the same comparison as one that is too large.
    for (int32_t index : triangles) inRange &= static_cast<std::size_t>(static_cast<std::uint32_t>(index)) < vertexCount;
    return inRange;
}

}  // namespace

Mesh* Mesh::Create(std::string name) {
    auto mesh = std::unique_ptr<Mesh>(new Mesh());
    mesh->SetName(std::move(name));
    return AssetStore::Current().Adopt(std::move(mesh));
}

// Called after a change is complete; a rejected call leaves the version alone, so a cached copy
// stays valid.
void Mesh::Changed() { ++m_version; }

void Mesh::UpdateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Engine::Bounds();
        return;
    }
    // Starts from a real vertex, since a default box would pull the origin into the result.
    m_bounds = Engine::Bounds(m_vertices.front(), Vector3::Zero());
    for (const Vector3& v : m_vertices) m_bounds.Encapsulate(v);
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    m_vertices = std::move(vertices);
    // Matching is by count alone: replacing 4 vertices with 4 others keeps the old normals, even
    // if the shape differs.
    if (m_normals.size() != m_vertices.size()) m_normals.clear();
    if (m_uvs.size() != m_vertices.size()) m_uvs.clear();
    if (m_colors.size() != m_vertices.size()) m_colors.clear();
    // Triangles that now point past the vertices would be read out of range by a backend.
    for (auto& triangles : m_subMeshes)
        for (int32_t index : triangles)
            if (index >= VertexCount()) {
                // One bad index empties the whole sub-mesh, but its place remains, so the
                // numbering of the later ones doesn't shift.
                triangles.clear();
                break;
            }
    UpdateBounds();
    Changed();
}

// An empty vector is accepted for any vertex count and removes the stream. With 4 vertices, 0 or 4
// values pass and 3 are refused, leaving the old stream in place.
template <class T>
static bool SetStream(std::vector<T>& stream, std::vector<T> values, std::size_t vertexCount) {
    if (!values.empty() && values.size() != vertexCount) return false;
    stream = std::move(values);
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!SetStream(m_normals, std::move(normals), m_vertices.size())) return false;
    Changed();
    return true;
}

bool Mesh::SetUvs(std::vector<Vector2> uvs) {
    if (!SetStream(m_uvs, std::move(uvs), m_vertices.size())) return false;
    Changed();
    return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
    if (!SetStream(m_colors, std::move(colors), m_vertices.size())) return false;
    Changed();
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    m_subMeshes.resize(static_cast<std::size_t>(std::max(1, count)));
    Changed();
}

const std::vector<int32_t>& Mesh::GetTriangles(int subMesh) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::vector<int32_t> kNone;
    if (subMesh < 0 || subMesh >= SubMeshCount()) return kNone;
    return m_subMeshes[static_cast<std::size_t>(subMesh)];
}

std::vector<int32_t> Mesh::Triangles() const {
    std::vector<int32_t> all;
    for (const auto& triangles : m_subMeshes) all.insert(all.end(), triangles.begin(), triangles.end());
    return all;
}

bool Mesh::SetTriangles(std::vector<int32_t> triangles, int subMesh) {
    if (subMesh < 0 || triangles.size() % 3 != 0) return false;
    for (int32_t index : triangles)
        if (index < 0 || index >= VertexCount()) return false;
    // Growth waits until the checks have passed, so a refused call adds no sub-meshes. Storing at
    // 3 in a mesh with one sub-mesh makes four, with 1 and 2 empty.
    if (subMesh >= SubMeshCount()) m_subMeshes.resize(static_cast<std::size_t>(subMesh) + 1);
    m_subMeshes[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    Changed();
    return true;
}

int Mesh::TriangleCount() const {
    std::size_t indices = 0;
    for (const auto& triangles : m_subMeshes) indices += triangles.size();
    return static_cast<int>(indices / 3);
}

// Only vertices sharing an index are smoothed together; two vertices at the same position with
// different indices keep separate normals.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(m_vertices.size(), Vector3::Zero());
    for (const auto& triangles : m_subMeshes)
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const auto a = static_cast<std::size_t>(triangles[i]);
            const auto b = static_cast<std::size_t>(triangles[i + 1]);
            const auto c = static_cast<std::size_t>(triangles[i + 2]);
            // Left unnormalised on purpose of weighting: the cross product's length is twice the
            // triangle's area, so larger faces pull the shared normal harder.
            const Vector3 face = Vector3::Cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    // A zero sum, from unused vertices, degenerate triangles or faces that cancel out, has no
    // direction to normalise.
    for (Vector3& n : sums) n = n.SqrMagnitude() > 0.0f ? n.Normalized() : Vector3::Up();
    m_normals = std::move(sums);
    Changed();
}

// Builds everything in local vectors and moves them in at the end, so this mesh may itself be
// among the instances.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes) {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<std::vector<int32_t>> subMeshes;
    bool anyNormals = false, anyUvs = false, anyColors = false;
    // A first pass finds which streams the result needs, so that earlier instances lacking one are
    // padded and each stream ends up with one value per vertex.
    for (const CombineInstance& instance : instances)
        if (instance.mesh) {
            anyNormals |= !instance.mesh->m_normals.empty();
            anyUvs |= !instance.mesh->m_uvs.empty();
            anyColors |= !instance.mesh->m_colors.empty();
        }
    for (const CombineInstance& instance : instances) {
        const Mesh* mesh = instance.mesh;
        if (!mesh) continue;
        // Shifts the instance's indices past the vertices already copied: after a 4-vertex mesh,
        // index 2 becomes 6.
        const auto base = static_cast<int32_t>(vertices.size());
        const Matrix4x4 normalMatrix = instance.transform.Inverse().Transpose();
        // All the mesh's vertices are copied even when subMeshIndex picks one sub-mesh, which lets
        // its indices be shifted without remapping.
        for (std::size_t i = 0; i < mesh->m_vertices.size(); ++i) {
            vertices.push_back(instance.transform.MultiplyPoint3x4(mesh->m_vertices[i]));
            if (anyNormals) {
                const Vector3 n = mesh->m_normals.empty() ? Vector3::Up() : normalMatrix.MultiplyVector(mesh->m_normals[i]);
                normals.push_back(n.SqrMagnitude() > 0.0f ? n.Normalized() : Vector3::Up());
            }
            if (anyUvs) uvs.push_back(mesh->m_uvs.empty() ? Vector2(0.0f, 0.0f) : mesh->m_uvs[i]);
            if (anyColors) colors.push_back(mesh->m_colors.empty() ? Color::White() : mesh->m_colors[i]);
        }
        // A mirroring transform turns the triangles inside out; swapping two corners keeps
        // them facing outwards.
        const bool mirrored = instance.transform.Determinant() < 0.0f;
        for (int s = 0; s < mesh->SubMeshCount(); ++s) {
            if (instance.subMeshIndex >= 0 && s != instance.subMeshIndex) continue;
            // When merging, only the first sub-mesh taken opens a list and the rest append to it;
            // otherwise each one opens its own.
            if (mergeSubMeshes ? subMeshes.empty() : true) subMeshes.emplace_back();
            std::vector<int32_t>& into = subMeshes.back();
            const auto& source = mesh->m_subMeshes[static_cast<std::size_t>(s)];
            for (std::size_t i = 0; i + 2 < source.size(); i += 3) {
                into.push_back(base + source[i]);
                // Corners (0, 1, 2) are written as (0, 2, 1) when mirrored.
                into.push_back(base + source[mirrored ? i + 2 : i + 1]);
                into.push_back(base + source[mirrored ? i + 1 : i + 2]);
            }
        }
    }
    // Keeps the one-sub-mesh minimum when no instance contributed any.
    if (subMeshes.empty()) subMeshes.emplace_back();
    m_vertices = std::move(vertices);
    m_normals = std::move(normals);
    m_uvs = std::move(uvs);
    m_colors = std::move(colors);
    m_subMeshes = std::move(subMeshes);
    UpdateBounds();
    Changed();
}

void Mesh::Rewrite(bool normals, bool uvs, bool colors) {
    m_vertices.clear();
    m_normals.clear();
    m_uvs.clear();
    m_colors.clear();
    // Clearing the remaining list, rather than assigning a new one, keeps its capacity for the
    // next fill.
    m_subMeshes.resize(1);
    m_subMeshes[0].clear();
    m_rewriteNormals = normals;
    m_rewriteUvs = uvs;
    m_rewriteColors = colors;
    m_bounds = Engine::Bounds();
    Changed();
}

// Every check comes before the first write, so a refusal needs no undoing. Spans longer than the
// vertex count are accepted and their extra values ignored.
bool Mesh::Append(std::span<const Vector3> vertices, std::span<const Vector3> normals, std::span<const Vector2> uvs,
                  std::span<const Color> colors, std::span<const int32_t> triangles) {
    const std::size_t n = vertices.size();
    if ((m_rewriteNormals && normals.size() < n) || (m_rewriteUvs && uvs.size() < n) ||
        (m_rewriteColors && colors.size() < n) || !WholeTrianglesIn(triangles, n))
        return false;
    // With no vertices, any index would already have failed the check, so there is nothing to add
    // and the version stays put.
    if (n == 0) return true;
    // Must run before the insert, while an empty m_vertices still tells that the old box should
    // not be counted.
    Encapsulate(vertices, m_vertices.empty());
    const auto base = static_cast<int32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    if (m_rewriteNormals) m_normals.insert(m_normals.end(), normals.begin(), normals.begin() + static_cast<std::ptrdiff_t>(n));
    if (m_rewriteUvs) m_uvs.insert(m_uvs.end(), uvs.begin(), uvs.begin() + static_cast<std::ptrdiff_t>(n));
    if (m_rewriteColors) m_colors.insert(m_colors.end(), colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<int32_t>& into = m_subMeshes[0];
    const std::size_t at = into.size();
    into.resize(at + triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) into[at + i] = base + triangles[i];
    Changed();
    return true;
}

// When first is set the old box is ignored and vertices[0] is read, so the span must not be empty;
// both callers return early on zero vertices.
void Mesh::Encapsulate(std::span<const Vector3> vertices, bool first) {
    Vector3 lo = first ? vertices[0] : m_bounds.Min();
    Vector3 hi = first ? vertices[0] : m_bounds.Max();
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    m_bounds.SetMinMax(lo, hi);
}

// Leaves bounds and version untouched; Grown settles them once the slots are written.
Mesh::Slots Mesh::Grow(std::size_t vertexCount, std::size_t indexCount) {
    const std::size_t at = m_vertices.size();
    const std::size_t end = at + vertexCount;
    m_vertices.resize(end);
    if (m_rewriteNormals) m_normals.resize(end);
    if (m_rewriteUvs) m_uvs.resize(end);
    if (m_rewriteColors) m_colors.resize(end);
    std::vector<int32_t>& into = m_subMeshes[0];
    const std::size_t from = into.size();
    into.resize(from + indexCount);
    Slots slots;
    // Spans are taken only after all the resizing, because a resize can move the storage. They
    // last until the streams are next resized, so a writer must not resize this mesh.
    slots.vertices = std::span(m_vertices).subspan(at);
    if (m_rewriteNormals) slots.normals = std::span(m_normals).subspan(at);
    if (m_rewriteUvs) slots.uvs = std::span(m_uvs).subspan(at);
    if (m_rewriteColors) slots.colors = std::span(m_colors).subspan(at);
    slots.triangles = std::span(into).subspan(from);
    slots.base = static_cast<int32_t>(at);
    return slots;
}

bool Mesh::Grown(const Slots& slots) {
    const std::size_t n = slots.vertices.size();
    const int32_t base = slots.base;
    const auto at = static_cast<std::size_t>(base);
    const std::span<int32_t> triangles = slots.triangles;
    // Checked while the indices still count from the first new vertex, so the limit is the number
    // of new vertices, not the mesh's total.
    if (!WholeTrianglesIn(triangles, n)) {
        // Shrinks the streams and the index list back to their sizes before Grow, dropping what
        // the writer stored.
        m_vertices.resize(at);
        if (m_rewriteNormals) m_normals.resize(at);
        if (m_rewriteUvs) m_uvs.resize(at);
        if (m_rewriteColors) m_colors.resize(at);
        m_subMeshes[0].resize(m_subMeshes[0].size() - triangles.size());
        return false;
    }
    // With 4 vertices held before, a written index of 2 becomes 6.
    for (int32_t& index : triangles) index += base;
    if (n == 0) return true;
    // at == 0 means the mesh had no vertices before Grow; m_vertices.empty() can't tell that here,
    // as the new ones are already in.
    Encapsulate(slots.vertices, at == 0);
    Changed();
    return true;
}

void Mesh::Clear() {
    m_vertices.clear();
    m_normals.clear();
    m_uvs.clear();
    m_colors.clear();
    // Leaves one empty sub-mesh rather than none. The stream choice made by Rewrite is not reset
    // here.
    m_subMeshes.assign(1, {});
    UpdateBounds();
    Changed();
}

}  // namespace Engine
