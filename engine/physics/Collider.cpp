/*
 * Connects colliders to the physics world and turns their local settings into world-space shapes.
 * Enabling a collider registers it and disabling it unregisters it. The shape is rebuilt from the
 * transform on each call, so a moved object is tested where it stands now.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Transform* RaycastHit::GetTransform() const { return collider ? collider->GetTransform() : nullptr; }

// m_registryIndex is left at -1, so a copy does not claim the source's place in the registry.
Collider::Collider(const Collider& other)
    : Component(other), m_center(other.m_center), m_isTrigger(other.m_isTrigger) {}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    ColliderShape::Hit h;
    if (!WorldShape().Raycast(ray, maxDistance, h)) return false;
    // hit is written only after success; a miss leaves the caller's data untouched.
    hit.collider = const_cast<Collider*>(this);
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return true;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->Register(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(this);
}

ColliderShape BoxCollider::WorldShape() const {
    const Transform* t = GetTransform();
    const Vector3 scale = t->LossyScale();
    // A mirrored scale still gives positive halves: scale -2 with size 3 becomes 3.
    const Vector3 half{std::fabs(scale.x * m_size.x) * 0.5f, std::fabs(scale.y * m_size.y) * 0.5f,
                       std::fabs(scale.z * m_size.z) * 0.5f};
    return ColliderShape::Box(t->TransformPoint(Center()), half, t->Rotation());
}

ColliderShape SphereCollider::WorldShape() const {
    const Transform* t = GetTransform();
    const Vector3 scale = t->LossyScale();
    // Scale (1, -3, 2) gives 3, so a radius of 0.5 becomes 1.5.
    const float largest = Mathf::Max(std::fabs(scale.x), Mathf::Max(std::fabs(scale.y), std::fabs(scale.z)));
    return ColliderShape::Sphere(t->TransformPoint(Center()), std::fabs(m_radius) * largest);
}

}  // namespace Engine
