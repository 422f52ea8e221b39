#include "engine/ui/UiRoles.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Mask.h"

namespace Engine {

uint32_t UiRolesOf(const Component* component) {
    // Few classes take part in the interface; a flat list searched by address is fastest.
    static std::vector<std::pair<const std::type_info*, uint32_t>> cache;  // main thread only
    const std::type_info* type = &typeid(*component);
    for (const auto& [known, roles] : cache)
        if (known == type) return roles;
    uint32_t roles = 0;
    if (dynamic_cast<const ILayoutElement*>(component)) roles |= kRoleLayoutElement;
    if (dynamic_cast<const ILayoutController*>(component)) roles |= kRoleLayoutController;
    if (dynamic_cast<const ILayoutSelfController*>(component)) roles |= kRoleLayoutSelfController;
    if (dynamic_cast<const ILayoutIgnorer*>(component)) roles |= kRoleLayoutIgnorer;
    if (dynamic_cast<const Graphic*>(component)) roles |= kRoleGraphic;
    if (dynamic_cast<const Canvas*>(component)) roles |= kRoleCanvas;
    if (dynamic_cast<const CanvasGroup*>(component)) roles |= kRoleCanvasGroup;
    if (dynamic_cast<const Mask*>(component)) roles |= kRoleMask;
    cache.emplace_back(type, roles);
    return roles;
}

}  // namespace Engine
