/*
 * Draws the strips of all trails with one combined mesh per batch, grouped by material. Render
 * queues strips during the trails' Update, the first EndFrame after that issues the draws, and
 * WriteMeshes fills the meshes later, when the render world runs the deferred write. All state is
 * static and shared; the list of batches exists from the first Acquire to the last Release, and
 * while it is null the other calls do nothing or return empty results. BeginFrame must come before
 * EndFrame in each frame, or nothing is drawn.
 */
#include "framework/trails/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderWorld.h"
#include "framework/trails/TrailMesh.h"

namespace VL::Trails {

std::unique_ptr<std::vector<TrailRenderer::Batch>> TrailRenderer::s_TrailsToRender;
bool TrailRenderer::s_WillRender = false;
int64_t TrailRenderer::s_ListsFrame = -1;
// The layer the combined meshes are drawn on, taken from the first submission; negative means none
// has come yet.
int32_t TrailRenderer::s_Layer = -1;
int TrailRenderer::s_UseCount = 0;

void TrailRenderer::Acquire() {
    if (++s_UseCount == 1) s_TrailsToRender = std::make_unique<std::vector<Batch>>();
}

void TrailRenderer::Release() {
    // Trails that outlive ResetForTests still give back their use, which must not push the count
    // below zero.
    if (s_UseCount <= 0) return;
    if (--s_UseCount == 0) {
        // Must come before the reset, since the batches hold the only handles here to the meshes.
        DestroyMeshes();
        s_TrailsToRender.reset();
    }
}

void TrailRenderer::Render(TrailMesh* strip, Engine::Material* material, int32_t layer, const TrailDesc& look,
                           Engine::Vector3 cameraForward) {
    if (!s_TrailsToRender || !strip) return;
    if (s_Layer < 0) s_Layer = layer;
    DropEarlierFrames();
    // The handle is compared as well as the raw key, so a strip without a material does not join a
    // batch that had one but whose handle now reads null.
    auto found = std::find_if(s_TrailsToRender->begin(), s_TrailsToRender->end(),
                              [&](const Batch& batch) { return batch.key == material && batch.material.Get() == material; });
    if (found == s_TrailsToRender->end()) {
        s_TrailsToRender->push_back(Batch{material, material, {}, {}, false});
        found = s_TrailsToRender->end() - 1;
    }
    found->strips.push_back(Submission{strip, &look, cameraForward});
}

void TrailRenderer::DropEarlierFrames() {
    const int64_t frame = Engine::Time::FrameCount();
    // The first caller in a new frame clears the lists and later ones leave them alone, so strips
    // queued by several trails in one frame add up.
    if (frame == s_ListsFrame) return;
    // Strips of an earlier frame that no one read (or no late step drew) are not drawn.
    for (Batch& batch : *s_TrailsToRender) {
        batch.strips.clear();
        batch.unwritten = false;
    }
    s_ListsFrame = frame;
}

// Each trail's Update clears the flag and the first EndFrame sets it, so many trails lead to one
// round of draws.
void TrailRenderer::BeginFrame() { s_WillRender = false; }

void TrailRenderer::EndFrame() {
    if (s_WillRender) return;
    s_WillRender = true;
    RenderTrails();
}

void TrailRenderer::RenderTrails() {
    if (!s_TrailsToRender) return;
    DropEarlierFrames();
    bool drawn = false;
    for (Batch& batch : *s_TrailsToRender) {
        if (batch.strips.empty()) continue;
        Engine::Mesh* combined = batch.combined.Get();
        if (!combined) {
            combined = Engine::Mesh::Create("Trails");
            batch.combined = combined;
        }
        // The mesh is submitted before it has this frame's geometry; unwritten marks it as still
        // owed to WriteMeshes.
        RenderMesh(combined, batch.material.Get());
        batch.unwritten = drawn = true;
    }
    if (!drawn) return;
    if (Engine::RenderWorld* world = Engine::RenderWorld::Find()) world->DeferMeshWrite(&TrailRenderer::WriteMeshes);
}

void TrailRenderer::WriteMeshes() {
    // Makes a second call in a frame harmless, as when CombinedMeshes has written the meshes
    // before the deferred call arrives.
    if (!s_TrailsToRender || std::none_of(s_TrailsToRender->begin(), s_TrailsToRender->end(),
                                          [](const Batch& batch) { return batch.unwritten; }))
        return;
    DropEarlierFrames();
    for (Batch& batch : *s_TrailsToRender) {
        if (!batch.unwritten) continue;
        batch.unwritten = false;
        Engine::Mesh* combined = batch.combined.Get();
        if (!combined) continue;
        // Drawn, so written even when its strips went since: it then draws nothing.
        combined->Rewrite(true, true, true);
        for (const Submission& submitted : batch.strips)
            submitted.strip->GenerateMesh(*submitted.look, submitted.facing, *combined);
        // Lets go of the strip and look pointers, which are not needed once the geometry is in the
        // mesh.
        batch.strips.clear();
    }
}

void TrailRenderer::RenderMesh(Engine::Mesh* mesh, Engine::Material* material) {
    Engine::Graphics::DrawMesh(mesh, Engine::Matrix4x4::Identity(), material, s_Layer);
}

void TrailRenderer::DestroyMeshes() {
    if (!s_TrailsToRender) return;
    for (Batch& batch : *s_TrailsToRender) {
        if (Engine::Mesh* mesh = batch.combined.Get()) Engine::Object::Destroy(mesh);
        batch.combined = nullptr;
    }
}

// Removes the strip from the lists but leaves the batch marked, so a mesh already submitted is
// still rewritten without it. The list may be gone when strips are disposed after the last
// Release.
void TrailRenderer::Forget(const TrailMesh* strip) {
    if (!s_TrailsToRender) return;
    for (Batch& batch : *s_TrailsToRender)
        std::erase_if(batch.strips, [&](const Submission& submitted) { return submitted.strip == strip; });
}

// Batches whose strips were already written or dropped are reported too, with a count of 0.
std::vector<std::pair<Engine::Material*, int>> TrailRenderer::Pending() {
    std::vector<std::pair<Engine::Material*, int>> result;
    if (!s_TrailsToRender) return result;
    for (const Batch& batch : *s_TrailsToRender)
        result.emplace_back(batch.material.Get(), static_cast<int>(batch.strips.size()));
    return result;
}

std::vector<Engine::Mesh*> TrailRenderer::CombinedMeshes() {
    // Brings the meshes up to date before handing them out. A batch that has not been drawn yet
    // has no mesh and yields null.
    WriteMeshes();
    std::vector<Engine::Mesh*> result;
    if (!s_TrailsToRender) return result;
    for (const Batch& batch : *s_TrailsToRender) result.push_back(batch.combined.Get());
    return result;
}

// Forgets the combined meshes without destroying them, unlike the last Release.
void TrailRenderer::ResetForTests() {
    s_TrailsToRender.reset();
    s_WillRender = false;
    s_ListsFrame = -1;
    s_Layer = -1;
    s_UseCount = 0;
}

}  // namespace VL::Trails
