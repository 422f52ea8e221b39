/*
 * Builds one stretch of road as a single mesh with three submeshes: the surface with its verges,
 * the painted marks, and the objects scattered beside it. Create gives each submesh its own
 * material. Sizes come from the style, centred on the origin with the road running along z, and
 * its seed alone drives the random draws, so the same style gives the same chunk.
 */
#include "game/models/RoadChunkModel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// A small reproducible source of its own: the same seed gives the same roadside.
class Scatter {
public:
    explicit Scatter(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    float Next() {
        m_state = m_state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 fit a float exactly, so the result can be 0 but never
        // reaches 1.
        return static_cast<float>(m_state >> 8) / 16777216.0f;
    }
    float Range(float min, float max) { return min + (max - min) * Next(); }

private:
    uint32_t m_state;
};

// Rocks and trees draw one more number than posts and barrels, so adding or removing a draw here
// changes everything placed after it.
void AddRoadsideObject(Engine::MeshBuilder& b, Scatter& scatter, Vector3 at) {
    // Next stays below 1, so this gives 0 to 3, and 3 falls to the default case.
    const int kind = static_cast<int>(scatter.Next() * 4.0f);
    switch (kind) {
        case 0: {  // a rock
            const float s = scatter.Range(0.8f, 2.2f);
            b.SetColor(Color(0.45f, 0.43f, 0.4f, 1.0f));
            b.AddWedge(at + Vector3(0.0f, s * 0.35f, 0.0f), {s, s * 0.7f, s * 1.2f}, 0.5f);
            break;
        }
        case 1:  // a marker post
            b.SetColor(Color(0.9f, 0.9f, 0.9f, 1.0f));
            b.AddBox(at + Vector3(0.0f, 0.6f, 0.0f), {0.2f, 1.2f, 0.2f});
            b.SetColor(Color(0.9f, 0.3f, 0.1f, 1.0f));
            // Slightly wider than the post, so the band shows around it instead of sharing its
            // faces.
            b.AddBox(at + Vector3(0.0f, 1.1f, 0.0f), {0.22f, 0.2f, 0.22f});
            break;
        case 2:  // a barrel
            b.SetColor(Color(0.7f, 0.35f, 0.1f, 1.0f));
            b.AddCylinder(at, at + Vector3(0.0f, 1.1f, 0.0f), 0.45f, 10);
            break;
        default: {  // a tree: a trunk and a crown
            const float h = scatter.Range(2.5f, 4.5f);
            b.SetColor(Color(0.4f, 0.27f, 0.15f, 1.0f));
            b.AddCylinder(at, at + Vector3(0.0f, h * 0.5f, 0.0f), 0.2f, 6);
            b.SetColor(Color(0.2f, 0.5f, 0.2f, 1.0f));
            b.AddWedge(at + Vector3(0.0f, h * 0.7f, 0.0f), {h * 0.5f, h * 0.6f, h * 0.5f}, 0.3f);
            break;
        }
    }
}

}  // namespace

Engine::Mesh* RoadChunkModel::Build(const RoadChunkStyle& style) {
    const float length = std::max(1.0f, style.length);
    const float half = std::max(1.0f, style.width) * 0.5f;
    Engine::MeshBuilder b;

    // The surface, the verges and the edge lines reach kSeamOverlap past both ends, under the
    // next chunk's, so that no crack opens where two chunks meet.
    const float laid = length + 2.0f * kSeamOverlap;
    b.SetSubMesh(kSurfaceSubMesh);
    b.SetColor(Color(0.22f, 0.22f, 0.24f, 1.0f));
    b.AddQuad({0.0f, 0.0f, 0.0f}, {half * 2.0f, laid});
    b.SetColor(Color(0.35f, 0.5f, 0.25f, 1.0f));
    // Centred half a verge beyond the road's edge so the two meet, and set slightly lower than the
    // road.
    for (float side : {-1.0f, 1.0f}) b.AddQuad({side * (half + kVerge * 0.5f), -0.02f, 0.0f}, {kVerge, laid});

    b.SetSubMesh(kMarksSubMesh);
    // The lift keeps the marks from lying in the same plane as the surface and flickering.
    constexpr float kLift = 0.01f, kLine = 0.25f, kDash = 3.0f, kGap = 2.25f;
    b.SetColor(Color(0.95f, 0.95f, 0.9f, 1.0f));
    for (float side : {-1.0f, 1.0f}) b.AddQuad({side * (half - kLine), kLift, 0.0f}, {kLine, laid});
    // The dashes repeat every kDash + kGap, so chunks laid end to end continue the pattern.
    b.SetColor(Color(0.95f, 0.8f, 0.2f, 1.0f));
    // Only whole dashes are laid; the small tolerance keeps one that ends exactly at the chunk's
    // end. The period is 5.25, so a length of 21 holds four dashes and ends with a full gap, ready
    // for the next chunk's first dash.
    for (float z = -length * 0.5f; z + kDash <= length * 0.5f + 1e-3f; z += kDash + kGap)
        b.AddQuad({0.0f, kLift, z + kDash * 0.5f}, {kLine, kDash});

    b.SetSubMesh(kRoadsideSubMesh);
    Scatter scatter(style.seed);
    // Both sides draw from one sequence, so the second side depends on how many numbers the first
    // used. Two units stay free at each end, and a chunk of length 4 or less gets no objects.
    for (float side : {-1.0f, 1.0f})
        for (float z = -length * 0.5f + 2.0f; z < length * 0.5f - 2.0f; z += scatter.Range(4.0f, 9.0f)) {
            // Keeps the object's centre at least 2 from the road's edge and from the verge's outer
            // edge.
            const float x = side * (half + scatter.Range(2.0f, kVerge - 2.0f));
            AddRoadsideObject(b, scatter, {x, 0.0f, z});
        }
    return b.Build("Road Chunk");
}

Engine::GameObject* RoadChunkModel::Create(const RoadChunkStyle& style, Engine::Transform* parent) {
    Engine::GameObject* chunk = Engine::GameObject::Create("Road Chunk", parent);
    auto* renderer = chunk->AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(Build(style));
    Engine::Material* surface = Engine::Material::Create("Road Surface", "Standard");
    surface->SetMainColor(Color::White());
    Engine::Material* marks = Engine::Material::Create("Road Marks", "Standard");
    marks->SetMainColor(Color::White());
    Engine::Material* roadside = Engine::Material::Create("Roadside", "Standard");
    roadside->SetMainColor(Color::White());
    // The order must agree with the submesh numbers used in Build.
    renderer->SetSharedMaterials({surface, marks, roadside});
    return chunk;
}
