#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class Scene;
class Transform;

// A named object in a scene's hierarchy. It owns its components (the first is always its
// Transform, which holds the parent and the ordered children) and, through the transform,
// its children. Create objects with Create; free them with Destroy.
class GameObject final : public Object {
public:
    // A new active object in the scene being built, else the active scene; under parent when given.
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
    // A template: an object outside every scene whose components never run; Instantiate copies it.
    static GameObject* CreateTemplate(std::string name);

    Transform* GetTransform() const { return m_transform; }
    Scene* GetScene() const { return m_scene; }
    bool IsTemplate() const;

    int32_t Layer() const { return m_layer; }
    void SetLayer(int32_t layer) { m_layer = layer; }

    // A label the game looks objects up by ("MainCamera", "Shadow"); kUntagged until set.
    // Instantiate copies it. Tags compare exactly (case matters).
    static constexpr const char* kUntagged = "Untagged";
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    // Adds a component of class T. Awake (and OnEnable) run inside this call when the object
    // is active. A Transform subclass replaces the object's transform, keeping its placement.
    template <class T>
    T* AddComponent();

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its parents upward.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    std::size_t ComponentCount() const { return m_components.size(); }
    Component* ComponentAt(std::size_t index) const { return m_components[index].get(); }

    // Deep copy of original (components, settings and children) under parent, keeping the
    // local placement. Handles inside the copy that pointed into the original point into the
    // copy. The root of the copy is named like the original followed by "(Clone)". Throws
    // std::logic_error, before copying anything, when a component class cannot be copied.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    // Copies the object of a component and returns the matching component of the copy.
    template <class T>
    static T* Instantiate(const T* original, Transform* parent = nullptr);

    // The first active object with this name in the loaded scenes, or null.
    static GameObject* Find(const std::string& name);
    // The first active object with this tag in the loaded scenes (in the order of
    // Runtime::ForEachComponent), or null.
    static GameObject* FindWithTag(std::string_view tag);
    // Every active object with this tag in the loaded scenes, in the same order.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

protected:
    void DestroySelfNow() override;

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend class DeferActivation;

    GameObject() = default;
    ~GameObject() override;

    void AttachComponent(std::unique_ptr<Component> component, ComponentHooks hooks, Component::CloneFn clone);
    void AttachTransform(std::unique_ptr<Transform> transform, Component::CloneFn clone, bool keepPlacement = true);
    void RemoveComponentEntry(Component* component);
    Component* CopyComponentOf(const GameObject* original, std::size_t index) const;
    template <class T>
    static Component::CloneFn CloneFor();
    template <class T>
    static ComponentHooks HooksFor();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    // The first T of CollectInChildren's order, without building a list.
    template <class T>
    T* FirstInChildren(bool includeInactive) const;

    Transform* m_transform = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::string m_tag = kUntagged;
    int32_t m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
};

}  // namespace Engine

#include "engine/core/GameObject.inl"
