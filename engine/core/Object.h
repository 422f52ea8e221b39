#pragma once
#include "engine/core/SceneChanges.h"
#include <cstdint>
#include <string>

namespace Engine {

class GameObject;
class Component;

// Base of every engine object that can be referenced through a Handle: game objects,
// components and scenes. Each object owns a slot in the process-wide object table for
// as long as it lives; a Handle stores {slot, generation} and tests as absent once the
// object has been freed.
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    const std::string& Name() const { return m_name; }
    // Draw commands carry their object's name: renaming an object inside an interface counts
    // at its place; the same name again counts nothing.
    void SetName(std::string name);

    // A number unique among all objects created in this process.
    int64_t InstanceId() const { return m_instanceId; }
    uint32_t Slot() const { return m_slot; }
    uint32_t Generation() const { return m_generation; }

    // True once Destroy was called; the object still exists until the end of the frame.
    bool IsDestroyPending() const { return m_destroyPending; }

    // Marks the object for destruction at the end of the frame (a game object with all
    // its children and components; a component alone). A delay counts scaled seconds.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    // Destroys at once. For teardown and tests; never call it on an object whose hook is running.
    static void DestroyImmediate(Object* object);

protected:
    friend class Runtime;
    // Called by the runtime when the object is freed by a destroy; the default does nothing.
    virtual void DestroySelfNow();

    std::string m_name;

private:
    void Register();
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
    int64_t m_instanceId = 0;
    bool m_destroyPending = false;
};

// The table behind Handle. Main thread only.
class ObjectTable {
public:
    // Inline: every handle's test and dereference comes here, many times a frame.
    static Object* Lookup(uint32_t slot, uint32_t generation) {
        if (slot == 0 || slot >= s_count) return nullptr;
        const SlotEntry& s = s_slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    static std::size_t LiveCount();

    struct SlotEntry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

private:
    friend class Object;
    static uint32_t Acquire(Object* object, uint32_t& generation);
    static void Release(uint32_t slot);
    // The table's slots as Lookup reads them, published again whenever the table grows.
    static inline const SlotEntry* s_slots = nullptr;
    static inline std::size_t s_count = 0;
};

}  // namespace Engine
