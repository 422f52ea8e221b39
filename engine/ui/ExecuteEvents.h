#pragma once
#include <exception>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {

// Delivery of interface events to the handler interfaces that components implement.
// Only active, enabled components receive events.
class ExecuteEvents {
public:
    template <class H>
    static bool HasHandler(const GameObject* go) {
        if (!go || !go->ActiveInHierarchy()) return false;
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) return true;
        }
        return false;
    }

    // The first object from go upwards that handles H, or null.
    template <class H>
    static GameObject* GetEventHandler(const GameObject* go) {
        for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent())
            if (HasHandler<H>(t->GetGameObject())) return t->GetGameObject();
        return nullptr;
    }

    // Calls every handler of H on go (as they are when the call begins). An exception from a
    // handler is logged and the others still run. True when there was at least one handler.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& call) {
        if (!go) return false;
        std::vector<Handle<Component>> targets;
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) targets.emplace_back(c);
        }
        for (const auto& h : targets) {
            Component* c = h.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            try {
                call(*dynamic_cast<H*>(c));
            } catch (const std::exception& e) {
                Log::Error(std::string("Exception in an interface event handler: ") + e.what(), c);
            } catch (...) {
                Log::Error("Exception in an interface event handler: unknown exception", c);
            }
        }
        return !targets.empty();
    }

    // Sends to the first object from root upwards that handles H; returns it, or null.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* root, F&& call) {
        GameObject* target = GetEventHandler<H>(root);
        if (target) Execute<H>(target, call);
        return target;
    }
};

}  // namespace Engine
