#pragma once
#include "engine/core/CachedCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

template <class T>
Component::CloneFn GameObject::CloneFor() {
    if constexpr (std::is_copy_constructible_v<T>)
        return [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
    else
        return nullptr;
}

template <class T>
ComponentHooks GameObject::HooksFor() {
    ComponentHooks hooks;
    hooks.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    hooks.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    return hooks;
}

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component class");
    auto component = std::make_unique<T>();
    T* raw = component.get();
    if constexpr (std::is_base_of_v<Transform, T>)
        AttachTransform(std::move(component), CloneFor<T>());
    else
        AttachComponent(std::move(component), HooksFor<T>(), CloneFor<T>());
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_components)
        if (auto* t = CachedCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
        if (auto* t = CachedCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (const auto& c : m_components)
        if (auto* t = CachedCast<T>(c.get())) out.push_back(t);
    for (std::size_t i = 0; i < m_transform->ChildCount(); ++i)
        m_transform->GetChild(i)->GetGameObject()->CollectInChildren(out, includeInactive);
}

template <class T>
T* GameObject::FirstInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    for (const auto& c : m_components)
        if (auto* t = CachedCast<T>(c.get())) return t;
    for (std::size_t i = 0; i < m_transform->ChildCount(); ++i)
        if (T* t = m_transform->GetChild(i)->GetGameObject()->template FirstInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    return FirstInChildren<T>(includeInactive || IsTemplate());
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive || IsTemplate());
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = m_transform; t; t = t->Parent()) {
        const GameObject* go = t->GetGameObject();
        if (!includeInactive && !go->m_activeInHierarchy && !go->IsTemplate()) continue;
        if (auto* found = go->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Transform* t = m_transform; t; t = t->Parent()) {
        const GameObject* go = t->GetGameObject();
        if (!includeInactive && !go->m_activeInHierarchy && !go->IsTemplate()) continue;
        for (auto* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
}

template <class T>
T* GameObject::Instantiate(const T* original, Transform* parent) {
    if (!original) return nullptr;
    const GameObject* source = original->GetGameObject();
    std::size_t index = 0;
    while (index < source->m_components.size() && source->m_components[index].get() != original) ++index;
    GameObject* copy = Instantiate(source, parent);
    if (!copy || index >= copy->m_components.size()) return nullptr;
    return dynamic_cast<T*>(copy->m_components[index].get());
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

}  // namespace Engine
