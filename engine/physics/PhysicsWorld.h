#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/core/TrackedService.h"

namespace Engine {

// The per-runtime physics state: the colliders that take part (enabled, on active objects,
// in the order they were enabled), the layer pairs that ignore each other, and the trigger
// contacts of the last step. Its Physics-stage hook runs Step once per frame.
class PhysicsWorld : public TrackedService<PhysicsWorld> {
public:
    PhysicsWorld();

    // Finds the trigger contacts of this moment and delivers enter, stay and exit. A sort and
    // sweep along z finds the candidate pairs, so cost grows with the colliders near each other.
    void Step();

    // The colliders that take part, in the order they were enabled (a disabled one leaves a
    // gap that the last one fills).
    const std::vector<Handle<Collider>>& Colliders() const { return m_colliders; }
    std::size_t ContactCount() const { return m_contacts.size(); }

    void SetIgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore);
    bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const;
    bool QueriesHitTriggers() const { return m_queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_queriesHitTriggers = hit; }

private:
    friend class Collider;

    struct Contact {
        int64_t firstId;   // the lower instance id of the pair
        int64_t secondId;
        Handle<Collider> first;
        Handle<Collider> second;
        bool operator<(const Contact& other) const {
            return firstId != other.firstId ? firstId < other.firstId : secondId < other.secondId;
        }
    };
    enum class Message { Enter, Stay, Exit };
    struct Pending {
        Handle<Collider> first;
        Handle<Collider> second;
        Message message;
    };

    void Register(Collider* collider);
    // Takes the collider out and ends its contacts at once (exit to both sides).
    void Unregister(Collider* collider);
    void FindContacts(std::vector<Contact>& out) const;
    static void Deliver(Collider* receiver, Collider* other, Message message);

    struct Proxy {
        Collider* collider;
        GameObject* owner;
        Vector3 min;  // of the axis-aligned box around the shape
        Vector3 max;
        int32_t layer;
        bool trigger;
    };

    std::vector<Handle<Collider>> m_colliders;
    std::vector<Contact> m_contacts;  // sorted
    uint32_t m_ignoredLayers[32] = {};
    bool m_queriesHitTriggers = true;
    mutable std::vector<Proxy> m_proxies;  // scratch of FindContacts
    mutable std::vector<std::size_t> m_order;   // by the boxes' low x
    mutable std::vector<std::size_t> m_rank;    // a proxy's place in m_order
    mutable std::vector<std::size_t> m_alongZ;  // by the boxes' low z
    // Step's lists, kept between steps for their room: this step's contacts, and the
    // messages to deliver.
    std::vector<Contact> m_nowScratch;
    std::vector<Pending> m_pendingScratch;
};

}  // namespace Engine
