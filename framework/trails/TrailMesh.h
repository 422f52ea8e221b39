#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "framework/trails/TrailDesc.h"
#include "framework/utils/CircularBuffer.h"

namespace VL::Trails {

// One camera-facing strip: a fixed-capacity history of points, oldest first, and the mesh
// rebuilt from it every frame. The vertex, normal, texture-coordinate, colour and index arrays
// are sized once for the capacity N (2N vertices, 6N indices), so a rebuild never resizes them;
// the first vertexCount and indexCount of them hold the live points' strip, which the mesh is
// rewritten to in place (the slots beyond are neither written nor drawn).
class TrailMesh {
public:
    // Throws VL::Utils::CapacityError for a capacity of 0 or less.
    explicit TrailMesh(int32_t capacity);
    ~TrailMesh();
    TrailMesh(const TrailMesh&) = delete;
    TrailMesh& operator=(const TrailMesh&) = delete;

    // Destroys the mesh (at the end of the frame), clears the history and drops it. Safe to
    // call twice.
    void Dispose();

    // The number of points whose age is below lifetime.
    int NumberOfActivePoints(float lifetime) const;

    // Rebuilds the mesh from the history. The strip faces cameraForward, or the description's
    // normalised ForwardOverride when it uses one (per point with ForwardOverrideRelative).
    // Fewer than two live points leave the mesh empty.
    void GenerateMesh(const TrailDesc& desc, Engine::Vector3 cameraForward);

    // The history, oldest first; adding to a full buffer drops the oldest point. Null once
    // disposed.
    std::unique_ptr<Utils::CircularBuffer<TrailPoint>> Points;
    // The strip's own mesh, rewritten in place every frame.
    Engine::Handle<Engine::Mesh> Mesh;
    std::vector<Engine::Vector3> verticies;
    std::vector<Engine::Vector3> normals;
    std::vector<Engine::Vector2> uvs;
    std::vector<Engine::Color> colors;
    std::vector<int32_t> indicies;
    // Points younger than the lifetime at the last rebuild.
    int activePointCount = 0;
    // The vertices and indices of the arrays the last rebuild filled.
    int vertexCount = 0;
    int indexCount = 0;
    // True while this is the strip its trail feeds; false once it fades out.
    bool IsActiveTrail = false;
};

}  // namespace VL::Trails
