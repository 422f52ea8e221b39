/*
 * Works out the world bounds of sprite, mesh and particle renderers, each by carrying a local box
 * through the object's transform.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace Engine {

// Mirroring does not matter here, as the box is centred on the object.
Engine::Bounds SpriteRenderer::GetBounds() const {
    return TransformBounds(*GetTransform(), Engine::Bounds(Vector3::Zero(), Vector3(m_size.x, m_size.y, 0.0f)));
}

Engine::Bounds MeshRenderer::LocalBounds() const {
    // The stored box serves only while there is no live mesh.
    if (const Engine::Mesh* mesh = m_mesh.Get()) return mesh->GetBounds();
    return m_localBounds;
}

Engine::Bounds MeshRenderer::GetBounds() const { return TransformBounds(*GetTransform(), LocalBounds()); }

Engine::Bounds ParticleSystemRenderer::GetBounds() const {
    // The local box is the starting point, so the result is still valid without particles and can
    // only grow with them.
    Engine::Bounds b = TransformBounds(*GetTransform(), m_localBounds);
    if (const ParticleSystem* system = GetGameObject()->GetComponent<ParticleSystem>())
        for (const Particle& p : system->Particles()) {
            Engine::Bounds around(system->WorldPosition(p), Vector3::One() * p.size);
            b.Encapsulate(around);
        }
    return b;
}

}  // namespace Engine
