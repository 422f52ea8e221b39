#include "platform/desktop/WorldBackdrop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/Vector2.h"
#include "engine/render/Mesh.h"

namespace Desktop {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

float Orient(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Whether the corners share one value (none given counts as one for all); false for a list
// that does not match the vertices.
template <class T>
bool SameBits(const std::vector<T>& values, std::size_t vertexCount, const std::array<int32_t, 4>& corners) {
    if (values.empty()) return true;
    if (values.size() != vertexCount) return false;
    for (int k = 1; k < 4; ++k)
        if (std::memcmp(&values[static_cast<std::size_t>(corners[0])], &values[static_cast<std::size_t>(corners[k])], sizeof(T)) != 0)
            return false;
    return true;
}

// The point of normalised device coordinates (x, y, z) in the world; false at infinity.
bool Unproject(const Engine::Matrix4x4& worldFromClip, float x, float y, float z, Vector3& out) {
    const Vector4 p = worldFromClip * Vector4(x, y, z, 1.0f);
    if (!(std::fabs(p.w) > 1e-12f)) return false;
    out = Vector3(p.x / p.w, p.y / p.w, p.z / p.w);
    return true;
}

}  // namespace

std::optional<Backdrop> WorldBackdrop(const Engine::WorldDraw& draw, const Engine::WorldFrame& frame,
                                     int viewWidth, int viewHeight) {
    if (!draw.mesh || draw.transparent || !draw.texture.empty() || viewWidth <= 0 || viewHeight <= 0) return std::nullopt;
    const Engine::Mesh& mesh = *draw.mesh;
    if (draw.subMesh < 0 || draw.subMesh >= mesh.SubMeshCount()) return std::nullopt;
    const std::vector<int32_t>& triangles = mesh.GetTriangles(draw.subMesh);
    const std::vector<Vector3>& vertices = mesh.Vertices();
    if (triangles.size() != 6) return std::nullopt;
    for (int32_t index : triangles)
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) return std::nullopt;

    // The quad's corners in order round it: the first triangle's, with the second's own corner
    // put between the two corners the triangles share.
    int shared = 0, own = -1;
    for (int k = 3; k < 6; ++k) {
        if (triangles[k] == triangles[0] || triangles[k] == triangles[1] || triangles[k] == triangles[2])
            ++shared;
        else
            own = triangles[k];
    }
    if (shared != 2 || own < 0) return std::nullopt;
    std::array<int32_t, 4> corners{};
    for (int i = 0, n = 0; i < 3; ++i) {
        const int32_t here = triangles[i], next = triangles[(i + 1) % 3];
        corners[n++] = here;
        const auto inSecond = [&](int32_t v) { return v == triangles[3] || v == triangles[4] || v == triangles[5]; };
        if (inSecond(here) && inSecond(next)) corners[n++] = own;
    }
    if (!SameBits(mesh.Normals(), vertices.size(), corners) || !SameBits(mesh.Colors(), vertices.size(), corners))
        return std::nullopt;

    // The quad in the world, in coordinates of its own plane.
    std::array<Vector3, 4> world{};
    for (int k = 0; k < 4; ++k) world[k] = draw.model.MultiplyPoint(vertices[static_cast<std::size_t>(corners[k])]);
    Vector3 normal = Vector3::Cross(world[1] - world[0], world[2] - world[0]);
    const float area = normal.Magnitude();
    if (!(area > 0.0f) || !std::isfinite(area)) return std::nullopt;
    normal = normal * (1.0f / area);
    float size = 0.0f;
    for (int k = 1; k < 4; ++k) size = std::max(size, (world[k] - world[0]).Magnitude());
    if (std::fabs(Vector3::Dot(world[3] - world[0], normal)) > 1e-5f * size) return std::nullopt;
    const Vector3 u = (world[1] - world[0]).Normalized(), v = Vector3::Cross(normal, u);
    const auto flat = [&](Vector3 p) { return Vector2(Vector3::Dot(p - world[0], u), Vector3::Dot(p - world[0], v)); };
    std::array<Vector2, 4> quad{};
    for (int k = 0; k < 4; ++k) quad[k] = flat(world[k]);
    // Convex, and both triangles wound alike (else one of them would be culled).
    const float winding = Orient(quad[0], quad[1], quad[2]);
    for (int k = 0; k < 4; ++k)
        if (!(Orient(quad[k], quad[(k + 1) % 4], quad[(k + 2) % 4]) * winding > 0.0f)) return std::nullopt;
    const auto at = [&](int k) { return flat(draw.model.MultiplyPoint(vertices[static_cast<std::size_t>(triangles[k])])); };
    if (!(Orient(at(0), at(1), at(2)) * Orient(at(3), at(4), at(5)) > 0.0f)) return std::nullopt;

    // Each corner of the view, two pixels out, looks at the quad's inside between the near and
    // far planes. Depth and the inverse of the eye distance vary linearly across the screen over
    // a plane, and the quad is convex, so then every pixel between them does too.
    const Engine::Matrix4x4 worldFromClip = (frame.Projection() * frame.View()).Inverse();
    const float mx = 1.0f + 4.0f / static_cast<float>(viewWidth), my = 1.0f + 4.0f / static_cast<float>(viewHeight);
    const Vector2 screen[4] = {{-mx, -my}, {mx, -my}, {mx, my}, {-mx, my}};  // anticlockwise on the screen
    std::array<Vector2, 4> seen{};
    float eyeSide = 0.0f;
    for (int k = 0; k < 4; ++k) {
        Vector3 nearPoint, farPoint;
        if (!Unproject(worldFromClip, screen[k].x, screen[k].y, -1.0f, nearPoint) ||
            !Unproject(worldFromClip, screen[k].x, screen[k].y, 1.0f, farPoint))
            return std::nullopt;
        const Vector3 ray = farPoint - nearPoint;
        const float across = Vector3::Dot(ray, normal);
        if (!(std::fabs(across) > 1e-12f)) return std::nullopt;
        const float t = Vector3::Dot(world[0] - nearPoint, normal) / across;
        if (!(t > 1e-4f && t < 1.0f - 1e-4f)) return std::nullopt;
        seen[k] = flat(nearPoint + ray * t);
        eyeSide = Vector3::Dot(nearPoint - world[0], normal);
        for (int e = 0; e < 4; ++e)
            if (!(Orient(quad[e], quad[(e + 1) % 4], seen[k]) * winding > 0.0f)) return std::nullopt;
    }
    // The quad's front faces the eye: it winds anticlockwise on the screen when it winds as the
    // view's corners do in its plane; the renderer takes anticlockwise as the front of a
    // mirrored mesh, clockwise otherwise.
    const bool anticlockwise = Orient(seen[0], seen[1], seen[2]) * winding > 0.0f;
    if (anticlockwise != (draw.model.Determinant() < 0.0f)) return std::nullopt;

    // The colour, as the world shader works it out at a corner.
    const std::size_t first = static_cast<std::size_t>(corners[0]);
    Engine::Color c = draw.color * (mesh.Colors().empty() ? Engine::Color::White() : mesh.Colors()[first]);
    if (draw.lit && frame.HasLight()) {
        const Vector3 n = mesh.Normals().empty() ? Vector3::Up() : mesh.Normals()[first];
        const Engine::Matrix4x4 m = draw.model.Inverse().Transpose();
        const Vector3 turned(m[0] * n.x + m[4] * n.y + m[8] * n.z, m[1] * n.x + m[5] * n.y + m[9] * n.z,
                             m[2] * n.x + m[6] * n.y + m[10] * n.z);
        const float facing = std::max(Vector3::Dot(turned.Normalized(), -frame.LightDirection()), 0.0f);
        const Engine::Color light = frame.LightColor(), ambient = frame.Ambient();
        c.r *= ambient.r + light.r * facing;
        c.g *= ambient.g + light.g * facing;
        c.b *= ambient.b + light.b * facing;
    }
    Backdrop backdrop;
    // The near plane lies wholly on the eye's side: the ray from each of its corners crosses
    // the quad beyond it.
    const Vector3 up = eyeSide > 0.0f ? normal : -normal;
    backdrop.plane = Vector4(up.x, up.y, up.z, -Vector3::Dot(up, world[0]));
    std::array<uint8_t, 4>& stored = backdrop.colour;
    for (int i = 0; i < 4; ++i) {
        const float scaled = std::clamp(c[i], 0.0f, 1.0f) * 255.0f;
        if (!std::isfinite(scaled)) return std::nullopt;
        // Float arithmetic in another order moves a channel by far less than this.
        if (std::fabs(scaled - std::floor(scaled) - 0.5f) < 0.02f) return std::nullopt;
        stored[static_cast<std::size_t>(i)] = static_cast<uint8_t>(std::floor(scaled + 0.5f));
    }
    return backdrop;
}

}  // namespace Desktop
