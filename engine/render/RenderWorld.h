#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/TrackedService.h"

namespace Engine {

class Camera;
class ParticleSystem;
class TrailRenderer;

// The per-runtime render state: the enabled cameras, and the particle systems and trail
// renderers that advance each frame. Its hook runs in the LateTweens stage, after every
// LateUpdate and before layout and the draw list: particle systems advance by their clock,
// then trails record where their objects went.
class RenderWorld : public TrackedService<RenderWorld> {
public:
    RenderWorld();

    // Entries of destroyed objects are skipped (each one leaves when it is disabled).
    const std::vector<Handle<Camera>>& Cameras() const { return m_cameras; }
    const std::vector<Handle<ParticleSystem>>& ParticleSystems() const { return m_particles; }

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddParticleSystem(ParticleSystem* system);
    void RemoveParticleSystem(ParticleSystem* system);
    void AddTrail(TrailRenderer* trail);
    void RemoveTrail(TrailRenderer* trail);

    // Advances particle systems and trails by the frame's clocks.
    void Tick();

private:
    std::vector<Handle<Camera>> m_cameras;
    std::vector<Handle<ParticleSystem>> m_particles;
    std::vector<Handle<TrailRenderer>> m_trails;
};

}  // namespace Engine
