#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace Engine {

class Camera;
class Material;
class Mesh;
class RenderWorld;

// A vertex of the geometry made for one frame (ribbons, billboards, sprites), in world space.
struct WorldVertex {
    Vector3 position;
    Vector2 uv;
    Color color = Color::White();
};

// One thing to draw: a sub-mesh of a mesh placed by a matrix, or a range of the frame's own
// geometry (mesh null), with what its material says. The desktop window compares frames by the
// fields that reach the picture (Desktop::WorldDamage::Sign): a new field fails its build until
// it is signed there or named as one that reaches none.
struct WorldDraw {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    Matrix4x4 model = Matrix4x4::Identity();
    // The range in WorldFrame::Indices() when mesh is null.
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // The material's main colour (white without a material or a colour), main texture ("" for
    // none) and its tiling (x, y) and offset (z, w).
    Color color = Color::White();
    std::string texture;
    Vector4 textureScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    int queue = 2000;
    // Blended over what is drawn (and not writing depth); additive adds its colour instead.
    bool transparent = false;
    bool additive = false;
    // Meshes are lit by the frame's light; the frame's own geometry is drawn in its colours.
    bool lit = true;
    // Distance from the camera to the centre of its box, along the view.
    float distance = 0.0f;
    int64_t sourceId = 0;  // instance id of the game object, 0 for a DrawMesh call
};

// What one camera sees in one frame, ready for a backend: its matrices, the light, and the
// draws in drawing order. Collect walks the render world's registry of enabled renderers with
// one view volume, so its cost follows the renderers, never the rest of the scene. Headless
// runs never collect.
//
// Order: opaque draws (queue up to 2500) by queue, then nearest first; then transparent ones
// by queue, then farthest first. A material is transparent when its queue is above 2500;
// ribbons, billboards and sprites without a material take the transparent queue 3000. A
// shader whose name holds "Additive" adds its colour.
class WorldFrame {
public:
    static constexpr int kLastOpaqueQueue = 2500;

    void Collect(const Camera& camera, const RenderWorld& world);
    void Clear();

    const std::vector<WorldDraw>& Draws() const { return m_draws; }
    const std::vector<WorldVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    const Matrix4x4& View() const { return m_view; }
    const Matrix4x4& Projection() const { return m_projection; }
    Vector3 EyePosition() const { return m_eye; }

    // The first enabled directional light on an active object lights the meshes: toward
    // LightDirection (unit, world space) with its colour times its intensity, plus Ambient.
    // Without one, HasLight is false and meshes show their plain colours.
    bool HasLight() const { return m_hasLight; }
    Vector3 LightDirection() const { return m_lightDirection; }
    Color LightColor() const { return m_lightColor; }
    Color Ambient() const { return m_ambient; }
    void SetAmbient(Color ambient) { m_ambient = ambient; }

    // Renderers looked at and renderers in view, in the last Collect.
    int Considered() const { return m_considered; }
    int Visible() const { return m_visible; }

private:
    struct Look;
    void AddRibbon(const Look& look, const std::vector<Vector3>& points, float startWidth, float endWidth,
                   Color startColor, Color endColor, WorldDraw draw);
    void AddQuad(const Vector3 corners[4], Vector4 uv, Color color);
    WorldDraw Styled(const Material* material, int defaultQueue) const;

    std::vector<WorldDraw> m_draws;
    std::vector<WorldVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    Matrix4x4 m_view = Matrix4x4::Identity();
    Matrix4x4 m_projection = Matrix4x4::Identity();
    Vector3 m_eye;
    bool m_hasLight = false;
    Vector3 m_lightDirection{0.0f, -1.0f, 0.0f};
    Color m_lightColor = Color::White();
    Color m_ambient{0.4f, 0.4f, 0.4f, 1.0f};
    int m_considered = 0;
    int m_visible = 0;
};

}  // namespace Engine
