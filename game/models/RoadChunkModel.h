#pragma once
#include <cstdint>
#include <vector>

namespace Engine {
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace Engine

// The look of a piece of road: the road runs along z, centred on x = 0, the surface at y = 0.
struct RoadChunkStyle {
    // Along the road; six lanes of 10.5 by default.
    float length = 63.0f;
    // Across the road: the lane grid's width.
    float width = 19.0f;
    // Picks the roadside objects; the same seed always gives the same chunk.
    uint32_t seed = 1;
};

// Builds road chunks of three sub-meshes with vertex colours: 0 the surface (asphalt with a
// verge on each side, UVs over the road for a texture), 1 the lane marks (edge lines and a
// dashed line between the two slots of each lane, just above the surface), 2 the roadside
// objects (rocks, posts, barrels and trees beyond the verges).
class RoadChunkModel {
public:
    static constexpr int kSurfaceSubMesh = 0;
    static constexpr int kMarksSubMesh = 1;
    static constexpr int kRoadsideSubMesh = 2;
    // Width of grass verge on each side of the road.
    static constexpr float kVerge = 14.0f;
    // How far the surface, verges and edge lines reach past each end of the chunk.
    static constexpr float kSeamOverlap = 0.1f;

    // A new mesh of the style, owned by the asset store until destroyed.
    static Engine::Mesh* Build(const RoadChunkStyle& style);
    // Build(style), made once per style and shared by every chunk of that style: an arena
    // loads its road scenes again for every battle, and each chunk's own mesh would stay in
    // the asset store until the program ends. Made again when the store freed it.
    static Engine::Mesh* SharedMesh(const RoadChunkStyle& style);
    // The three materials every chunk draws with (surface, marks, roadside), made once alike.
    static std::vector<Engine::Material*> SharedMaterials();
    // A game object "Road Chunk" drawing SharedMesh(style) with SharedMaterials(), one material
    // per sub-mesh. Code that changes a chunk's look changes its renderer's own copy of a
    // material (Renderer::Material), never the shared ones.
    static Engine::GameObject* Create(const RoadChunkStyle& style, Engine::Transform* parent = nullptr);
};
