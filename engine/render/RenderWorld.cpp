#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace Engine {
namespace {

template <class T>
void AddOnce(std::vector<Handle<T>>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
}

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

void RenderWorld::Tick() {
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // Copies, so that a system that stops or a handler that disables another does not upset
    // the walk; entries gone since are skipped.
    const std::vector<Handle<ParticleSystem>> systems = m_particles;
    for (const Handle<ParticleSystem>& h : systems)
        if (ParticleSystem* s = h.Get(); s && s->IsActiveAndEnabled()) s->Tick(scaled, unscaled);
    const std::vector<Handle<TrailRenderer>> trails = m_trails;
    for (const Handle<TrailRenderer>& h : trails)
        if (TrailRenderer* t = h.Get(); t && t->IsActiveAndEnabled()) t->Tick();
}

}  // namespace Engine
