#pragma once
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/physics/ColliderShape.h"

namespace Engine {

class Collider;
class Transform;

// What a ray cast reports: the collider hit (valid during the call that returned it; keep a
// Handle beyond), the point where the ray entered it, the surface normal there, and the
// distance from the ray's origin.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;

    Transform* GetTransform() const;
};

// A volume on a game object for trigger contacts, ray casts and overlap queries. It takes
// part while it is enabled and its object is active; its layer is its object's layer. There
// is no rigid-body simulation: colliders never push each other.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);

    // The centre in the object's local space.
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool isTrigger) { m_isTrigger = isTrigger; }

    // The volume in world space, from the current placement of the object.
    virtual ColliderShape WorldShape() const = 0;
    // The world-space axis-aligned box around the volume.
    Engine::Bounds GetBounds() const { return WorldShape().AxisAlignedBounds(); }
    // The point of the volume nearest to position; position itself when it lies inside.
    Vector3 ClosestPoint(Vector3 position) const { return WorldShape().ClosestPoint(position); }
    // The point of GetBounds() nearest to position.
    Vector3 ClosestPointOnBounds(Vector3 position) const { return GetBounds().ClosestPoint(position); }
    // Casts the ray against this collider alone (whatever its layer or trigger flag).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Vector3 m_center;
    bool m_isTrigger = false;
    int m_registryIndex = -1;
};

// A box of the given size (in the object's local space) around the centre; it turns and
// scales with its object.
class BoxCollider : public Collider {
public:
    Vector3 Size() const { return m_size; }
    void SetSize(Vector3 size) { m_size = size; }
    ColliderShape WorldShape() const override;

private:
    Vector3 m_size{1.0f, 1.0f, 1.0f};
};

// A sphere of the given radius around the centre. Its world radius is the radius times the
// largest absolute component of the object's world scale, so it stays a sphere.
class SphereCollider : public Collider {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    ColliderShape WorldShape() const override;

private:
    float m_radius = 0.5f;
};

}  // namespace Engine
