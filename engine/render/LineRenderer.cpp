/*
 * Stores a polyline's points and derives world-space points and a box from them; GetBounds goes
 * through WorldPositions, so the box is in world space in either mode.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

// Clamping before the cast keeps a negative count from becoming a huge size.
void LineRenderer::SetPositionCount(int count) { m_positions.resize(static_cast<std::size_t>(std::max(0, count))); }

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vector3::Zero();
    return m_positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= PositionCount()) return;
    m_positions[static_cast<std::size_t>(index)] = position;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (m_useWorldSpace) return m_positions;
    std::vector<Vector3> out;
    out.reserve(m_positions.size());
    for (Vector3 p : m_positions) out.push_back(GetTransform()->TransformPoint(p));
    return out;
}

Engine::Bounds LineRenderer::GetBounds() const {
    const std::vector<Vector3> points = WorldPositions();
    Engine::Bounds b(GetTransform()->Position(), Vector3::Zero());
    if (points.empty()) return b;
    // Starts at a real point so the object's position isn't drawn into the box.
    b = Engine::Bounds(points.front(), Vector3::Zero());
    for (Vector3 p : points) b.Encapsulate(p);
    // Widths 1 and -3 expand by 3, since only the magnitude counts.
    b.Expand(std::max(std::fabs(m_startWidth), std::fabs(m_endWidth)));
    return b;
}

}  // namespace Engine
