#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "framework/trails/TrailDesc.h"

namespace VL::Trails {

class TrailMesh;

// The batcher shared by every trail: strips submitted in a frame are grouped by material, and
// each material's strips are written into one mesh drawn once (Graphics::DrawMesh) at the
// identity placement. Each material keeps its combined mesh from frame to frame, rewritten in
// place: every strip's live points are written straight into it (they are already in world
// space), in the order the strips were submitted, so a strip needs no mesh of its own. The
// meshes last until the last trail goes. It relies on every trail's per-frame step running
// before any trail's late step in the same frame. Main thread only.
class TrailRenderer {
public:
    // Reference counting by the trail components: the first Acquire creates the material map;
    // the last Release destroys the combined meshes and drops the map.
    static void Acquire();
    static void Release();

    // Submits a strip for this frame's batch under material, to be built with look facing
    // cameraForward (see TrailMesh::GenerateMesh) when the batch is drawn. look belongs to the
    // strip's trail, which outlives the strip. The first strip ever submitted fixes the layer
    // of every batch (s_Layer); it is never reset.
    static void Render(TrailMesh* strip, Engine::Material* material, int32_t layer, const TrailDesc& look,
                       Engine::Vector3 cameraForward);

    // The start-of-frame step: the first trail to run in a frame opens the frame's batch.
    static void BeginFrame();
    // The end-of-frame step: draws the batch once per frame.
    static void EndFrame();

    // Writes every material's strips into its combined mesh and draws it, in the order the
    // materials were first submitted, and empties the lists (the materials and their meshes
    // stay in the map). A material without strips this frame is not drawn.
    static void RenderTrails();
    // Draws mesh with material for this frame at the identity placement on the batch layer.
    static void RenderMesh(Engine::Mesh* mesh, Engine::Material* material);
    // Destroys the combined meshes.
    static void DestroyMeshes();

    // Drops a strip from this frame's lists (a disposed strip is never drawn).
    static void Forget(const TrailMesh* strip);

    static int32_t Layer() { return s_Layer; }
    static int UseCount() { return s_UseCount; }
    // The materials seen so far, in insertion order, with the number of strips waiting.
    static std::vector<std::pair<Engine::Material*, int>> Pending();
    // The materials' combined meshes, in the map's order (null for a material never drawn).
    static std::vector<Engine::Mesh*> CombinedMeshes();

    // Process-wide state outlives each test's engine: tests start from a clean batcher.
    static void ResetForTests();

private:
    struct Submission {
        TrailMesh* strip = nullptr;
        const TrailDesc* look = nullptr;
        Engine::Vector3 facing;
    };
    struct Batch {
        Engine::Handle<Engine::Material> material;
        const Engine::Material* key = nullptr;
        std::vector<Submission> strips;
        Engine::Handle<Engine::Mesh> combined;
    };

    static std::unique_ptr<std::vector<Batch>> s_TrailsToRender;
    static bool s_WillRender;
    static int32_t s_Layer;
    static int s_UseCount;
};

}  // namespace VL::Trails
