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
// identity placement. The combined meshes of a frame are destroyed at the start of the next
// one, once that frame has been drawn. It relies on every trail's per-frame step running
// before any trail's late step in the same frame. Main thread only.
class TrailRenderer {
public:
    // Reference counting by the trail components: the first Acquire creates the material map
    // and the destroy list; the last Release destroys the pending meshes and drops both.
    static void Acquire();
    static void Release();

    // Submits a strip for this frame's batch under material. The first strip ever submitted
    // fixes the layer of every batch (s_Layer); it is never reset.
    static void Render(TrailMesh* strip, Engine::Material* material, int32_t layer);

    // The start-of-frame step: when the last batch was drawn, destroys its meshes. Only the
    // first trail to run in a frame finds anything to do.
    static void BeginFrame();
    // The end-of-frame step: draws the batch once per frame.
    static void EndFrame();

    // Draws every material's strips as one combined mesh each, in the order the materials were
    // first submitted, and empties the lists (the materials stay in the map).
    static void RenderTrails();
    // Draws mesh with material for this frame at the identity placement on the batch layer.
    static void RenderMesh(Engine::Mesh* mesh, Engine::Material* material);
    // Destroys the meshes drawn in the previous frame.
    static void DestroyMeshes();

    // Drops a strip from this frame's lists (a disposed strip is never drawn).
    static void Forget(const TrailMesh* strip);

    static int32_t Layer() { return s_Layer; }
    static int UseCount() { return s_UseCount; }
    // The materials seen so far, in insertion order, with the number of strips waiting.
    static std::vector<std::pair<Engine::Material*, int>> Pending();
    // The combined meshes waiting to be destroyed.
    static std::vector<Engine::Mesh*> MeshesToDestroy();

    // Process-wide state outlives each test's engine: tests start from a clean batcher.
    static void ResetForTests();

private:
    struct Batch {
        Engine::Handle<Engine::Material> material;
        const Engine::Material* key = nullptr;
        std::vector<TrailMesh*> strips;
    };

    static std::unique_ptr<std::vector<Batch>> s_TrailsToRender;
    static std::unique_ptr<std::vector<Engine::Handle<Engine::Mesh>>> s_MeshesToDestroy;
    static bool s_WillRender;
    static int32_t s_Layer;
    static int s_UseCount;
};

}  // namespace VL::Trails
