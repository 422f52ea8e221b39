#include "engine/ui/UiRoles.h"

#include <array>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

uint32_t RolesOfType(const Component* component) {
    uint32_t roles = 0;
    if (dynamic_cast<const ILayoutElement*>(component)) roles |= kRoleLayoutElement;
    if (dynamic_cast<const ILayoutController*>(component)) roles |= kRoleLayoutController;
    if (dynamic_cast<const ILayoutSelfController*>(component)) roles |= kRoleLayoutSelfController;
    if (dynamic_cast<const ILayoutIgnorer*>(component)) roles |= kRoleLayoutIgnorer;
    if (dynamic_cast<const Graphic*>(component)) roles |= kRoleGraphic;
    if (dynamic_cast<const Canvas*>(component)) roles |= kRoleCanvas;
    if (dynamic_cast<const CanvasGroup*>(component)) roles |= kRoleCanvasGroup;
    if (dynamic_cast<const Mask*>(component)) roles |= kRoleMask;
    if (dynamic_cast<const RectTransform*>(component)) roles |= kRoleRectTransform;
    return roles;
}

}  // namespace

uint32_t UiRolesOf(const Component* component) {
    // The passes ask for many classes in turn (every component of every object they walk): an
    // open-addressed table by the class's type_info address finds one in a probe or two.
    // Main thread only.
    struct Slot {
        const std::type_info* type = nullptr;
        uint32_t roles = 0;
    };
    constexpr std::size_t kSlots = 1024;  // a power of two, well above the number of classes
    constexpr std::size_t kMaxFilled = kSlots * 3 / 4;
    static std::array<Slot, kSlots> table;
    static std::size_t filled = 0;
    static std::vector<std::pair<const std::type_info*, uint32_t>> overflow;
    const std::type_info* type = &typeid(*component);
    const auto key = reinterpret_cast<std::uintptr_t>(type);
    std::size_t at = static_cast<std::size_t>((key >> 4) * 0x9E3779B97F4A7C15ull >> 54) & (kSlots - 1);
    for (;; at = (at + 1) & (kSlots - 1)) {
        const Slot& slot = table[at];
        if (slot.type == type) return slot.roles;
        if (!slot.type) break;
    }
    for (const auto& entry : overflow)
        if (entry.first == type) return entry.second;
    const uint32_t roles = RolesOfType(component);
    if (filled < kMaxFilled) {
        table[at] = Slot{type, roles};
        ++filled;
    } else {
        overflow.emplace_back(type, roles);
    }
    return roles;
}

RectTransform* AsRectTransform(Transform* transform) {
    // A layout rect derives from Transform alone, without virtual bases: once the dynamic
    // type is known to be one, the static downcast is exact. Most transforms of an interface
    // are exactly a layout rect: the type test spares them the role lookup.
    if (!transform) return nullptr;
    const std::type_info& type = typeid(*transform);
    if (&type == &typeid(RectTransform)) return static_cast<RectTransform*>(transform);
    if (&type == &typeid(Transform)) return nullptr;
    if (type == typeid(RectTransform)) return static_cast<RectTransform*>(transform);
    return (UiRolesOf(transform) & kRoleRectTransform) ? static_cast<RectTransform*>(transform) : nullptr;
}

const RectTransform* AsRectTransform(const Transform* transform) {
    return AsRectTransform(const_cast<Transform*>(transform));
}

}  // namespace Engine
