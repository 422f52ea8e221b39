#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace VL::Utils {

namespace WeakReferenceDetail {

// How a member is referred to without being kept alive. An engine object (a component, a game
// object) is held by handle and has gone once destroyed; any other object is owned through
// std::shared_ptr, held by std::weak_ptr, and has gone once no owner is left.
template <class T, bool IsEngineObject = std::is_base_of_v<Engine::Object, T>>
struct Reference;

template <class T>
struct Reference<T, true> {
    using Strong = T*;
    using Weak = Engine::Handle<T>;
    static Weak MakeWeak(const Strong& object) { return Weak(object); }
    static Strong Lock(const Weak& weak) { return weak.Get(); }
};

template <class T>
struct Reference<T, false> {
    using Strong = std::shared_ptr<T>;
    using Weak = std::weak_ptr<T>;
    static Weak MakeWeak(const Strong& object) { return Weak(object); }
    static Strong Lock(const Weak& weak) { return weak.lock(); }
};

}  // namespace WeakReferenceDetail

// A set of objects that does not keep its members alive. Members are compared by identity and
// kept in the order of adding. An entry whose object has gone stays (and counts) until
// Cleanup, Remove or GetObjectsAndCleanup drops it; GetObjects already leaves it out.
// For an engine object class T the members are given as T*; otherwise as std::shared_ptr<T>.
template <class T>
class WeakReferenceSet {
    using Ref = WeakReferenceDetail::Reference<T>;

public:
    using Strong = typename Ref::Strong;

    // Appends `object` unless it is a live member already. An empty object gives an entry that
    // is dead at once.
    void Add(const Strong& object) {
        if (Contains(object)) return;
        references.push_back(Ref::MakeWeak(object));
    }

    // Removes every entry of `object` and, in the same pass, every entry whose object has gone.
    void Remove(const Strong& object) {
        std::erase_if(references, [&](const auto& weak) {
            Strong alive = Ref::Lock(weak);
            return !alive || alive == object;
        });
    }

    // True when a live entry is this very object; false for an empty object.
    bool Contains(const Strong& object) const {
        if (!object) return false;
        return std::any_of(references.begin(), references.end(),
                           [&](const auto& weak) { return Ref::Lock(weak) == object; });
    }

    // Removes every entry whose object has gone.
    void Cleanup() {
        std::erase_if(references, [](const auto& weak) { return !Ref::Lock(weak); });
    }

    // The live members, in the order of adding.
    std::vector<Strong> GetObjects() const {
        std::vector<Strong> out;
        for (const auto& weak : references)
            if (Strong alive = Ref::Lock(weak)) out.push_back(std::move(alive));
        return out;
    }

    std::vector<Strong> GetObjectsAndCleanup() {
        Cleanup();
        return GetObjects();
    }

    // The number of entries, those whose object has gone included.
    std::size_t Count() const { return references.size(); }

private:
    std::vector<typename Ref::Weak> references;
};

}  // namespace VL::Utils
