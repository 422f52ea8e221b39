#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "game/progression/CarTypes.h"

// The arena's description of its ground areas: a fight area and a spawn area at the front and
// at the back of the road section, and spawn points laid out around a mirror point. It turns a
// spawn point into a world position at the front or back edge of a given box, optionally
// mirrored along the road. One component is offered as Instance while it is enabled.
class NavMeshHelper : public Engine::Component {
public:
    NavMeshHelper() = default;
    NavMeshHelper(const NavMeshHelper& other);

    // Scene settings.
    Engine::Handle<Engine::BoxCollider> m_fightAreaFront;
    Engine::Handle<Engine::BoxCollider> m_fightAreaBack;
    Engine::Handle<Engine::BoxCollider> m_frontSpawnArea;
    Engine::Handle<Engine::BoxCollider> m_backSpawnArea;
    std::vector<Engine::Handle<Engine::Transform>> m_spawnPositions;
    // The mirror point; its parent's parent carries the box of the area the points belong to.
    Engine::Handle<Engine::Transform> m_flipCenter;

    // The enabled, registered component, or null.
    static NavMeshHelper* Instance() { return s_instance.Get(); }

    // The world box of each area's collider; none when it is not set.
    std::optional<Engine::Bounds> BoundsFightAreaFront() const { return BoundsOf(m_fightAreaFront); }
    std::optional<Engine::Bounds> BoundsFightAreaBack() const { return BoundsOf(m_fightAreaBack); }
    std::optional<Engine::Bounds> BoundsSpawnAreaFront() const { return BoundsOf(m_frontSpawnArea); }
    std::optional<Engine::Bounds> BoundsSpawnAreaBack() const { return BoundsOf(m_backSpawnArea); }

    // The spawn point's position moved to the front (or back) edge of bounds, as it lies
    // relative to the mirror point and its area's back face; with flip, mirrored along z about
    // its parent. None without a box, a point, the mirror point or the area's box.
    std::optional<Engine::Vector3> GetSpawnPosition(SpawnPosition pos, std::optional<Engine::Bounds> bounds, bool flip,
                                                    bool frontEdge) const;
    std::optional<Engine::Vector3> GetSpawnPosition(int number, std::optional<Engine::Bounds> bounds, bool flip,
                                                    bool frontEdge) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::optional<Engine::Bounds> BoundsOf(const Engine::Handle<Engine::BoxCollider>& box);

    static inline Engine::Handle<NavMeshHelper> s_instance;
};
