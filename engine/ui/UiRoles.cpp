#include "engine/ui/UiRoles.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

uint32_t UiRolesOf(const Component* component) {
    // Few classes take part in the interface; a flat list searched by address is fastest.
    static std::vector<std::pair<const std::type_info*, uint32_t>> cache;  // main thread only
    static std::pair<const std::type_info*, uint32_t> last{nullptr, 0};
    const std::type_info* type = &typeid(*component);
    if (last.first == type) return last.second;
    for (const auto& entry : cache)
        if (entry.first == type) {
            last = entry;
            return entry.second;
        }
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
    cache.emplace_back(type, roles);
    last = cache.back();
    return roles;
}

RectTransform* AsRectTransform(Transform* transform) {
    // A layout rect derives from Transform alone, without virtual bases: once the dynamic
    // type is known to be one, the static downcast is exact. Most transforms of an interface
    // are exactly a layout rect: the type test spares them the role lookup.
    if (!transform) return nullptr;
    if (typeid(*transform) == typeid(RectTransform)) return static_cast<RectTransform*>(transform);
    return (UiRolesOf(transform) & kRoleRectTransform) ? static_cast<RectTransform*>(transform) : nullptr;
}

const RectTransform* AsRectTransform(const Transform* transform) {
    return AsRectTransform(const_cast<Transform*>(transform));
}

}  // namespace Engine
