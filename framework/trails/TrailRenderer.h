#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace VL::Trails {

class TrailMesh;

// The batcher shared by every trail: strips submitted in a frame are grouped by material, and
// each material's strips are combined into one mesh drawn once (Graphics::DrawMesh) at the
// identity placement. Each material keeps its combined mesh from frame to frame, rewritten in
// place (the strips are already in world space, so they are copied as they stand), until the
// last trail goes. It relies on every trail's per-frame step running before any trail's late
// step in the same frame. Main thread only.
class TrailRenderer {
public:
    // Reference counting by the trail components: the first Acquire creates the material map;
    // the last Release destroys the combined meshes and drops the map.
    static void Acquire();
    static void Release();

    // Submits a strip for this frame's batch under material. The first strip ever submitted
    // fixes the layer of every batch (s_Layer); it is never reset.
    static void Render(TrailMesh* strip, Engine::Material* material, int32_t layer);

    // The start-of-frame step: the first trail to run in a frame opens the frame's batch.
    static void BeginFrame();
    // The end-of-frame step: draws the batch once per frame.
    static void EndFrame();

    // Draws every material's strips as one combined mesh each, in the order the materials were
    // first submitted, and empties the lists (the materials and their meshes stay in the map).
    // A material without strips this frame is not drawn.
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
    struct Batch {
        Engine::Handle<Engine::Material> material;
        const Engine::Material* key = nullptr;
        std::vector<TrailMesh*> strips;
        Engine::Handle<Engine::Mesh> combined;
    };

    static std::unique_ptr<std::vector<Batch>> s_TrailsToRender;
    static bool s_WillRender;
    static int32_t s_Layer;
    static int s_UseCount;
};

}  // namespace VL::Trails
