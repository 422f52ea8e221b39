#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace VL::Utils {

// Component look-ups by an arbitrary type T, typically an interface that no engine class
// derives from. Each asks for the components of one region of the hierarchy, keeps those that
// are a T and returns the first of them (null when none) or all of them, in the engine's order:
// an object's components in their order; downwards, self's object first and then its
// descendants depth first in child order; upwards, self's object and then each parent to the
// root. Inactive objects count only when includeInactive is set. A null self finds nothing.
class ComponentExtensions {
public:
    template <class T>
    static T* GetComponentAs(const Engine::Component* self) {
        return self ? self->GetGameObject()->GetComponent<T>() : nullptr;
    }
    template <class T>
    static std::vector<T*> GetComponentsAs(const Engine::Component* self) {
        return self ? self->GetGameObject()->GetComponents<T>() : std::vector<T*>{};
    }
    template <class T>
    static T* GetComponentInChildrenAs(const Engine::Component* self, bool includeInactive = false) {
        return self ? self->GetGameObject()->GetComponentInChildren<T>(includeInactive) : nullptr;
    }
    template <class T>
    static std::vector<T*> GetComponentsInChildrenAs(const Engine::Component* self, bool includeInactive = false) {
        return self ? self->GetGameObject()->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
    }
    template <class T>
    static T* GetComponentInParentAs(const Engine::Component* self) {
        return self ? self->GetGameObject()->GetComponentInParent<T>(false) : nullptr;
    }
    template <class T>
    static std::vector<T*> GetComponentsInParentAs(const Engine::Component* self, bool includeInactive = false) {
        return self ? self->GetGameObject()->GetComponentsInParent<T>(includeInactive) : std::vector<T*>{};
    }
};

}  // namespace VL::Utils
