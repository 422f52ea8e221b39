#pragma once
#include <cstdint>
#include <memory>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "framework/trails/TrailDesc.h"
#include "framework/utils/CircularBuffer.h"

namespace VL::Trails {

// One camera-facing strip: a fixed-capacity history of points, oldest first. The strip has no
// mesh of its own: once a frame the batcher writes its live points straight into the combined
// mesh of its material (GenerateMesh), so a new strip (one per shot) makes no mesh and the
// geometry is written once.
class TrailMesh {
public:
    // Throws VL::Utils::CapacityError for a capacity of 0 or less.
    explicit TrailMesh(int32_t capacity);
    ~TrailMesh();
    TrailMesh(const TrailMesh&) = delete;
    TrailMesh& operator=(const TrailMesh&) = delete;

    // Withdraws the strip from this frame's batch, clears the history and drops it. Safe to
    // call twice.
    void Dispose();

    // The number of points whose age is below lifetime.
    int NumberOfActivePoints(float lifetime) const;

    // Appends the strip built from the history to `into`, a mesh being rewritten (the batcher's
    // with normals, texture coordinates and colours; a stream it left out is not written),
    // written in place there: two vertices a live point and the triangles between them. The
    // strip faces cameraForward, or the description's normalised ForwardOverride when it uses
    // one (per point with ForwardOverrideRelative). Fewer than two live points add nothing.
    // Sets activePointCount and where the strip landed in `into`.
    void GenerateMesh(const TrailDesc& desc, Engine::Vector3 cameraForward, Engine::Mesh& into);

    // The history, oldest first; adding to a full buffer drops the oldest point. Null once
    // disposed.
    std::unique_ptr<Utils::CircularBuffer<TrailPoint>> Points;
    // Points younger than the lifetime at the last rebuild.
    int activePointCount = 0;
    // The vertices and indices of sub-mesh 0 the last rebuild wrote, and the first of each in
    // the mesh it wrote them to.
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
    // True while this is the strip its trail feeds; false once it fades out.
    bool IsActiveTrail = false;
};

}  // namespace VL::Trails
