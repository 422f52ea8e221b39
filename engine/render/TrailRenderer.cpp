/*
 * Keeps a trail as a queue of points stamped with scaled time. While enabled, the trail is listed
 * with the render world, whose per-frame Tick drops aged points from the front and then appends
 * the object's position at the back, so the queue stays oldest first.
 */
#include "engine/render/TrailRenderer.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vector3::Zero();
    return m_points[static_cast<std::size_t>(index)].position;
}

// Appends without the distance test that Tick applies.
void TrailRenderer::AddPosition(Vector3 position) { m_points.push_back(Point{position, Engine::Time::ScaledTime()}); }

void TrailRenderer::Tick() {
    const float now = Engine::Time::ScaledTime();
    while (!m_points.empty() && now - m_points.front().time > m_time) m_points.pop_front();
    // Aging has already run, so a trail that stops emitting still shrinks away as its points pass
    // their lifetime.
    if (!m_emitting) return;
    const Vector3 here = GetTransform()->Position();
    if (m_points.empty() || Vector3::Distance(m_points.back().position, here) >= m_minVertexDistance)
        AddPosition(here);
}

Engine::Bounds TrailRenderer::GetBounds() const {
    Engine::Bounds b(GetTransform()->Position(), Vector3::Zero());
    for (const Point& p : m_points) b.Encapsulate(p.position);
    b.Expand(std::max(std::fabs(m_startWidth), std::fabs(m_endWidth)));
    return b;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    if (RenderWorld* world = RenderWorld::Get()) world->AddTrail(this);
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    if (RenderWorld* world = RenderWorld::Find()) world->RemoveTrail(this);
}

}  // namespace Engine
