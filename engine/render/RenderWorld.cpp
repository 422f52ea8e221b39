/*
 * Holds the render state of a runtime: who is enabled, which meshes were asked for this frame, and
 * what advances each frame. Lights and renderers join and leave from their enable and disable
 * callbacks. Graphics::DrawMesh passes its request to AddMeshDraw, which stamps it with the frame
 * number, and MeshDraws later hands out only requests with the current stamp. Tick, hooked to the
 * LateTweens stage, advances particle systems before trails.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

namespace Engine {
namespace {

// Keeps the order of joining and searches the whole list, so each call costs time in proportion to
// its length. Renderers use a stored index instead.
template <class T>
void AddOnce(std::vector<Handle<T>>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
}

// Entries whose handle has become empty are swept out along with item, so one removal also clears
// what destroyed objects left behind. The order of the rest is kept.
template <class T>
void RemoveItem(std::vector<Handle<T>>& list, T* item) {
    std::erase_if(list, [item](const Handle<T>& h) { return !h || h.Get() == item; });
}

}  // namespace

RenderWorld::RenderWorld() {
    AddHook(FrameStage::LateTweens, [this] { Tick(); });
}

void RenderWorld::AddCamera(Camera* camera) { AddOnce(m_cameras, camera); }
void RenderWorld::RemoveCamera(Camera* camera) { RemoveItem(m_cameras, camera); }
void RenderWorld::AddParticleSystem(ParticleSystem* system) { AddOnce(m_particles, system); }
void RenderWorld::RemoveParticleSystem(ParticleSystem* system) { RemoveItem(m_particles, system); }
void RenderWorld::AddTrail(TrailRenderer* trail) { AddOnce(m_trails, trail); }
void RenderWorld::RemoveTrail(TrailRenderer* trail) { RemoveItem(m_trails, trail); }

void RenderWorld::AddLight(Light* light) { AddOnce(m_lights, light); }
void RenderWorld::RemoveLight(Light* light) { RemoveItem(m_lights, light); }

void Light::OnEnable() {
    if (RenderWorld* world = RenderWorld::Get()) world->AddLight(this);
}

void Light::OnDisable() {
    if (RenderWorld* world = RenderWorld::Find()) world->RemoveLight(this);
}

void RenderWorld::AddRenderer(Renderer* renderer) {
    if (!renderer) return;
    // A copy made by Instantiate carries its original's index: only an entry that really
    // holds this renderer counts.
    const int known = renderer->m_registryIndex;
    if (known >= 0 && known < static_cast<int>(m_renderers.size()) &&
        m_renderers[static_cast<std::size_t>(known)].Get() == renderer)
        return;
    // The index is taken before the append: with four entries the newcomer gets 4 and lands in
    // slot 4.
    renderer->m_registryIndex = static_cast<int>(m_renderers.size());
    m_renderers.emplace_back(renderer);
}

void RenderWorld::RemoveRenderer(Renderer* renderer) {
    if (!renderer) return;
    const int index = renderer->m_registryIndex;
    // The last test matters for a copy made by Instantiate that never joined: it carries its
    // original's index, and without the test disabling it would remove the original.
    if (index < 0 || index >= static_cast<int>(m_renderers.size()) || m_renderers[static_cast<std::size_t>(index)].Get() != renderer)
        return;
    // The last entry fills the gap, so leaving costs the same whatever the count.
    const auto slot = static_cast<std::size_t>(index);
    m_renderers[slot] = m_renderers.back();
    m_renderers.pop_back();
    // With five entries and index 1 leaving, entry 4 moves to slot 1 and must be told its new
    // index, or its own removal would later fail. When the last entry leaves, slot equals the new
    // size and nothing has moved.
    if (slot < m_renderers.size())
        if (Renderer* moved = m_renderers[slot].Get()) moved->m_registryIndex = index;
    renderer->m_registryIndex = -1;
}

void RenderWorld::AddMeshDraw(MeshDraw draw) {
    draw.frame = Time::FrameCount();
    // Old draws are cleared only when a new one arrives, so a frame without any leaves them in the
    // list. MeshDraws therefore checks the frame again.
    std::erase_if(m_meshDraws, [&](const MeshDraw& d) { return d.frame != draw.frame; });
    m_meshDraws.push_back(std::move(draw));
}

void RenderWorld::DeferMeshWrite(void (*write)()) {
    const int64_t frame = Time::FrameCount();
    if (frame != m_meshWritesFrame) m_meshWrites.clear();
    m_meshWritesFrame = frame;
    // A function asked for several times is queued once. After MeshDraws has emptied the queue,
    // the same function can be queued again in the same frame.
    if (std::find(m_meshWrites.begin(), m_meshWrites.end(), write) == m_meshWrites.end()) m_meshWrites.push_back(write);
}

std::vector<MeshDraw> RenderWorld::MeshDraws() const {
    std::vector<MeshDraw> out;
    const int64_t frame = Time::FrameCount();
    if (!m_meshWrites.empty()) {
        std::vector<void (*)()> writes;
        // The queue is emptied before anything runs, so a write that defers another does not
        // change the vector being walked, and a second read in the frame does not repeat the work.
        writes.swap(m_meshWrites);
        if (frame == m_meshWritesFrame)
            for (void (*write)() : writes) write();
    }
    // The handles are tested again because a mesh or material may have been destroyed since the
    // draw was asked for.
    for (const MeshDraw& d : m_meshDraws)
        if (d.frame == frame && d.mesh && d.material) out.push_back(d);
    return out;
}

void Graphics::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int32_t layer, Camera* camera,
                        int subMeshIndex) {
    if (!mesh || !material) return;
    RenderWorld* world = RenderWorld::Get();
    if (!world) return;
    MeshDraw draw;
    draw.mesh = mesh;
    draw.matrix = matrix;
    draw.material = material;
    draw.layer = layer;
    draw.camera = camera;
    draw.subMeshIndex = subMeshIndex;
    world->AddMeshDraw(std::move(draw));
}

namespace {

// Visits a snapshot of list, so visit may add to or remove from the list itself. Items added
// during the walk wait for the next one.
template <class T, class F>
void WalkCopy(const std::vector<Handle<T>>& list, F&& visit) {
    thread_local std::vector<Handle<T>> spare;
    std::vector<Handle<T>> copy;
    copy.swap(spare);
    copy.assign(list.begin(), list.end());
    for (const Handle<T>& h : copy)
        if (T* item = h.Get()) visit(item);
    // Clearing drops the handles but keeps the capacity, which the swap then hands to the next
    // walk.
    copy.clear();
    spare.swap(copy);
}

}  // namespace

void RenderWorld::Tick() {
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // Copies, so that a system that stops or a handler that disables another does not upset
    // the walk; entries gone since are skipped. The copies reuse the storage of the last frame's
    // (a walk started from inside one finds none spare and makes its own).
    WalkCopy(m_particles, [&](ParticleSystem* s) {
        // Asked at the moment of the visit, since an earlier system in the same walk may have
        // disabled this one while the copy still lists it.
        if (s->IsActiveAndEnabled()) s->Tick(scaled, unscaled);
    });
    WalkCopy(m_trails, [](TrailRenderer* t) {
        if (t->IsActiveAndEnabled()) t->Tick();
    });
}

}  // namespace Engine
