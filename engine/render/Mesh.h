#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/AssetStore.h"

namespace Engine {

class Mesh;

// One mesh placed into a combined mesh: its geometry carried by transform; subMeshIndex picks
// one of its sub-meshes, or -1 for all of them.
struct CombineInstance {
    const Mesh* mesh = nullptr;
    Matrix4x4 transform = Matrix4x4::Identity();
    int subMeshIndex = -1;
};

// Geometry kept on the CPU: vertex positions with optional normals, texture coordinates and
// colours (each either empty or one per vertex), and triangles as index triples grouped in
// sub-meshes (one material slot each). Owned by the AssetStore; hold a Handle<Mesh>.
//
// Version() grows on every change, so a backend can keep an uploaded copy until it changes.
class Mesh final : public RenderAsset {
public:
    static Mesh* Create(std::string name = "Mesh");

    const std::vector<Vector3>& Vertices() const { return m_vertices; }
    const std::vector<Vector3>& Normals() const { return m_normals; }
    const std::vector<Vector2>& Uvs() const { return m_uvs; }
    const std::vector<Color>& Colors() const { return m_colors; }
    int VertexCount() const { return static_cast<int>(m_vertices.size()); }

    // Setting the vertices keeps the other streams only when they still match in count.
    void SetVertices(std::vector<Vector3> vertices);
    // The optional streams must be empty or one per vertex; false (and nothing kept) otherwise.
    bool SetNormals(std::vector<Vector3> normals);
    bool SetUvs(std::vector<Vector2> uvs);
    bool SetColors(std::vector<Color> colors);

    int SubMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    // Grows with empty sub-meshes or drops the last ones; below 1 counts as 1.
    void SetSubMeshCount(int count);
    // The triangles of one sub-mesh (empty for an index out of range).
    const std::vector<int32_t>& GetTriangles(int subMesh) const;
    // Every sub-mesh's triangles, in sub-mesh order.
    std::vector<int32_t> Triangles() const;
    // Replaces a sub-mesh's triangles (the count grows to hold the index). False, and nothing
    // changed, when the count is not a multiple of 3, an index leaves the vertices or the
    // sub-mesh index is negative.
    bool SetTriangles(std::vector<int32_t> triangles, int subMesh = 0);
    int TriangleCount() const;

    // The box around the vertices (empty at the origin without any); kept up to date.
    const Engine::Bounds& GetBounds() const { return m_bounds; }
    // Smooth normals: each vertex gets the normalised sum of the face normals around it
    // (vertices that share no triangle get up).
    void RecalculateNormals();

    // Replaces this mesh with the instances' geometry carried by their transforms (normals by
    // the transform's inverse transpose, so a scaled box stays lit right). With mergeSubMeshes
    // every triangle lands in one sub-mesh; otherwise each instance's sub-meshes follow one
    // another. Streams some instances lack are filled with defaults (up, zero, white).
    // Instances without a mesh are skipped.
    void CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes = true);

    // Geometry rebuilt every frame (trails), written in place: the mesh keeps the memory it
    // holds, so that a rewrite of no more vertices than before allocates nothing.
    // Empties the mesh to one empty sub-mesh with every stream present or absent as given
    // (the streams Append then fills).
    void Rewrite(bool normals, bool uvs, bool colors);
    // Appends geometry to sub-mesh 0, its triangle indices counted from its own first vertex.
    // Each stream the mesh has takes one value per vertex from the matching span; false, and
    // nothing added, when a span the mesh needs is short or an index leaves the vertices.
    // The bounds take the new vertices (by their smallest and largest coordinates).
    bool Append(std::span<const Vector3> vertices, std::span<const Vector3> normals, std::span<const Vector2> uvs,
                std::span<const Color> colors, std::span<const int32_t> triangles);

    // The new slots AppendInPlace hands its writer: one per new vertex in each stream Rewrite
    // chose (the others empty), and the new indices of sub-mesh 0.
    struct Slots {
        std::span<Vector3> vertices;
        std::span<Vector3> normals;
        std::span<Vector2> uvs;
        std::span<Color> colors;
        std::span<int32_t> triangles;
        // The mesh's number for the first new vertex.
        int32_t base = 0;
    };
    // Append without a copy, for a mesh being rewritten: grows the streams by vertexCount and
    // sub-mesh 0 by indexCount and lets write(Slots&) fill every new slot in place, its
    // triangle indices counted from the first new vertex as in Append. False, and nothing
    // added, when an index it wrote leaves the new vertices or the indices are not whole
    // triangles; otherwise the bounds take the new vertices as in Append.
    template <class Write>
    bool AppendInPlace(std::size_t vertexCount, std::size_t indexCount, Write&& write) {
        Slots slots = Grow(vertexCount, indexCount);
        write(slots);
        return Grown(slots);
    }

    void Clear();
    uint64_t Version() const { return m_version; }

private:
    Mesh() = default;
    void Changed();
    void UpdateBounds();
    // The two halves of AppendInPlace.
    Slots Grow(std::size_t vertexCount, std::size_t indexCount);
    bool Grown(const Slots& slots);
    // Takes vertices into the bounds (the mesh's vertices before them counted already).
    void Encapsulate(std::span<const Vector3> vertices, bool first);

    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uvs;
    std::vector<Color> m_colors;
    std::vector<std::vector<int32_t>> m_subMeshes{1};
    Engine::Bounds m_bounds;
    uint64_t m_version = 1;
    // Rewrite's choice of streams.
    bool m_rewriteNormals = false, m_rewriteUvs = false, m_rewriteColors = false;
};

}  // namespace Engine
