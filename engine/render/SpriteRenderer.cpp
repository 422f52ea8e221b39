#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

Engine::Bounds SpriteRenderer::GetBounds() const {
    return TransformBounds(*GetTransform(), Engine::Bounds(Vector3::Zero(), Vector3(m_size.x, m_size.y, 0.0f)));
}

Engine::Bounds MeshRenderer::GetBounds() const { return TransformBounds(*GetTransform(), m_localBounds); }

Engine::Bounds ParticleSystemRenderer::GetBounds() const { return TransformBounds(*GetTransform(), m_localBounds); }

}  // namespace Engine
