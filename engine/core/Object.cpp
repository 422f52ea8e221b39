/*
 * Gives every object an identity on construction and takes it back on destruction, through a table
 * of reusable slots with generations. Creation, renaming, assignment and destruction also report a
 * change to ChangePlaces or SceneChanges. Destroy queues the object with the current runtime, or
 * frees it at once when there is none.
 */
#include "engine/core/Object.h"

#include "engine/core/ChangePlaces.h"
#include "engine/core/SceneChanges.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

using Slot = ObjectTable::SlotEntry;

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: it is the null handle
    std::vector<uint32_t> freeList;
    std::size_t live = 0;
    int64_t nextInstanceId = 1;
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

std::size_t ObjectTable::LiveCount() { return TheTable().live; }

uint32_t ObjectTable::Acquire(Object* object, uint32_t& generation) {
    auto& t = TheTable();
    uint32_t slot;
    if (!t.freeList.empty()) {
        slot = t.freeList.back();
        t.freeList.pop_back();
    } else {
        // Slot 0 is taken from the start, so the first object gets slot 1 with generation 1.
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
        // Growing may move the vector's storage, so the pointer and count that Lookup reads must
        // be refreshed here; otherwise handles would read freed memory.
        s_slots = t.slots.data();
        s_count = t.slots.size();
    }
    t.slots[slot].object = object;
    generation = t.slots[slot].generation;
    ++t.live;
    return slot;
}

void ObjectTable::Release(uint32_t slot) {
    auto& t = TheTable();
    Slot& s = t.slots[slot];
    s.object = nullptr;
    // Handles to the old object keep the old generation and stop matching, even once the slot is
    // reused: a handle {5, 1} finds nothing after slot 5 moves to generation 2. On wrap-around 0
    // is skipped, so no slot ever has generation 0.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    t.freeList.push_back(slot);
    --t.live;
}

void Object::Register() {
    // A new object is in no tree yet; joining one counts there.
    ChangePlaces::MarkMoved();
    m_slot = ObjectTable::Acquire(this, m_generation);
    // Unlike slots, instance ids are not reused.
    m_instanceId = TheTable().nextInstanceId++;
}

Object::Object() { Register(); }

void Object::SetName(std::string name) {
    const auto* go = dynamic_cast<const GameObject*>(this);
    const Transform* t = go ? go->GetTransform() : nullptr;
    if (go && !t) {
        // An object being made: its maker tells what the change is.
        SceneChanges::Mark();
        m_name = std::move(name);
        return;
    }
    if (name == m_name) return;
    m_name = std::move(name);
    if (!go)
        ChangePlaces::MarkDrawing();  // a component or a scene: no pass lays out by its name
    else if (ChangePlaces::InInterfaceTree(t))
        ChangePlaces::MarkContent(t);
    else
        ChangePlaces::MarkMoved();
}

// A copy takes only the name; it gets its own slot and instance id, and starts with no destroy
// pending.
Object::Object(const Object& other) : m_name(other.m_name) { Register(); }

Object& Object::operator=(const Object& other) {
    ChangePlaces::MarkDrawing();
    m_name = other.m_name;
    return *this;
}

// Derived destructors have already run by now, so handles still resolve to the object until this
// release.
Object::~Object() {
    ChangePlaces::MarkMoved();
    ObjectTable::Release(m_slot);
}

void Object::DestroySelfNow() {}

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    if (Runtime* rt = Runtime::Current()) {
        // A delayed destroy does not set the pending flag here, so IsDestroyPending stays false
        // for now.
        if (delaySeconds > 0.0f) {
            rt->ScheduleDestroy(object, delaySeconds);
            return;
        }
        // A repeated call must not queue the object twice.
        if (object->m_destroyPending) return;
        object->m_destroyPending = true;
        rt->QueueDestroy(object);
    } else {
        DestroyImmediate(object);
    }
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    object->m_destroyPending = true;
    object->DestroySelfNow();
}

}  // namespace Engine
