/*
 * Turns the colliders' placement into trigger messages. Step has FindContacts list the pairs that
 * meet now, merges them with the sorted m_contacts of the step before to choose enter, stay or
 * exit, and has Deliver call the handlers on both objects. Unregister ends a leaving collider's
 * contacts at once instead of waiting for the next Step. Handlers may disable or destroy
 * colliders, so the contact list is settled before messages go out and handles are read again
 * between calls.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/LayerMask.h"

namespace Engine {
namespace {

// The cases follow the order of PhysicsWorld::Message (Enter 0, Stay 1, Exit 2); change both
// together, or the log names the wrong method.
const char* MessageName(int message) {
    switch (message) {
        case 0: return "OnTriggerEnter";
        case 1: return "OnTriggerStay";
        default: return "OnTriggerExit";
    }
}

bool InLayerRange(int32_t layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }

}  // namespace

PhysicsWorld::PhysicsWorld() {
    // The hook captures this, which holds because TrackedService's destructor takes its hooks off
    // the runtime.
    AddHook(FrameStage::Physics, [this] { Step(); });
}

void PhysicsWorld::Register(Collider* collider) {
    collider->m_registryIndex = static_cast<int>(m_colliders.size());
    m_colliders.emplace_back(collider);
}

void PhysicsWorld::Unregister(Collider* collider) {
    std::size_t index = static_cast<std::size_t>(collider->m_registryIndex);
    // The stored index counts only if its slot holds this collider; otherwise the list is
    // searched, and a collider that is not in it changes nothing.
    if (collider->m_registryIndex < 0 || index >= m_colliders.size() || m_colliders[index].Get() != collider) {
        auto it = std::find_if(m_colliders.begin(), m_colliders.end(),
                               [collider](const Handle<Collider>& h) { return h.Get() == collider; });
        if (it == m_colliders.end()) return;
        index = static_cast<std::size_t>(it - m_colliders.begin());
    }
    // The last entry fills the gap, so nothing is shifted: taking B out of A, B, C, D gives A, D,
    // C, and D's index goes from 3 to 1.
    if (index + 1 != m_colliders.size()) {
        m_colliders[index] = m_colliders.back();
        if (Collider* moved = m_colliders[index].Get()) moved->m_registryIndex = static_cast<int>(index);
    }
    m_colliders.pop_back();
    collider->m_registryIndex = -1;

    std::vector<Handle<Collider>> others;
    const int64_t id = collider->InstanceId();
    // The pairs leave m_contacts before a handler runs, so an Unregister called from a handler
    // does not send the same exits again. Erasing keeps the order of the rest, which the merge in
    // Step relies on.
    std::erase_if(m_contacts, [&](const Contact& c) {
        if (c.firstId != id && c.secondId != id) return false;
        others.push_back(c.firstId == id ? c.second : c.first);
        return true;
    });
    Handle<Collider> self(collider);
    for (const Handle<Collider>& other : others) {
        if (!self || !other) continue;
        Deliver(other.Get(), collider, Message::Exit);
        if (self && other) Deliver(collider, other.Get(), Message::Exit);
    }
}

void PhysicsWorld::SetIgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore) {
    if (!InLayerRange(layerA) || !InLayerRange(layerB)) return;
    const uint32_t bitA = 1u << static_cast<uint32_t>(layerA);
    const uint32_t bitB = 1u << static_cast<uint32_t>(layerB);
    // Both directions are stored, so a lookup needs only one. For layers 3 and 5, entry 3 gets bit
    // 5 (value 32) and entry 5 gets bit 3 (value 8).
    if (ignore) {
        m_ignoredLayers[layerA] |= bitB;
        m_ignoredLayers[layerB] |= bitA;
    } else {
        m_ignoredLayers[layerA] &= ~bitB;
        m_ignoredLayers[layerB] &= ~bitA;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const {
    if (!InLayerRange(layerA) || !InLayerRange(layerB)) return false;
    return (m_ignoredLayers[layerA] & (1u << static_cast<uint32_t>(layerB))) != 0;
}

void PhysicsWorld::FindContacts(std::vector<Contact>& out) const {
    m_proxies.clear();
    for (const Handle<Collider>& h : m_colliders) {
        Collider* c = h.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        const Bounds bounds = c->WorldShape().AxisAlignedBounds();
        m_proxies.push_back(Proxy{c, c->GetGameObject(), bounds.Min(), bounds.Max(), c->GetGameObject()->Layer(),
                                  c->IsTrigger()});
    }
    // The pairs are those of a sweep along x: for each proxy, the later ones in the x order
    // whose boxes start before its own ends, the later one being the first shape of the overlap
    // test. The battlefield is long in z and narrow in x, so the candidates are found by a sweep
    // along z, and each is given the roles and the x test the sweep along x would have.
    const std::size_t count = m_proxies.size();
    m_order.resize(count);
    for (std::size_t i = 0; i < count; ++i) m_order[i] = i;
    std::sort(m_order.begin(), m_order.end(),
              [this](std::size_t a, std::size_t b) { return m_proxies[a].min.x < m_proxies[b].min.x; });
    m_rank.resize(count);
    // m_rank is the inverse of m_order: low x values 5, 1, 3 give m_order 1, 2, 0 and m_rank 2, 0,
    // 1, so two proxies' places along x compare without a search.
    for (std::size_t k = 0; k < count; ++k) m_rank[m_order[k]] = k;
    m_alongZ.resize(count);
    for (std::size_t i = 0; i < count; ++i) m_alongZ[i] = i;
    std::sort(m_alongZ.begin(), m_alongZ.end(),
              [this](std::size_t a, std::size_t b) { return m_proxies[a].min.z < m_proxies[b].min.z; });

    for (std::size_t first = 0; first < count; ++first) {
        const std::size_t i = m_alongZ[first];
        const Proxy& a = m_proxies[i];
        for (std::size_t second = first + 1; second < count; ++second) {
            const std::size_t j = m_alongZ[second];
            const Proxy& b = m_proxies[j];
            // Later boxes start no lower in z than b, so none of them can reach a either. Boxes
            // that only touch go on.
            if (a.max.z < b.min.z) break;
            if (!a.trigger && !b.trigger) continue;
            const bool aFirstInX = m_rank[i] < m_rank[j];
            const Proxy& q = aFirstInX ? a : b;
            const Proxy& p = aFirstInX ? b : a;
            // q starts no higher in x than p, so this one comparison settles the x axis.
            if (q.max.x < p.min.x) continue;
            if (p.owner == q.owner) continue;
            if (q.min.y > p.max.y || q.max.y < p.min.y || q.min.z > p.max.z || q.max.z < p.min.z) continue;
            if (GetIgnoreLayerCollision(p.layer, q.layer)) continue;
            // Few pairs get this far: their shapes are built again (nothing has moved since).
            if (!ColliderShape::Overlap(p.collider->WorldShape(), q.collider->WorldShape())) continue;
            Collider* lower = p.collider;
            Collider* higher = q.collider;
            // The lower id goes first whichever role the sweep gave it: ids 9 and 4 become the key
            // (4, 9). Otherwise a lasting pair could look new to Step once its order along x
            // changed.
            if (higher->InstanceId() < lower->InstanceId()) std::swap(lower, higher);
            out.push_back(Contact{lower->InstanceId(), higher->InstanceId(), Handle<Collider>(lower), Handle<Collider>(higher)});
        }
    }
}

void PhysicsWorld::Step() {
    // The lists are taken out for the step, so a step started by a handler would only cost
    // fresh room.
    std::vector<Contact> now;
    now.swap(m_nowScratch);
    now.clear();
    FindContacts(now);
    std::sort(now.begin(), now.end());

    std::vector<Pending> pending;
    pending.swap(m_pendingScratch);
    pending.clear();
    pending.reserve(now.size() + m_contacts.size());
    auto oldIt = m_contacts.begin();
    auto newIt = now.begin();
    while (oldIt != m_contacts.end() || newIt != now.end()) {
        // Both lists are sorted by id pair, so the smaller head is missing from the other list.
        // Old (1,2), (1,4) against new (1,2), (2,3) gives stay for (1,2), exit for (1,4) and enter
        // for (2,3).
        if (newIt == now.end() || (oldIt != m_contacts.end() && *oldIt < *newIt)) {
            pending.push_back(Pending{oldIt->first, oldIt->second, Message::Exit});
            ++oldIt;
        } else if (oldIt == m_contacts.end() || *newIt < *oldIt) {
            pending.push_back(Pending{newIt->first, newIt->second, Message::Enter});
            ++newIt;
        } else {
            pending.push_back(Pending{newIt->first, newIt->second, Message::Stay});
            ++oldIt;
            ++newIt;
        }
    }
    // Stored before delivery, so an Unregister set off by a handler ends this step's contacts. The
    // old list's room is kept for the next step.
    m_contacts.swap(now);
    now.clear();
    m_nowScratch.swap(now);

    for (const Pending& p : pending) {
        Collider* a = p.first.Get();
        Collider* b = p.second.Get();
        if (!a || !b) continue;
        // A collider disabled by an earlier handler of this step has had its exits already.
        auto stillMeets = [&p] {
            Collider* first = p.first.Get();
            Collider* second = p.second.Get();
            if (!first || !second) return false;
            // An ended pair has already left m_contacts, so Unregister sends no exit for it; it is
            // delivered here even if a collider has been disabled meanwhile.
            return p.message == Message::Exit || (first->IsActiveAndEnabled() && second->IsActiveAndEnabled());
        };
        if (!stillMeets()) continue;
        Deliver(a, b, p.message);
        // The first receiver's handlers may have destroyed or disabled either collider, so the
        // pair is tested and its handles read again.
        if (stillMeets()) Deliver(p.second.Get(), p.first.Get(), p.message);
    }
    pending.clear();
    m_pendingScratch.swap(pending);
}

void PhysicsWorld::Deliver(Collider* receiver, Collider* other, Message message) {
    Handle<GameObject> go(receiver->GetGameObject());
    if (!go || !go->ActiveInHierarchy()) return;
    Handle<Collider> otherHandle(other);
    // Components are only taken off an object by the destroy flush, so walking by index stays
    // valid while handlers run; components added meanwhile are not asked.
    const std::size_t count = go->ComponentCount();
    for (std::size_t i = 0; i < count; ++i) {
        // The handler just called may have destroyed the other collider or deactivated this
        // object, which ends the round for the remaining components.
        if (!otherHandle || !go || !go->ActiveInHierarchy() || i >= go->ComponentCount()) return;
        Component* c = go->ComponentAt(i);
        auto* handler = CachedCast<ITriggerHandler>(c);
        if (!handler) continue;
        // Caught per handler, so one that throws does not keep the message from the components and
        // pairs after it.
        try {
            switch (message) {
                case Message::Enter: handler->OnTriggerEnter(other); break;
                case Message::Stay: handler->OnTriggerStay(other); break;
                case Message::Exit: handler->OnTriggerExit(other); break;
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in ") + MessageName(static_cast<int>(message)) + " of " + TypeNameOf(*c) +
                           ": " + e.what(),
                       go.Get());
        } catch (...) {
            Log::Error(std::string("Exception in ") + MessageName(static_cast<int>(message)) + " of " + TypeNameOf(*c) +
                           ": unknown exception",
                       go.Get());
        }
    }
}

}  // namespace Engine
