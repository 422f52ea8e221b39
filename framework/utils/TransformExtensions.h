#pragma once
#include <string>

#include "engine/math/Vector3.h"

namespace Engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace Engine

namespace VL::Utils {

// Queries and copies on transforms and layout rects.
class TransformExtensions {
public:
    // The names of the transform's objects from the root down to it, joined with "/" (a root's
    // path is its own name); the empty text for a missing transform.
    static std::string GetPath(const Engine::Transform* transform);
    // Sets the target's world position, then world rotation, then local scale to the
    // source's; returns the target. Nothing when either is missing.
    static Engine::Transform* CopyTo(const Engine::Transform* source, Engine::Transform* target);
    // As above, then the pivot, minimum anchor, maximum anchor and size delta, in that order.
    static Engine::RectTransform* CopyTo(const Engine::RectTransform* source, Engine::RectTransform* target);
    // True when parent lies strictly above child: false for a missing parent, for a child
    // without a parent and for the child itself.
    static bool IsChildOf(const Engine::Transform* child, const Engine::Transform* parent);
    // The world centre of the rectangle: halfway between its bottom-left and top-right world
    // corners. With includeChildren, the centre of the box that starts at the rectangle's world
    // position and holds every world corner of the layout rects on its object and below
    // (inactive ones only with includeInactive). Zero for a missing rectangle.
    static Engine::Vector3 GetWorldCenter(const Engine::RectTransform* rect, bool includeChildren,
                                          bool includeInactive = false);
};

// Operations on whole sub-trees of scene objects.
class SceneObjectExtensions {
public:
    // Sets the layer of the object and of every descendant, inactive ones included, depth
    // first in child order. Nothing for a missing object.
    static void SetLayerWithChildren(Engine::GameObject* object, int layer);
};

}  // namespace VL::Utils
