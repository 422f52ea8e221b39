#pragma once
#include <cstdint>

namespace Engine {
class GameObject;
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

    static Engine::Mesh* Build(const RoadChunkStyle& style);
    // A game object "Road Chunk" drawing Build(style) with one material per sub-mesh.
    static Engine::GameObject* Create(const RoadChunkStyle& style, Engine::Transform* parent = nullptr);
};
