#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Scene;

enum class Space { World, Self };

// Placement in the hierarchy: the parent, the ordered children, and the local position,
// rotation and scale relative to the parent. World values are derived from the chain of
// parents and cached: a change of a transform's local placement or parent marks its
// descendants for recomputation, so a read costs one product with the parent's cached value
// at most. Every game object has exactly one transform, its first component.
class Transform : public Component {
public:
    Transform() = default;
    // Copies the local placement only; the copy has no parent and no children.
    Transform(const Transform& other);
    ~Transform() override = default;

    Transform* Parent() const { return m_parent; }
    // Re-parents; with worldPositionStays the world placement is kept, else the local one.
    // Null makes the object a root of its scene. Refuses a parent inside its own subtree.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return m_children.size(); }
    Transform* GetChild(std::size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // A descendant by a path of names separated by '/', or null.
    Transform* Find(const std::string& path) const;
    Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;

    // A setter given the value the transform already holds changes and counts nothing.
    Vector3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 position) {
        if (Same(position, m_localPosition)) return;
        m_localPosition = position;
        Changed();
    }
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion rotation) {
        if (Same(rotation, m_localRotation)) return;
        m_localRotation = rotation;
        Changed();
    }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 scale) {
        if (Same(scale, m_localScale)) return;
        m_localScale = scale;
        Changed();
    }
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 angles);

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 angles);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    // The world scale, as far as a vector can express it (exact without rotated non-uniform scale).
    Vector3 LossyScale() const;

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const;
    Vector3 InverseTransformDirection(Vector3 direction) const;
    Vector3 TransformVector(Vector3 vector) const;
    Vector3 InverseTransformVector(Vector3 vector) const;

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerAngles, Space relativeTo = Space::Self);
    // Turns the forward axis towards the world point, with the given world up.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3(0.0f, 1.0f, 0.0f));

    // Counts every change of the local placement; interface layout uses it to find dirty rects.
    uint64_t Version() const { return m_version; }
    // Changes whenever what this subtree holds changes: an object joins or leaves it, or a
    // component is added to or removed from one of its objects. What a caller gathered from the
    // subtree (its renderers, say) still holds while the value is the same. Activity, enabling
    // and placement do not change it. No two states of any transforms share a value.
    uint64_t SubtreeVersion() const { return m_subtreeVersion; }

protected:
    // Called after the parent changed (layout rects react to it).
    virtual void OnParentChanged() {}
    // Counts a change of the local placement (inside an interface a move at this place, else a
    // move of a world object) and drops the cached world placement of this transform and below.
    void Changed();
    // Exactly equal, component by component (the operators of the math types allow a margin).
    static bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
    static bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static bool Same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
    void CopyPlacementFrom(const Transform& other);
    // A new subtree version here and at every ancestor.
    void SubtreeChanged();

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneManager;

    void DetachFromParentOrScene();
    void MoveToScene(Scene* scene);
    void SetSceneRecursive(Scene* scene);

    // The cache of the world placement. Stale: not computed (this node only; its children
    // may still hold values). Dirty: not computed, and no descendant holds a computed value,
    // so marking stops there. A node is only Valid when all its ancestors are.
    enum class WorldState : uint8_t { Stale, Dirty, Valid };
    void InvalidateWorld();
    void MarkSubtreeDirty();
    void EnsureWorld() const {
        if (m_worldState != WorldState::Valid) ComputeWorld();
    }
    void ComputeWorld() const;

    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_localRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3 m_localScale{1.0f, 1.0f, 1.0f};
    uint64_t m_version = 0;
    static inline uint64_t s_subtreeVersions = 0;  // main thread only
    uint64_t m_subtreeVersion = ++s_subtreeVersions;

    mutable WorldState m_worldState = WorldState::Stale;
    mutable bool m_inverseValid = false;
    mutable Matrix4x4 m_localToWorld;
    mutable Matrix4x4 m_worldToLocal;
    mutable Quaternion m_worldRotation{0.0f, 0.0f, 0.0f, 1.0f};
    mutable Vector3 m_lossyScale{1.0f, 1.0f, 1.0f};
};

}  // namespace Engine
