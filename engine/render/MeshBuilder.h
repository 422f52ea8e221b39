#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/Mesh.h"

namespace Engine {

// Builds low-poly geometry from simple solids with flat faces: each face has its own
// vertices, so normals are face normals. Every solid is placed by the current placement
// (SetPlacement), painted in the current colour and added to the current sub-mesh. Triangles
// wind clockwise seen from outside, the engine's front faces.
class MeshBuilder {
public:
    // The placement applied to the solids added from now on (identity at first).
    void SetPlacement(const Matrix4x4& placement) { m_placement = placement; }
    const Matrix4x4& Placement() const { return m_placement; }
    void SetColor(Color color) { m_color = color; }
    void SetSubMesh(int subMesh) { m_subMesh = subMesh < 0 ? 0 : subMesh; }

    // A box of the given full size around center: 6 faces, 24 vertices, 12 triangles.
    void AddBox(Vector3 center, Vector3 size);
    // A box whose top slopes: full height at the back (-z), topRatio of it at the front (+z);
    // 0 makes a wedge of 5 faces. Same footprint as AddBox.
    void AddWedge(Vector3 center, Vector3 size, float topRatio = 0.0f);
    // A cylinder around the axis from 'from' to 'to', with flat caps: segments sides (at
    // least 3), 2 + segments faces.
    void AddCylinder(Vector3 from, Vector3 to, float radius, int segments = 12);
    // A flat rectangle facing up (+y) of size x by z around center, with UVs 0..1 over it.
    void AddQuad(Vector3 center, Vector2 size);

    int VertexCount() const { return static_cast<int>(m_vertices.size()); }
    int TriangleCount() const;
    // Writes everything added so far into mesh, replacing what it held.
    void WriteTo(Mesh& mesh) const;
    // A new mesh of that name holding everything added so far.
    Mesh* Build(std::string name) const;

private:
    // One flat face from its corners in order (clockwise seen from outside; 3 or 4 corners).
    void AddFace(const std::vector<Vector3>& corners, const std::vector<Vector2>& uvs = {});

    Matrix4x4 m_placement = Matrix4x4::Identity();
    Color m_color = Color::White();
    int m_subMesh = 0;
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uvs;
    std::vector<Color> m_colors;
    std::vector<std::vector<int32_t>> m_subMeshes;
};

}  // namespace Engine
