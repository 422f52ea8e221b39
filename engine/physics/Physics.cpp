/*
 * Answers ray and overlap queries by a linear pass over the colliders registered in the physics
 * world. A shared filter drops those that are inactive, outside the layer mask or unwanted
 * triggers, and the remaining ones get the exact shape test. The other calls pass settings and the
 * trigger step on to the world.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

// An explicit choice by the caller overrides the world-wide setting.
bool SeesTriggers(const PhysicsWorld& world, QueryTriggerInteraction triggers) {
    if (triggers == QueryTriggerInteraction::UseGlobal) return world.QueriesHitTriggers();
    return triggers == QueryTriggerInteraction::Collide;
}

// Calls visit for every collider that takes part and passes the mask and trigger filter.
template <class F>
void ForEachCandidate(int32_t layerMask, QueryTriggerInteraction triggers, F&& visit) {
    // Without a world there is nothing to visit, so queries come back empty. visit runs while the
    // collider list is being iterated, so it must not add or remove colliders.
    PhysicsWorld* world = PhysicsWorld::Find();
    if (!world) return;
    const bool withTriggers = SeesTriggers(*world, triggers);
    for (const Handle<Collider>& h : world->Colliders()) {
        Collider* c = h.Get();
        // A handle may yield null, so it is checked before the collider is used.
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (!LayerMask::Contains(layerMask, c->GetGameObject()->Layer())) continue;
        if (c->IsTrigger() && !withTriggers) continue;
        visit(c);
    }
}

std::vector<Collider*> Overlapping(const ColliderShape& query, int32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    const Bounds queryBounds = query.AxisAlignedBounds();
    ForEachCandidate(layerMask, triggers, [&](Collider* c) {
        const ColliderShape shape = c->WorldShape();
        // Comparing axis-aligned boxes is cheap and rejects distant colliders before the costlier
        // exact test.
        if (!queryBounds.Intersects(shape.AxisAlignedBounds())) return;
        if (ColliderShape::Overlap(query, shape)) out.push_back(c);
    });
    return out;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // Written as a negation so that NaN is rejected along with negative distances.
    if (!(maxDistance >= 0.0f)) return false;
    bool found = false;
    ForEachCandidate(layerMask, triggers, [&](Collider* c) {
        RaycastHit candidate;
        if (!c->Raycast(ray, candidate, maxDistance)) return;
        // The nearest hit wins, and on equal distances the collider visited first is kept. hit is
        // read only once found is true, so its incoming contents do not matter, and it stays
        // unchanged on a miss.
        if (!found || candidate.distance < hit.distance) {
            hit = candidate;
            found = true;
        }
    });
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(ray, ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (!(maxDistance >= 0.0f)) return hits;
    ForEachCandidate(layerMask, triggers, [&](Collider* c) {
        RaycastHit candidate;
        if (c->Raycast(ray, candidate, maxDistance)) hits.push_back(candidate);
    });
    // Being stable, the sort keeps hits at equal distance in the order they were visited.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    // ColliderShape::Sphere takes the absolute value, so a negative radius has to be stopped here
    // or it would search as a positive one. NaN fails the test too.
    if (!(radius >= 0.0f)) return {};
    return Overlapping(ColliderShape::Sphere(position, radius), layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                           int32_t layerMask, QueryTriggerInteraction triggers) {
    // The box axes come from rotating unit vectors, and the overlap tests need them to stay unit
    // length, so the rotation is normalised first.
    return Overlapping(ColliderShape::Box(center, halfExtents, orientation.Normalized()), layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore) {
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->SetIgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) {
    PhysicsWorld* world = PhysicsWorld::Find();
    // With no world, no pair of layers counts as ignored.
    return world && world->GetIgnoreLayerCollision(layerA, layerB);
}

bool Physics::QueriesHitTriggers() {
    PhysicsWorld* world = PhysicsWorld::Find();
    // With no world the answer is true.
    return !world || world->QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->SetQueriesHitTriggers(hit);
}

void Physics::SyncTriggers() {
    // Runs a full world step at once, or does nothing when there is no world.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Step();
}

}  // namespace Engine
