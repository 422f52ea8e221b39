/*
 * Stores each object's local placement and its links in the tree, and works out world matrix,
 * rotation and scale when they are asked for. A changed local value raises the version, is
 * reported to ChangePlaces and marks the cached world data of the node and its descendants as out
 * of date; readers then rebuild it from the parent down. Changing parents moves the object between
 * child and root lists, carries its scene along and switches its active state to suit the new
 * place.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/ChangePlaces.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {
namespace {

// A placement change: a move at its place inside an interface tree, else a world object's move.
void CountPlacement(const Transform* t) {
    if (ChangePlaces::InInterfaceTree(t))
        ChangePlaces::MarkMove(t);
    else
        ChangePlaces::MarkMoved();
}

}  // namespace

// Copies the placement alone, neither the parent link nor the children.
Transform::Transform(const Transform& other) : Component(other) { CopyPlacementFrom(other); }

// Stamps this node and all its ancestors with one new number, so comparing the number at the top
// of a tree shows whether its membership changed anywhere below. The counter is shared, so no two
// changes get the same number.
void Transform::SubtreeChanged() {
    const uint64_t version = ++s_subtreeVersions;
    for (Transform* t = this; t; t = t->m_parent) t->m_subtreeVersion = version;
}

void Transform::Changed() {
    ++m_version;
    // A world object's move concerns only canvases that live in the world.
    CountPlacement(this);
    InvalidateWorld();
}

// Writes the three fields directly, so the copy counts as one change rather than three.
void Transform::CopyPlacementFrom(const Transform& other) {
    m_localPosition = other.m_localPosition;
    m_localRotation = other.m_localRotation;
    m_localScale = other.m_localScale;
    ++m_version;
    CountPlacement(this);
    InvalidateWorld();
}

// Searches the parent's children, or the scene's roots for an object without a parent; the cost
// grows with the number of siblings. Without a scene the answer is 0.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (m_parent) {
        list = &m_parent->m_children;
        auto it = std::find(list->begin(), list->end(), this);
        return static_cast<int>(it - list->begin());
    }
    Scene* scene = GetGameObject()->GetScene();
    if (!scene) return 0;
    const auto& roots = scene->m_roots;
    auto it = std::find(roots.begin(), roots.end(), GetGameObject());
    return static_cast<int>(it - roots.begin());
}

namespace {
// The index is the final position, because the item is removed before the index is clamped: moving
// A to 2 in [A, B, C] leaves [B, C] and gives [B, C, A]. An index of 9 is clamped to 2 and ends
// the same way.
template <class T>
void MoveWithin(std::vector<T>& list, T item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    // The order of roots decides the drawing order of the canvases below them, so even a
    // world object's move counts.
    ChangePlaces::MarkMembership(this);
    if (m_parent)
        MoveWithin(m_parent->m_children, this, index);
    else if (Scene* scene = GetGameObject()->GetScene())
        MoveWithin(scene->m_roots, GetGameObject(), index);
    ++m_version;
    CountPlacement(this);
    InvalidateWorld();
}

// Goes down one level per path part, looking at direct children and taking the first of that name,
// active or not. For "Arm/Hand" the first slash is at 3, so "Arm" is matched here and the search
// for "Hand" starts at 4 among its children. A trailing slash asks for a child with an empty name.
Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    std::size_t start = 0;
    while (current && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* child : current->m_children)
            if (child->GetGameObject()->Name() == name) {
                next = child;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself, which SetParent relies on to refuse making an object
// its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

// Leaves the object in no list and its scene pointer unchanged, so the caller must link it again
// or delete it. Losing a parent alters the world placement, hence the invalidation there; leaving
// the root list does not.
void Transform::DetachFromParentOrScene() {
    if (ChangePlaces::InInterfaceTree(this))
        ChangePlaces::MarkMembership(this);
    else
        ChangePlaces::MarkMoved();
    if (m_parent) {
        m_parent->SubtreeChanged();
        std::erase(m_parent->m_children, this);
        m_parent = nullptr;
        InvalidateWorld();
    } else if (Scene* scene = GetGameObject()->GetScene()) {
        std::erase(scene->m_roots, GetGameObject());
    }
}

void Transform::SetSceneRecursive(Scene* scene) {
    // The exact type is compared, so a class derived from Transform counts as a drawing change and
    // a plain Transform as a move.
    if (typeid(*this) != typeid(Transform))
        ChangePlaces::MarkDrawing();
    else
        ChangePlaces::MarkMoved();
    GetGameObject()->m_scene = scene;
    for (Transform* child : m_children) child->SetSceneRecursive(scene);
}

// Works on roots alone and does nothing for a child. The object becomes the last root, even if it
// was already in that scene.
void Transform::MoveToScene(Scene* scene) {
    if (m_parent || !scene) return;
    DetachFromParentOrScene();
    scene->m_roots.push_back(GetGameObject());
    SetSceneRecursive(scene);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot make '" + GetGameObject()->Name() + "' a child of its own descendant '" +
                       parent->GetGameObject()->Name() + "'",
                   GetGameObject());
        return;
    }
    // World placement, active state and scene must be read before detaching, since the old parent
    // that decides them is gone afterwards.
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();
    GameObject* go = GetGameObject();
    bool wasActive = go->m_activeInHierarchy;

    Scene* scene = go->GetScene();
    DetachFromParentOrScene();
    if (parent) {
        parent->m_children.push_back(this);
        m_parent = parent;
        parent->SubtreeChanged();
        SetSceneRecursive(parent->GetGameObject()->GetScene());
    } else if (scene) {
        // An object that loses its parent stays in its scene, as the last root.
        scene->m_roots.push_back(go);
    }

    if (worldPositionStays) {
        // Solves for the local values that keep the world placement. Under an unrotated parent at
        // (10, 0, 0) with scale 2, an object at world (14, 0, 0) with scale 1 gets local position
        // (2, 0, 0) and local scale 0.5.
        m_localPosition = m_parent ? m_parent->InverseTransformPoint(worldPosition) : worldPosition;
        m_localRotation = m_parent ? Quaternion::Inverse(m_parent->Rotation()) * worldRotation : worldRotation;
        Vector3 parentScale = m_parent ? m_parent->LossyScale() : Vector3(1.0f, 1.0f, 1.0f);
        // A parent scale of zero cannot be divided out, so that axis keeps the world scale as its
        // local scale.
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        m_localScale = Vector3(divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                               divide(worldScale.z, parentScale.z));
    }
    ++m_version;
    CountPlacement(this);
    InvalidateWorld();
    // Detaching reported the tree that was left; this reports the one that was joined.
    if (ChangePlaces::InInterfaceTree(this)) ChangePlaces::MarkMembership(this);

    // A root counts as having an active parent when it is in a scene and is not a template.
    bool parentActive = m_parent ? m_parent->GetGameObject()->m_activeInHierarchy : (go->GetScene() && !go->IsTemplate());
    bool nowActive = go->m_activeSelf && parentActive;
    // Activation runs after all links and placement are final, so its callbacks see the new
    // parent, and it is skipped when the state stays the same.
    if (Runtime* rt = Runtime::Current(); rt && nowActive != wasActive) {
        if (nowActive)
            rt->ActivateTree(go);
        else
            rt->DeactivateTree(go, true);
    }
    OnParentChanged();
}

Vector3 Transform::LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
void Transform::SetLocalEulerAngles(Vector3 angles) { SetLocalRotation(Quaternion::Euler(angles)); }

void Transform::InvalidateWorld() {
    // This node becomes Stale rather than Dirty: children may be attached to it from outside
    // (a replaced transform hands its children over), and they must still be reached when an
    // ancestor changes later.
    m_worldState = WorldState::Stale;
    m_inverseValid = false;
    for (Transform* child : m_children) child->MarkSubtreeDirty();
}

void Transform::MarkSubtreeDirty() {
    // Everything below a Dirty node was marked along with it, and ComputeWorld brings a parent up
    // to date before its child, so no Valid node can be below and the walk may stop. Repeated
    // moves of a large tree thus stay cheap.
    if (m_worldState == WorldState::Dirty) return;
    m_worldState = WorldState::Dirty;
    m_inverseValid = false;
    for (Transform* child : m_children) child->MarkSubtreeDirty();
}

// Brings the ancestors up to date first, then combines the parent's cached values with the local
// ones. Scale is multiplied per axis without regard to rotation, so under rotated, unevenly scaled
// parents it is an approximation.
void Transform::ComputeWorld() const {
    Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    if (m_parent) {
        m_parent->EnsureWorld();
        m_localToWorld = m_parent->m_localToWorld * local;
        m_worldRotation = m_parent->m_worldRotation * m_localRotation;
        Vector3 p = m_parent->m_lossyScale;
        m_lossyScale = Vector3(p.x * m_localScale.x, p.y * m_localScale.y, p.z * m_localScale.z);
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
        m_lossyScale = m_localScale;
    }
    m_inverseValid = false;
    m_worldState = WorldState::Valid;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    EnsureWorld();
    return m_localToWorld;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    EnsureWorld();
    // The inverse is worked out on first request and kept until the placement changes, so
    // transforms that never need it do not pay for it.
    if (!m_inverseValid) {
        m_worldToLocal = m_localToWorld.Inverse();
        m_inverseValid = true;
    }
    return m_worldToLocal;
}

// Needs just the parent's matrix, so reading a position right after setting it does not rebuild
// this node's own matrix.
Vector3 Transform::Position() const {
    if (!m_parent) return m_localPosition;
    m_parent->EnsureWorld();
    return m_parent->m_localToWorld.MultiplyPoint3x4(m_localPosition);
}

void Transform::SetPosition(Vector3 position) {
    const Vector3 local = m_parent ? m_parent->InverseTransformPoint(position) : position;
    // Setting an equal value returns before the version is raised, so nothing that depends on it
    // is rebuilt.
    if (Same(local, m_localPosition)) return;
    m_localPosition = local;
    ++m_version;
    CountPlacement(this);
    InvalidateWorld();
}

Quaternion Transform::Rotation() const {
    EnsureWorld();
    return m_worldRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    // World rotation is the parent's times the local one, so the parent's inverse goes on the
    // left: a parent turned 90 degrees and a target of 120 about the same axis give a local turn
    // of 30.
    const Quaternion local = m_parent ? Quaternion::Inverse(m_parent->Rotation()) * rotation : rotation;
    if (Same(local, m_localRotation)) return;
    m_localRotation = local;
    ++m_version;
    CountPlacement(this);
    InvalidateWorld();
}

Vector3 Transform::EulerAngles() const { return Rotation().EulerAngles(); }
void Transform::SetEulerAngles(Vector3 angles) { SetRotation(Quaternion::Euler(angles)); }

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const {
    EnsureWorld();
    return m_lossyScale;
}

Vector3 Transform::Forward() const { return Rotation() * Vector3(0.0f, 0.0f, 1.0f); }
Vector3 Transform::Right() const { return Rotation() * Vector3(1.0f, 0.0f, 0.0f); }
Vector3 Transform::Up() const { return Rotation() * Vector3(0.0f, 1.0f, 0.0f); }

Vector3 Transform::TransformPoint(Vector3 point) const { return LocalToWorldMatrix().MultiplyPoint3x4(point); }
Vector3 Transform::InverseTransformPoint(Vector3 point) const { return WorldToLocalMatrix().MultiplyPoint3x4(point); }
// Directions use rotation alone and keep their length, while points and vectors go through the
// matrix and are scaled.
Vector3 Transform::TransformDirection(Vector3 direction) const { return Rotation() * direction; }
Vector3 Transform::InverseTransformDirection(Vector3 direction) const { return Quaternion::Inverse(Rotation()) * direction; }
Vector3 Transform::TransformVector(Vector3 vector) const { return LocalToWorldMatrix().MultiplyVector(vector); }
Vector3 Transform::InverseTransformVector(Vector3 vector) const { return WorldToLocalMatrix().MultiplyVector(vector); }

// Both cases add a world-space offset. In self space it is turned by the object's rotation but not
// scaled, so moving 2 forward under a parent of scale 3 still covers 2 world units.
void Transform::Translate(Vector3 translation, Space relativeTo) {
    if (relativeTo == Space::World)
        SetPosition(Position() + translation);
    else
        SetPosition(Position() + TransformDirection(translation));
}

// The order of the product picks the axes: on the right the turn is about the object's own axes,
// on the left about the world's.
void Transform::Rotate(Vector3 eulerAngles, Space relativeTo) {
    Quaternion delta = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
        SetLocalRotation(m_localRotation * delta);
    else
        SetRotation(delta * Rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 forward = worldPosition - Position();
    // A target closer than about 0.00001 units gives no usable direction, so the rotation is left
    // as it is.
    if (forward.SqrMagnitude() < 1e-10f) return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

}  // namespace Engine
