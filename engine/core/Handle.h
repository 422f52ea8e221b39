#pragma once
#include <cstdint>
#include <type_traits>
#include <unordered_set>

#include "engine/core/CachedCast.h"
#include "engine/core/Object.h"

namespace Engine {

class HandleBase;

// While Instantiate copies a hierarchy, every handle constructed inside the copies is
// recorded here, so that afterwards the handles that point into the original hierarchy
// can be redirected to the matching copies.
class HandleRemapScope {
public:
    HandleRemapScope();
    ~HandleRemapScope();
    HandleRemapScope(const HandleRemapScope&) = delete;
    HandleRemapScope& operator=(const HandleRemapScope&) = delete;

    static HandleRemapScope* Active() { return s_active; }
    void Record(HandleBase* handle) { m_handles.insert(handle); }
    void Forget(HandleBase* handle) { m_handles.erase(handle); }
    // Redirects every recorded handle whose target is a key of the map.
    template <class Map>
    void Apply(const Map& originalToCopy);

private:
    static inline HandleRemapScope* s_active = nullptr;  // main thread only
    HandleRemapScope* m_previous;
    std::unordered_set<HandleBase*> m_handles;
};

// The untyped part of a handle: {slot, generation} in the object table.
class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(const Object* object) {
        if (object) {
            m_slot = object->Slot();
            m_generation = object->Generation();
        }
        Track();
    }
    HandleBase(const HandleBase& other) : m_slot(other.m_slot), m_generation(other.m_generation) { Track(); }
    HandleBase& operator=(const HandleBase& other) {
        m_slot = other.m_slot;
        m_generation = other.m_generation;
        return *this;
    }
    ~HandleBase() {
        if (auto* scope = HandleRemapScope::Active()) scope->Forget(this);
    }

    Object* GetObject() const { return ObjectTable::Lookup(m_slot, m_generation); }
    // True when the handle was set to an object, whether or not that object still lives.
    bool WasAssigned() const { return m_slot != 0; }
    uint32_t Slot() const { return m_slot; }
    uint32_t Generation() const { return m_generation; }

protected:
    friend class HandleRemapScope;
    void Track() {
        if (auto* scope = HandleRemapScope::Active()) scope->Record(this);
    }
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
};

// A reference to an engine object that tests as absent once the object is destroyed.
// T may be an object class or an interface implemented by one.
template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : HandleBase(ToObject(object)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : HandleBase(other) {}

    T* Get() const {
        Object* o = GetObject();
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(o);
        else
            return CachedCast<T>(o);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Handles are equal when they name the same object; two absent handles are equal,
    // as a destroyed object equals null.
    template <class U>
    bool operator==(const Handle<U>& other) const {
        const Object* a = GetObject();
        const Object* b = other.GetObject();
        return a == b;
    }
    bool operator==(std::nullptr_t) const { return GetObject() == nullptr; }
    bool operator==(const T* object) const { return Get() == object; }

    template <class U>
    Handle<U> Cast() const {
        Object* o = GetObject();
        return Handle<U>(CachedCast<U>(o));
    }

private:
    static const Object* ToObject(T* object) {
        if (!object) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return object;
        else
            return CachedCast<const Object>(object);
    }
};

// A handle of an interface that keeps the cross-cast it made: the object in a slot of a
// generation never changes, so the cast is made once per target instead of on every Get. For
// references read many times a frame; it costs the size of a pointer and a key more.
template <class T>
class InterfaceHandle {
public:
    InterfaceHandle() = default;
    InterfaceHandle(T* object) : m_handle(object), m_cast(object) { Key(); }

    T* Get() const {
        if (!m_handle.GetObject()) return nullptr;
        // A handle redirected by a remap names another object: cast again.
        if (m_slot != m_handle.Slot() || m_generation != m_handle.Generation()) {
            m_cast = m_handle.Get();
            Key();
        }
        return m_cast;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return m_handle.GetObject() != nullptr; }

private:
    void Key() const {
        m_slot = m_handle.Slot();
        m_generation = m_handle.Generation();
    }
    Handle<T> m_handle;
    mutable T* m_cast = nullptr;
    mutable uint32_t m_slot = 0;
    mutable uint32_t m_generation = 0;
};

template <class T>
Handle<T> MakeHandle(T* object) {
    return Handle<T>(object);
}

template <class Map>
void HandleRemapScope::Apply(const Map& originalToCopy) {
    for (HandleBase* h : m_handles) {
        Object* target = h->GetObject();
        if (!target) continue;
        auto it = originalToCopy.find(target);
        if (it == originalToCopy.end()) continue;
        h->m_slot = it->second->Slot();
        h->m_generation = it->second->Generation();
    }
}

}  // namespace Engine

template <class T>
struct std::hash<Engine::Handle<T>> {
    std::size_t operator()(const Engine::Handle<T>& h) const noexcept {
        return (static_cast<std::size_t>(h.Slot()) << 32) ^ h.Generation();
    }
};
