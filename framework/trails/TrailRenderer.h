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
// meshes last until the last trail goes. The draws are made in the late step, but the meshes
// are written only when something reads the frame's draws (RenderWorld::MeshDraws, which a
// window collects every frame), so a headless run never builds them. It relies on every
// trail's per-frame step running before any trail's late step in the same frame. Main thread
// only.
class TrailRenderer {
public:
    // Reference counting by the trail components: the first Acquire creates the material map;
    // the last Release destroys the combined meshes and drops the map.
    static void Acquire();
    static void Release();

    // Submits a strip for this frame's batch under material, to be built with look facing
    // cameraForward (see TrailMesh::GenerateMesh) when the batch's mesh is written. look
    // belongs to the strip's trail, which outlives the strip. The first strip of a frame drops
    // what earlier frames left in the lists. The first strip ever submitted fixes the layer of
    // every batch (s_Layer); it is never reset.
    static void Render(TrailMesh* strip, Engine::Material* material, int32_t layer, const TrailDesc& look,
                       Engine::Vector3 cameraForward);

    // The start-of-frame step: the first trail to run in a frame opens the frame's batch.
    static void BeginFrame();
    // The end-of-frame step: draws the batch once per frame.
    static void EndFrame();

    // Draws every material's combined mesh for this frame, in the order the materials were
    // first submitted, and leaves the writing of the meshes to WriteMeshes when the frame's
    // draws are read. A material without strips this frame is not drawn.
    static void RenderTrails();
    // Writes the strips drawn this frame into their materials' meshes and empties the lists
    // (the materials and their meshes stay in the map). Nothing once written, or once the
    // frame is over.
    static void WriteMeshes();
    // Draws mesh with material for this frame at the identity placement on the batch layer.
    static void RenderMesh(Engine::Mesh* mesh, Engine::Material* material);
    // Destroys the combined meshes.
    static void DestroyMeshes();

    // Drops a strip from this frame's lists (a disposed strip is never drawn).
    static void Forget(const TrailMesh* strip);

    static int32_t Layer() { return s_Layer; }
    static int UseCount() { return s_UseCount; }
    // The materials seen so far, in insertion order, with the number of strips waiting to be
    // written.
    static std::vector<std::pair<Engine::Material*, int>> Pending();
    // The materials' combined meshes, in the map's order (null for a material never drawn),
    // written first (WriteMeshes).
    static std::vector<Engine::Mesh*> CombinedMeshes();

    // Process-wide state outlives each test's engine: tests start from a clean batcher.
    static void ResetForTests();

private:
    // Empties the lists when they were filled in an earlier frame.
    static void DropEarlierFrames();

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
        // Drawn this frame and not yet written.
        bool unwritten = false;
    };

    static std::unique_ptr<std::vector<Batch>> s_TrailsToRender;
    static bool s_WillRender;
    // The frame the lists were filled in.
    static int64_t s_ListsFrame;
    static int32_t s_Layer;
    static int s_UseCount;
};

}  // namespace VL::Trails
