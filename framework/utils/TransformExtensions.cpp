/*
 * Answers questions about transforms and layout rects, copies placement between them, and sets
 * layers over a sub-tree. Path and ancestry walk up the parent links; the layer change recurses
 * down through the children. Nothing is kept between calls.
 */
#include "framework/utils/TransformExtensions.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/ui/RectTransform.h"

namespace VL::Utils {

std::string TransformExtensions::GetPath(const Engine::Transform* transform) {
    if (!transform) return "";
    std::vector<const Engine::Transform*> chain;
    // The walk goes from the transform up to its root, so the chain is read backwards: C under B
    // under A is stored C, B, A and gives "A/B/C".
    for (const Engine::Transform* t = transform; t; t = t->Parent()) chain.push_back(t);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path += "/";
        path += (*it)->GetGameObject()->Name();
    }
    return path;
}

Engine::Transform* TransformExtensions::CopyTo(const Engine::Transform* source, Engine::Transform* target) {
    if (!source || !target) return target;
    target->SetPosition(source->Position());
    target->SetRotation(source->Rotation());
    // Only the scale is local, so under differently scaled parents the two may differ in world
    // size.
    target->SetLocalScale(source->LocalScale());
    return target;
}

Engine::RectTransform* TransformExtensions::CopyTo(const Engine::RectTransform* source,
                                                   Engine::RectTransform* target) {
    if (!source || !target) return target;
    // The casts select the Transform overload; without them this call would pick this function
    // again and never end.
    CopyTo(static_cast<const Engine::Transform*>(source), static_cast<Engine::Transform*>(target));
    target->SetPivot(source->Pivot());
    target->SetAnchorMin(source->AnchorMin());
    target->SetAnchorMax(source->AnchorMax());
    target->SetSizeDelta(source->SizeDelta());
    return target;
}

bool TransformExtensions::IsChildOf(const Engine::Transform* child, const Engine::Transform* parent) {
    if (!child || !parent) return false;
    for (const Engine::Transform* t = child->Parent(); t; t = t->Parent())
        if (t == parent) return true;
    return false;
}

Engine::Vector3 TransformExtensions::GetWorldCenter(const Engine::RectTransform* rect, bool includeChildren,
                                                    bool includeInactive) {
    if (!rect) return Engine::Vector3::Zero();
    if (!includeChildren) {
        const auto corners = rect->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // The box starts as a point at the rectangle's position, which therefore always counts:
    // position x 0 with corners from 2 to 6 gives centre 3, not 4.
    Engine::Bounds box(rect->Position(), Engine::Vector3::Zero());
    for (const Engine::RectTransform* r :
         rect->GetGameObject()->GetComponentsInChildren<Engine::RectTransform>(includeInactive)) {
        for (const Engine::Vector3& corner : r->GetWorldCorners()) box.Encapsulate(corner);
    }
    return box.center;
}

void SceneObjectExtensions::SetLayerWithChildren(Engine::GameObject* object, int layer) {
    if (!object) return;
    object->SetLayer(layer);
    Engine::Transform* t = object->GetTransform();
    for (size_t i = 0; i < t->ChildCount(); ++i) SetLayerWithChildren(t->GetChild(i)->GetGameObject(), layer);
}

}  // namespace VL::Utils
