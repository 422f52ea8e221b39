/*
 * Turns what one camera sees into a sorted list of draws plus shared vertex and index vectors.
 * Collect empties the previous result, reads the camera, picks the light, then walks the
 * registered renderers and the queued mesh draws, dropping those out of view. Styled starts each
 * draw from its material; meshes are kept by pointer, while ribbons, sprites and particles become
 * world-space triangles through AddRibbon and AddQuad. Draws refer to those triangles by index
 * range, so the final sort moves draws without touching geometry.
 */
#include "engine/render/WorldFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Sprite.h"

namespace Engine {

// The camera's placement, read once per Collect.
struct WorldFrame::Look {
    Vector3 eye;
    Vector3 forward;
    Vector3 right;
    Vector3 up;
    bool orthographic = false;
};

namespace {

Color Mix(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

}  // namespace

// Empties draws and geometry together, since the draws' index ranges point into these vectors. The
// matrices, light and ambient colour keep their values.
void WorldFrame::Clear() {
    m_draws.clear();
    m_vertices.clear();
    m_indices.clear();
    m_considered = 0;
    m_visible = 0;
}

// Leaves geometry and distance to the caller. A material's queue replaces a default up to 2500 but
// can only raise a later one: with a default of 3000, a material queue of 2000 gives 3000 and 3100
// gives 3100.
WorldDraw WorldFrame::Styled(const Material* material, int defaultQueue) const {
    WorldDraw draw;
    draw.queue = defaultQueue;
    if (!material) {
        draw.transparent = draw.queue > kLastOpaqueQueue;
        return draw;
    }
    if (material->HasProperty(Material::kColorProperty)) draw.color = material->MainColor();
    draw.texture = material->MainTexture();
    const Vector2 scale = material->GetTextureScale(Material::kMainTextureProperty);
    const Vector2 offset = material->GetTextureOffset(Material::kMainTextureProperty);
    draw.textureScaleOffset = Vector4(scale.x, scale.y, offset.x, offset.y);
    // Geometry of the frame's own takes at least the transparent queue unless its material
    // asks for a later one.
    draw.queue = defaultQueue > kLastOpaqueQueue ? std::max(defaultQueue, material->RenderQueue()) : material->RenderQueue();
    draw.transparent = draw.queue > kLastOpaqueQueue;
    draw.additive = material->ShaderName().find("Additive") != std::string::npos;
    // The sort looks at transparency before the queue, so an additive draw with queue 2000 still
    // comes after every opaque draw.
    if (draw.additive) draw.transparent = true;
    return draw;
}

// The corners must run bottom left, top left, top right, bottom right to match the uv order.
// Indices count from the start of the shared vertex vector: with 8 vertices already there, the
// triangles are 8, 9, 10 and 8, 10, 11.
void WorldFrame::AddQuad(const Vector3 corners[4], Vector4 uv, Color color) {
    const auto base = static_cast<uint32_t>(m_vertices.size());
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    for (int i = 0; i < 4; ++i) m_vertices.push_back(WorldVertex{corners[i], uvs[i], color});
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Builds a strip with two vertices per point and stores the draw itself; fewer than two points, or
// no length, store nothing.
void WorldFrame::AddRibbon(const Look& look, const std::vector<Vector3>& points, float startWidth, float endWidth,
                           Color startColor, Color endColor, WorldDraw draw) {
    if (points.size() < 2) return;
    std::vector<float> along(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    const float length = along.back();
    // Guards the division by length below; written this way round it also turns away NaN.
    if (!(length > 0.0f)) return;
    draw.firstIndex = static_cast<uint32_t>(m_indices.size());
    const auto base = static_cast<uint32_t>(m_vertices.size());
    Vector3 lastSide = look.right;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A share of the length, not of the point count: points at 0, 1 and 4 units get 0, 0.25
        // and 1, so a width going from 1 to 3 is 1.5 at the middle one.
        const float t = along[i] / length;
        // Runs from the previous point to the next, which evens out a bend; at the ends the point
        // itself stands in for the missing neighbour.
        const Vector3 tangent = points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1];
        const Vector3 view = look.orthographic ? look.forward : points[i] - look.eye;
        // Across the line and across the view: the ribbon shows its full width to the camera.
        Vector3 side = Vector3::Cross(tangent, view);
        // The cross product vanishes where the line runs straight along the view, leaving no
        // direction to normalise; the previous side, or the camera's right at first, is used
        // instead.
        side = side.SqrMagnitude() > 1e-12f ? side.Normalized() : lastSide;
        lastSide = side;
        const float half = 0.5f * (startWidth + (endWidth - startWidth) * t);
        const Color color = Mix(startColor, endColor, t);
        m_vertices.push_back(WorldVertex{points[i] - side * half, {t, 0.0f}, color});
        m_vertices.push_back(WorldVertex{points[i] + side * half, {t, 1.0f}, color});
        if (i == 0) continue;
        // First vertex of the previous point; its pair and the current pair (a + 2, a + 3) close
        // one quad.
        const uint32_t a = base + static_cast<uint32_t>(2 * (i - 1));
        m_indices.insert(m_indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    draw.indexCount = static_cast<uint32_t>(m_indices.size()) - draw.firstIndex;
    draw.lit = false;
    m_draws.push_back(std::move(draw));
}

void WorldFrame::Collect(const Camera& camera, const RenderWorld& world) {
    Clear();
    const Transform* eye = camera.GetTransform();
    Look look{eye->Position(), eye->Forward(), eye->Right(), eye->Up(), camera.Orthographic()};
    m_eye = look.eye;
    m_view = camera.WorldToCameraMatrix();
    m_projection = camera.ProjectionMatrix();
    // One view volume for the whole walk.
    const Frustum frustum = Frustum::FromMatrix(m_projection * m_view);

    // Only the flag is reset: direction and colour keep older values, so HasLight has to be
    // checked before they are used.
    m_hasLight = false;
    for (const Handle<Light>& h : world.Lights()) {
        const Light* light = h.Get();
        if (!light || !light->IsActiveAndEnabled() || light->Type() != LightType::Directional) continue;
        m_hasLight = true;
        m_lightDirection = light->GetTransform()->Forward().Normalized();
        const Color c = light->GetColor();
        const float i = light->Intensity();
        m_lightColor = Color(c.r * i, c.g * i, c.b * i, 1.0f);
        break;
    }

    // Depth along the view direction, not straight-line distance: a point 3 ahead and 4 to the
    // side gives 3, and one behind the eye is negative.
    auto depthOf = [&](Vector3 point) { return Vector3::Dot(point - look.eye, look.forward); };
    for (const Handle<Renderer>& h : world.Renderers()) {
        Renderer* renderer = h.Get();
        // Counted before any test, empty handles included; m_visible counts what passes the
        // frustum test, even if it then yields no draw.
        ++m_considered;
        if (!renderer || !renderer->IsActiveAndEnabled()) continue;
        const GameObject* object = renderer->GetGameObject();
        if (!camera.DrawsLayer(object->Layer())) continue;
        const Bounds bounds = renderer->GetBounds();
        if (!frustum.Intersects(bounds)) continue;
        ++m_visible;
        const float distance = depthOf(bounds.center);
        const int64_t id = object->InstanceId();

        if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer)) {
            const Mesh* mesh = meshRenderer->Mesh();
            if (!mesh) continue;
            const std::vector<Material*> materials = renderer->SharedMaterials();
            const Matrix4x4 model = renderer->GetTransform()->LocalToWorldMatrix();
            // With fewer materials than sub-meshes the last one is reused: two materials over
            // three sub-meshes are taken as 0, 1, 1.
            for (int s = 0; s < mesh->SubMeshCount(); ++s) {
                if (mesh->GetTriangles(s).empty()) continue;
                const Material* material =
                    materials.empty() ? nullptr : materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)];
                WorldDraw draw = Styled(material, Material::kGeometryQueue);
                draw.mesh = mesh;
                draw.subMesh = s;
                draw.model = model;
                draw.distance = distance;
                draw.sourceId = id;
                m_draws.push_back(std::move(draw));
            }
        } else if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
            WorldDraw draw = Styled(renderer->SharedMaterial(), Material::kTransparentQueue);
            draw.distance = distance;
            draw.sourceId = id;
            AddRibbon(look, line->WorldPositions(), line->StartWidth(), line->EndWidth(),
                      line->StartColor(), line->EndColor(), std::move(draw));
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(renderer)) {
            // Newest first, from the object itself: the start of a trail is where the object is.
            std::vector<Vector3> points{trail->GetTransform()->Position()};
            // Stored points are oldest first, hence the reverse walk. Near-duplicates are skipped
            // because the newest point can lie exactly where the object is.
            for (auto it = trail->Points().rbegin(); it != trail->Points().rend(); ++it)
                if (Vector3::Distance(it->position, points.back()) > 1e-5f) points.push_back(it->position);
            WorldDraw draw = Styled(renderer->SharedMaterial(), Material::kTransparentQueue);
            draw.distance = distance;
            draw.sourceId = id;
            AddRibbon(look, points, trail->StartWidth(), trail->EndWidth(), trail->StartColor(), trail->EndColor(), std::move(draw));
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer)) {
            if (sprite->Sprite().empty()) continue;
            WorldDraw draw = Styled(renderer->SharedMaterial(), Material::kTransparentQueue);
            Vector4 uv{0.0f, 0.0f, 1.0f, 1.0f};
            // Replaces the material's texture. A sprite the registry does not know is drawn whole,
            // with its name as the texture name.
            draw.texture = sprite->Sprite();
            if (const Engine::Sprite* known = SpriteRegistry::Find(sprite->Sprite())) {
                uv = known->uv;
                if (!known->texture.empty()) draw.texture = known->texture;
            }
            // Swapping uv edges mirrors the picture and leaves the corners alone: flipping x turns
            // (0, 0, 0.5, 1) into (0.5, 0, 0, 1).
            if (sprite->FlipX()) std::swap(uv.x, uv.z);
            if (sprite->FlipY()) std::swap(uv.y, uv.w);
            const Transform* t = sprite->GetTransform();
            const float hx = sprite->Size().x * 0.5f, hy = sprite->Size().y * 0.5f;
            const Vector3 corners[4] = {t->TransformPoint({-hx, -hy, 0.0f}), t->TransformPoint({-hx, hy, 0.0f}),
                                        t->TransformPoint({hx, hy, 0.0f}), t->TransformPoint({hx, -hy, 0.0f})};
            draw.firstIndex = static_cast<uint32_t>(m_indices.size());
            AddQuad(corners, uv, sprite->GetColor());
            draw.indexCount = 6;
            draw.lit = false;
            draw.distance = distance;
            draw.sourceId = id;
            m_draws.push_back(std::move(draw));
        } else if (dynamic_cast<ParticleSystemRenderer*>(renderer)) {
            const ParticleSystem* system = object->GetComponent<ParticleSystem>();
            if (!system || system->Particles().empty()) continue;
            WorldDraw draw = Styled(renderer->SharedMaterial(), Material::kTransparentQueue);
            draw.firstIndex = static_cast<uint32_t>(m_indices.size());
            // All particles go into one draw with one distance, so they are not sorted among
            // themselves and keep their stored order.
            for (const Particle& p : system->Particles()) {
                const Vector3 c = system->WorldPosition(p);
                const Vector3 r = look.right * (p.size * 0.5f), u = look.up * (p.size * 0.5f);
                const Vector3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
                AddQuad(corners, {0.0f, 0.0f, 1.0f, 1.0f}, p.color);
            }
            draw.indexCount = static_cast<uint32_t>(m_indices.size()) - draw.firstIndex;
            draw.lit = false;
            draw.distance = distance;
            draw.sourceId = id;
            m_draws.push_back(std::move(draw));
        }
    }

    const Camera* self = &camera;
    for (const MeshDraw& d : world.MeshDraws()) {
        const Mesh* mesh = d.mesh.Get();
        if (!mesh || mesh->GetTriangles(d.subMeshIndex).empty() || !camera.DrawsLayer(d.layer)) continue;
        // A mesh draw that names a camera appears only in that camera's frame.
        if (d.camera && d.camera.Get() != self) continue;
        const Bounds bounds = Renderer::TransformBounds(d.matrix, mesh->GetBounds());
        if (!frustum.Intersects(bounds)) continue;
        WorldDraw draw = Styled(d.material.Get(), Material::kGeometryQueue);
        draw.mesh = mesh;
        draw.subMesh = d.subMeshIndex;
        draw.model = d.matrix;
        draw.distance = depthOf(bounds.center);
        m_draws.push_back(std::move(draw));
    }

    // Being stable, the sort keeps equal draws in the order collected, such as the sub-meshes of
    // one mesh, which share a distance. Two transparent draws of queue 3000 at distances 5 and 12
    // come out as 12, then 5.
    std::stable_sort(m_draws.begin(), m_draws.end(), [](const WorldDraw& a, const WorldDraw& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.transparent ? a.distance > b.distance : a.distance < b.distance;
    });
}

}  // namespace Engine
