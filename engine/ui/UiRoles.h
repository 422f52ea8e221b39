#pragma once
#include <cstdint>

namespace Engine {

class Component;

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
};

uint32_t UiRolesOf(const Component* component);

}  // namespace Engine
