/*
 * Builds, copies, searches and tears down trees of game objects. An object owns its components,
 * with its transform as the first entry, while the parent and child links run between the
 * transforms. Changes of structure are marked in ChangePlaces, and activation goes through the
 * runtime. Instantiate builds on the rest: it creates each object, attaches clones of its
 * components, and redirects handles once the whole tree exists.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/core/ChangePlaces.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

namespace Engine {
namespace {

// Throws when no engine runs, so callers can use the reference unchecked.
Runtime& Rt() {
    Runtime* rt = Runtime::Current();
    if (!rt) throw std::logic_error("game objects need a running engine");
    return *rt;
}

Component* CloneTransform(const Component& c) { return new Transform(static_cast<const Transform&>(c)); }

}  // namespace

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime& rt = Rt();
    auto* go = new GameObject();
    go->SetName(std::move(name));
    // Must directly follow SetName, because it claims whichever change was counted last.
    ChangePlaces::ClaimDrawing();
    auto transform = std::make_unique<Transform>();
    transform->m_gameObject = go;
    transform->m_isTransform = true;
    transform->m_awake = true;
    transform->m_clone = &CloneTransform;
    go->m_transform = transform.get();
    // The transform has to be entry 0: AttachTransform replaces the front entry and Instantiate
    // copies the others from index 1.
    go->m_components.push_back(std::move(transform));
    if (parent) {
        go->m_scene = parent->GetGameObject()->m_scene;
        parent->m_children.push_back(go->m_transform);
        go->m_transform->m_parent = parent;
        parent->SubtreeChanged();
        go->m_activeInHierarchy = parent->GetGameObject()->m_activeInHierarchy;
        ChangePlaces::MarkMembershipOf(go->m_transform);
    } else {
        go->m_scene = rt.TargetSceneForNewObjects();
        go->m_scene->m_roots.push_back(go);
        go->m_activeInHierarchy = true;
    }
    return go;
}

GameObject* GameObject::CreateTemplate(std::string name) {
    Runtime& rt = Rt();
    auto* go = Create(std::move(name));
    // Create listed the object in the scene for new objects; it has to leave there before it joins
    // the template scene's roots.
    go->m_transform->DetachFromParentOrScene();
    go->m_scene = rt.TemplateScene();
    go->m_scene->m_roots.push_back(go);
    go->m_activeInHierarchy = false;
    return go;
}

// The children are moved out and unlinked first, so deleting them cannot disturb the list being
// walked. Components then go from last to first, which keeps the transform alive for the others,
// whose destructors still ask for it.
GameObject::~GameObject() {
    std::vector<Transform*> children;
    children.swap(m_transform->m_children);
    for (Transform* child : children) {
        child->m_parent = nullptr;
        delete child->GetGameObject();
    }
    while (!m_components.empty()) m_components.pop_back();
}

bool GameObject::IsTemplate() const { return m_scene && m_scene->m_isTemplateScene; }

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    ChangePlaces::MarkMembershipOf(m_transform);
    m_activeSelf = active;
    // A root counts as having an active parent unless it lies in the template scene. Under an
    // inactive parent only the object's own flag changes.
    bool parentActive = m_transform->Parent() ? m_transform->Parent()->GetGameObject()->m_activeInHierarchy
                                              : (m_scene && !m_scene->m_isTemplateScene);
    if (!parentActive) return;
    if (active)
        Rt().ActivateTree(this);
    else
        Rt().DeactivateTree(this, true);
}

// Object, hooks and ownership are set before the runtime hears of the component, since its Awake
// may run inside that last call.
void GameObject::AttachComponent(std::unique_ptr<Component> component, ComponentHooks hooks, Component::CloneFn clone) {
    Component* c = component.get();
    ChangePlaces::MarkMembershipOf(m_transform);
    c->m_gameObject = this;
    c->m_hooks = hooks;
    c->m_clone = clone;
    m_components.push_back(std::move(component));
    m_transform->SubtreeChanged();
    if (m_activeInHierarchy) Rt().ComponentBecameActive(c);
}

// Swaps the transform in place, so the object keeps its children and its position among its
// siblings: with old in the middle, A, old, B becomes A, t, B. Scene roots list objects rather
// than transforms and need no change.
void GameObject::AttachTransform(std::unique_ptr<Transform> transform, Component::CloneFn clone, bool keepPlacement) {
    Transform* old = m_transform;
    Transform* t = transform.get();
    t->m_gameObject = this;
    t->m_isTransform = true;
    t->m_awake = true;
    t->m_clone = clone;
    if (keepPlacement) t->CopyPlacementFrom(*old);
    t->m_parent = old->m_parent;
    t->m_children.swap(old->m_children);
    for (Transform* child : t->m_children) child->m_parent = t;
    if (t->m_parent) {
        for (auto& sibling : t->m_parent->m_children)
            if (sibling == old) sibling = t;
    }
    old->m_parent = nullptr;
    m_transform = t;
    // Frees the old transform, so every link to it must have been moved by now.
    m_components.front() = std::move(transform);
    t->SubtreeChanged();
    ChangePlaces::MarkMembershipOf(t);
}

void GameObject::RemoveComponentEntry(Component* component) {
    ChangePlaces::MarkMembershipOf(m_transform);
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        if (it->get() == component) {
            m_transform->SubtreeChanged();
            // Erasing frees the component, and the iterator is no longer valid, so the search ends
            // here.
            m_components.erase(it);
            return;
        }
    }
}

void GameObject::DestroySelfNow() {
    if (Runtime* rt = Runtime::Current()) rt->DestroyGameObjectNow(this);
}

namespace {

// Walks the whole tree before anything is created, so a component that cannot be copied throws
// without leaving half a copy behind.
void CheckCopyable(const GameObject* go) {
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!c->HasClone())
            throw std::logic_error("Instantiate: component '" + TypeNameOf(*c) + "' of '" + go->Name() + "' cannot be copied");
    }
    Transform* t = go->GetTransform();
    for (std::size_t i = 0; i < t->ChildCount(); ++i) CheckCopyable(t->GetChild(i)->GetGameObject());
}

}  // namespace

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    CheckCopyable(original);
    // Holds back activation until this function returns, so that no Awake sees a partly copied
    // tree or a handle still pointing into the original.
    DeferActivation defer;
    std::unordered_map<const Object*, Object*> map;
    GameObject* root = nullptr;
    {
        HandleRemapScope remap;
        std::function<GameObject*(const GameObject*, Transform*)> copyTree = [&](const GameObject* src, Transform* under) {
            GameObject* go = Create(src->Name(), under);
            go->m_layer = src->m_layer;
            go->m_tag = src->m_tag;
            // Both flags are set before components are attached, because AttachComponent reads the
            // active state. The template test asks the copy, not the source: a template copied
            // into an ordinary scene becomes active if its own flag is set.
            go->m_activeSelf = src->m_activeSelf;
            go->m_activeInHierarchy = src->m_activeSelf && (under ? under->GetGameObject()->m_activeInHierarchy
                                                                  : !go->IsTemplate());
            map[src] = go;
            const Transform* srcT = src->m_transform;
            // Create made a plain Transform, so a derived one is replaced by a clone. Keeping the
            // placement would overwrite the clone's with that of the new, blank transform.
            if (typeid(*srcT) != typeid(Transform)) {
                go->AttachTransform(std::unique_ptr<Transform>(static_cast<Transform*>(srcT->m_clone(*srcT))), srcT->m_clone, false);
            } else {
                go->m_transform->CopyPlacementFrom(*srcT);
            }
            // Recorded only now, since AttachTransform may have freed the transform that Create
            // made.
            map[srcT] = go->m_transform;
            for (std::size_t i = 1; i < src->m_components.size(); ++i) {
                const Component* sc = src->m_components[i].get();
                std::unique_ptr<Component> copy(sc->m_clone(*sc));
                map[sc] = copy.get();
                go->AttachComponent(std::move(copy), sc->m_hooks, sc->m_clone);
            }
            for (std::size_t i = 0; i < srcT->ChildCount(); ++i) copyTree(srcT->GetChild(i)->GetGameObject(), go->m_transform);
            return go;
        };
        root = copyTree(original, parent);
        // Runs after the last object is copied, because a handle early in the tree may point to
        // something copied later.
        remap.Apply(map);
    }
    // Only the root gets the suffix: "Orc" with a child "Sword" becomes "Orc(Clone)" with a child
    // "Sword".
    root->SetName(original->Name() + "(Clone)");
    return root;
}

GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    Rt().ForEachComponent(
        [&](Component* c) {
            // Testing transforms alone visits each object once. The walk is not cut short; after
            // the first match the remaining components are just ignored.
            if (!found && c->m_isTransform && c->GetGameObject()->Name() == name) found = c->GetGameObject();
        },
        false);
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Rt().ForEachComponent(
        [&](Component* c) {
            if (!found && c->m_isTransform && c->GetGameObject()->CompareTag(tag)) found = c->GetGameObject();
        },
        false);
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    Rt().ForEachComponent(
        [&](Component* c) {
            // Unlike the single searches, this collects every match, and the result is empty when
            // there is none.
            if (c->m_isTransform && c->GetGameObject()->CompareTag(tag)) found.push_back(c->GetGameObject());
        },
        false);
    return found;
}

}  // namespace Engine
