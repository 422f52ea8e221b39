#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace Engine {

// Whether a query sees trigger colliders: as Physics::QueriesHitTriggers says, always, or never.
enum class QueryTriggerInteraction { UseGlobal, Collide, Ignore };

// Queries over the colliders of the current runtime that take part (enabled, on active
// objects), from their placement at the moment of the call. A layer mask selects colliders
// by their object's layer. Without a runtime every query finds nothing. The colliders
// returned are valid during the call; keep Handles beyond it.
class Physics {
public:
    // Every layer except "Ignore Raycast".
    static constexpr int32_t kDefaultRaycastLayers = ~LayerMask::LayerBit(LayerMask::kIgnoreRaycast);
    static constexpr int32_t kAllLayers = LayerMask::kEverything;

    // The nearest collider the ray enters within maxDistance. A collider that contains the
    // ray's origin is not hit; a negative or NaN distance finds nothing. Among colliders hit at
    // the same distance the one enabled first wins.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray enters within maxDistance, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The colliders that overlap or touch the sphere, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int32_t layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The colliders that overlap or touch the box (half its size along each of its axes).
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::Identity(),
                                             int32_t layerMask = kAllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders on these two layers never make trigger contacts with each other.
    static void IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB);
    // Whether queries with UseGlobal see triggers; true by default.
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Runs the trigger pass now, outside the frame (the frame runs it in its physics stage).
    static void SyncTriggers();
};

}  // namespace Engine
