#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace VL::Utils {

// Component look-ups by any type T, typically an interface that no component class derives
// from as its engine base. Each asks the engine for the components of one region of the
// hierarchy, keeps those that are a T, and gives the first (or null) or all of them (an
// empty list when none is), in the engine's order: the components of one object in their
// order; downwards, self's object first and then its descendants depth first in child order;
// upwards, self's object first and then each parent up to the root. A null `self`, or one
// detached from its object, finds nothing.
class ComponentExtensions {
public:
    // On self's object.
    template <class T>
    static T* GetComponentAs(const Engine::Component* self) {
        return First<T>(HasObject(self) ? self->GetGameObject()->GetComponents<Engine::Component>() : None());
    }
    template <class T>
    static std::vector<T*> GetComponentsAs(const Engine::Component* self) {
        return All<T>(HasObject(self) ? self->GetGameObject()->GetComponents<Engine::Component>() : None());
    }

    // Self's object and all its descendants; inactive objects only when asked.
    template <class T>
    static T* GetComponentInChildrenAs(const Engine::Component* self, bool includeInactive = false) {
        return First<T>(HasObject(self) ? self->GetGameObject()->GetComponentsInChildren<Engine::Component>(includeInactive)
                             : None());
    }
    template <class T>
    static std::vector<T*> GetComponentsInChildrenAs(const Engine::Component* self, bool includeInactive = false) {
        return All<T>(HasObject(self) ? self->GetGameObject()->GetComponentsInChildren<Engine::Component>(includeInactive)
                           : None());
    }

    // Self's object and all its ancestors; inactive objects only when asked.
    template <class T>
    static T* GetComponentInParentAs(const Engine::Component* self) {
        return First<T>(HasObject(self) ? self->GetGameObject()->GetComponentsInParent<Engine::Component>(false) : None());
    }
    template <class T>
    static std::vector<T*> GetComponentsInParentAs(const Engine::Component* self, bool includeInactive = false) {
        return All<T>(HasObject(self) ? self->GetGameObject()->GetComponentsInParent<Engine::Component>(includeInactive)
                           : None());
    }

private:
    static bool HasObject(const Engine::Component* self) { return self && self->GetGameObject(); }
    static std::vector<Engine::Component*> None() { return {}; }

    template <class T>
    static T* First(const std::vector<Engine::Component*>& components) {
        for (Engine::Component* component : components)
            if (T* typed = dynamic_cast<T*>(component)) return typed;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> All(const std::vector<Engine::Component*>& components) {
        std::vector<T*> found;
        for (Engine::Component* component : components)
            if (T* typed = dynamic_cast<T*>(component)) found.push_back(typed);
        return found;
    }
};

}  // namespace VL::Utils
