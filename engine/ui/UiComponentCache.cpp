#include "engine/ui/UiComponentCache.h"

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UiRoles.h"

namespace Engine {

UiComponentInfo UiComponentInfo::Of(Component* component) {
    UiComponentInfo info;
    info.component = component;
    info.roles = UiRolesOf(component);
    if (info.roles & kRoleLayoutElement) info.element = dynamic_cast<ILayoutElement*>(component);
    // A self controller is reached through its own interface, as a controller that is also
    // a group would make the plain controller base ambiguous.
    if (info.roles & kRoleLayoutSelfController)
        info.controller = dynamic_cast<ILayoutSelfController*>(component);
    else if (info.roles & kRoleLayoutController)
        info.controller = dynamic_cast<ILayoutController*>(component);
    if (info.roles & kRoleLayoutIgnorer) info.ignorer = dynamic_cast<ILayoutIgnorer*>(component);
    return info;
}

UiComponentInfo UiComponentCache::Refresh(Component* component, std::size_t index) {
    if (index >= m_entries.size()) m_entries.resize(index + 1);
    Entry& e = m_entries[index];
    e.info = UiComponentInfo::Of(component);
    e.id = component->InstanceId();
    return e.info;
}

}  // namespace Engine
