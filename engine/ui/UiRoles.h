#pragma once
#include <cstdint>

namespace Engine {

class Component;
class RectTransform;
class Transform;

// What a component class is to the interface passes (a layout element, a graphic, ...),
// worked out once per class, so that the passes over every object each frame cast only the
// components that can matter to them.
enum UiRole : uint32_t {
    kRoleLayoutElement = 1u << 0,
    kRoleLayoutController = 1u << 1,
    kRoleLayoutSelfController = 1u << 2,
    kRoleLayoutIgnorer = 1u << 3,
    kRoleGraphic = 1u << 4,
    kRoleCanvas = 1u << 5,
    kRoleCanvasGroup = 1u << 6,
    kRoleMask = 1u << 7,
    kRoleRectTransform = 1u << 8,
};

uint32_t UiRolesOf(const Component* component);

// The transform as a layout rect, or null for a plain one; the same answer as a
// dynamic_cast, without its cost on every call.
RectTransform* AsRectTransform(Transform* transform);
const RectTransform* AsRectTransform(const Transform* transform);

}  // namespace Engine
