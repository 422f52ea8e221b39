/*
 * Keeps one enabled component as the scene's instance and works out where a spawn point lies when
 * its area is laid against the edge of another box. The areas and points are scene settings, and a
 * missing one gives an empty result instead of a position.
 */
#include "game/battle/NavMeshHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

NavMeshHelper::NavMeshHelper(const NavMeshHelper& other)
    : Engine::Component(other),
      m_fightAreaFront(other.m_fightAreaFront),
      m_fightAreaBack(other.m_fightAreaBack),
      m_frontSpawnArea(other.m_frontSpawnArea),
      m_backSpawnArea(other.m_backSpawnArea),
      m_spawnPositions(other.m_spawnPositions),
      m_flipCenter(other.m_flipCenter) {}

void NavMeshHelper::OnEnable() {
    // The first component to be enabled takes the place; a later one destroys itself while the
    // first still holds it.
    if (!s_instance) {
        s_instance = this;
        return;
    }
    if (s_instance.Get() != this) Engine::Object::Destroy(this);
}

// Leaving the scene's service while switched off: a disabled component's areas are not offered.
void NavMeshHelper::OnDisable() {
    // Only the holder clears the place, so a duplicate being switched off does not remove the real
    // instance.
    if (s_instance.Get() == this) s_instance = nullptr;
}

std::optional<Engine::Bounds> NavMeshHelper::BoundsOf(const Engine::Handle<Engine::BoxCollider>& box) {
    if (!box) return std::nullopt;
    return box->GetBounds();
}

std::optional<Engine::Vector3> NavMeshHelper::GetSpawnPosition(SpawnPosition pos, std::optional<Engine::Bounds> bounds,
                                                               bool flip, bool frontEdge) const {
    if (!bounds) return std::nullopt;
    return GetSpawnPosition(static_cast<int>(pos), bounds, flip, frontEdge);
}

std::optional<Engine::Vector3> NavMeshHelper::GetSpawnPosition(int number, std::optional<Engine::Bounds> bounds,
                                                               bool flip, bool frontEdge) const {
    if (!bounds || m_spawnPositions.empty() || !m_flipCenter) return std::nullopt;
    if (number < 0 || number >= static_cast<int>(m_spawnPositions.size())) return std::nullopt;
    Engine::Transform* point = m_spawnPositions[static_cast<std::size_t>(number)].Get();
    if (!point) return std::nullopt;
    const Engine::Transform* parent = m_flipCenter->Parent();
    const Engine::Transform* area = parent ? parent->Parent() : nullptr;
    const Engine::BoxCollider* areaBox = area ? area->GetGameObject()->GetComponent<Engine::BoxCollider>() : nullptr;
    if (!areaBox) return std::nullopt;

    const float r = areaBox->GetBounds().Min().z;
    const float e = frontEdge ? bounds->center.z + bounds->extents.z : bounds->center.z - bounds->extents.z;
    const Engine::Vector3 local = point->LocalPosition();
    // The point is mirrored in place just long enough to read its world position, then put back,
    // so the scene is unchanged on return.
    if (flip) point->SetLocalPosition(Engine::Vector3(local.x, local.y, -local.z));
    const Engine::Vector3 s = point->Position();
    const Engine::Vector3 m = m_flipCenter->Position();
    if (flip) point->SetLocalPosition(local);
    // With the area's low z face at 0, the mirror point at 10, the spawn point at 12 and bounds
    // from 80 to 120, the front edge gives 2 + 120 - 10 = 112 and the back edge 2 + 80 + 10 = 92.
    const float z = frontEdge ? (s.z - m.z) + e - (m.z - r) : (s.z - m.z) + e + (m.z - r);
    return Engine::Vector3(s.x, s.y, z);
}
